#include "ClassifierConnection.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "LocalDatabaseCopy.h"
#include "ScratchDatabase.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestConnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void names_data();
    void names();
    void firstAttemptIsEmbedded();
    void missingFileFallsBackToServer();
    void serverHoldingFileMakesEmbeddedFail();
    void bothFailing_data();
    void bothFailing();
    void brokenFileGivesBothCauses_data();
    void brokenFileGivesBothCauses();
    void heldByAnotherProcessSaysSo();
    void staleTraceFilesRemoved();

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
};

void TestConnect::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    m_scratch = std::make_unique<ScratchDatabase>(std::vector<TableRow>{
        {1, 0, QStringLiteral("A00-A09 Кишечные инфекции"), QStringLiteral("A00-A09")},
        {2, 1, QStringLiteral("A00 Холера"), QStringLiteral("A00")},
    });
}

void TestConnect::names_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("first");
    const QString dir = QStringLiteral("/opt/prog");
    QTest::newRow("no argument") << QStringList() << QStringLiteral("/opt/prog/DB/MKB10.GDB");
    QTest::newRow("one argument unchanged") << QStringList{QStringLiteral("other.gdb")} << QStringLiteral("other.gdb");
    QTest::newRow("two arguments") << QStringList{QStringLiteral("-prglang"), QStringLiteral("eng")}
                                   << QStringLiteral("/opt/prog/DB/MKB10.GDB");
    QTest::newRow("lone -prglang is a name") << QStringList{QStringLiteral("-prglang")} << QStringLiteral("-prglang");
}

void TestConnect::names()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, first);
    QCOMPARE(ClassifierConnection::firstDatabaseName(arguments, QStringLiteral("/opt/prog")), first);
    QCOMPARE(ClassifierConnection::firstDatabaseName(arguments, QStringLiteral("/opt/prog/")), first);
    // The fallback is always the default file, whatever the command line named.
    QCOMPARE(ClassifierConnection::fallbackDatabaseName(QStringLiteral("/opt/prog/")),
             QStringLiteral("localhost:/opt/prog/DB/MKB10.GDB"));
}

void TestConnect::firstAttemptIsEmbedded()
{
    Database db(ConnectionSettings::classifierParams());
    ClassifierConnection::connect(db, {}, m_scratch->dir());
    QCOMPARE(db.databaseName(), m_scratch->path());
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 2);
}

void TestConnect::missingFileFallsBackToServer()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    Database db(ConnectionSettings::classifierParams());
    ClassifierConnection::connect(db, {m_scratch->dir() + QStringLiteral("/no-such.gdb")}, m_scratch->dir());
    QCOMPARE(db.databaseName(), QStringLiteral("localhost:") + m_scratch->path());
    const ResultSet rows = db.query(QStringLiteral("select MKB_VALUES from MKB10 where VALUES_UID = 2"));
    QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("A00 Холера"));
}

void TestConnect::serverHoldingFileMakesEmbeddedFail()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    Database holder(ConnectionSettings::classifierParams());
    holder.setDatabaseName(QStringLiteral("localhost:") + m_scratch->path());
    holder.query(QStringLiteral("select count(*) from MKB10"));

    Database embedded(ConnectionSettings::classifierParams());
    embedded.setDatabaseName(m_scratch->path());
    QVERIFY_THROWS_EXCEPTION(DbError, embedded.connect());

    Database db(ConnectionSettings::classifierParams());
    ClassifierConnection::connect(db, {}, m_scratch->dir());
    QVERIFY(db.databaseName().startsWith(QStringLiteral("localhost:")));
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 2);
}

void TestConnect::bothFailing_data()
{
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no database file") << false << QStringLiteral("MKB10.GDB");
    QTest::newRow("password refused") << true << QStringLiteral("password");
}

void TestConnect::bothFailing()
{
    QFETCH(bool, wrongPassword);
    QFETCH(QString, expected);
    MKB10_REQUIRE_SERVER_OR_SKIP();
    QTemporaryDir empty;
    const QString dir = wrongPassword ? m_scratch->dir() : empty.path();
    ConnectionParams params = ConnectionSettings::classifierParams();
    if (wrongPassword) {
        params.password = QStringLiteral("Wr0ng-secret");
        // The embedded engine does not check passwords: keep it out with a missing first name.
    }
    Database db(params);
    try {
        ClassifierConnection::connect(db, {dir + QStringLiteral("/missing.gdb")}, dir);
        QFAIL("no exception");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(expected, Qt::CaseInsensitive), qPrintable(e.message()));
        QVERIFY(!e.message().contains(params.password));
        QVERIFY(!e.message().contains(QStringLiteral("tulipwood")));
    }
    QVERIFY(!db.isConnected());
}

void TestConnect::brokenFileGivesBothCauses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("cause");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("file size is less than expected");
    QTest::newRow("random") << QByteArray(64 * 1024, '\x5a') << QStringLiteral("not a valid database");
    QTest::newRow("missing") << QByteArray("-") << QStringLiteral("No such file");
}

// Without a server (the usual desktop), the fallback's network error alone would hide what is
// wrong with the file: the message gives the file's own cause first, then the fallback's.
void TestConnect::brokenFileGivesBothCauses()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("DB")));
    const QString file = dir.filePath(QStringLiteral("DB/MKB10.GDB"));
    if (content != "-") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    Database db(ConnectionSettings::classifierParams());
    try {
        ClassifierConnection::connect(db, {}, dir.path());
        QFAIL("no exception");
    } catch (const DbError& e) {
        const QString message = e.message();
        const qsizetype fileAt = message.indexOf(file);
        const qsizetype causeAt = message.indexOf(cause, 0, Qt::CaseInsensitive);
        const qsizetype fallbackAt = message.indexOf(QStringLiteral("localhost:") + file);
        QVERIFY2(fileAt == 0 && causeAt > fileAt && fallbackAt > causeAt, qPrintable(message));
        QVERIFY(!message.contains(ConnectionSettings::classifierParams().password));
    }
}

// Another process holds the file (embedded, as another copy of the program would): the failure
// begins with one Russian sentence saying so, the engine's text follows; once the file is free,
// the same attempts connect.
void TestConnect::heldByAnotherProcessSaysSo()
{
    QVERIFY(ClassifierConnection::heldByAnotherProcess(QStringLiteral("No such file or directory")).isEmpty());
    QProcess holder;
    holder.start(qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/mkb10-search"),
                 {QStringLiteral("--db"), m_scratch->path(), QStringLiteral("-")});
    QVERIFY(holder.waitForStarted());
    holder.write("холера\n");
    QVERIFY(holder.waitForReadyRead(20000)); // attached: it has answered
    QTemporaryDir empty;
    Database db(ConnectionSettings::classifierParams());
    try {
        ClassifierConnection::connect(db, {m_scratch->path()}, empty.path());
        QFAIL("connected beside the holder");
    } catch (const DbError& e) {
        const QString sentence = ClassifierConnection::heldByAnotherProcess(e.message());
        QVERIFY2(!sentence.isEmpty() && e.message().startsWith(sentence), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("Database already opened with engine instance")), qPrintable(e.message()));
    }
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    ClassifierConnection::connect(db, {m_scratch->path()}, empty.path());
    QVERIFY(db.isConnected());
    db.close();
}

// A killed engine leaves its empty "fb_trace_*" file behind; one a running process holds stays.
void TestConnect::staleTraceFilesRemoved()
{
    QTemporaryDir lock;
    const auto touch = [&lock](const QString& name) {
        QFile f(lock.filePath(name));
        return f.open(QIODevice::WriteOnly);
    };
    QVERIFY(touch(QStringLiteral("fb_trace_left1")));
    QVERIFY(touch(QStringLiteral("fb_trace_left2")));
    QVERIFY(touch(QStringLiteral("fb_init")));
    QFile held(lock.filePath(QStringLiteral("fb_trace_held")));
    QVERIFY(held.open(QIODevice::WriteOnly));
    QCOMPARE(ConnectionSettings::removeStaleTraceFiles(lock.path()), 2);
    QCOMPARE(QDir(lock.path()).entryList(QDir::Files), (QStringList{"fb_init", "fb_trace_held"}));
    held.close();
    QCOMPARE(ConnectionSettings::removeStaleTraceFiles(lock.path()), 1);
}

QTEST_GUILESS_MAIN(TestConnect)
#include "test_connect.moc"
