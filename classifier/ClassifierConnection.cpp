#include "ClassifierConnection.h"

#include "Database.h"
#include "DbError.h"
#include "LocalDatabaseCopy.h"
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

QString heldByAnotherProcess(const QString& engineMessage)
{
    // What the engine says when another process holds the file it needs to itself.
    static const QString marks[] = {QStringLiteral("Database already opened with engine instance"),
                                    QStringLiteral("error during \"lock\" operation")};
    for (const QString& mark : marks)
        if (engineMessage.contains(mark, Qt::CaseInsensitive))
            return QStringLiteral("Файл классификатора сейчас открыт другой копией программы (этого или другого "
                                  "пользователя): закройте её или подождите и повторите поиск — программа "
                                  "подключится заново.");
    return {};
}

void connect(Database& database, const QStringList& arguments, const QString& executableDir)
{
    const QString first = firstDatabaseName(arguments, executableDir);
    // Another user's file (the installed one) opens from the user's own copy of it.
    database.setDatabaseName(LocalDatabaseCopy::attachPath(first));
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
        const QString attempts = QStringLiteral("%1:\n%2\n\n%3:\n%4").arg(first, firstFailure, fallback, e.message());
        const QString cause = heldByAnotherProcess(firstFailure + u'\n' + e.message());
        throw DbError(e.operation(), cause.isEmpty() ? attempts : cause + QStringLiteral("\n\n") + attempts);
    }
}

} // namespace ClassifierConnection
