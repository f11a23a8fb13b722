#include "DatabaseWriter.h"

#include "ConnectionSettings.h"
#include "Schema.h"
#include "Connection.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

namespace {

QString name(const char* column)
{
    return QString::fromLatin1(column);
}

void runDdl(Connection& connection, const QString& sql)
{
    Transaction ddl(connection);
    Statement(connection, ddl, sql).execute();
    ddl.commit();
}

void createTable(Connection& connection)
{
    runDdl(connection, QStringLiteral("create table %1 (%2 integer not null primary key, %3 integer, "
                                      "%4 varchar(%5), %6 varchar(%7), %8 integer, %9 smallint default 0 not null)")
                           .arg(name(Schema::table), name(Schema::recordId), name(Schema::parentId), name(Schema::text))
                           .arg(textColumnLength)
                           .arg(name(Schema::code))
                           .arg(codeColumnLength)
                           .arg(name(Schema::sortOrder), name(Schema::withdrawn)));
}

// The tree reads the table in order at every start; the indexes spare the engine that sort,
// whether it orders by text or by classification order.
void createIndexes(Connection& connection)
{
    runDdl(connection,
           QStringLiteral("create index %1_BY_VALUES on %1 (%2)").arg(name(Schema::table), name(Schema::text)));
    runDdl(connection,
           QStringLiteral("create index %1_BY_ORDER on %1 (%2)").arg(name(Schema::table), name(Schema::sortOrder)));
}

void insertRows(Connection& connection, const std::vector<ClassifierRow>& rows)
{
    Transaction transaction(connection);
    Statement insert(connection, transaction,
                     QStringLiteral("insert into %1 (%2, %3, %4, %5, %6, %7) values (?, ?, ?, ?, ?, ?)")
                         .arg(name(Schema::table), name(Schema::recordId), name(Schema::parentId), name(Schema::text),
                              name(Schema::code), name(Schema::sortOrder), name(Schema::withdrawn)));
    for (const ClassifierRow& row : rows) {
        insert.execute({row.id, row.treeId ? QVariant(*row.treeId) : QVariant(), row.values, row.code,
                        row.sortOrder ? QVariant(*row.sortOrder) : QVariant(), int(row.withdrawn)});
    }
    transaction.commit();
}

// ".<output name>.<pid>.partial": the file an importer builds before renaming it to the output.
QString partialName(const QString& outputName, const QString& pid)
{
    return QStringLiteral(".%1.%2.partial").arg(outputName, pid);
}

// Removes what importers killed outright (SIGKILL, a crash) left while building the same output:
// the files of processes that no longer exist. A live importer's file is its own business.
void removeStalePartials(const QFileInfo& target)
{
    const QDir dir(target.absolutePath());
    const QRegularExpression pattern(
        QStringLiteral("^\\.%1\\.(\\d{1,9})\\.partial$").arg(QRegularExpression::escape(target.fileName())));
    const QStringList candidates =
        dir.entryList({partialName(target.fileName(), QStringLiteral("*"))}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& candidate : candidates) {
        const auto match = pattern.match(candidate);
        if (!match.hasMatch())
            continue;
        const pid_t pid = match.captured(1).toInt();
        if (pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH)
            QFile::remove(dir.filePath(candidate));
    }
}

// The database engine answers SIGINT and SIGTERM with an orderly shutdown: the import fails with
// "connection shutdown", the partial file is removed, and the engine's shared lock files stay
// sound (a process that dies abruptly inside the engine can leave them locked for every later
// one). A closed terminal's SIGHUP, which the engine leaves alone, is passed on as SIGINT.
extern "C" void hangUpAsInterrupt(int)
{
    ::raise(SIGINT);
}

// The file under construction: removed unless kept, including after a SIGHUP. A SIGHUP the process
// ignores (nohup) stays ignored.
class PartialFile
{
public:
    explicit PartialFile(QString fileName) : m_name(std::move(fileName))
    {
        struct sigaction action{};
        action.sa_handler = hangUpAsInterrupt;
        sigemptyset(&action.sa_mask);
        m_hangUpPassedOn = ::sigaction(SIGHUP, nullptr, &m_previousHangUp) == 0 &&
                           m_previousHangUp.sa_handler != SIG_IGN && ::sigaction(SIGHUP, &action, nullptr) == 0;
    }
    ~PartialFile()
    {
        if (!m_kept)
            QFile::remove(m_name);
        if (m_hangUpPassedOn)
            ::sigaction(SIGHUP, &m_previousHangUp, nullptr);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& name() const { return m_name; }
    void keep() { m_kept = true; }

private:
    QString m_name;
    struct sigaction m_previousHangUp{};
    bool m_hangUpPassedOn = false;
    bool m_kept = false;
};

} // namespace

void writeClassifierDatabase(const QString& fileName, const std::vector<ClassifierRow>& rows)
{
    const QFileInfo target(fileName);
    if (target.exists() || target.isSymLink())
        throw OutputError("already exists; remove it first or choose another name");
    removeStalePartials(target);
    ConnectionSettings::ensureLockDirectory();
    const ConnectionParams params = ConnectionSettings::classifierParams();
    PartialFile partial(target.absolutePath() + u'/' +
                        partialName(target.fileName(), QString::number(QCoreApplication::applicationPid())));
    QFile::remove(partial.name());
    {
        Connection connection = Connection::create(partial.name(), params, CreateOptions{});
        createTable(connection);
        insertRows(connection, rows);
        createIndexes(connection);
        connection.detach();
    }
    Connection::setReadOnly(partial.name(), params);
    QFile::setPermissions(partial.name(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(partial.name(), fileName))
        throw OutputError("cannot rename the finished database to this name");
    partial.keep();
}
