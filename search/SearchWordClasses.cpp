/*
 * Sorts folded words into the kinds the search treats apart, using standalone predicates and
 * lookups over fixed function-local tables: stop words, qualifiers, consonant and letter-pair
 * shorthand, negated words and the unspecified form. The functions keep no state between calls, so
 * they can be called in any order. negationBase builds on isNeutralNameWord, which in turn
 * combines isStopWord, isUnspecifiedWord and a prefix test, and takes its minimum base length from
 * SearchRules.
 */
#include "SearchWordClasses.h"

#include "SearchRules.h"

#include <algorithm>

namespace SearchWordClasses {

namespace {

// Exact, case-sensitive comparison of whole words, so callers must pass words already folded.
template <std::size_t N> bool isOneOf(QStringView word, const QStringView (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

template <std::size_t N> bool startsWithOneOf(QStringView word, const QStringView (&prefixes)[N])
{
    return std::any_of(std::begin(prefixes), std::end(prefixes), [word](QStringView p) { return word.startsWith(p); });
}

bool isNumber(QStringView word)
{
    // The emptiness test matters because std::all_of is true on an empty range.
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool isRomanNumeral(QStringView word)
{
    // Any string of at most four letters drawn from i, v and x counts, in any order: "iv", "xii"
    // and "viii" all pass.
    return word.size() <= 4 &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c == u'i' || c == u'v' || c == u'x'; });
}

} // namespace

// The caller must keep [at, at + length) inside text; only the neighbouring characters are
// bounds-checked. Example: "хр. гастрит" with at 0 and length 2 gives true, because text[2] is
// '.'.
bool isCutShort(QStringView text, qsizetype at, qsizetype length)
{
    const auto cut = [](QChar c) { return c == u'.' || c == u'/'; };
    const bool letters =
        std::all_of(text.begin() + at, text.begin() + at + length, [](QChar c) { return c.isLetter(); });
    return letters && ((at + length < text.size() && cut(text[at + length])) || (at > 0 && cut(text[at - 1])));
}

bool isConsonantShorthand(QStringView word)
{
    // Й and the hard and soft signs are absent, so a word containing them never counts.
    static constexpr QStringView consonants = u"бвгджзклмнпрстфхцчшщ";
    return word.size() >= 2 && word.size() <= 4 &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return consonants.contains(c); });
}

// The two words' longest common prefix is found first, and each remainder must then look like an
// ending. Example: "аднексита" and "аднексит" share 8 letters, leaving "а" and "", so the result
// is true. "пневмония" and "пневмонит" leave "я" and "т", and since "т" is no ending letter, the
// result is false. Identical words leave two empty remainders and match.
bool sameWordInflected(QStringView a, QStringView b)
{
    // The consonants м, х, в and г let endings such as "ом", "ах", "ов" and "ого" through.
    static constexpr QStringView endingLetters = u"аеиоуыэюяйьмхвг";
    constexpr qsizetype longestEnding = 4;
    qsizetype common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    const auto isEnding = [](QStringView rest) {
        return rest.size() <= longestEnding &&
               std::all_of(rest.begin(), rest.end(), [](QChar c) { return endingLetters.contains(c); });
    };
    return isEnding(a.mid(common)) && isEnding(b.mid(common));
}

QStringView letterPairShorthand(QStringView joined)
{
    // Comparison is exact, so the separator must be the one the table writes.
    static constexpr std::pair<QStringView, QStringView> pairs[] = {{u"с-м", u"синдром"}, {u"в/ч", u"внутричерепная"}};
    for (const auto& [written, meant] : pairs)
        if (joined == written)
            return meant;
    return {};
}

bool isHyphenOnly(QStringView gap)
{
    const QStringView trimmed = gap.trimmed();
    // Only hyphen-minus, U+2010 and the non-breaking U+2011 are accepted; a dash of any other kind
    // fails.
    return trimmed.size() == 1 && (trimmed[0] == u'-' || trimmed[0] == u'\u2010' || trimmed[0] == u'\u2011');
}

bool isStopWord(QStringView word)
{
    static constexpr QStringView words[] = {u"в",   u"во",  u"с",  u"со", u"и",   u"или", u"на", u"по", u"при",
                                            u"без", u"для", u"от", u"до", u"из",  u"к",   u"у",  u"о",  u"об",
                                            u"не",  u"а",   u"но", u"за", u"под", u"над", u"как"};
    return isOneOf(word, words);
}

bool isQualifier(QStringView word)
{
    // Whole words only where a longer word means something else ("легкого" is also the lung's).
    static constexpr QStringView words[] = {
        u"ст",         u"ср",      u"тяж",     u"степ",          u"стад",          u"легкой",     u"легкая",
        u"легкий",     u"легк",    u"средней", u"среднетяжелое", u"среднетяжелая", u"тяжелой",    u"тяжелая",
        u"тяжелый",    u"тяжелое", u"месте",   u"типу",          u"левого",        u"левой",      u"левая",
        u"левый",      u"левое",   u"левую",   u"левом",         u"правого",       u"правой",     u"правая",
        u"правый",     u"правое",  u"правую",  u"правом",        u"слева",         u"справа",     u"период",
        u"периоде",    u"течение", u"течения", u"течением",      u"впервые",       u"выявленный", u"выявленная",
        u"выявленное", u"фаза",    u"фазе",    u"фазы",          u"форма",         u"формы",      u"форме",
        u"анамнезе",   u"анамнез", u"сроке",   u"срок",          u"недель",        u"нед",        u"неделе",
        u"недели"};
    static constexpr QStringView prefixes[] = {
        u"степен",      u"стади",  u"тяжест",   u"обостр",  u"ремисс",       u"двусторон", u"двухсторон", u"левосторон",
        u"правосторон", u"типичн", u"выраженн", u"умеренн", u"незначительн", u"компенс",   u"субкомпенс", u"декомпенс"};
    // Prefixes catch every form of a stem ("степени", "обострение"), while the whole-word list
    // keeps short roots such as "легк" from matching "легкого".
    return isNumber(word) || isRomanNumeral(word) || isOneOf(word, words) || startsWithOneOf(word, prefixes);
}

QStringView negationBase(QStringView word)
{
    // word.size() - 2 is the length after "не". Example: "нетоксического" leaves "токсического",
    // 12 letters. "не" itself and "неуточненный" are rejected here because isNeutralNameWord holds
    // for them.
    if (!word.startsWith(u"не") || word.size() - 2 < SearchRules::minimumNegationBase || isNeutralNameWord(word))
        return {};
    return word.mid(2);
}

bool isNeutralNameWord(QStringView word)
{
    // The "уточн" prefix covers "уточненный" and "уточнения", as in "без уточнения"; "без" is
    // caught as a stop word.
    return isStopWord(word) || isUnspecifiedWord(word) || word.startsWith(u"уточн");
}

bool isUnspecifiedWord(QStringView word)
{
    return word.startsWith(u"неуточн");
}

bool saysUnspecified(QStringView text)
{
    // This is a plain substring search, not bounded by words, so the form may sit inside a longer
    // word.
    return text.contains(u"неуточн");
}

} // namespace SearchWordClasses
