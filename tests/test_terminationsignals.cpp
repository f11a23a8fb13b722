/*
 * Checks that TerminationSignals turns SIGTERM, SIGINT and SIGHUP into a clean end of the Qt
 * message loop. Each case raises the signal in this process and expects exec to return 0 within
 * two seconds, with the window hidden and every open modal dialog rejected. runLoop wraps each
 * exec with a fail-safe timer and clears the request afterwards. Handlers are installed once in
 * initTestCase.
 */
#include "TerminationSignals.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <csignal>

namespace {

extern "C" void foreignHandler(int) {}

// Replaces the signal's handler with an empty one. The value-initialized struct leaves sa_flags at
// 0, and the cleared mask blocks no other signal while it runs.
void setForeignHandler(int signalNumber)
{
    struct sigaction action
    {
    };
    action.sa_handler = foreignHandler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

// The message loop, ended by the signal; should the signal be lost, it ends anyway with a code that fails the test.
int runLoop()
{
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    failSafe.start(5000);
    const int code = QCoreApplication::exec();
    // Cleared whichever way the loop ended, before the next row raises its own signal.
    TerminationSignals::clearRequest();
    return code;
}

enum Box { NoBox, ModalDialog, TwoNestedDialogs };

} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installedAgainAfterAnotherHandler();
    void endsTheLoop_data();
    void endsTheLoop();
    void signalBeforeTheLoop_data();
    void signalBeforeTheLoop();
};

void TestTerminationSignals::initTestCase()
{
    QVERIFY(TerminationSignals::install());
    QVERIFY(TerminationSignals::isInstalled());
}

void TestTerminationSignals::installedAgainAfterAnotherHandler()
{
    // What the database client does on its first attach.
    setForeignHandler(SIGTERM);
    QVERIFY(!TerminationSignals::isInstalled());
    QVERIFY(TerminationSignals::install());
    QVERIFY(TerminationSignals::isInstalled());
    QVERIFY(TerminationSignals::install());
    QVERIFY(TerminationSignals::isInstalled());
}

void TestTerminationSignals::endsTheLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("box");
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        // sigabbrev_np gives the name without its SIG prefix, so rows read "TERM in the main
        // loop", like the nested row below.
        const QByteArray name = ::sigabbrev_np(signalNumber);
        QTest::newRow(name + " in the main loop") << signalNumber << int(NoBox);
        QTest::newRow(name + " with a modal box") << signalNumber << int(ModalDialog);
    }
    QTest::newRow("TERM with a box over a box") << int(SIGTERM) << int(TwoNestedDialogs);
}

void TestTerminationSignals::endsTheLoop()
{
    QFETCH(int, signalNumber);
    QFETCH(int, box);

    QWidget window;
    window.show();
    QDialog outer(&window);
    QDialog inner(&outer);
    QList<int> results;
    if (box != NoBox) {
        // The dialogs open from zero-delay timers, so they run inside runLoop's loop. The inner
        // timer is queued before outer.exec blocks and fires in the outer dialog's loop, which
        // puts a box over a box.
        QTimer::singleShot(0, &outer, [&] {
            if (box == TwoNestedDialogs)
                QTimer::singleShot(0, &inner, [&] { results << inner.exec(); });
            results << outer.exec();
        });
    }
    QTimer::singleShot(200, [signalNumber] { ::raise(signalNumber); });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(runLoop(), 0);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!window.isVisible());
    // Each dialog open when the signal came must have returned Rejected: two results for nested
    // boxes, one for a single box, none without.
    QCOMPARE(results, QList<int>(box == TwoNestedDialogs ? 2 : box == ModalDialog ? 1 : 0, QDialog::Rejected));
}

// A signal while the program still builds its windows, also while a box of the start-up runs its own loop, ends
// the message loop as soon as it runs.
void TestTerminationSignals::signalBeforeTheLoop_data()
{
    QTest::addColumn<bool>("boxOpen");
    QTest::newRow("while building") << false;
    QTest::newRow("while a start-up box is open") << true;
}

void TestTerminationSignals::signalBeforeTheLoop()
{
    QFETCH(bool, boxOpen);
    QWidget window;
    window.show();
    if (boxOpen) {
        QDialog box(&window);
        QTimer::singleShot(100, [] { ::raise(SIGTERM); });
        QCOMPARE(box.exec(), int(QDialog::Rejected));
    } else {
        ::raise(SIGTERM);
        // Processing events right after the raise must not use up the request: runLoop below still
        // has to return 0 rather than the fail-safe's code.
        QCoreApplication::processEvents();
    }
    // Shown again after the signal, so finding it hidden below shows that running the loop hid it.
    window.show();
    QCOMPARE(runLoop(), 0);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestTerminationSignals)
#include "test_terminationsignals.moc"
