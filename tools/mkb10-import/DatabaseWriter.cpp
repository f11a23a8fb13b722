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

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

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

// The partial file being built, for the signal handler; empty when there is none.
std::array<char, 4096> partialPath{};

extern "C" void removePartialAndTerminate(int signal)
{
    if (partialPath[0] != '\0')
        ::unlink(partialPath.data());
    // The handler was reset to the default on entry (SA_RESETHAND): the signal now terminates.
    ::raise(signal);
}

// The file under construction: removed when the build fails, and when a terminating signal
// (SIGINT, SIGTERM, SIGHUP) arrives meanwhile. A signal the process ignores (nohup) stays ignored.
class PartialFile
{
public:
    explicit PartialFile(QString fileName) : m_name(std::move(fileName))
    {
        const QByteArray encoded = QFile::encodeName(m_name);
        if (std::size_t(encoded.size()) < partialPath.size())
            std::memcpy(partialPath.data(), encoded.constData(), std::size_t(encoded.size()) + 1);
        for (std::size_t i = 0; i < m_signals.size(); ++i) {
            struct sigaction action{};
            action.sa_handler = removePartialAndTerminate;
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            ::sigaction(m_signals[i], nullptr, &m_previous[i]);
            m_installed[i] = m_previous[i].sa_handler == SIG_DFL && ::sigaction(m_signals[i], &action, nullptr) == 0;
        }
    }
    ~PartialFile()
    {
        for (std::size_t i = 0; i < m_signals.size(); ++i)
            if (m_installed[i])
                ::sigaction(m_signals[i], &m_previous[i], nullptr);
        partialPath[0] = '\0';
        if (!m_kept)
            QFile::remove(m_name);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& name() const { return m_name; }
    void keep() { m_kept = true; }

private:
    static constexpr std::array<int, 3> m_signals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_previous{};
    std::array<bool, 3> m_installed{};
    QString m_name;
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
