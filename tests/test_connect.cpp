/*
 * Qt Test suite for how the classifier database is opened and how failures are reported. It checks
 * the embedded attach of the program's own file, the fallback to the same file through a localhost
 * server, and the site settings files that can name another database, login and Fallback rule. It
 * also checks the messages built from the Firebird client's error codes. One scratch database
 * built in initTestCase serves most tests, and tests that need a running server skip through
 * MKB10_REQUIRE_SERVER_OR_SKIP. The last three tests use a StallingProxy to make a server stop
 * answering, then compare ClientThreads::running() before and after to see that a client call left
 * behind on its thread ends only once the proxy closes.
 */
#include "ClassifierConnection.h"
#include "ClassifierLoader.h"
#include "ClassifierSession.h"
#include "ClientThreads.h"
#include "Connection.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "LocalDatabaseCopy.h"
#include "ScratchDatabase.h"
#include "SiteSettings.h"
#include "SiteSettingsFiles.h"
#include "StallingProxy.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <ibase.h>
#include <sys/stat.h>

// Registered so that QTest::addColumn can carry a list of Firebird codes in failureCodes_data
// rows.
Q_DECLARE_METATYPE(DbError::Codes)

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
    void failureCodes_data();
    void failureCodes();
    void bothFailing_data();
    void bothFailing();
    void siteSettingsOrder_data();
    void siteSettingsOrder();
    void siteSettingsRead_data();
    void siteSettingsRead();
    void fallbackSetting_data();
    void fallbackSetting();
    void unavailableReason_data();
    void unavailableReason();
    void wireCompression_data();
    void wireCompression();
    void brokenFileGivesBothCauses_data();
    void brokenFileGivesBothCauses();
    void heldByAnotherProcessSaysSo();
    void staleTraceFilesRemoved();
    void serverStoppedMidAttachGivesUp();
    void loadingLeftBehindOnClose();
    void searchLeftBehindPastLimit();

private:
    // Built once and shared: its dir() plays the program directory, whose DB/MKB10.GDB is path().
    // Its two rows are why several tests expect count(*) to be 2.
    std::unique_ptr<ScratchDatabase> m_scratch;
};

void TestConnect::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    // The row whose first field is 2 is the one the VALUES_UID = 2 query reads back as "A00
    // Холера" in missingFileFallsBackToServer.
    m_scratch = std::make_unique<ScratchDatabase>(std::vector<TableRow>{
        {1, 0, QStringLiteral("A00-A09 Кишечные инфекции"), QStringLiteral("A00-A09")},
        {2, 1, QStringLiteral("A00 Холера"), QStringLiteral("A00")},
    });
}

// A single argument is taken verbatim as the database name, even "-prglang". No argument, or two
// (an option with its value), gives DB/MKB10.GDB under the program directory.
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
    // The same directory with a trailing slash must give the same name, so no doubled separator
    // appears before DB.
    QCOMPARE(ClassifierConnection::firstDatabaseName(arguments, QStringLiteral("/opt/prog/")), first);
    // The fallback is always the default file, whatever the command line named.
    QCOMPARE(ClassifierConnection::fallbackDatabaseName(QStringLiteral("/opt/prog/")),
             QStringLiteral("localhost:/opt/prog/DB/MKB10.GDB"));
}

// With no arguments the own file is attached embedded, by its plain path with no "localhost:"
// prefix, and the count proves it holds the scratch rows.
void TestConnect::firstAttemptIsEmbedded()
{
    Database db(ConnectionSettings::classifierParams());
    ClassifierConnection::connect(db, {}, m_scratch->dir());
    QCOMPARE(db.databaseName(), m_scratch->path());
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 2);
}

// The named file is missing, so the embedded attempt fails. The fallback then reaches the default
// file under the directory, which is the scratch file, through localhost, hence the prefixed name.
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
    // The query is what makes holder attach. Holder stays in scope to the end, so the server keeps
    // the file open while the embedded attempts run.
    holder.query(QStringLiteral("select count(*) from MKB10"));

    Database embedded(ConnectionSettings::classifierParams());
    embedded.setDatabaseName(m_scratch->path());
    try {
        embedded.connect();
        QFAIL("attached embedded beside the server");
    } catch (const DbError& e) {
        // An embedded attach beside a server holding the file fails with exactly these two codes,
        // in this order.
        QCOMPARE(e.codes(), (DbError::Codes{isc_io_error, isc_already_opened}));
    }

    Database db(ConnectionSettings::classifierParams());
    // The embedded first attempt hits that same failure, so connect must land on the "localhost:"
    // name and still read both rows.
    ClassifierConnection::connect(db, {}, m_scratch->dir());
    QVERIFY(db.databaseName().startsWith(QStringLiteral("localhost:")));
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 2);
}

// What the client reports, by code: the program tells failures apart by these, never by the text.
void TestConnect::failureCodes_data()
{
    QTest::addColumn<QString>("name"); // %1: the scratch database's folder
    QTest::addColumn<QString>("password");
    QTest::addColumn<DbError::Codes>("codes");
    // The settings' own password, so that only the name decides the failure, except in the row
    // that replaces it.
    const QString right = ConnectionSettings::classifierParams().password;
    QTest::newRow("a missing file") << QStringLiteral("%1/none.gdb") << right
                                    << DbError::Codes{isc_io_error, isc_io_open_err};
    QTest::newRow("a missing file through the server")
        << QStringLiteral("localhost:%1/none.gdb") << right << DbError::Codes{isc_io_error, isc_io_open_err};
    QTest::newRow("a password refused") << QStringLiteral("localhost:%1/MKB10.GDB") << QStringLiteral("Wr0ng-secret")
                                        << DbError::Codes{isc_login};
    // "localhost/3059:" is Firebird's host/port:path form; this row expects no server on that port
    // and a network connect error.
    QTest::newRow("no server on the port") << QStringLiteral("localhost/3059:%1/MKB10.GDB") << right
                                           << DbError::Codes{isc_network_error, isc_net_connect_err};
}

void TestConnect::failureCodes()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(DbError::Codes, codes);
    // Only rows starting with "localhost:" need a running server. The port row starts with
    // "localhost/" and runs without one, since it expects nothing to answer.
    if (name.startsWith(QLatin1String("localhost:")))
        MKB10_REQUIRE_SERVER_OR_SKIP();
    ConnectionParams params = ConnectionSettings::classifierParams();
    params.password = password;
    Database db(params);
    db.setDatabaseName(name.arg(m_scratch->dir()));
    try {
        db.connect();
        QFAIL("connected");
    } catch (const DbError& e) {
        QCOMPARE(e.codes(), codes);
        // code() must be the first entry of codes().
        QCOMPARE(e.code(), codes.front());
    }
}

// The code listed is only required to be among the failure's codes, not to come first.
void TestConnect::bothFailing_data()
{
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<long>("expected"); // among the failure's codes
    QTest::newRow("no database file") << false << long(isc_io_open_err);
    QTest::newRow("password refused") << true << long(isc_login);
}

void TestConnect::bothFailing()
{
    QFETCH(bool, wrongPassword);
    QFETCH(long, expected);
    MKB10_REQUIRE_SERVER_OR_SKIP();
    QTemporaryDir empty;
    // For the password row the scratch directory is used, so the missing first name fails embedded
    // and the fallback reaches the real file through the server, where the password is refused.
    // For the other row an empty directory leaves no file for either attempt.
    const QString dir = wrongPassword ? m_scratch->dir() : empty.path();
    // The owner's password, which the server on this machine is asked with for the program's own
    // file. The embedded engine does not check passwords: a missing first name keeps it out.
    const QString wrong = QStringLiteral("Wr0ng-secret");
    const QByteArray kept = qgetenv(ConnectionSettings::passwordVariable);
    // Whether the variable was set is kept apart from its value, so that the guard unsets it
    // rather than leaving it set to an empty value.
    const bool wasSet = qEnvironmentVariableIsSet(ConnectionSettings::passwordVariable);
    if (wrongPassword)
        qputenv(ConnectionSettings::passwordVariable, wrong.toUtf8());
    // The guard restores the environment even when a QFAIL or failed check returns from the
    // function early.
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv(ConnectionSettings::passwordVariable, kept);
        else
            qunsetenv(ConnectionSettings::passwordVariable);
    });
    Database db(ConnectionSettings::classifierParams());
    try {
        ClassifierConnection::connect(db, {dir + QStringLiteral("/missing.gdb")}, dir);
        QFAIL("no exception");
    } catch (const DbError& e) {
        // The message must name the default file and carry the row's code, and must contain
        // neither the password set here nor the other literal checked next.
        QVERIFY2(e.message().contains(QStringLiteral("MKB10.GDB")) && e.has(expected), qPrintable(e.message()));
        QVERIFY(!e.message().contains(wrong));
        QVERIFY(!e.message().contains(QStringLiteral("tulipwood")));
    }
    // A failed connect leaves the Database unattached.
    QVERIFY(!db.isConnected());
}

// Where the database is and how to log in: the command line over the user's settings over the
// system's over the default file; the login and its password from the same file.
void TestConnect::siteSettingsOrder_data()
{
    // Each settings column gets a "[Database]" line prepended before it is written.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("argument"); // empty: none
    QTest::addColumn<QString>("attached"); // %1 the default file, %2 the other one; "!": none, refused
    QTest::addColumn<QString>("fallback"); // why the settings' database answers not, when the own file does
    // A login that does not exist with a wrong password, so any server asked with it refuses.
    const QString refused = QStringLiteral("User=MKB10_NO_SUCH_LOGIN\nPassword=Wr0ng-secret\n");
    // Points the settings at port 3059 of localhost, where these rows expect no server, with %2 as
    // the path.
    const QString away = QStringLiteral("Database=localhost/3059:%2\n");
    QTest::newRow("nothing set") << QString() << QString() << QString() << QStringLiteral("%1") << QString();
    QTest::newRow("the system's database") << QString() << QStringLiteral("Database=localhost:%2") << QString()
                                           << QStringLiteral("localhost:%2") << QString();
    QTest::newRow("the user's over the system's")
        << QStringLiteral("Database=localhost:%2") << QStringLiteral("Database=localhost:%1") << QString()
        << QStringLiteral("localhost:%2") << QString();
    QTest::newRow("the command line over both")
        << QStringLiteral("Database=localhost:%2") << QStringLiteral("Database=localhost:%2") << QStringLiteral("%1")
        << QStringLiteral("%1") << QString();
    QTest::newRow("the user's login over the system's")
        << QStringLiteral("User=SYSDBA") << QStringLiteral("Database=localhost:%2\n") + refused << QString()
        << QStringLiteral("localhost:%2") << QString();
    // The system file has a refused login but no Database, so the own file is attached embedded
    // and the login is never used.
    QTest::newRow("a file's login only for a server")
        << QString() << refused << QString() << QStringLiteral("%1") << QString();
    // A workstation whose server refuses it or is away answers from nothing else: its own file
    // may be another edition. Only the settings' Fallback=local lets it, and the answer says so.
    QTest::newRow("the system's login refused: refused")
        << QString() << QStringLiteral("Database=localhost:%2\n") + refused << QString() << QStringLiteral("!")
        << QString();
    QTest::newRow("the settings' server away: refused")
        << QString() << away << QString() << QStringLiteral("!") << QString();
    QTest::newRow("the settings' server away, Fallback=none: refused")
        << QString() << away + QStringLiteral("Fallback=none") << QString() << QStringLiteral("!") << QString();
    QTest::newRow("the system's login refused, the own file allowed")
        << QString() << QStringLiteral("Database=localhost:%2\nFallback=local\n") + refused << QString()
        << QStringLiteral("%1") << QStringLiteral("сервер localhost не принял логин и пароль из настроек");
    QTest::newRow("the settings' server away, the user allows the own file")
        << QStringLiteral("Fallback=LOCAL") << away << QString() << QStringLiteral("%1")
        << QStringLiteral("сервер localhost недоступен: не запущен или не виден по сети");
    // A database given on the command line gives way to the own file through the server, said.
    QTest::newRow("the command line's server refused: the own file through the server, said")
        << QString() << refused << QStringLiteral("localhost:%2") << QStringLiteral("localhost:%1")
        << QStringLiteral("сервер localhost не принял логин и пароль из настроек");
}

void TestConnect::siteSettingsOrder()
{
    QFETCH(QString, user);
    QFETCH(QString, system);
    QFETCH(QString, argument);
    QFETCH(QString, attached);
    QFETCH(QString, fallback);
    MKB10_REQUIRE_SERVER_OR_SKIP();
    // A second database with one row: a count of 1 rather than 2 tells which file was actually
    // opened.
    const ScratchDatabase other(std::vector<TableRow>{{7, 0, QStringLiteral("B00 Другая"), QStringLiteral("B00")}},
                                QStringLiteral("other/OTHER.GDB"));
    // Replaces %1 with the scratch file's path and %2 with the other file's path, in settings
    // text, arguments and expected names alike.
    const auto named = [&](const QString& text) {
        return QString(text)
            .replace(QStringLiteral("%1"), m_scratch->path())
            .replace(QStringLiteral("%2"), other.path());
    };
    const SiteSettingsFiles settings(named(QStringLiteral("[Database]\n") + user),
                                     named(QStringLiteral("[Database]\n") + system));
    Database db(ConnectionSettings::classifierParams());
    const QStringList arguments = argument.isEmpty() ? QStringList() : QStringList{named(argument)};
    QStringList notes;
    std::optional<ClassifierConnection::Fallback> instead;
    // Rows marked "!" must fail without opening anything and without recording a fallback.
    if (attached == u"!") {
        // The settings' database named, and why it answers not, first; nothing else opened.
        try {
            ClassifierConnection::connect(db, arguments, m_scratch->dir(), &notes, &instead);
            QFAIL("connected");
        } catch (const DbError& e) {
            // The failure must begin with the database the settings name and point the reader to
            // Fallback=local.
            const QString said = QStringLiteral("Классификатор %1 из настроек ").arg(SiteSettings::read().database);
            QVERIFY2(e.message().startsWith(said) && e.message().contains(QStringLiteral("Fallback=local")),
                     qPrintable(e.message()));
        }
        QVERIFY(!db.isConnected());
        QVERIFY(!instead);
        return;
    }
    // connect returns the name it opened, and through its last two arguments it fills the notes
    // and, when it fell back, a record of why.
    const QString opened = ClassifierConnection::connect(db, arguments, m_scratch->dir(), &notes, &instead);
    QCOMPARE(db.databaseName(), named(attached));
    // A fallback is recorded exactly in the rows that give a reason.
    QCOMPARE(instead.has_value(), !fallback.isEmpty());
    if (instead) {
        QCOMPARE(instead->reason, fallback);
        QCOMPARE(instead->opened, opened);
        // The fallback's note must be among the notes and must carry the reason.
        QVERIFY2(notes.contains(instead->note()) && instead->note().contains(fallback), qPrintable(notes.join(u'|')));
    }
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(),
             named(attached).endsWith(QStringLiteral("OTHER.GDB")) ? 1 : 2);
}

// Fallback=local from the user's file over the system's; anything else but none said.
void TestConnect::fallbackSetting_data()
{
    // Both columns are whole file contents, with their own section headers.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("problem");
    QTest::newRow("not set") << QString() << QStringLiteral("[Database]\nDatabase=srv:mkb10") << false << false;
    QTest::newRow("the system's") << QString() << QStringLiteral("[Database]\nFallback=local") << true << false;
    QTest::newRow("the user's none over it") << QStringLiteral("[Database]\nFallback=none")
                                             << QStringLiteral("[Database]\nFallback=local") << false << false;
    // Key and value are matched in any case, with spaces around "=" allowed, and the user's file
    // wins over the system's.
    QTest::newRow("the user's local, any case") << QStringLiteral("[Database]\nfallback = Local")
                                                << QStringLiteral("[Database]\nFallback=none") << true << false;
    // An unknown value leaves the fallback off and gives exactly one problem, which names the
    // line.
    QTest::newRow("a word not understood") << QString() << QStringLiteral("[Database]\nFallback=yes") << false << true;
}

void TestConnect::fallbackSetting()
{
    QFETCH(QString, user);
    QFETCH(QString, system);
    QFETCH(bool, local);
    QFETCH(bool, problem);
    // The settings object stays alive for the whole test so that SiteSettings::read sees these
    // files.
    const SiteSettingsFiles settings(user, system);
    const SiteSettings::Site site = SiteSettings::read();
    QCOMPARE(site.localFallback, local);
    QCOMPARE(site.problems.size(), problem ? 1 : 0);
    if (problem)
        QVERIFY2(site.problems.first().contains(QStringLiteral("Fallback=yes")), qPrintable(site.problems.first()));
}

// Why a database answers not, as a clerk would tell the administrator.
void TestConnect::unavailableReason_data()
{
    QTest::addColumn<QString>("name");
    // Code 0 selects a ServerNotAnswering error instead of an ordinary DbError.
    QTest::addColumn<long>("code"); // the failure's main code; 0: the server did not answer in time
    QTest::addColumn<QString>("reason");
    QTest::newRow("not answering") << QStringLiteral("clinic-server:mkb10") << 0L
                                   << QStringLiteral("сервер clinic-server не отвечает");
    QTest::newRow("login refused, a port")
        << QStringLiteral("clinic-server/3051:mkb10") << long(isc_login)
        << QStringLiteral("сервер clinic-server не принял логин и пароль из настроек");
    QTest::newRow("no server") << QStringLiteral("inet://10.0.0.5:3050/mkb10") << long(isc_network_error)
                               << QStringLiteral("сервер 10.0.0.5 недоступен: не запущен или не виден по сети");
    QTest::newRow("no such database") << QStringLiteral("srv:/srv/none.gdb") << long(isc_io_error)
                                      << QStringLiteral("на сервере srv нет такой базы или она не открывается");
    QTest::newRow("not a database") << QStringLiteral("srv:/srv/junk.gdb") << long(isc_bad_db_format)
                                    << QStringLiteral("на сервере srv нет такой базы или она не открывается");
    QTest::newRow("no grant") << QStringLiteral("srv:mkb10") << long(isc_no_priv)
                              << QStringLiteral("логину из настроек не разрешено читать классификатор на сервере srv");
    QTest::newRow("anything else") << QStringLiteral("srv:mkb10") << long(isc_shutdown)
                                   << QStringLiteral("сервер srv не открыл базу");
    QTest::newRow("a file") << QStringLiteral("/srv/MKB10.GDB") << long(isc_io_error)
                            << QStringLiteral("файл /srv/MKB10.GDB не открывается");
}

void TestConnect::unavailableReason()
{
    QFETCH(QString, name);
    QFETCH(long, code);
    QFETCH(QString, reason);
    // Built for the part of the name before the first ":" and used only when the row's code is 0.
    const ServerNotAnswering stalled(name.section(u':', 0, 0), 5);
    const DbError reported(QStringLiteral("attach"), QString(), {code});
    // The cast makes both branches of the conditional the same DbError reference type, so the
    // choice passes without slicing.
    QCOMPARE(ClassifierConnection::unavailableReason(name, code == 0 ? static_cast<const DbError&>(stalled) : reported),
             reason);
}

// Compression asked of a server of another machine only.
void TestConnect::wireCompression_data()
{
    // Compression is asked for only when the host is another machine.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asked");
    QTest::newRow("another machine") << QStringLiteral("clinic-server:mkb10") << true;
    QTest::newRow("another machine, a port") << QStringLiteral("clinic-server/3051:/srv/MKB10.GDB") << true;
    QTest::newRow("an address") << QStringLiteral("10.0.0.5:mkb10") << true;
    QTest::newRow("a URL") << QStringLiteral("inet://clinic-server:3051/mkb10") << true;
    QTest::newRow("localhost") << QStringLiteral("localhost:mkb10") << false;
    QTest::newRow("localhost, a port") << QStringLiteral("LOCALHOST/3051:mkb10") << false;
    QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1:/srv/MKB10.GDB") << false;
    QTest::newRow("IPv6 loopback") << QStringLiteral("[::1]:mkb10") << false;
    QTest::newRow("a URL to this machine") << QStringLiteral("inet://localhost:3051/mkb10") << false;
    QTest::newRow("a file") << QStringLiteral("/srv/MKB10.GDB") << false;
}

void TestConnect::wireCompression()
{
    QFETCH(QString, name);
    QFETCH(bool, asked);
    QCOMPARE(asksWireCompression(name), asked);
}

// What the files say, key by key; what is wrong with them said, never fatal.
void TestConnect::siteSettingsRead_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("system");
    // Fields joined by "|"; an absent password shows as "-", which keeps it distinct from an empty
    // one.
    QTest::addColumn<QString>("read");    // database|user|password ("-": none)
    QTest::addColumn<QString>("problem"); // the start of the one problem said; empty: none
    // Database comes from the system file because the user's lacks it, while User and Password
    // come from the user's.
    QTest::newRow("key by key") << QStringLiteral("[Database]\nUser=Reader\nPassword=r")
                                << QStringLiteral("[Database]\nDatabase=srv:mkb10\nUser=Other\nPassword=o")
                                << QStringLiteral("srv:mkb10|Reader|r") << QString();
    // A login taken from the user's file keeps the system file's password out, so the password is
    // absent rather than mixed in from another file.
    QTest::newRow("a login without its password")
        << QStringLiteral("[Database]\nUser=Reader") << QStringLiteral("[Database]\nPassword=o")
        << QStringLiteral("|Reader|-") << QString();
    // A lower-case section and key, spaces around "=" and a quoted value still read as u, and the
    // user's password wins.
    QTest::newRow("a password alone, the user's first")
        << QStringLiteral("[database]\npassword = \"u\"") << QStringLiteral("[Database]\nPassword=o")
        << QStringLiteral("||u") << QString();
    QTest::newRow("from the environment") << QStringLiteral("[Database]\nUser=R\nPasswordVariable=MKB10_TEST_SITE_PW")
                                          << QString() << QStringLiteral("|R|from-env") << QString();
    // A PasswordVariable that is not set leaves the password absent and gives one problem naming
    // the variable.
    QTest::newRow("a variable not set") << QStringLiteral("[Database]\nUser=R\nPasswordVariable=MKB10_TEST_UNSET_PW")
                                        << QString() << QStringLiteral("|R|-")
                                        << QStringLiteral("Переменная окружения MKB10_TEST_UNSET_PW");
    // Binary junk, other sections and a "[Database" header without its closing bracket are passed
    // over, so no "no" is taken. Lines starting ";" or "#" are comments.
    QTest::newRow("other sections and junk ignored")
        << QStringLiteral("\x01\x02garbage\n[Other]\nDatabase=no\n[Database\nDatabase=no")
        << QStringLiteral("; comment\n# comment\n[Database]\nDatabase=/srv/MKB10.GDB")
        << QStringLiteral("/srv/MKB10.GDB||-") << QString();
    // A FIFO where the user's file should be: read must return with one problem instead of waiting
    // for a writer.
    QTest::newRow("a pipe in its place") << QStringLiteral("<pipe>") << QString() << QStringLiteral("||-")
                                         << QStringLiteral("Настройки соединения");
    // 70000 filler characters push the file past the size read accepts, so nothing is taken from
    // it and one problem is given.
    QTest::newRow("a file too large") << QStringLiteral("[Database]\nDatabase=x\n") + QString(70000, u'#') << QString()
                                      << QStringLiteral("||-") << QStringLiteral("Настройки соединения");
}

void TestConnect::siteSettingsRead()
{
    QFETCH(QString, user);
    QFETCH(QString, system);
    QFETCH(QString, read);
    QFETCH(QString, problem);
    // Set on every run for the environment rows; the other variable is removed in case the
    // environment already has it.
    qputenv("MKB10_TEST_SITE_PW", "from-env");
    qunsetenv("MKB10_TEST_UNSET_PW");
    const bool pipe = user == u"<pipe>";
    // For the pipe row no user file is written, so mkfifo can create one at that path.
    const SiteSettingsFiles settings(pipe ? QString() : user, system);
    if (pipe) {
        // The user file's folder may not exist yet, and mkfifo does not create it.
        QDir().mkpath(QFileInfo(SiteSettings::userFilePath()).absolutePath());
        QCOMPARE(::mkfifo(QFile::encodeName(SiteSettings::userFilePath()).constData(), 0600), 0);
    }
    const SiteSettings::Site site = SiteSettings::read();
    // value_or keeps an absent password visible as "-" in the joined text.
    QCOMPARE(QStringList({site.database, site.user, site.password.value_or(QStringLiteral("-"))}).join(u'|'), read);
    QCOMPARE(site.problems.size(), problem.isEmpty() ? 0 : 1);
    if (!problem.isEmpty())
        QVERIFY2(site.problems.first().startsWith(problem), qPrintable(site.problems.first()));
}

void TestConnect::brokenFileGivesBothCauses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<long>("code"); // among the file's own failure's codes
    // "-" means no file is written, so the row tests a missing file.
    QTest::newRow("empty") << QByteArray() << long(isc_io_error);
    // 64 KiB of one repeated byte: a file that exists but is no database.
    QTest::newRow("random") << QByteArray(64 * 1024, '\x5a') << long(isc_bad_db_format);
    QTest::newRow("missing") << QByteArray("-") << long(isc_io_open_err);
}

// Without a server (the usual desktop), the fallback's network error alone would hide what is
// wrong with the file: the message gives the file's own cause first (the engine's words for it,
// in the language the system speaks here), then the fallback's.
void TestConnect::brokenFileGivesBothCauses()
{
    QFETCH(QByteArray, content);
    QFETCH(long, code);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("DB")));
    const QString file = dir.filePath(QStringLiteral("DB/MKB10.GDB"));
    // Only the DB folder is made for the missing row, so the file itself is absent.
    if (content != "-") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QString cause; // what the engine says of the file alone
    // Attaching the file alone first captures the engine's exact words for it, which must then
    // reappear inside connect's combined message.
    Database alone(ConnectionSettings::classifierParams());
    alone.setDatabaseName(file);
    try {
        alone.connect();
        QFAIL("attached a broken file");
    } catch (const DbError& e) {
        QVERIFY2(e.has(code), qPrintable(e.message()));
        cause = e.message();
    }
    Database db(ConnectionSettings::classifierParams());
    try {
        ClassifierConnection::connect(db, {}, dir.path());
        QFAIL("no exception");
    } catch (const DbError& e) {
        const QString message = e.message();
        const qsizetype fileAt = message.indexOf(file);
        const qsizetype causeAt = message.indexOf(cause);
        const qsizetype fallbackAt = message.indexOf(QStringLiteral("localhost:") + file);
        // The order is checked by position: the file's path opens the message, its cause follows,
        // and the localhost fallback name comes after the cause.
        QVERIFY2(fileAt == 0 && causeAt > fileAt && fallbackAt > causeAt, qPrintable(message));
        QVERIFY(!message.contains(ConnectionSettings::classifierParams().password));
        QVERIFY2(e.has(code), qPrintable(message));
    }
}

// Another process holds the file (embedded, as another copy of the program would): the failure
// begins with one Russian sentence saying so, the engine's text follows; once the file is free,
// the same attempts connect.
void TestConnect::heldByAnotherProcessSaysSo()
{
    // The codes of a plain missing file give an empty sentence, so the held-file sentence is not
    // prefixed to every I/O error.
    QVERIFY(ClassifierConnection::heldByAnotherProcess(
                DbError(QStringLiteral("attach"), QString(), {isc_io_error, isc_io_open_err}))
                .isEmpty());
    QProcess holder;
    // Another copy of the search program, given the scratch file through --db and reading queries
    // from standard input.
    holder.start(qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/mkb10-search"),
                 {QStringLiteral("--db"), m_scratch->path(), QStringLiteral("-")});
    QVERIFY(holder.waitForStarted());
    holder.write("холера\n");
    // Output after the query shows the holder has attached and now holds the file.
    QVERIFY(holder.waitForReadyRead(20000)); // attached: it has answered
    QTemporaryDir empty;
    Database db(ConnectionSettings::classifierParams());
    try {
        // An empty program directory leaves the fallback no default file, so the failure is the
        // held file's own.
        ClassifierConnection::connect(db, {m_scratch->path()}, empty.path());
        QFAIL("connected beside the holder");
    } catch (const DbError& e) {
        const QString sentence = ClassifierConnection::heldByAnotherProcess(e);
        QVERIFY2(!sentence.isEmpty() && e.message().startsWith(sentence), qPrintable(e.message()));
        QVERIFY2(e.has(isc_already_opened), qPrintable(e.message()));
    }
    // Closing its input lets the holder finish and free the file; after that the same call must
    // connect.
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
    // Each file is closed again when the lambda returns, so these count as left behind.
    const auto touch = [&lock](const QString& name) {
        QFile f(lock.filePath(name));
        return f.open(QIODevice::WriteOnly);
    };
    QVERIFY(touch(QStringLiteral("fb_trace_left1")));
    QVERIFY(touch(QStringLiteral("fb_trace_left2")));
    // Not an "fb_trace_" file, so it is never removed.
    QVERIFY(touch(QStringLiteral("fb_init")));
    QFile held(lock.filePath(QStringLiteral("fb_trace_held")));
    QVERIFY(held.open(QIODevice::WriteOnly));
    // Two removed: the two closed trace files. The one still open through held stays.
    QCOMPARE(ConnectionSettings::removeStaleTraceFiles(lock.path()), 2);
    QCOMPARE(QDir(lock.path()).entryList(QDir::Files), (QStringList{"fb_init", "fb_trace_held"}));
    held.close();
    // Once held is closed, its file is stale too and is removed.
    QCOMPARE(ConnectionSettings::removeStaleTraceFiles(lock.path()), 1);
}

// The client waits for a server that stopped after answering the connect with no limit of its
// own: the attach gives up within the server timeout, and the call left behind on its thread ends
// once the connection does.
void TestConnect::serverStoppedMidAttachGivesUp()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    // A count taken first, so the check does not depend on threads left by earlier tests.
    const int runningBefore = ClientThreads::running();
    StallingProxy proxy;
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(proxy.databaseName(QStringLiteral("/nonexistent/stalled.gdb")));
    QElapsedTimer timer;
    timer.start();
    try {
        db.connect();
        QFAIL("connected through a server that does not answer");
    } catch (const ServerNotAnswering& e) {
        const QString server = db.databaseName().section(u':', 0, 0);
        QCOMPARE(e.server(), server);
        QVERIFY2(e.message().startsWith(QStringLiteral("Сервер баз данных не отвечает (%1): ").arg(server)),
                 qPrintable(e.message()));
    }
    // The attach must give up within the server timeout, with one second of slack.
    QVERIFY2(timer.elapsed() < serverTimeoutSeconds * 1000 + 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!db.isConnected());
    // The one extra thread is the attach call still waiting on the stalled proxy.
    QCOMPARE(ClientThreads::running(), runningBefore + 1);
    proxy.close();
    // Closing the proxy ends that connection, and the thread count must fall back within 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(ClientThreads::running(), runningBefore, 10000);
}

// A window closed while its loading thread waits for such a server does not wait with it: the
// job lets the thread go after a moment, and the thread, ending later, leaves the job alone.
void TestConnect::loadingLeftBehindOnClose()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    const int runningBefore = ClientThreads::running();
    StallingProxy proxy;
    // With no file here, the fallback fails quickly once the proxied attempt gives up.
    QTemporaryDir empty; // the fallback finds no file there
    auto job = std::make_unique<ClassifierLoadJob>(
        QStringList{proxy.databaseName(QStringLiteral("/nonexistent/stalled.gdb"))}, empty.path());
    job->start();
    // Gives the job's thread time to reach the stalled attach before the job is destroyed.
    QTest::qWait(500);
    QElapsedTimer timer;
    timer.start();
    // Destroying the job must not wait for the thread: under 1.5 s, with the thread still running
    // afterwards.
    job.reset();
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(ClientThreads::running() > runningBefore);
    // The attempt through the proxy gives up, the fallback fails, and the thread ends.
    QTRY_COMPARE_WITH_TIMEOUT(ClientThreads::running(), runningBefore + 1, (serverTimeoutSeconds + 5) * 1000);
    // The one thread left after that is the call still on the proxied connection, which ends when
    // the proxy closes.
    proxy.close();
    QTRY_COMPARE_WITH_TIMEOUT(ClientThreads::running(), runningBefore, 10000);
}

// A server that stops answering in the middle of a search, the classification loaded through it:
// the search gives up at its limit and says that the server did not answer, the session closes (so
// that the next search connects anew), and the call left behind ends once the connection does.
void TestConnect::searchLeftBehindPastLimit()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    const int runningBefore = ClientThreads::running();
    // This proxy forwards normally until stall() is called, so the load can succeed first.
    StallingProxy proxy(StallingProxy::UntilStalled);
    const QString name = proxy.databaseName(m_scratch->path());
    // The one-second search limit here is what the expected message "за 1 с" reflects.
    ClassifierSession session({name}, m_scratch->dir(), nullptr, std::chrono::seconds(1));
    QSignalSpy loaded(&session, &ClassifierSession::loaded);
    session.load();
    QVERIFY(loaded.wait(20000));
    // The loaded result is taken before searching; the session must then be Open.
    const ClassifierLoadJob::Result load = session.takeLoaded();
    QVERIFY(!load.error);
    QCOMPARE(session.state(), ClassifierSession::State::Open);

    proxy.stall();
    QSignalSpy searched(&session, &ClassifierSession::searched);
    session.search(QStringLiteral("холера"));
    // The search runs on another thread, so the state is Searching as soon as search() returns.
    QCOMPARE(session.state(), ClassifierSession::State::Searching);
    QVERIFY(searched.wait(20000));
    const ClassifierSession::Searched outcome = session.takeSearched();
    QVERIFY2(outcome.error, "the search through a server that does not answer succeeded");
    try {
        // Rethrowing lets the catch clauses test the stored error's exact type.
        std::rethrow_exception(outcome.error);
    } catch (const ServerNotAnswering& e) {
        QCOMPARE(e.server(), name.section(u':', 0, 0));
        QVERIFY2(e.message().startsWith(
                     QStringLiteral("Сервер баз данных не отвечает (%1): за 1 с ответа нет").arg(e.server())),
                 qPrintable(e.message()));
    } catch (...) {
        QFAIL("the search ended otherwise than with the server not answering");
    }
    // Closed after the failure, so the next search connects anew, while the stalled call still
    // holds one thread until the proxy closes.
    QCOMPARE(session.state(), ClassifierSession::State::Closed);
    QCOMPARE(ClientThreads::running(), runningBefore + 1);
    proxy.close();
    QTRY_COMPARE_WITH_TIMEOUT(ClientThreads::running(), runningBefore, 10000);
}

QTEST_GUILESS_MAIN(TestConnect)
#include "test_connect.moc"
