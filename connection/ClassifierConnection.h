#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;
class DbError;

namespace ClassifierConnection {

/// The default database beside the executable: <dir>/DB/MKB10.GDB.
QString defaultDatabasePath(const QString& executableDir);

/// The database the program opens first: the only command-line argument when there is exactly
/// one (unchanged), otherwise the database of the site's settings (the user's over the system's),
/// otherwise the default file. arguments excludes the program's own name.
QString firstDatabaseName(const QStringList& arguments, const QString& executableDir);

/// The last attempt: the default file through the database server on this machine.
QString fallbackDatabaseName(const QString& executableDir);

/// One plain Russian sentence saying that another process holds the database and what to do,
/// when the failure's codes say so; empty otherwise.
QString heldByAnotherProcess(const DbError& error);

/// Opens one database name (through a server with the site's login). Another user's file (the
/// installed one) is never opened itself in the embedded engine, which would lock everyone else
/// out: the user's own copy of it is, or, when that is held by another program of the user's or
/// cannot be made, a private copy of this process's. What went wrong with the copies, in Russian, is added to notes.
/// Throws DbError.
void connectTo(Database& database, const QString& name, QStringList* notes = nullptr);

/// The database the site's settings name could not be opened, and the program's own file answers
/// instead (the settings allow it: Fallback=local).
struct Fallback
{
    QString named;  // the settings' database ("clinic-server:mkb10")
    QString reason; // why it could not be used, in plain Russian ("сервер clinic-server не отвечает")
    QString opened; // the database that answers instead
    /// Said in the status line and on standard error, in a clerk's words.
    QString note() const;
};

/// Why database name could not be opened, in a few plain Russian words, from the failure's codes
/// (a server that did not answer in time: ServerNotAnswering).
QString unavailableReason(const QString& name, const DbError& error);

/// Connects the way the main window does at start-up: the first name (connectTo). When that fails
/// and the site's settings named it, the program's own file answers only when the settings allow
/// it (Fallback=local): the default file (connectTo), then the fallback, with the owner's login;
/// fallback says so, and the note is added to notes. Otherwise the DbError says that the settings'
/// database cannot be used and why, first. With nothing named by the settings, the default file
/// and the fallback are tried as ever. Returns the name opened (the one asked for, whatever copy
/// of it is attached). When all fail, the DbError names every attempt with its cause, the first
/// one's first.
QString connect(Database& database, const QStringList& arguments, const QString& executableDir,
                QStringList* notes = nullptr, std::optional<Fallback>* fallback = nullptr);

} // namespace ClassifierConnection
