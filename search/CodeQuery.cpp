#include "CodeQuery.h"

#include "KeyboardLayout.h"

#include <algorithm>
#include <array>
#include <optional>

namespace CodeQuery {

namespace {

constexpr char16_t lookAlikeCyrillic[] = u"АВЕКМНОРСТХ";
constexpr char16_t lookAlikeLatin[] = u"ABEKMHOPCTX";
constexpr char16_t soundAlikeCyrillic[] = u"АБВГДЕЗИКЛМНОПРСТУФ";
constexpr char16_t soundAlikeLatin[] = u"ABVGDEZIKLMNOPRSTUF";

// The ways a typed character may stand for a Latin letter.
enum Reading { LookAlike, SameKey, SoundAlike, readingCount };
using Readings = std::array<QChar, readingCount>; // a null QChar where the reading gives none

QChar readAs(QStringView cyrillic, QStringView latin, QChar c)
{
    const qsizetype at = cyrillic.indexOf(c.toUpper());
    return at >= 0 ? latin[at] : QChar();
}

// The Latin letter a typed character stands for in each reading: the one that looks the same, the
// one on the same key, the one that sounds the same.
Readings letterReadings(QChar c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return {c.toUpper(), c.toUpper(), c.toUpper()};
    return {readAs(lookAlikeCyrillic, lookAlikeLatin, c), KeyboardLayout::latinKeyOf(c),
            readAs(soundAlikeCyrillic, soundAlikeLatin, c)};
}

bool isDot(QChar c)
{
    return c == u'.' || c == u',' || c == u'ю' || c == u'Ю' || c == u'б' || c == u'Б';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A letter and two digits at pos: the readings of the letter, pos moved past them; nothing when
// there is no such code there.
std::optional<Readings> category(QStringView text, qsizetype& pos)
{
    if (pos + 3 > text.size() || !isDigit(text[pos + 1]) || !isDigit(text[pos + 2]))
        return std::nullopt;
    const Readings letters = letterReadings(text[pos]);
    if (std::all_of(letters.begin(), letters.end(), [](QChar c) { return c.isNull(); }))
        return std::nullopt;
    pos += 3;
    return letters;
}

void addOnce(QStringList& codes, const QString& code)
{
    if (!codes.contains(code))
        codes << code;
}

QString withoutBlanks(QStringView query)
{
    QString text;
    for (QChar c : query)
        if (!c.isSpace() && c.unicode() > 0x20)
            text += c;
    return text;
}

} // namespace

QStringList beginnings(QStringView query)
{
    const QString text = withoutBlanks(query);
    QStringList out;
    if (text.size() != 2 || !isDigit(text[1]))
        return out;
    for (QChar letter : letterReadings(text[0]))
        if (!letter.isNull())
            addOnce(out, letter + text.mid(1));
    return out;
}

QStringList candidates(QStringView query)
{
    const QString text = withoutBlanks(query);

    qsizetype pos = 0;
    const std::optional<Readings> first = category(text, pos);
    if (!first)
        return {};
    const QString digits = text.mid(1, 2);
    QStringList out;
    if (pos < text.size() && text[pos] == u'-') {
        ++pos;
        const std::optional<Readings> second = category(text, pos);
        if (!second || pos != text.size())
            return {};
        // Both ends read the same way.
        const QString secondDigits = text.mid(pos - 2, 2);
        for (int r = 0; r < readingCount; ++r)
            if (!(*first)[r].isNull() && !(*second)[r].isNull())
                addOnce(out, (*first)[r] + digits + u'-' + (*second)[r] + secondDigits);
        return out;
    }
    if (pos < text.size() && isDot(text[pos]))
        ++pos;
    const QStringView rest = QStringView(text).mid(pos);
    if (rest.size() > 2 || !std::all_of(rest.begin(), rest.end(), isDigit))
        return {};
    for (QChar letter : *first)
        if (!letter.isNull())
            addOnce(out, rest.isEmpty() ? letter + digits : letter + digits + u'.' + rest.toString());
    return out;
}

} // namespace CodeQuery
