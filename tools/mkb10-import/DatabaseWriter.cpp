#include "DatabaseWriter.h"

#include "ConnectionSettings.h"
#include "Schema.h"
#include "Connection.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// %1 the table, %2 to %5 its columns; each may appear any number of times.
QString schemaSql(const char* pattern)
{
    QString sql = QString::fromLatin1(pattern);
    const char* const names[] = {Schema::table, Schema::recordId, Schema::parentId, Schema::text, Schema::code};
    for (int i = 0; i < 5; ++i)
        sql.replace(QLatin1Char('%') + QString::number(i + 1), QLatin1StringView(names[i]));
    return sql;
}

void createTable(Connection& connection)
{
    Transaction ddl(connection);
    Statement(connection, ddl,
              schemaSql("create table %1 (%2 integer not null primary key, %3 integer, %4 varchar(512), %5 varchar(16))"))
        .execute();
    ddl.commit();
}

// The tree reads the table in text order at every start; the index spares the engine that sort.
void createIndex(Connection& connection)
{
    Transaction ddl(connection);
    Statement(connection, ddl, schemaSql("create index %1_BY_VALUES on %1 (%4)")).execute();
    ddl.commit();
}

void insertRows(Connection& connection, const std::vector<ClassifierRow>& rows)
{
    Transaction transaction(connection);
    Statement insert(connection, transaction,
                     schemaSql("insert into %1 (%2, %3, %4, %5) values (?, ?, ?, ?)"));
    for (const ClassifierRow& row : rows) {
        insert.execute({row.id, row.treeId ? QVariant(*row.treeId) : QVariant(), row.values, row.code});
    }
    transaction.commit();
}

// Removes the temporary file unless the build got as far as renaming it.
class TemporaryFile
{
public:
    explicit TemporaryFile(QString name) : m_name(std::move(name)) {}
    ~TemporaryFile()
    {
        if (!m_kept)
            QFile::remove(m_name);
    }
    const QString& name() const { return m_name; }
    void keep() { m_kept = true; }

private:
    QString m_name;
    bool m_kept = false;
};

} // namespace

void writeClassifierDatabase(const QString& fileName, const std::vector<ClassifierRow>& rows)
{
    const QFileInfo target(fileName);
    if (target.exists() || target.isSymLink())
        throw ImportError(QStringLiteral("%1 already exists; remove it first or choose another name")
                              .arg(fileName).toStdString());
    ConnectionSettings::ensureLockDirectory();
    const ConnectionParams params = ConnectionSettings::classifierParams();
    TemporaryFile temporary(target.absolutePath() + QStringLiteral("/.%1.%2.partial")
                                                        .arg(target.fileName())
                                                        .arg(QCoreApplication::applicationPid()));
    QFile::remove(temporary.name());
    {
        Connection connection = Connection::create(temporary.name(), params, CreateOptions{});
        createTable(connection);
        insertRows(connection, rows);
        createIndex(connection);
        connection.detach();
    }
    Connection::setReadOnly(temporary.name(), params);
    QFile::setPermissions(temporary.name(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(temporary.name(), fileName))
        throw ImportError(QStringLiteral("cannot rename the finished database to %1").arg(fileName).toStdString());
    temporary.keep();
}
