#include "TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Both ends stay open for the whole life of the process: the handler may run at any moment, also
// after the application object is gone.
int signalPipe[2] = {-1, -1};
QPointer<TerminationSignals> receiver;

extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

// Each box is rejected so that its exec() returns normally; a box that does not go away at once
// is left for the next try.
void rejectModalBoxes()
{
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

} // namespace

TerminationSignals::TerminationSignals(int readEnd)
    : QObject(qApp), m_notifier(new QSocketNotifier(readEnd, QSocketNotifier::Read, this)), m_retry(new QTimer(this))
{
    m_retry->setInterval(50);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    connect(m_retry, &QTimer::timeout, this, &TerminationSignals::endProgram);
}

bool TerminationSignals::install()
{
    if (!receiver) {
        if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
            return false;
        receiver = new TerminationSignals(signalPipe[0]);
    }
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : handledSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : handledSignals)
        ::sigaction(signalNumber, &action, nullptr);
    return true;
}

bool TerminationSignals::isInstalled()
{
    for (const int signalNumber : handledSignals) {
        struct sigaction current
        {
        };
        if (::sigaction(signalNumber, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != onTerminationSignal)
            return false;
    }
    return true;
}

void TerminationSignals::clearRequest()
{
    if (receiver)
        receiver->m_retry->stop();
}

void TerminationSignals::readSignal()
{
    unsigned char numbers[16];
    while (::read(m_notifier->socket(), numbers, sizeof numbers) > 0) {
    }
    m_retry->start();
    endProgram();
}

// A quit could be lost while a box runs its own loop before the main loop (at start-up), as the main loop then starts
// afresh: so the request stands, and every loop that runs from now on is ended, the boxes' first.
void TerminationSignals::endProgram()
{
    // No loop to end yet: the program is processing events while it starts.
    if (QThread::currentThread()->loopLevel() == 0)
        return;
    rejectModalBoxes();
    if (QApplication::activeModalWidget())
        return;
    QApplication::closeAllWindows();
    QApplication::exit(0);
}
