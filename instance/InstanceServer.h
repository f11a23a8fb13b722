#pragma once

#include "InstanceSocket.h"

#include <QByteArray>
#include <QThread>

#include <array>

// The instance channel: a one-way local socket of the user, one short message per connection, served on a thread of
// its own. Only processes of the same user are heard; a message from anyone else is dropped unread. Whether a copy
// runs is told by the name being held, not by an answer. Each received message is announced on the main thread
// through messageReceived; the server reads nothing more until every receiver has returned.
class InstanceServer final : public QThread
{
    Q_OBJECT

public:
    enum class Start { Now, Later };

    // With Start::Now the server starts serving `channelName` as soon as construction is complete; with Start::Later,
    // start() does it.
    InstanceServer(const QString& channelName, Start when, QObject* parent = nullptr);
    // Serves `listener`, a listening socket for channelName from listenOn(), starting at once.
    InstanceServer(const QString& channelName, InstanceSocket::Fd listener, QObject* parent = nullptr);
    // Stops the server and returns once its thread has ended, whatever it was doing. Main thread only.
    ~InstanceServer() override;

    // A listening socket for channelName, or -1 (errno set) when it cannot be created.
    static int listenOn(const QString& channelName);
    // Sends text as one message; returns the number of bytes written, 0 when nothing was delivered.
    static int sendMessage(const QString& channelName, const QString& text);
    // Whether a server holds the name, whether or not it answers (it may be stopped or busy). Sends nothing.
    static bool isServerRunning(const QString& channelName);

    // The last message received, as text; stays the same while messageReceived is being handled.
    QString lastMessage() const;
    // Its bytes as they came, up to 1024.
    QByteArray lastMessageBytes() const;
    // Why the server ended by itself, leaving the program without the channel; read once isFinished().
    QString fatalError() const { return m_fatalError; }

signals:
    void messageReceived(const QString& text);

protected:
    void run() override;

private:
    int openListeningSocket();
    bool announceOnMainThread();
    bool stopRequested() const { return isInterruptionRequested(); }

    std::array<char, 1024> m_buffer{};
    quint32 m_received = 0; // bytes of the last message in m_buffer
    QString m_channelName;

    InstanceSocket::Fd m_listener; // given at construction, taken by the thread
    InstanceSocket::Fd m_stop;
    InstanceSocket::Fd m_announced;
    QString m_fatalError;
};
