/*
 * Formatting and parsing helpers for the about box that make no system calls, so tests can feed
 * them plain text and numbers.
 */
#include "SystemInfo.h"

#include <QList>

#include <algorithm>
#include <cctype>

QString formatSystemLine(const QString& name, quint32 build)
{
    // The multi-argument arg() substitutes in one pass, so a "%1" inside the name stays as it is.
    return QStringLiteral("%1 (Build %2)").arg(name, QString::number(build));
}

QString formatMemoryLine(quint64 totalBytes)
{
    // Integer division rounds down: 8589934592 bytes give 8388608 КБ.
    return QString::number(totalBytes / 1024) + QStringLiteral(" КБ");
}

namespace {

// Single quotes are stripped with no escape handling. Inside double quotes, a backslash is dropped
// and the character after it is kept, so "a\"b" becomes a"b. A backslash right before the closing
// quote stays, and values that are unquoted or shorter than two characters come back unchanged.
QByteArray unquote(QByteArray value)
{
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return value.mid(1, value.size() - 2);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    QByteArray plain;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        if (value[i] == '\\' && i + 1 < value.size() - 1)
            ++i;
        plain += value[i];
    }
    return plain;
}

} // namespace

std::optional<QString> osReleaseValue(const QByteArray& content, QByteArrayView key)
{
    std::optional<QString> found;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        // equals <= 0 skips lines with no '=' and lines that begin with it. The key must match the
        // text before '=' exactly, so "NAME =x" does not match NAME.
        if (equals <= 0 || QByteArrayView(line).first(equals) != key)
            continue;
        // The loop does not stop at a match, so the last assignment is the one kept.
        found = QString::fromUtf8(unquote(line.mid(equals + 1)));
    }
    return found;
}

QString osReleaseName(const QByteArray& content)
{
    QString name = osReleaseValue(content, "NAME").value_or(QString());
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    if (const QString version = osReleaseValue(content, "VERSION_ID").value_or(QString()); !version.isEmpty())
        name += QLatin1Char(' ') + version;
    return name;
}

quint32 kernelBuildNumber(QByteArrayView release)
{
    quint32 parts[3] = {0, 0, 0};
    qsizetype at = 0;
    for (int part = 0; part < 3; ++part) {
        if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at])))
            break;
        quint32 value = 0;
        for (; at < release.size() && std::isdigit(static_cast<unsigned char>(release[at])); ++at)
            value = std::min<quint32>(value * 10 + quint32(release[at] - '0'), 999);
        parts[part] = value;
        if (at >= release.size() || release[at] != '.')
            break;
        ++at;
    }
    // "6.1.0-18-amd64" stops at '-' with parts 6, 1, 0, giving 6001000. The largest result,
    // 999999999, fits in quint32.
    return parts[0] * 1000000 + parts[1] * 1000 + parts[2];
}
