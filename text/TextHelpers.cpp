/*
 * Small text utilities: trimming by character code, removing characters, deriving the program
 * title from the executable path, and joining paths.
 */
#include "TextHelpers.h"

#include <QCoreApplication>

QString trimBlanks(QStringView text)
{
    return blanksTrimmed(text).toString();
}

QStringView blanksTrimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code up to U+0020 counts here, so control characters are trimmed along with blanks.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString removeChars(QStringView text, QStringView chars)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c))
            out += c;
    return out;
}

QString applicationTitle(const QString& executablePath)
{
    // With no '/', lastIndexOf gives -1 and mid starts at 0. Likewise left(-1) below keeps a name
    // without a dot whole. Example: "/opt/x/MKB.exe" gives "MKB", then "Mkb".
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.left(name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

QString pathBeside(const QString& dir, const QString& relative)
{
    // Only a single trailing '/' of dir is checked; relative is appended as given.
    return dir.endsWith(QLatin1Char('/')) ? dir + relative : dir + QLatin1Char('/') + relative;
}
