#pragma once

#include <QString>

#include <utility>

// The instance channel is a sequenced-packet socket in the abstract namespace. Such a name is not a file: any local
// user can connect to it (abstract names carry no permissions), and a copy that crashed leaves nothing behind that
// could block the next one. Sequenced packets keep each message whole.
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

// The server end for `name`, or -1 with errno set: EADDRINUSE while another server holds the name.
int listenOn(const QString& name, int backlog);

// A connection to the server of `name`, or an invalid Fd. When the server's queue of waiting clients is full this
// waits once, for at most busyWaitMs; with 0 it does not wait.
Fd connectTo(const QString& name, int busyWaitMs);

// A wake-up flag that poll() can wait on together with a socket.
Fd makeEvent();
void raiseEvent(int event);
void clearEvent(int event);

enum class Wait { Ready, TimedOut, Stopped };

// Waits until `fd` is readable (or hung up), the `stop` event is raised, or timeoutMs passes (-1: no limit).
// A negative fd just sleeps until the time is up or the stop.
Wait waitReadable(int fd, int stop, int timeoutMs);

} // namespace InstanceSocket
