/*
 * Holds the program's interface texts in one process-wide table and fills it at start-up.
 * loadInterfaceStrings first clears the table. It takes a language code from the -prglang
 * argument, or else from the Language key of the Options section in lang.itf. It then reads
 * lang.<code>.itf from the executable's directory, splits it into lines and turns each "|||" into
 * a line break. The accessors and interfaceString read the table, and freeInterfaceStrings resets
 * it.
 */
#include "InterfaceStrings.h"

#include "IniProfile.h"
#include "LanguageFile.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace {

struct Table
{
    bool loaded = false;
    QStringList entries;
    QString languageCode;
};

Table& table()
{
    // A function-local static, created on first use and shared by every function here.
    static Table instance;
    return instance;
}

// Only A to Z are folded, so the switch matches in any ASCII letter case while other characters
// compare as they are.
QString asciiLower(QString text)
{
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

QString missingFileMessage(const QString& path)
{
    return QStringLiteral("Error! File %1 not found!").arg(path);
}

// A directory of that name does not count.
bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString settingsLanguage(const QString& settingsPath, const QLocale& systemLocale)
{
    QString text;
    QFile file(settingsPath);
    if (file.open(QIODevice::ReadOnly))
        text = LanguageFile::decode(file.readAll());
    // When the settings file cannot be opened, text stays empty and the default "rus" is used; the
    // same happens when the key is missing.
    const QString code = Profile::readString(text, u"Options", u"Language", QStringLiteral("rus"));
    return code == QLatin1String("auto") ? languageForLocale(systemLocale) : code;
}

QStringList readLanguageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    // A read failure shows only in the file's error state, so that state is checked after readAll.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()).toStdString());
    return LanguageFile::splitLines(LanguageFile::decode(bytes));
}

} // namespace

namespace InterfaceStrings {

bool isLoaded()
{
    return table().loaded;
}

const QStringList& entries()
{
    return table().entries;
}

const QString& languageCode()
{
    return table().languageCode;
}

} // namespace InterfaceStrings

QString interfaceString(qsizetype index)
{
    return table().entries.value(index);
}

QString languageParameter(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (asciiLower(arguments[i]) == QLatin1String("-prglang"))
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
    return QString();
}

QString languageForLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Russian ? QStringLiteral("rus") : QStringLiteral("eng");
}

bool loadInterfaceStrings(const QStringList& arguments, const QString& executableDir,
                          const MessageFunction& showMessage, const QLocale& systemLocale)
{
    // Clearing first means a failed load leaves an empty table with loaded false.
    freeInterfaceStrings();
    const QString dir = executableDir.endsWith(u'/') ? executableDir : executableDir + u'/';
    const QString settingsPath = dir + QStringLiteral("lang.itf");
    if (!fileExists(settingsPath)) {
        showMessage(missingFileMessage(settingsPath));
        return false;
    }

    QString code = languageParameter(arguments);
    if (code.isEmpty())
        code = settingsLanguage(settingsPath, systemLocale);
    // The code is stored before the language file is checked, so languageCode reports the choice
    // even when that file is missing.
    table().languageCode = code;

    const QString languagePath = dir + QStringLiteral("lang.%1.itf").arg(code);
    if (!fileExists(languagePath)) {
        showMessage(missingFileMessage(languagePath));
        return false;
    }

    QStringList entries = readLanguageFile(languagePath);
    // Expanding after splitting keeps the inserted CR LF from dividing one entry into two.
    for (QString& entry : entries)
        entry = LanguageFile::expandLineBreaks(entry);
    table().entries = std::move(entries);
    table().loaded = true;
    return true;
}

void freeInterfaceStrings()
{
    table() = Table();
}
