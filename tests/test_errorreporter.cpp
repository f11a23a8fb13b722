/*
 * Exercises the error reporter through its static hooks: a presenter callback stands in for the
 * dialog, records each message and returns the user's choice, and a scrubber blanks the connection
 * password before anything is shown or saved. initTestCase must run first, because it points
 * XDG_DATA_HOME at a temporary folder before any report path is asked for. Each test that reports
 * installs its own presenter first, so a lambda from an earlier test never receives its messages.
 */
#include "ConnectionSettings.h"
#include "ErrorReporter.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

class TestErrorReporter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportIsShownAndSaved();
    void passwordNeverReachesReport();
    void passwordBlankedAsWholeTokenOnly_data();
    void passwordBlankedAsWholeTokenOnly();
    void guardedCatchesEverything();
    void restartEndsTheLoop();

private:
    // Lives for the whole run, so every report written by any test lands in this one folder and is
    // removed with it.
    QTemporaryDir m_dataHome;
};

void TestErrorReporter::initTestCase()
{
    // Reports go to a data folder of the test's own, never the user's (nor a shared test folder
    // under a home that may not be writable).
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    // Checks that the report path now resolves inside the temporary folder, so no test writes into
    // the user's data.
    QVERIFY(ErrorReporter::reportFile().startsWith(m_dataHome.path() + u'/'));
}

void TestErrorReporter::reportIsShownAndSaved()
{
    QStringList shown;
    ErrorReporter::setPresenter([&](const QString& m) {
        shown << m;
        return ErrorReporter::Choice::Continue;
    });
    ErrorReporter::report(std::runtime_error("I/O error during \"open\" operation for file \"/x/DB/MKB10.GDB\""));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("MKB10.GDB")));
    QFile file(ErrorReporter::reportFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(file.fileName().endsWith(QStringLiteral("/bugreport.txt")));
    // Only containment is checked, so whatever else the shared report file already holds does not
    // affect the result.
    QVERIFY(file.readAll().contains("MKB10.GDB"));
}

void TestErrorReporter::passwordNeverReachesReport()
{
    ErrorReporter::setScrubber(ConnectionSettings::withoutPassword);
    // withoutPassword reads the password from this variable when it is called, as the data-driven
    // test below shows, so the variable must be set before report and may be cleared right after
    // it.
    qputenv(ConnectionSettings::passwordVariable, "Sup3r-secret");
    QString shown;
    ErrorReporter::setPresenter([&](const QString& m) {
        shown = m;
        return ErrorReporter::Choice::Continue;
    });
    ErrorReporter::report(QStringLiteral("login Sup3r-secret refused"));
    qunsetenv(ConnectionSettings::passwordVariable);
    QVERIFY(!shown.contains(QStringLiteral("Sup3r-secret")));
    QFile file(ErrorReporter::reportFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(!saved.contains("Sup3r-secret"));
    // The password becomes eight asterisks whatever its length; with the one-letter password o
    // below, the same ******** appears.
    QVERIFY(saved.contains("login ******** refused"));
}

void TestErrorReporter::passwordBlankedAsWholeTokenOnly_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // Each row sets a password and expects the message unchanged except where the password stands
    // as a whole token: o inside words and key inside keys stay, and a.b* is matched literally, so
    // axb is left alone.
    QTest::newRow("one letter inside words") << QByteArray("o") << QStringLiteral("Unable to connect to host")
                                             << QStringLiteral("Unable to connect to host");
    QTest::newRow("one letter alone") << QByteArray("o") << QStringLiteral("user SYSDBA password o refused")
                                      << QStringLiteral("user SYSDBA password ******** refused");
    QTest::newRow("at the ends") << QByteArray("k3y") << QStringLiteral("k3y, then k3y")
                                 << QStringLiteral("********, then ********");
    QTest::newRow("part of a longer word")
        << QByteArray("key") << QStringLiteral("keys and monkey") << QStringLiteral("keys and monkey");
    QTest::newRow("regex characters") << QByteArray("a.b*") << QStringLiteral("pw a.b* and axb")
                                      << QStringLiteral("pw ******** and axb");
}

void TestErrorReporter::passwordBlankedAsWholeTokenOnly()
{
    QFETCH(QByteArray, password);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    qputenv(ConnectionSettings::passwordVariable, password);
    const QString scrubbed = ConnectionSettings::withoutPassword(message);
    // Cleared before the comparison, so a failing row does not leave the password set for the rows
    // after it.
    qunsetenv(ConnectionSettings::passwordVariable);
    QCOMPARE(scrubbed, expected);
}

void TestErrorReporter::guardedCatchesEverything()
{
    QStringList shown;
    ErrorReporter::setPresenter([&](const QString& m) {
        shown << m;
        return ErrorReporter::Choice::Continue;
    });
    ErrorReporter::guarded([] { throw std::logic_error("first"); });
    ErrorReporter::guarded([] { throw 42; });
    bool ran = false;
    ErrorReporter::guarded([&] { ran = true; });
    QVERIFY(ran);
    // A std::exception is reported by its what() text and anything else thrown as Unknown error;
    // after each, guarded returns, so the third callable still runs.
    QCOMPARE(shown, (QStringList{QStringLiteral("first"), QStringLiteral("Unknown error")}));
}

void TestErrorReporter::restartEndsTheLoop()
{
    // Close takes the same path without the restart mark. Once a loop has been told to end,
    // the application ends: only one of the two can be tried per process.
    ErrorReporter::setPresenter([](const QString&) { return ErrorReporter::Choice::Restart; });
    QVERIFY(!ErrorReporter::restartRequested());
    // Reported before the loop runs, as an error while the main window is built would be.
    ErrorReporter::report(QStringLiteral("failed"));
    QEventLoop loop;
    // Guard against a hang: if nothing ends the loop, this timer exits it with 1 after five
    // seconds, which fails the comparison.
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
    // The report made before exec already chose Restart, so the loop is expected to end with code
    // 0 as soon as it runs.
    QCOMPARE(loop.exec(), 0);
    QVERIFY(ErrorReporter::restartRequested());
}

QTEST_MAIN(TestErrorReporter)
#include "test_errorreporter.moc"
