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

InstanceServer::InstanceServer(const QString& channelName, Start when, QObject* parent)
    : QThread(parent), m_channelName(channelName), m_stop(InstanceSocket::makeEvent()),
      m_announced(InstanceSocket::makeEvent())
{
    if (!m_stop || !m_announced)
        m_fatalError = channelError(errno);
    if (when == Start::Now)
        start();
}

InstanceServer::InstanceServer(const QString& channelName, InstanceSocket::Fd listener, QObject* parent)
    : InstanceServer(channelName, Start::Later, parent)
{
    m_listener = std::move(listener);
    start();
}

InstanceServer::~InstanceServer()
{
    requestInterruption();
    // The stop event wakes every wait of the server, so this returns even when the server has not created its
    // channel yet, is handling a client, or is waiting for the main thread to announce a message.
    InstanceSocket::raiseEvent(m_stop.get());
    wait();
}

int InstanceServer::listenOn(const QString& channelName)
{
    return InstanceSocket::listenOn(channelName, WaitingClients);
}

int InstanceServer::sendMessage(const QString& channelName, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QByteArray message = encodeInstanceMessage(text);
    const InstanceSocket::Fd socket = InstanceSocket::connectTo(channelName, BusyWaitMs);
    if (!socket)
        return 0;
    const ssize_t written = ::send(socket.get(), message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    return written > 0 ? int(written) : 0;
}

bool InstanceServer::isServerRunning(const QString& channelName)
{
    const InstanceSocket::Fd listener(listenOn(channelName));
    return !listener && errno == EADDRINUSE;
}

QString InstanceServer::lastMessage() const
{
    return decodeInstanceMessage(lastMessageBytes());
}

QByteArray InstanceServer::lastMessageBytes() const
{
    return QByteArray(m_buffer.data(), qMin<qsizetype>(m_received, m_buffer.size()));
}

void InstanceServer::run()
{
    const InstanceSocket::Fd listener(openListeningSocket());
    if (!listener)
        return;
    while (InstanceSocket::waitReadable(listener.get(), m_stop.get(), -1) == Wait::Ready) {
        const InstanceSocket::Fd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client) {
            // Out of descriptors or memory: the waiting client stays queued, so pause rather than spin on it.
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED &&
                InstanceSocket::waitReadable(-1, m_stop.get(), AcceptBackoffMs) == Wait::Stopped)
                break;
            continue;
        }
        if (stopRequested())
            break;
        if (!InstanceSocket::sameUser(client.get()))
            continue;
        if (InstanceSocket::waitReadable(client.get(), m_stop.get(), ReadDeadlineMs) != Wait::Ready)
            continue;
        iovec buffer{m_buffer.data(), m_buffer.size()};
        msghdr message{};
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(client.get(), &message, MSG_DONTWAIT);
        m_received = received > 0 ? quint32(received) : 0;
        // A message that does not fit the buffer arrives cut: it is dropped unseen.
        if (received > 0 && (message.msg_flags & MSG_TRUNC) == 0 && !announceOnMainThread())
            break;
    }
}

int InstanceServer::openListeningSocket()
{
    if (!m_fatalError.isEmpty())
        return -1;
    if (m_listener)
        return m_listener.release();
    for (;;) {
        const int listener = listenOn(m_channelName);
        if (listener >= 0)
            return listener;
        if (errno != EADDRINUSE) {
            m_fatalError = channelError(errno);
            return -1;
        }
        // Another server holds the name, as when two copies start at the same instant. This one keeps trying, and so
        // takes over the clients once the other lets the name go.
        if (InstanceSocket::waitReadable(-1, m_stop.get(), NameRetryMs) == Wait::Stopped)
            return -1;
    }
}

// Emits messageReceived on the main thread and waits for it, as a blocking queued call would; unlike one, the wait
// also ends on the stop, since the main thread then waits for this thread and would never run the call. A call still
// queued at that point is discarded with this object.
bool InstanceServer::announceOnMainThread()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit messageReceived(lastMessage());
            InstanceSocket::raiseEvent(m_announced.get());
        },
        Qt::QueuedConnection);
    if (InstanceSocket::waitReadable(m_announced.get(), m_stop.get(), -1) != Wait::Ready)
        return false;
    InstanceSocket::clearEvent(m_announced.get());
    return true;
}
