#include "KeyboardLayout.h"

#include <iterator>

namespace KeyboardLayout {

namespace {

// The keys of the US layout and what the Russian layout gives for each, unshifted then shifted.
constexpr char16_t latinKeys[] = u"qwertyuiop[]asdfghjkl;'zxcvbnm,./`QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?~";
constexpr char16_t russianKeys[] = u"йцукенгшщзхъфывапролджэячсмитьбю.ёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,Ё";
static_assert(std::size(latinKeys) == std::size(russianKeys));

QString translate(QStringView text, QStringView from, QStringView to)
{
    QString out = text.toString();
    for (QChar& c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to[at];
    }
    return out;
}

bool isCyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF && c.isLetter();
}

bool isLatin(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString latinToRussian(QStringView text)
{
    return translate(text, latinKeys, russianKeys);
}

QString russianToLatin(QStringView text)
{
    // Only the letters: "." and "," of the Russian layout are typed on other keys than in the US
    // one, and a query rarely holds either by mistake.
    QString out = text.toString();
    for (QChar& c : out)
        if (isCyrillic(c)) {
            const qsizetype at = QStringView(russianKeys).indexOf(c);
            if (at >= 0)
                c = QChar(latinKeys[at]);
        }
    return out;
}

QChar latinKeyOf(QChar cyrillic)
{
    if (!isCyrillic(cyrillic))
        return {};
    const qsizetype at = QStringView(russianKeys).indexOf(cyrillic);
    if (at < 0 || !isLatin(QChar(latinKeys[at])))
        return {};
    return QChar(latinKeys[at]).toUpper();
}

bool hasLatinLetter(QStringView text)
{
    for (QChar c : text)
        if (isLatin(c))
            return true;
    return false;
}

bool hasCyrillicLetter(QStringView text)
{
    for (QChar c : text)
        if (isCyrillic(c))
            return true;
    return false;
}

} // namespace KeyboardLayout
