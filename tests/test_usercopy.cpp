/*
 * Checks that a database file the user may read but not write is never opened in place, and that a
 * private copy is used instead. The copy lives in folders that UserFolder makes and checks under
 * the cache root. A two-row scratch database is built once in initTestCase. Before each test, init
 * points XDG_CACHE_HOME at a fresh temporary folder and copies the scratch file in as the
 * read-only "installed" file, handed to another owner when running as root; cleanup gives that
 * file back. The tests cover several cases: the folder checks, reuse and refresh of the copy,
 * planted links, the fallback to a private temporary copy, a second program, and the removal of
 * stale trace files and copies.
 */
#include "ClassifierConnection.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "LocalDatabaseCopy.h"
#include "ScratchDatabase.h"
#include "UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The user's own copy of a database file others share: made in folders only the user can write,
// with no link followed on the way; valid only when its content is the installed file's; never
// the installed file itself opened in the embedded engine; a second program of the same user
// beside the first.
class TestUserCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folderChecks_data();
    void folderChecks();
    void copyTakenAndKept();
    void changedContentTakenAnew_data();
    void changedContentTakenAnew();
    void plantedLinkNotFollowed();
    void anothersFileNeverOpenedItself();
    void secondProgramBesideTheFirst();
    void liveTraceKeptThroughALink();
    void stalePrivateCopiesRemoved();

private:
    // The folder outlives all tests, so this path is the same in every test; init replaces the
    // file's content and mode each time.
    QString installed() const { return m_installedDir.filePath(QStringLiteral("MKB10.GDB")); }
    // The path userCopy is expected to return: the copy folder for the installed path, holding a
    // file of the same name.
    QString copy() const { return LocalDatabaseCopy::copyFolder(installed()) + QStringLiteral("/MKB10.GDB"); }
    static QByteArray content(const QString& path);

    std::unique_ptr<ScratchDatabase> m_scratch;
    QTemporaryDir m_installedDir;
    std::unique_ptr<QTemporaryDir> m_cache;
};

// A file that cannot be opened reads as an empty array.
QByteArray TestUserCopy::content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs once. The scratch database made here is the source that every init copies from.
void TestUserCopy::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    // Two rows, a parent and a child. The count queries below expect exactly 2.
    m_scratch = std::make_unique<ScratchDatabase>(
        std::vector<TableRow>{{1, 0, QStringLiteral("A00 Холера"), QStringLiteral("A00")},
                              {2, 1, QStringLiteral("A00.0 Холера классическая"), QStringLiteral("A00.0")}});
}

void TestUserCopy::init()
{
    // A new cache root for each test, so no copy or folder from an earlier test is found.
    m_cache = std::make_unique<QTemporaryDir>();
    // The cache root is taken from this variable, so every copy this test makes lands under
    // m_cache.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
    // "Another's" file: one the user may read but not write.
    QFile::remove(installed());
    QVERIFY(QFile::copy(m_scratch->path(), installed()));
    // Readable by all and writable by none, so the user cannot change it and must work on a copy.
    QVERIFY(
        QFile::setPermissions(installed(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (::getuid() == 0) // root may write anything: the file is another user's
        QVERIFY(::chown(QFile::encodeName(installed()).constData(), 65534, 65534) == 0);
}

void TestUserCopy::cleanup()
{
    // Gives the file back to root before its permissions are changed below.
    if (::getuid() == 0)
        ::chown(QFile::encodeName(installed()).constData(), 0, 0);
    // Restores the owner's write permission that init took away.
    QFile::setPermissions(installed(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qunsetenv("XDG_CACHE_HOME");
    // Deletes the cache root together with every copy and folder the test made in it.
    m_cache.reset();
}

// Each row names what is planted where the first folder, zemrion-mkb10, is to go, and whether open
// should still succeed. An empty plant means nothing is planted.
void TestUserCopy::folderChecks_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("opens");
    QTest::newRow("nothing there: made") << "" << true;
    QTest::newRow("loose mode: tightened") << "loose" << true;
    QTest::newRow("a link to elsewhere: moved aside") << "link" << true;
    QTest::newRow("a file where a folder goes: moved aside") << "file" << true;
    QTest::newRow("another user's folder: moved aside") << "foreign" << true;
    QTest::newRow("the root writable by others: refused") << "open root" << false;
}

void TestUserCopy::folderChecks()
{
    QFETCH(QString, plant);
    QFETCH(bool, opens);
    const QString root = m_cache->path();
    // The first of the two path components that open is asked to walk.
    const QString first = root + QStringLiteral("/zemrion-mkb10");
    // The folder a planted link leads to. It must stay empty, which shows the link was not
    // followed.
    QTemporaryDir elsewhere;
    if (plant == u"loose") {
        QVERIFY(QDir().mkdir(first));
        QVERIFY(::chmod(QFile::encodeName(first).constData(), 0777) == 0);
    } else if (plant == u"link") {
        QVERIFY(QFile::link(elsewhere.path(), first));
    } else if (plant == u"file") {
        QFile f(first);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (plant == u"foreign") {
        // Only root can hand a folder to another owner, so the row is skipped otherwise.
        if (::getuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QVERIFY(QDir().mkdir(first));
        QVERIFY(::chown(QFile::encodeName(first).constData(), 65534, 65534) == 0);
    } else if (plant == u"open root") {
        // A cache root that others may write cannot be relied on. The expected refusal must name
        // it in problem.
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0777) == 0);
    }
    QString problem;
    const std::optional<UserFolder> folder =
        UserFolder::open(root, {QStringLiteral("zemrion-mkb10"), QStringLiteral("databases")}, &problem);
    QCOMPARE(bool(folder), opens);
    if (!opens) {
        QVERIFY2(problem.contains(root), qPrintable(problem));
        return;
    }
    struct stat st
    {
    };
    // lstat, not stat, so a link left at that path would be seen as a link, not as its target.
    QVERIFY(::lstat(QFile::encodeName(first).constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, ::getuid());
    // No group or other permission bits may remain after the folder is made or tightened.
    QCOMPARE(st.st_mode & 0077, 0u);
    QVERIFY(QDir(elsewhere.path()).isEmpty()); // nothing made where the link led
    // Writing and reading back a file shows the folder returned is usable.
    QVERIFY(folder->write(QStringLiteral("x"), QByteArray("y"), &problem));
    QCOMPARE(folder->read(QStringLiteral("x")).value_or(QByteArray()), QByteArray("y"));
}

// Taken once, then used again while the installed file is unchanged; the copy is the user's alone.
void TestUserCopy::copyTakenAndKept()
{
    const LocalDatabaseCopy::Copy first = LocalDatabaseCopy::userCopy(installed());
    QVERIFY2(!first.path.isEmpty(), qPrintable(first.problem));
    QCOMPARE(first.path, copy());
    QCOMPARE(content(first.path), content(installed()));
    QCOMPARE(QFileInfo(first.path).permissions() &
                 (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // The metadata-change time, in milliseconds. Any rewrite or mode change of the copy would move
    // it.
    const qint64 inode = QFileInfo(first.path).fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch();
    // Waits long enough that a rewrite would show as a different millisecond value.
    QTest::qWait(20);
    // A second request while the installed file is unchanged returns the same path without
    // touching the file.
    QCOMPARE(LocalDatabaseCopy::userCopy(installed()).path, first.path);
    QCOMPARE(QFileInfo(first.path).fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch(), inode);
    Database db(ConnectionSettings::classifierParams());
    // Given the installed path, the connection opens the user's copy, not the installed file.
    ClassifierConnection::connectTo(db, installed());
    QCOMPARE(db.databaseName(), first.path);
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toInt(), 2);
    db.close();
}

// Three changes, each keeping size and modification time, so only the content can tell that the
// copy is stale.
void TestUserCopy::changedContentTakenAnew_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the copy damaged") << "copy";
    QTest::newRow("the copy and its record replaced together") << "copy and record";
    QTest::newRow("the installed file changed, size and time kept") << "installed";
}

void TestUserCopy::changedContentTakenAnew()
{
    QFETCH(QString, change);
    // The first call makes the copy that each row then changes.
    const QString path = LocalDatabaseCopy::userCopy(installed()).path;
    QVERIFY(!path.isEmpty());
    // Writes bytes at an offset, then puts the old modification time back, so size and time stay
    // as they were.
    const auto overwrite = [](const QString& file, qint64 at, const QByteArray& bytes) {
        QFile f(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(bytes);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    };
    if (change == u"copy") {
        overwrite(path, 100, "xxxx");
    } else if (change == u"copy and record") {
        overwrite(path, 100, "xxxx");
        // The record beside the copy is replaced with made-up values, so it cannot vouch for the
        // damaged copy.
        QFile record(QFileInfo(path).path() + QStringLiteral("/source.txt"));
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write("0 0 0 0\n" + QByteArray(64, 'a') + '\n');
    } else {
        // The installed file is made writable only to change it, then made read-only again as init
        // left it.
        QFile::setPermissions(installed(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        overwrite(installed(), 200, "zzzz");
        QFile::setPermissions(installed(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    // The same path comes back, now holding the installed file's content again.
    QCOMPARE(LocalDatabaseCopy::userCopy(installed()).path, path);
    QCOMPARE(content(path), content(installed()));
}

// A link planted where the copy goes: the file it leads to is never written.
void TestUserCopy::plantedLinkNotFollowed()
{
    QTemporaryDir victim;
    const QString precious = victim.filePath(QStringLiteral("precious.txt"));
    {
        QFile f(precious);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // The copy folder is made by hand so a link can be planted at the copy's own path.
    QVERIFY(QDir().mkpath(LocalDatabaseCopy::copyFolder(installed())));
    // Points the copy path at a file outside the cache. A followed link would overwrite it.
    QVERIFY(QFile::link(precious, copy()));
    const LocalDatabaseCopy::Copy made = LocalDatabaseCopy::userCopy(installed());
    QCOMPARE(made.path, copy());
    QCOMPARE(content(precious), QByteArray("keep me"));
    // The link itself is replaced by a regular file.
    QVERIFY(!QFileInfo(copy()).isSymLink());
    QCOMPARE(content(copy()), content(installed()));
}

// When no copy can be made in the cache, a private copy is opened and the user is told why; the
// installed file is never attached itself.
void TestUserCopy::anothersFileNeverOpenedItself()
{
    // Makes the cache root writable by others, which UserFolder refuses, so no copy can be made in
    // the cache.
    QVERIFY(::chmod(QFile::encodeName(m_cache->path()).constData(), 0777) == 0);
    Database db(ConnectionSettings::classifierParams());
    QStringList notes;
    ClassifierConnection::connectTo(db, installed(), &notes);
    QVERIFY(db.isConnected());
    // Connected, yet neither to the installed file nor to anything under the cache root.
    QVERIFY(db.databaseName() != installed());
    QVERIFY(!db.databaseName().startsWith(m_cache->path()));
    // Exactly one note, which tells the user that a temporary copy is open.
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains(QStringLiteral("временная копия")), qPrintable(notes.first()));
    // The folder holding the private copy must give others neither read nor write access.
    const QString privateFolder = QFileInfo(db.databaseName()).path();
    QCOMPARE(QFileInfo(privateFolder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toInt(), 2);
    db.close();
}

// The user's window holds their copy; their mkb10-search opens a copy of its own beside it.
void TestUserCopy::secondProgramBesideTheFirst()
{
    // The first program, holding the user's copy in the cache.
    Database window(ConnectionSettings::classifierParams());
    ClassifierConnection::connectTo(window, installed());
    QCOMPARE(window.databaseName(), copy());
    // The binary's folder is taken from MKB10_BUILD_DIR. It is run on the installed file with a
    // search word.
    QProcess search;
    search.start(qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/mkb10-search"),
                 {QStringLiteral("--db"), installed(), QStringLiteral("холера")});
    QVERIFY(search.waitForFinished(30000));
    // Read before the checks so it can be shown in the failure messages.
    const QString errors = QString::fromUtf8(search.readAllStandardError());
    QCOMPARE(search.exitCode(), 0);
    QVERIFY2(QString::fromUtf8(search.readAllStandardOutput()).contains(QStringLiteral("Холера")), qPrintable(errors));
    // Why a private copy answers, said once.
    QCOMPARE(errors.count(QStringLiteral("открыта временная копия")), 1);
    // The reason given is that the copy is held by another program.
    QVERIFY2(errors.contains(QStringLiteral("занята другой программой")), qPrintable(errors));
    // The first connection still answers after the second program ended.
    QCOMPARE(window.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toInt(), 2);
    window.close();
}

// The lock folder reached through a link: a trace file a running process holds is no stale one.
void TestUserCopy::liveTraceKeptThroughALink()
{
    // real holds the trace files; links holds a link to real, through which the cleanup is called.
    QTemporaryDir real;
    QTemporaryDir links;
    const QString linked = links.filePath(QStringLiteral("lock"));
    QVERIFY(QFile::link(real.path(), linked));
    // The file stays open for the rest of the test, which is what marks it as held by a running
    // process.
    QFile held(real.filePath(QStringLiteral("fb_trace_held")));
    QVERIFY(held.open(QIODevice::WriteOnly));
    // Opened and closed at once, so no process holds it.
    QFile left(real.filePath(QStringLiteral("fb_trace_left")));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    // Returns the number removed: only the file left closed. It works even though the folder is
    // reached through a link.
    QCOMPARE(ConnectionSettings::removeStaleTraceFiles(linked), 1);
    QVERIFY(QFileInfo::exists(held.fileName()));
    QVERIFY(!QFileInfo::exists(left.fileName()));
}

// Private copies that killed processes left go; those of a running process, links and other
// folders stay.
void TestUserCopy::stalePrivateCopiesRemoved()
{
    // Runs a process that ends at once, giving a process ID that no longer names a running
    // process.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForFinished(10000));
    const QString gone = QString::number(ended.processId());
    // Checked through /proc, because a reused ID would make the "gone" folder look alive.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + gone));
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    const QString prefix = QLatin1String(UserFolder::temporaryPrefix);
    const QString running = QString::number(QCoreApplication::applicationPid());
    struct Folder
    {
        QString name;
        bool kept;
    };
    // Five folders. Only the two marked false may go, which is why the count below is 2.
    const Folder folders[] = {
        {prefix + gone + QStringLiteral("-a1b2c3"), false},   // its process gone
        {prefix + running + QStringLiteral("-a1b2c3"), true}, // this process's
        {prefix + QStringLiteral("d4e5f6"), false},           // the older form, nothing held open
        {prefix + QStringLiteral("heldhd"), true},            // the older form, a file held open
        {QStringLiteral("other-") + gone + QStringLiteral("-a1b2c3"), true},
    };
    for (const Folder& folder : folders) {
        QVERIFY(QDir(temp.path()).mkdir(folder.name));
        QFile copy(temp.filePath(folder.name + QStringLiteral("/MKB10.GDB")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
    }
    // Keeping this file open is what keeps the older-form folder heldhd.
    QFile held(temp.filePath(prefix + QStringLiteral("heldhd/MKB10.GDB")));
    QVERIFY(held.open(QIODevice::ReadOnly));
    // A link named like a stale copy is neither followed nor removed.
    const QString link = temp.filePath(prefix + gone + QStringLiteral("-linkxx"));
    QVERIFY(QFile::link(elsewhere.path(), link));
    QFile beyond(elsewhere.filePath(QStringLiteral("MKB10.GDB")));
    QVERIFY(beyond.open(QIODevice::WriteOnly));
    beyond.close();

    // Two removed: the one whose process ended and the older-form one that nothing holds.
    QCOMPARE(ConnectionSettings::removeStalePrivateCopies(temp.path()), 2);
    for (const Folder& folder : folders)
        QVERIFY2(QFileInfo::exists(temp.filePath(folder.name)) == folder.kept, qPrintable(folder.name));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(beyond.fileName()));
}

// No widgets are used here, so the application object is a non-GUI one.
QTEST_GUILESS_MAIN(TestUserCopy)
#include "test_usercopy.moc"
