#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

// SIGTERM, SIGINT and SIGHUP end the program the way closing its main window does: open modal
// boxes are rejected, every window is closed and the message loop returns, so the code after it
// stores the settings, releases the instance channel and detaches the database.
//
// The handler only writes the signal's number into a socket pair; the rest runs on the main
// thread. The Firebird client library sets its own handlers for SIGINT and SIGTERM when it first
// attaches a database, replacing ours: call install() again once the database is open.
class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    // Sets (or sets again) the handler for the three signals. Main thread only, after the
    // application object exists; safe to call any number of times. False when the socket pair
    // could not be created.
    static bool install();
    // Whether our handler is the one set for every one of the three signals now.
    static bool isInstalled();
    // Forgets a signal that has been handled; until then every message loop that runs is ended. For tests that run
    // the loop again.
    static void clearRequest();

private:
    explicit TerminationSignals(int readEnd);
    void readSignal();
    void endProgram();

    QSocketNotifier* m_notifier;
    QTimer* m_retry;
};
