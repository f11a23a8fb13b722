/*
 * Reads the connection settings from the user's file and the system's file, each a small INI text
 * whose [Database] section holds the keys, and merges them key by key with the user's file first.
 * readFile turns one file into optional values and adds a message to the shared problems list for
 * a file that is not a regular file, cannot be opened or is too large. read then combines the two
 * files and picks the one file the password comes from, which passwordOf resolves from its
 * Password or its environment variable. isServerName tells a server name from a file path by its
 * text alone.
 */
#include "SiteSettings.h"

#include "IniProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace SiteSettings {

namespace {

// At most one byte past this is read, so a file longer than the limit is caught without loading it
// whole: 65537 bytes read means too large.
constexpr qint64 largestFile = 64 * 1024;

// One file's settings, each unset when the key is absent or empty, so read can tell "not given
// here" apart from a value.
struct FileValues
{
    QString path;
    std::optional<QString> database, user, password, passwordVariable, fallback;
    // A file names the login by setting User, and gives a password with Password or
    // PasswordVariable.
    bool namesLogin() const { return user.has_value(); }
    bool givesPassword() const { return password.has_value() || passwordVariable.has_value(); }
};

std::optional<QString> value(const QString& text, const char* key)
{
    // An absent key and a key set to nothing both leave the default.
    const QString found = Profile::readString(text, u"Database", QString::fromLatin1(key), QString());
    return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
}

// A missing file is not a problem: all values stay unset and no message is added, so running with
// neither file is normal. The path is kept for messages either way.
FileValues readFile(const QString& path, QStringList& problems)
{
    FileValues values;
    values.path = path;
    const QFileInfo info(path);
    if (!info.exists())
        return values;
    // A pipe or a device in its place would never end or never stop.
    if (!info.isFile()) {
        problems.append(QStringLiteral("Настройки соединения %1 не прочитаны: это не файл").arg(path));
        return values;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(
            QStringLiteral("Не удалось прочитать настройки соединения %1: %2").arg(path, file.errorString()));
        return values;
    }
    const QByteArray content = file.read(largestFile + 1);
    if (content.size() > largestFile) {
        problems.append(QStringLiteral("Настройки соединения %1 не прочитаны: файл слишком велик").arg(path));
        return values;
    }
    // Bytes that are not valid UTF-8 become replacement characters instead of failing the read.
    const QString text = QString::fromUtf8(content);
    values.database = value(text, "Database");
    values.user = value(text, "User");
    values.password = value(text, "Password");
    values.passwordVariable = value(text, "PasswordVariable");
    values.fallback = value(text, "Fallback");
    return values;
}

// Called only for a file that gives a password, so passwordVariable is set whenever password is
// not. Password wins when both are set, and a variable that is set but empty yields an empty
// password, not none.
std::optional<QString> passwordOf(const FileValues& values, QStringList& problems)
{
    if (values.password)
        return values.password;
    const QByteArray variable = values.passwordVariable->toLocal8Bit();
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    problems.append(QStringLiteral("Переменная окружения %1, в которой по настройкам %2 должен быть пароль, не задана")
                        .arg(*values.passwordVariable, values.path));
    return std::nullopt;
}

} // namespace

QString systemFilePath()
{
    // A variable set to nothing counts as unset.
    const QString overridden = qEnvironmentVariable(systemFileVariable);
    return overridden.isEmpty() ? QStringLiteral("/etc/zemrion-mkb10/connection.conf") : overridden;
}

QString userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zemrion-mkb10/connection.conf");
}

Site read()
{
    Site site;
    const FileValues user = readFile(userFilePath(), site.problems);
    const FileValues system = readFile(systemFilePath(), site.problems);

    // The database and the file it came from are taken together, so databaseFrom always names the
    // file that set the value.
    if (user.database) {
        site.database = *user.database;
        site.databaseFrom = user.path;
    } else if (system.database) {
        site.database = *system.database;
        site.databaseFrom = system.path;
    }
    site.user = user.user.value_or(system.user.value_or(QString()));
    // Fallback is taken whole from the user's file when it sets one, else from the system's, and
    // compared without case: "local" turns it on, "none" leaves it off quietly, and anything else
    // leaves it off with a message naming that file.
    if (const std::optional<QString> fallback = user.fallback ? user.fallback : system.fallback) {
        site.localFallback = fallback->compare(QLatin1String("local"), Qt::CaseInsensitive) == 0;
        if (!site.localFallback && fallback->compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
            site.problems.append(
                QStringLiteral("В настройках соединения %1 непонятно Fallback=%2 (можно local или none): "
                               "собственный файл программы вместо указанной базы не открывается")
                    .arg(user.fallback ? user.path : system.path, *fallback));
    }

    // The password belongs with the login: from the file that names it (a file naming a login
    // without its password leaves the owner's way of giving one), else from one that gives one.
    const FileValues* source = user.namesLogin() ? &user : system.namesLogin() ? &system : nullptr;
    // For example, a user file with only User and a system file with Password: the user's file
    // names the login but gives no password, so source becomes null and no password is set.
    if (!source)
        source = user.givesPassword() ? &user : system.givesPassword() ? &system : nullptr;
    else if (!source->givesPassword())
        source = nullptr;
    // With no source the password stays unset; passwordOf may also leave it unset when its
    // variable is missing.
    if (source)
        site.password = passwordOf(*source, site.problems);
    return site;
}

bool isServerName(const QString& databaseName)
{
    if (databaseName.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive) ||
        databaseName.startsWith(QLatin1String("inet4://"), Qt::CaseInsensitive) ||
        databaseName.startsWith(QLatin1String("inet6://"), Qt::CaseInsensitive))
        return true;
    // "host:/db" gives true; "/a:b" and "./a:b" give false; ":x" (colon at 0) and "db.fdb" (no
    // colon) give false.
    const qsizetype colon = databaseName.indexOf(u':');
    // "/path/with:colon" and "./name:x" are files; "host:…" and "host/port:…" are servers.
    return colon > 0 && !databaseName.startsWith(u'/') && !databaseName.startsWith(u'.');
}

} // namespace SiteSettings
