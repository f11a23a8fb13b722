#pragma once

#include <QString>

#include <atomic>
#include <thread>

// Stands between the client and the server on this machine for one connection: passes the
// client's bytes on and the server's first answer back, then nothing more, as a server stopped
// right after answering the connect looks to the client. Closing it drops both connections.
class StallingProxy
{
public:
    // Which of the server's answers get through: the first alone, or every one until stall().
    enum Passing { FirstAnswer, UntilStalled };

    // Throws std::runtime_error when it cannot listen on a port of this machine.
    explicit StallingProxy(Passing passing = FirstAnswer);
    ~StallingProxy() { close(); }

    // From now on the server's answers stop here, as a server that stopped answering looks.
    void stall() { m_stalled = true; }

    // The database name of file through the proxy.
    QString databaseName(const QString& file) const { return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(file); }

    void close();

private:
    void run();

    int m_listener;
    int m_port = 0;
    Passing m_passing;
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
