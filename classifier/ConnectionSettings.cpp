#include "ConnectionSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <unistd.h>

namespace ConnectionSettings {

namespace {
constexpr const char* defaultPassword = "tulipwood";
}

ConnectionParams classifierParams()
{
    ConnectionParams params;
    const QByteArray fromEnvironment = qgetenv(passwordVariable);
    params.password = fromEnvironment.isNull() ? QString::fromLatin1(defaultPassword)
                                               : QString::fromUtf8(fromEnvironment);
    return params;
}

QString withoutPassword(const QString& message)
{
    const QString password = classifierParams().password;
    if (password.isEmpty())
        return message;
    // Only the password as a whole token: blanking every occurrence of a short password inside
    // words would both mangle the message and show what the password is.
    const QRegularExpression token(QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(password)),
                                   QRegularExpression::UseUnicodePropertiesOption);
    QString text = message;
    return text.replace(token, QStringLiteral("********"));
}

void ensureLockDirectory()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
        return;
    }
    // The runtime directory is the user's own (mode 0700); without one, a cache folder in home.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isWritable())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString lockDir = base + QStringLiteral("/zemrion-mkb10/firebird-lock");
    QDir().mkpath(lockDir);
    QFile::setPermissions(lockDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("FIREBIRD_LOCK", QFile::encodeName(lockDir).constData(), 1);
}

} // namespace ConnectionSettings
