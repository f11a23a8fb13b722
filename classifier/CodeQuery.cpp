/*
 * Turns a typed query into the classification codes it may stand for, or nothing when it is not
 * code-shaped. Blanks are dropped, and then a letter and two digits must open the text. What may
 * follow is a second such category after "-", or up to two digits after an optional dot. Each
 * letter may have several Latin readings, so one query can give several candidates: a range gives
 * every pairing of its two letters' readings.
 */
#include "CodeQuery.h"

#include "KeyboardLayout.h"

namespace CodeQuery {

namespace {

// Matched by position: each Cyrillic letter reads as the Latin letter at the same index of the
// second string.
constexpr char16_t lookAlikeCyrillic[] = u"АВЕКМНОРСТХавекмнорстх";
constexpr char16_t lookAlikeLatin[] = u"ABEKMHOPCTXABEKMHOPCTX";

// The Latin letters a typed character may stand for, the look-alike first.
QString letterReadings(QChar c)
{
    // A Latin letter reads only as itself, upper-cased.
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return QString(c.toUpper());
    QString out;
    const qsizetype at = QStringView(lookAlikeCyrillic).indexOf(c);
    if (at >= 0)
        out += QChar(lookAlikeLatin[at]);
    // The keyboard key is added as a further reading, so a Cyrillic letter can give two letters.
    const QChar key = KeyboardLayout::latinKeyOf(c);
    if (!key.isNull() && !out.contains(key))
        out += key;
    return out;
}

// Besides "." and ",", the letters on those keys in the Russian layout count as the dot.
bool isDot(QChar c)
{
    return c == u'.' || c == u',' || c == u'ю' || c == u'Ю' || c == u'б' || c == u'Б';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A letter and two digits at pos: the readings of the letter, pos moved past them.
QString category(QStringView text, qsizetype& pos)
{
    // Fails without moving pos; the empty result tells the caller there is no category here.
    if (pos + 3 > text.size() || !isDigit(text[pos + 1]) || !isDigit(text[pos + 2]))
        return {};
    const QString letters = letterReadings(text[pos]);
    pos += 3;
    return letters;
}

} // namespace

QStringList candidates(QStringView query)
{
    QString text;
    for (QChar c : query)
        if (!c.isSpace() && c.unicode() > 0x20)
            text += c;

    qsizetype pos = 0;
    const QString first = category(text, pos);
    if (first.isEmpty())
        return {};
    // Taken from index 1 because the first category always starts at 0.
    const QString digits = text.mid(1, 2);
    QStringList out;
    if (pos < text.size() && text[pos] == u'-') {
        ++pos;
        const QString second = category(text, pos);
        if (second.isEmpty() || pos != text.size())
            return {};
        // The second category's digits are the two characters just before pos. For "A00-B99", pos
        // is 7, which gives "99".
        const QString secondDigits = text.mid(pos - 2, 2);
        for (QChar a : first)
            for (QChar b : second)
                out << a + digits + u'-' + b + secondDigits;
        return out;
    }
    // "J06 9" becomes "J069"; the dot is optional, so it still yields "J06.9".
    if (pos < text.size() && isDot(text[pos]))
        ++pos;
    const QStringView rest = QStringView(text).mid(pos);
    // A category takes at most two digits after its dot; more means the text is no code.
    if (rest.size() > 2)
        return {};
    for (QChar c : rest)
        if (!isDigit(c))
            return {};
    for (QChar a : first)
        out << (rest.isEmpty() ? a + digits : a + digits + u'.' + rest.toString());
    return out;
}

} // namespace CodeQuery
