#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where a site keeps the classification and how to log in to it, set once for the machine and,
// over that, by each user: the files /etc/zemrion-mkb10/connection.conf and
// ~/.config/zemrion-mkb10/connection.conf, INI with these keys under [Database]:
//   Database          host:/path, host/port:/path or host:alias (a plain path opens the file itself)
//   User              the login for a server (SYSDBA when none is set)
//   Password          its password, or
//   PasswordVariable  the environment variable that holds it
//   Fallback          "local": when the database named cannot be opened, the program's own file
//                     answers instead, and says so; without it the program says what failed and
//                     answers from nothing else (another edition may code otherwise)
// Each key is taken from the user's file when it has it, else from the system's. The password
// comes from the file that names the login (when neither does, from either that gives one, the
// user's first); a file that names a login without its password leaves it to MKB10_DB_PASSWORD.
namespace SiteSettings {

// Overrides the system file's path (a test's own folder stands for /etc).
inline constexpr const char* systemFileVariable = "MKB10_SYSTEM_SETTINGS";

QString systemFilePath();
QString userFilePath();

struct Site
{
    QString database;                // empty: the program's own default
    QString databaseFrom;            // the file that named it; empty with no database set
    QString user;                    // empty: the owner's login
    std::optional<QString> password; // none set, or its variable is not
    bool localFallback = false;      // Fallback=local

    QStringList problems; // in Russian: files that could not be read, a password variable not set
};

// Both files read now.
Site read();

// True for a name the client opens through a server ("host:…", "host/port:…", "inet://…"), false
// for a file path, which the embedded engine opens.
bool isServerName(const QString& databaseName);

} // namespace SiteSettings
