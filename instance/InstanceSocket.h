#pragma once

#include <QString>

#include <utility>

// The instance channel is a sequenced-packet socket in the abstract namespace. Such a name is not a file: a copy that
// crashed leaves nothing behind that could block the next one. Abstract names carry no permissions, so the name
// carries the user's id (one channel per user) and the peer's credentials are checked on every connection.
// Sequenced packets keep each message whole.
namespace InstanceSocket {

class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The server end for `name` (of the effective user: the id is appended to the name), or -1 with errno set: EADDRINUSE
// while another server holds the name.
int listenOn(const QString& name, int backlog);

// A connection to the server of `name`, or an invalid Fd. When the server's queue of waiting clients is full this
// waits once, for at most busyWaitMs; with 0 it does not wait.
Fd connectTo(const QString& name, int busyWaitMs);

// Whether the peer of a connected socket runs as this process's effective user.
bool sameUser(int socket);
// Whether the server of `name` is known to run as another user (one that took this user's name on purpose). False
// when it runs as this user and when it cannot be asked (its queue is full).
bool heldByAnotherUser(const QString& name);

// A wake-up flag that poll() can wait on together with a socket.
Fd makeEvent();
void raiseEvent(int event);
void clearEvent(int event);

enum class Wait { Ready, TimedOut, Stopped };

// Waits until `fd` is readable (or hung up), the `stop` event is raised, or timeoutMs passes (-1: no limit).
// A negative fd just sleeps until the time is up or the stop.
Wait waitReadable(int fd, int stop, int timeoutMs);

} // namespace InstanceSocket
