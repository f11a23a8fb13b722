#include "InstanceSocket.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace InstanceSocket {

namespace {

struct Address
{
    sockaddr_un addr{};
    socklen_t length = 0;
};

// Abstract names are not terminated: the length says where the name ends, so it must be exact.
bool makeAddress(const QString& name, Address& out)
{
    // The prefix is part of the name every released copy of the program uses. The user's id makes the channel the
    // user's own: copies of other users, and copies of releases that named one channel for the whole machine, are
    // not seen.
    const QByteArray path = (QStringLiteral("\\\\.\\PIPE\\") + name + u'-' + QString::number(::geteuid())).toUtf8();
    if (path.size() > qsizetype(sizeof(out.addr.sun_path)) - 1) {
        errno = ENAMETOOLONG;
        return false;
    }
    out.addr.sun_family = AF_UNIX;
    out.addr.sun_path[0] = '\0';
    std::memcpy(out.addr.sun_path + 1, path.constData(), size_t(path.size()));
    out.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(path.size()));
    return true;
}

void closeKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

} // namespace

bool sameUser(int socket)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == ::geteuid();
}

bool heldByAnotherUser(const QString& name)
{
    const Fd probe = connectTo(name, 0);
    return probe && !sameUser(probe.get());
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int listenOn(const QString& name, int backlog)
{
    Address address;
    if (!makeAddress(name, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address.addr), address.length) != 0 ||
        ::listen(fd, backlog) != 0) {
        closeKeepingErrno(fd);
        return -1;
    }
    return fd;
}

Fd connectTo(const QString& name, int busyWaitMs)
{
    Address address;
    if (!makeAddress(name, address))
        return Fd();
    const int type = SOCK_SEQPACKET | SOCK_CLOEXEC | (busyWaitMs > 0 ? 0 : SOCK_NONBLOCK);
    Fd fd(::socket(AF_UNIX, type, 0));
    if (!fd)
        return Fd();
    if (busyWaitMs > 0) {
        // A local connect blocks only while the server's queue is full; the send time-out bounds that wait (and the
        // send that follows, which a fresh connection never has to wait for).
        const timeval limit{busyWaitMs / 1000, (busyWaitMs % 1000) * 1000};
        if (::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
            return Fd();
    }
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.addr), address.length) != 0)
        return Fd();
    return fd;
}

Fd makeEvent()
{
    return Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void raiseEvent(int event)
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(event, &one, sizeof one);
}

void clearEvent(int event)
{
    quint64 count = 0;
    [[maybe_unused]] const ssize_t read = ::read(event, &count, sizeof count);
}

Wait waitReadable(int fd, int stop, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs));
    pollfd fds[2] = {{stop, POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(fds, 2, left < 0 ? -1 : int(left));
        // poll fails only when the system is out of memory: ending the wait beats spinning on it.
        if (ready < 0 && errno != EINTR)
            return Wait::Stopped;
        if (fds[0].revents != 0)
            return Wait::Stopped;
        if (ready > 0 && fds[1].revents != 0)
            return Wait::Ready;
        if (deadline.hasExpired())
            return Wait::TimedOut;
    }
}

} // namespace InstanceSocket
