#include "ClassifierConnection.h"

#include "Database.h"
#include "DbError.h"
#include "TextHelpers.h"

namespace ClassifierConnection {

QString defaultDatabasePath(const QString& executableDir)
{
    return pathBeside(executableDir, QStringLiteral("DB/MKB10.GDB"));
}

QString firstDatabaseName(const QStringList& arguments, const QString& executableDir)
{
    return arguments.size() == 1 ? arguments.first() : defaultDatabasePath(executableDir);
}

QString fallbackDatabaseName(const QString& executableDir)
{
    return QStringLiteral("localhost:") + defaultDatabasePath(executableDir);
}

void connect(Database& database, const QStringList& arguments, const QString& executableDir)
{
    const QString first = firstDatabaseName(arguments, executableDir);
    database.setDatabaseName(first);
    QString firstFailure;
    try {
        database.connect();
        return;
    } catch (const DbError& e) {
        // Kept for the report: the server on this machine may still reach the default file, but
        // when it cannot, the usual reason is the file itself, not the missing server.
        firstFailure = e.message();
    }
    const QString fallback = fallbackDatabaseName(executableDir);
    database.setDatabaseName(fallback);
    try {
        database.connect();
    } catch (const DbError& e) {
        throw DbError(e.operation(), QStringLiteral("%1:\n%2\n\n%3:\n%4").arg(first, firstFailure, fallback, e.message()));
    }
}

} // namespace ClassifierConnection
