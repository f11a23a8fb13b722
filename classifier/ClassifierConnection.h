#pragma once

#include <QString>
#include <QStringList>

class Database;

namespace ClassifierConnection {

/// The default database beside the executable: <dir>/DB/MKB10.GDB.
QString defaultDatabasePath(const QString& executableDir);

/// The database the program opens first: the only command-line argument when there is exactly
/// one (unchanged), otherwise the default file. arguments excludes the program's own name.
QString firstDatabaseName(const QStringList& arguments, const QString& executableDir);

/// The second attempt: the default file through the database server on this machine.
QString fallbackDatabaseName(const QString& executableDir);

/// One plain Russian sentence saying that another process holds the database and what to do,
/// when the engine's message says so; empty otherwise.
QString heldByAnotherProcess(const QString& engineMessage);

/// Connects the way the main window does at start-up: the first name, and after any failure,
/// silently, the fallback. When both fail, the DbError names both attempts with their causes,
/// the first one's first.
void connect(Database& database, const QStringList& arguments, const QString& executableDir);

} // namespace ClassifierConnection
