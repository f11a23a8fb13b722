/*
 * Runs a one-connection TCP relay on a loopback port, on a thread of its own. The constructor
 * binds to port 0 so the system picks a free port, then reads that port back for databaseName().
 * run() waits for one client, connects to the server and copies bytes both ways. The server's
 * bytes stop once the passing rule says so. The worker and close() share only the two atomic
 * flags. The sockets stay open until close() has joined the thread.
 */
#include "StallingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// Copies one read's worth of bytes. Zero bytes read (the peer closed), a read error and a short
// write all give -1.
ssize_t pass(int from, int to, char* buffer, std::size_t capacity)
{
    const ssize_t size = ::read(from, buffer, capacity);
    return size > 0 && ::write(to, buffer, size) == size ? size : -1;
}

} // namespace

StallingProxy::StallingProxy(Passing passing)
    : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_passing(passing)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 1) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on a port of this machine");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

void StallingProxy::close()
{
    // A second call, for example the destructor after an explicit close(), finds the thread
    // already joined and returns.
    if (!m_thread.joinable())
        return;
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void StallingProxy::run()
{
    int client = -1;
    int server = -1;
    int answers = 0;
    char buffer[65536];
    while (!m_stop) {
        // Before a client arrives, the first slot watches the listener; after that it watches the
        // client. The server slot only counts once the server socket exists.
        pollfd fds[2] = {{client < 0 ? m_listener : client, POLLIN, 0}, {server, POLLIN, 0}};
        // The 50 ms timeout lets the loop check m_stop regularly even while no bytes arrive.
        if (::poll(fds, server < 0 ? 1 : 2, 50) <= 0)
            continue;
        if (client < 0) {
            client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            // The relay always connects to port 3050 on the loopback address, where the server on
            // this machine is expected to listen.
            address.sin_port = htons(3050);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                break;
            continue;
        }
        if (fds[0].revents && pass(client, server, buffer, sizeof buffer) <= 0)
            break;
        if (fds[1].revents) {
            const ssize_t size = ::read(server, buffer, sizeof buffer);
            if (size <= 0)
                break;
            // With FirstAnswer only the first read from the server is passed on. Later reads are
            // taken in and dropped, so the client waits for answers that never come.
            const bool passed = m_passing == UntilStalled ? !m_stalled : answers++ == 0;
            if (passed && ::write(client, buffer, size) != size)
                break;
        }
    }
    // After a failure the sockets are held open until close(). The client then sees a silent peer
    // rather than a dropped connection.
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const int fd : {client, server})
        if (fd >= 0)
            ::close(fd);
}
