#include "InstanceServer.h"
#include "InstanceMessage.h"

#include <cerrno>

#include <sys/socket.h>

namespace {

constexpr int BusyWaitMs = 2000;
// Clients that may wait for the server while it handles one; more wait in connect for at most BusyWaitMs.
constexpr int WaitingClients = 8;
// A client writes right after connecting: one that stays silent this long is dropped, so it cannot hold the server.
constexpr int ReadDeadlineMs = 1000;
constexpr int NameRetryMs = 500;
constexpr int AcceptBackoffMs = 100;

QString channelError(int error)
{
    return QStringLiteral("Cannot create the instance channel: %1").arg(qt_error_string(error));
}

} // namespace

using InstanceSocket::Wait;

InstanceServer::InstanceServer(const QString& pipeName, bool createSuspended, QObject* parent)
    : QThread(parent), FPipeName(pipeName), m_stop(InstanceSocket::makeEvent()), m_notified(InstanceSocket::makeEvent())
{
    if (!m_stop || !m_notified)
        m_fatalError = channelError(errno);
    if (!createSuspended)
        start();
}

InstanceServer::~InstanceServer()
{
    requestInterruption();
    // The stop event wakes every wait of the server, so this returns even when the server has not created its
    // channel yet, is handling a client, or is waiting for the main thread to run its notification.
    InstanceSocket::raiseEvent(m_stop.get());
    wait();
}

int InstanceServer::createServerEnd(const QString& pipeName)
{
    return InstanceSocket::listenOn(pipeName, WaitingClients);
}

int InstanceServer::sendMessage(const QString& pipeName, const QString& s)
{
    if (s.isEmpty())
        return 0;
    const QByteArray message = encodeInstanceMessage(s);
    const InstanceSocket::Fd pipe = InstanceSocket::connectTo(pipeName, BusyWaitMs);
    if (!pipe)
        return 0;
    const ssize_t written = ::send(pipe.get(), message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    return written > 0 ? int(written) : 0;
}

bool InstanceServer::serverRunning(const QString& pipeName)
{
    return sendMessage(pipeName, QStringLiteral("test")) != 0;
}

QString InstanceServer::PipeData() const
{
    return decodeInstanceMessage(QByteArrayView(FPipeData.data(), qMin<qsizetype>(FPipeDataLength, FPipeData.size())));
}

void InstanceServer::run()
{
    Execute();
}

void InstanceServer::Execute()
{
    const InstanceSocket::Fd pipe(openServerEnd());
    if (!pipe)
        return;
    while (InstanceSocket::waitReadable(pipe.get(), m_stop.get(), -1) == Wait::Ready) {
        const InstanceSocket::Fd client(::accept4(pipe.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client) {
            // Out of descriptors or memory: the waiting client stays queued, so pause rather than spin on it.
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED &&
                InstanceSocket::waitReadable(-1, m_stop.get(), AcceptBackoffMs) == Wait::Stopped)
                break;
            continue;
        }
        if (Terminated())
            break;
        if (InstanceSocket::waitReadable(client.get(), m_stop.get(), ReadDeadlineMs) != Wait::Ready)
            continue;
        iovec buffer{FPipeData.data(), FPipeData.size()};
        msghdr message{};
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(client.get(), &message, MSG_DONTWAIT);
        FPipeDataLength = received > 0 ? quint32(received) : 0;
        // A message that does not fit the buffer arrives cut: it is dropped unseen.
        if (received > 0 && (message.msg_flags & MSG_TRUNC) == 0 && !Synchronize())
            break;
    }
}

int InstanceServer::openServerEnd()
{
    if (!m_fatalError.isEmpty())
        return -1;
    for (;;) {
        const int pipe = createServerEnd(FPipeName);
        if (pipe >= 0)
            return pipe;
        if (errno != EADDRINUSE) {
            m_fatalError = channelError(errno);
            return -1;
        }
        // Another server holds the name, as when two copies start at the same instant. Like a second instance of a
        // pipe, this one takes over the clients once the other lets the name go.
        if (InstanceSocket::waitReadable(-1, m_stop.get(), NameRetryMs) == Wait::Stopped)
            return -1;
    }
}

// Runs DoDataReceived on the main thread and waits for it, as a blocking queued call would; unlike one, the wait also
// ends on the stop, since the main thread then waits for this thread and would never run the call. A call still queued
// at that point is discarded with this object.
bool InstanceServer::Synchronize()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            DoDataReceived();
            InstanceSocket::raiseEvent(m_notified.get());
        },
        Qt::QueuedConnection);
    if (InstanceSocket::waitReadable(m_notified.get(), m_stop.get(), -1) != Wait::Ready)
        return false;
    InstanceSocket::clearEvent(m_notified.get());
    return true;
}

void InstanceServer::DoDataReceived()
{
    if (FOnDataReceived)
        FOnDataReceived(this);
}
