/*
 * Looks up one key in an INI-form text by scanning it line by line. Each line is trimmed, section
 * headers switch whether the scan is inside the wanted section, and the first matching key line
 * there gives the value. Nothing is cached, so every call scans the text again.
 */
#include "IniProfile.h"

namespace Profile {

namespace {

bool isBlank(QChar c)
{
    // Besides the ordinary blanks, CR and Ctrl+Z (an old end-of-file mark) count: files from any editor read alike.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x1A);
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView unquoted(QStringView value)
{
    // Both ends must be the same quote character. A value that opens with one kind of quote and
    // ends with the other is kept as written.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text between '[' and the last ']' of a section header line, or nothing for any other line.
bool sectionName(QStringView line, QStringView* name)
{
    if (!line.startsWith(u'['))
        return false;
    const qsizetype close = line.lastIndexOf(u']');
    if (close < 0)
        return false;
    *name = line.sliced(1, close - 1);
    return true;
}

} // namespace

QString readString(QStringView text, QStringView section, QStringView key, const QString& defaultValue)
{
    const QStringView wantedSection = trimmed(section);
    const QStringView wantedKey = trimmed(key);
    bool inSection = false;
    // Splitting on LF alone leaves the CR of a CR LF ending at the end of the line; trimmed then
    // removes it through isBlank.
    for (QStringView rawLine : text.tokenize(u'\n')) {
        const QStringView line = trimmed(rawLine);
        if (line.isEmpty())
            continue;
        QStringView name;
        if (sectionName(line, &name)) {
            // Any header after the wanted section ends the search, even one with the same name.
            if (inSection)
                break;
            inSection = sameName(name, wantedSection);
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // The key is the text before the first '=', so any later '=' belongs to the value.
        if (sameName(trimmed(line.first(equals)), wantedKey))
            return unquoted(trimmed(line.sliced(equals + 1))).toString();
    }
    return defaultValue;
}

} // namespace Profile
