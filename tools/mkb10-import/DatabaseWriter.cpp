#include "DatabaseWriter.h"

#include "Connection.h"
#include "ConnectionSettings.h"
#include "Schema.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

// The signal that asked the import to stop, 0 while none has. The import stops between steps rather
// than in the signal: a process that dies inside the database engine can leave the engine's shared
// lock files locked for every later one, and the engine's own answer (a shutdown) may come too late
// to stop it.
volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t building = 0;

extern "C" void requestStop(int signal)
{
    if (building) {
        stopSignal = signal;
        return;
    }
    // Reached through a handler the engine put over this one, after the build: the signal's own
    // action.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void stopIfAsked()
{
    if (stopSignal != 0)
        throw Interrupted(stopSignal);
}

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
    runDdl(connection,
           QStringLiteral("create table %1 (%2 integer not null primary key, %3 integer, "
                          "%4 varchar(%5), %6 varchar(%7), %8 integer, %9 smallint default 0 not null, "
                          "%10 smallint, %11 date)")
               .arg(name(Schema::table), name(Schema::recordId), name(Schema::parentId), name(Schema::text))
               .arg(textColumnLength)
               .arg(name(Schema::code))
               .arg(codeColumnLength)
               .arg(name(Schema::sortOrder), name(Schema::withdrawn), name(Schema::mark), name(Schema::changeDate)));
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

void insertRows(Connection& connection, const std::vector<TableRow>& rows)
{
    Transaction transaction(connection);
    Statement insert(connection, transaction,
                     QStringLiteral("insert into %1 (%2, %3, %4, %5, %6, %7, %8, %9) values (?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(name(Schema::table), name(Schema::recordId), name(Schema::parentId), name(Schema::text),
                              name(Schema::code), name(Schema::sortOrder), name(Schema::withdrawn), name(Schema::mark),
                              name(Schema::changeDate)));
    for (const TableRow& row : rows) {
        stopIfAsked();
        // The date goes as text in the engine's own form, which it reads whatever the dialect.
        insert.execute({row.id, row.treeId ? QVariant(*row.treeId) : QVariant(), row.values, row.code,
                        row.sortOrder ? QVariant(*row.sortOrder) : QVariant(), int(row.withdrawn),
                        row.mark ? QVariant(row.mark) : QVariant(),
                        row.changed.isValid() ? QVariant(row.changed.toString(Qt::ISODate)) : QVariant()});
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

// The file under construction: removed unless kept. While it exists, SIGINT, SIGTERM and SIGHUP
// stop the import (see stopIfAsked); a signal the process ignores (nohup) stays ignored. Installed
// before the engine starts, the handler is the one the engine passes these signals on to.
class PartialFile
{
public:
    explicit PartialFile(QString fileName) : m_name(std::move(fileName))
    {
        stopSignal = 0;
        building = 1;
        struct sigaction action
        {
        };
        action.sa_handler = requestStop;
        action.sa_flags = SA_RESTART; // the engine's system calls go on undisturbed
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(m_signals); ++i)
            m_armed[i] = ::sigaction(m_signals[i], nullptr, &m_previous[i]) == 0 &&
                         m_previous[i].sa_handler != SIG_IGN && ::sigaction(m_signals[i], &action, nullptr) == 0;
    }
    ~PartialFile()
    {
        if (!m_kept)
            QFile::remove(m_name);
        for (std::size_t i = 0; i < std::size(m_signals); ++i) {
            struct sigaction current
            {
            };
            // A handler the engine has put over this one passes signals on to it: it stays.
            if (m_armed[i] && ::sigaction(m_signals[i], nullptr, &current) == 0 && current.sa_handler == requestStop)
                ::sigaction(m_signals[i], &m_previous[i], nullptr);
        }
        building = 0;
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& name() const { return m_name; }
    void keep() { m_kept = true; }

private:
    static constexpr int m_signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[std::size(m_signals)]{};
    bool m_armed[std::size(m_signals)]{};
    QString m_name;
    bool m_kept = false;
};

} // namespace

Interrupted::Interrupted(int signal)
    : OutputError(QStringLiteral("interrupted by signal %1").arg(signal).toStdString()), m_signal(signal)
{
}

void writeClassifierDatabase(const QString& fileName, const std::vector<TableRow>& rows, const QString& description)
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
        stopIfAsked();
        createTable(connection);
        insertRows(connection, rows);
        createIndexes(connection);
        if (!description.isEmpty())
            runDdl(connection, QStringLiteral("comment on database is '%1'")
                                   .arg(QString(description).replace(u'\'', QStringLiteral("''"))));
        connection.detach();
    }
    stopIfAsked();
    Connection::setReadOnly(partial.name(), params);
    stopIfAsked();
    QFile::setPermissions(partial.name(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(partial.name(), fileName))
        throw OutputError("cannot rename the finished database to this name");
    partial.keep();
}
