#include "ConnectionSettings.h"

#include "SiteSettings.h"
#include "UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace ConnectionSettings {

namespace {
constexpr const char* defaultPassword = "tulipwood";
}

ConnectionParams classifierParams()
{
    ConnectionParams params;
    const QByteArray fromEnvironment = qgetenv(passwordVariable);
    params.password =
        fromEnvironment.isNull() ? QString::fromLatin1(defaultPassword) : QString::fromUtf8(fromEnvironment);
    return params;
}

ConnectionParams readingParams(const QString& databaseName)
{
    ConnectionParams params = classifierParams();
    if (SiteSettings::isServerName(databaseName)) {
        const SiteSettings::Site site = SiteSettings::read();
        if (!site.user.isEmpty())
            params.userName = site.user;
        if (site.password)
            params.password = *site.password;
    }
    return params;
}

QString withoutPassword(const QString& message)
{
    QString text = message;
    for (const QString& password : {classifierParams().password, SiteSettings::read().password.value_or(QString())}) {
        if (password.isEmpty())
            continue;
        // Only the password as a whole token: blanking every occurrence of a short password inside
        // words would both mangle the message and show what the password is.
        const QRegularExpression token(
            QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(password)),
            QRegularExpression::UseUnicodePropertiesOption);
        text.replace(token, QStringLiteral("********"));
    }
    return text;
}

namespace {

// The files the user's processes hold open, by their real paths (the descriptors of the user's own
// processes are the readable ones).
QSet<QString> openFiles()
{
    QSet<QString> open;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.isEmpty() || !pid[0].isDigit())
            continue;
        const QString fds = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            open.insert(fd.symLinkTarget());
    }
    return open;
}

} // namespace

int removeStalePrivateCopies(const QString& tempDir)
{
    const QString prefix = QLatin1String(UserFolder::temporaryPrefix);
    const QFileInfoList folders =
        QDir(tempDir).entryInfoList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    static const QRegularExpression withProcess(QStringLiteral("^%1(\\d+)-\\w{6}$").arg(prefix));
    static const QRegularExpression older(QStringLiteral("^%1\\w{6}$").arg(prefix));
    std::optional<QSet<QString>> open;
    int removed = 0;
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink() || folder.ownerId() != ::getuid())
            continue;
        const QString real = folder.canonicalFilePath();
        bool stale = false;
        if (const QRegularExpressionMatch match = withProcess.match(folder.fileName()); match.hasMatch()) {
            stale = !QFileInfo::exists(QStringLiteral("/proc/") + match.captured(1));
        } else if (older.match(folder.fileName()).hasMatch()) {
            // Without a process id: stale when nothing in it is held open (the engine holds the copy
            // it attached for as long as it runs).
            if (!open)
                open = openFiles();
            stale = std::none_of(open->cbegin(), open->cend(),
                                 [&real](const QString& path) { return path.startsWith(real + u'/'); });
        }
        if (stale && QDir(folder.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

int removeStaleTraceFiles(const QString& lockDir)
{
    // The engine keeps its "fb_trace_*" file open while it runs; one that no process holds open
    // was left by a killed one. Only the user's own files, whose holders' descriptors are
    // readable.
    const QFileInfoList traces = QDir(lockDir).entryInfoList({QStringLiteral("fb_trace_*")}, QDir::Files);
    if (traces.isEmpty())
        return 0;
    const QSet<QString> open = openFiles();
    // The descriptors name real paths; the lock folder may be reached through a link.
    int removed = 0;
    for (const QFileInfo& trace : traces)
        if (trace.ownerId() == ::getuid() && !trace.isSymLink() && !open.contains(trace.canonicalFilePath()) &&
            QFile::remove(trace.absoluteFilePath()))
            ++removed;
    return removed;
}

QString chooseLockDirectory()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString set = qEnvironmentVariable("FIREBIRD_LOCK");
        QDir().mkpath(set);
        return set;
    }
    // The runtime directory is the user's own (mode 0700); without one, a cache folder in home;
    // a folder of the user's own either way, checked as UserFolder does. Failing both, a private
    // temporary folder for this process.
    const QStringList parts{QStringLiteral("zemrion-mkb10"), QStringLiteral("firebird-lock")};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString lockDir;
    if (std::optional<UserFolder> folder = UserFolder::open(runtime, parts, nullptr); !runtime.isEmpty() && folder) {
        lockDir = folder->path();
    } else if (std::optional<UserFolder> cached = UserFolder::open(UserFolder::cacheRoot(), parts, nullptr)) {
        lockDir = cached->path();
    } else {
        static std::optional<UserFolder> temporary = UserFolder::temporary(nullptr);
        if (temporary)
            lockDir = temporary->path();
    }
    if (!lockDir.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
    return lockDir;
}

void ensureLockDirectory()
{
    const QString lockDir = chooseLockDirectory();
    if (!lockDir.isEmpty())
        removeStaleTraceFiles(lockDir);
    removeStalePrivateCopies(QDir::tempPath());
}

} // namespace ConnectionSettings
