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
    database.setDatabaseName(firstDatabaseName(arguments, executableDir));
    try {
        database.connect();
        return;
    } catch (const DbError&) {
        // Dropped on purpose: the server on this machine may still reach the default file.
    }
    database.setDatabaseName(fallbackDatabaseName(executableDir));
    database.connect();
}

} // namespace ClassifierConnection
