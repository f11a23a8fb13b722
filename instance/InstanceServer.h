#pragma once

#include "InstanceSocket.h"

#include <QThread>

#include <array>
#include <functional>

// The instance channel: a one-way local message channel, one short message per connection, served on a thread of its
// own. Any process may write into it; a copy of the program that manages to deliver a message knows that another
// copy runs. Received messages are handed to the main thread through the optional OnDataReceived.
class InstanceServer final : public QThread
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TPipeData = std::array<char, 1024>;

    // With createSuspended false the server starts serving `pipeName` as soon as construction is complete;
    // otherwise start() does it.
    InstanceServer(const QString& pipeName, bool createSuspended, QObject* parent = nullptr);
    // Stops the server and returns once its thread has ended, whatever it was doing. Main thread only.
    ~InstanceServer() override;

    // The server end for pipeName, or -1 (errno set) when it cannot be created.
    static int createServerEnd(const QString& pipeName);
    // Sends s as one message; returns the number of bytes written, 0 when nothing was delivered.
    static int sendMessage(const QString& pipeName, const QString& s);
    // Whether a server takes the probe "test" (a real message: the server receives it).
    static bool serverRunning(const QString& pipeName);

    TNotifyEvent OnDataReceived() const { return FOnDataReceived; }
    void setOnDataReceived(TNotifyEvent handler) { FOnDataReceived = std::move(handler); }
    // The last message; valid inside OnDataReceived.
    QString PipeData() const;
    // Why the server ended by itself, leaving the program without the channel; read once isFinished().
    QString fatalError() const { return m_fatalError; }

protected:
    void run() override;

private:
    void Execute();
    void DoDataReceived();
    int openServerEnd();
    bool Synchronize();
    bool Terminated() const { return isInterruptionRequested(); }

    TPipeData FPipeData{};
    quint32 FPipeDataLength = 0;
    TNotifyEvent FOnDataReceived;
    QString FPipeName;

    InstanceSocket::Fd m_stop;
    InstanceSocket::Fd m_notified;
    QString m_fatalError;

    friend class TestPipeThread;
};
