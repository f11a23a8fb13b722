#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The system line of the about box: "<name> (Build <build>)", the name as given.
QString formatSystemLine(const QString& name, quint32 build);

// The memory line: whole kilobytes (rounded down) without digit grouping, "8388608 КБ".
QString formatMemoryLine(quint64 totalBytes);

// A value of an os-release file (KEY=value lines, the value optionally quoted), or none when the key
// is not assigned. A later assignment wins, as it does when a shell reads the file.
std::optional<QString> osReleaseValue(const QByteArray& content, QByteArrayView key);

// The system's name from an os-release file, NAME and VERSION_ID: "Debian GNU/Linux 12", "Arch Linux".
// NAME defaults to "Linux", as os-release itself has it. PRETTY_NAME is not used: its release
// nicknames make the line too long for the box.
QString osReleaseName(const QByteArray& content);

// The build number shown for a kernel release such as "6.1.0-18-amd64": major * 1000000 +
// minor * 1000 + patch (6001000), each part capped at 999 so that the number grows with the version.
// 0 when the release does not start with a number.
quint32 kernelBuildNumber(QByteArrayView release);
