/*
 * Reads a sequence of folded words for numbers, for what those numbers count and for whether words
 * are asserted or denied, then turns a title's words into constraints on numbers. Callers build
 * Word values with wordOf, which applies numberOf and attributeOf, and pass them to mark. mark
 * binds each numeral to a neighbouring attribute word and spreads the polarity of "с", "без", "не"
 * and similar words. constraintsOf then turns the words and their marks into a bit set of allowed
 * numbers per attribute, and contradicts tests a number against those sets. Stage, degree and the
 * shared "ст" count as one attribute through sameAttribute.
 */
#include "WordMarks.h"

#include "SearchWordClasses.h"

#include <algorithm>
#include <array>

namespace WordMarks {

namespace {

// Numbers map to bits of a quint64, so only 0..63 can be represented.
constexpr int largestBit = 63;

template <std::size_t N> bool isOneOf(QStringView word, const QStringView (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

int digitsValue(QStringView word)
{
    // "01" in "S32.01" is no number.
    if (word.isEmpty() || word.size() > 3 || (word.size() > 1 && word[0] == u'0'))
        return -1;
    int value = 0;
    for (QChar c : word) {
        if (!c.isDigit())
            return -1;
        value = value * 10 + c.digitValue();
    }
    return value;
}

int romanValue(QStringView word)
{
    // A numeral's value is its index plus one, covering 1 to 12.
    static constexpr QStringView numerals[] = {u"i",   u"ii",   u"iii", u"iv", u"v",  u"vi",
                                               u"vii", u"viii", u"ix",  u"x",  u"xi", u"xii"};
    for (std::size_t i = 0; i < std::size(numerals); ++i)
        if (word == numerals[i])
            return int(i) + 1;
    return -1;
}

// "3а", "3б", "3a", "3b", "iiia", "iiib": the number before a sub-stage letter.
QStringView withoutSubStage(QStringView word)
{
    if (word.size() < 2)
        return {};
    const QChar last = word.back();
    // Both Latin a/b and Cyrillic а/б are accepted. Example: "3а" gives "3", and "iiib" gives
    // "iii".
    const bool letter = last == u'a' || last == u'b' || last == QChar(0x0430) || last == QChar(0x0431);
    return letter ? word.chopped(1) : QStringView{};
}

int ordinalValue(QStringView word)
{
    // The value is the root's index plus one. "трет" (index 2) takes its own set of endings
    // because its forms run "третий", "третьего", "третья".
    static constexpr QStringView roots[] = {u"перв",  u"втор",  u"трет",  u"четверт", u"пят",        u"шест",
                                            u"седьм", u"восьм", u"девят", u"десят",   u"одиннадцат", u"двенадцат"};
    static constexpr QStringView endings[] = {u"ый",  u"ой",  u"ий",  u"ая", u"яя", u"ое",  u"ее", u"ого",
                                              u"его", u"ому", u"ему", u"ым", u"им", u"ом",  u"ем", u"ую",
                                              u"юю",  u"ые",  u"ие",  u"ых", u"их", u"ыми", u"ими"};
    static constexpr QStringView thirdEndings[] = {u"ий",  u"ья",  u"ье", u"ьего", u"ьей", u"ьему",
                                                   u"ьим", u"ьем", u"ью", u"ьи",   u"ьих", u"ьими"};
    for (std::size_t i = 0; i < std::size(roots); ++i) {
        if (!word.startsWith(roots[i]))
            continue;
        const QStringView ending = word.mid(roots[i].size());
        // The ending must be exactly what follows the root, so "первый" gives 1, but "первичный"
        // gives nothing.
        if (i == 2 ? isOneOf(ending, thirdEndings) : isOneOf(ending, endings))
            return int(i) + 1;
    }
    return -1;
}

int cardinalValue(QStringView word)
{
    // Rows have different numbers of forms, so empty views pad them and are skipped below.
    static constexpr QStringView forms[][5] = {{u"один", u"одна", u"одно", u"одного", u"одной"},
                                               {u"два", u"две", u"двух", u"двум", u"двумя"},
                                               {u"три", u"трех", u"трем", u"тремя", {}},
                                               {u"четыре", u"четырех", u"четырем", {}, {}},
                                               {u"пять", u"пяти", {}, {}, {}},
                                               {u"шесть", u"шести", {}, {}, {}},
                                               {u"семь", u"семи", {}, {}, {}},
                                               {u"восемь", u"восьми", {}, {}, {}},
                                               {u"девять", u"девяти", {}, {}, {}},
                                               {u"десять", u"десяти", {}, {}, {}}};
    for (std::size_t i = 0; i < std::size(forms); ++i)
        for (QStringView form : forms[i])
            if (!form.isEmpty() && word == form)
                return int(i) + 1;
    return -1;
}

bool isNumeral(const Marks& m)
{
    return m.number >= 0;
}

// A number outside 0..63 gives 0, so any constraint on its attribute excludes it.
quint64 bit(int n)
{
    return n >= 0 && n <= largestBit ? quint64(1) << n : 0;
}
quint64 allBits()
{
    // Bit 0 is cleared, so constraints built from these helpers never allow the number 0.
    return ~quint64(0) & ~quint64(1);
} // every number but 0
quint64 bitsBelow(int n)
{
    // bitsBelow(n) gives 1..n-1. Example: n = 37 gives bit(37) - 1, bits 0..36, and clearing bit 0
    // leaves 1..36.
    return n <= 0 ? 0 : n > largestBit ? allBits() : (bit(n) - 1) & allBits();
}
quint64 bitsFrom(int n)
{
    // bitsFrom(n) gives n..63. Example: n = 37 clears bits 0..36 and leaves 37..63.
    return n <= 1 ? allBits() : n > largestBit ? 0 : ~(bit(n) - 1);
}

// Constraints on one attribute are combined with OR, so each further mention widens what is
// allowed. The match is exact, so Degree and Stage stay separate entries.
void add(std::vector<Constraint>& out, Attribute a, quint64 allowed)
{
    for (Constraint& c : out)
        if (c.attribute == a) {
            c.allowed |= allowed;
            return;
        }
    out.push_back({a, allowed});
}

} // namespace

bool sameAttribute(Attribute a, Attribute b)
{
    // Doctors write "стадия" and "степень" for one another ("геморрой 3 стадии": "третьей степени").
    const auto grade = [](Attribute x) {
        return x == Attribute::Degree || x == Attribute::Stage || x == Attribute::DegreeOrStage;
    };
    // None never matches itself, so unbound numbers never count as the same thing.
    return (grade(a) && grade(b)) || (a == b && a != Attribute::None);
}

int numberOf(QStringView word)
{
    // Most words begin with no numeral's letter, or are longer than any ("двенадцатыми").
    static constexpr QStringView firstLetters = u"0123456789ivxпвтчшсдо";
    constexpr qsizetype longestNumeral = 13;
    if (word.isEmpty() || word.size() > longestNumeral || !firstLetters.contains(word[0]))
        return -1;
    // Digit and Roman readings are tried on the whole word and then without a sub-stage letter.
    // Ordinal and cardinal readings use the whole word only. Example: "3а" fails as it stands, and
    // its "3" gives 3.
    for (QStringView w : {word, withoutSubStage(word)}) {
        if (w.isEmpty())
            continue;
        if (const int d = digitsValue(w); d >= 0)
            return d;
        if (const int r = romanValue(w); r >= 0)
            return r;
    }
    if (const int o = ordinalValue(word); o >= 0)
        return o;
    return cardinalValue(word);
}

Attribute attributeOf(QStringView word)
{
    static constexpr QStringView types[] = {u"тип", u"типа", u"типу", u"типом", u"типе"};
    static constexpr QStringView degrees[] = {u"степень", u"степени", u"степенью", u"степ"};
    static constexpr QStringView stages[] = {u"стадия", u"стадии", u"стадию", u"стадией", u"стад"};
    static constexpr QStringView classes[] = {u"класс", u"класса", u"классу", u"классом", u"фк"};
    static constexpr QStringView fingers[] = {u"палец",  u"пальца",  u"пальцу",  u"пальцем",  u"пальце",
                                              u"пальцы", u"пальцев", u"пальцам", u"пальцами", u"пальцах"};
    static constexpr QStringView vertebrae[] = {u"позвонок", u"позвонка",  u"позвонку",  u"позвонком", u"позвонке",
                                                u"позвонки", u"позвонков", u"позвонкам", u"позвонках"};
    static constexpr QStringView ribs[] = {u"ребро", u"ребра",  u"ребру",   u"ребром", u"ребре",
                                           u"ребер", u"ребрам", u"ребрами", u"ребрах"};
    static constexpr QStringView weeks[] = {u"неделя", u"недели",  u"неделе",  u"неделю",
                                            u"недель", u"неделям", u"неделях", u"нед"};
    if (isOneOf(word, types))
        return Attribute::Type;
    if (isOneOf(word, degrees))
        return Attribute::Degree;
    if (isOneOf(word, stages))
        return Attribute::Stage;
    // Only the bare abbreviation "ст" is ambiguous; written-out forms name one attribute.
    if (word == u"ст")
        return Attribute::DegreeOrStage;
    if (isOneOf(word, classes))
        return Attribute::Class;
    if (isOneOf(word, fingers))
        return Attribute::Finger;
    if (isOneOf(word, vertebrae))
        return Attribute::Vertebra;
    if (isOneOf(word, ribs))
        return Attribute::Rib;
    if (isOneOf(word, weeks))
        return Attribute::Week;
    return Attribute::None;
}

std::vector<Marks> mark(std::span<const Word> words)
{
    const int n = int(words.size());
    std::vector<Marks> out(words.size());
    // Number values are copied from the words; attribute binding and polarity are filled in below.
    for (int i = 0; i < n; ++i)
        out[std::size_t(i)].number = words[std::size_t(i)].number;
    const auto attributeAt = [&words](int i) { return words[std::size_t(i)].attribute; };
    // joined(from, to) is false if a break stands before any word after from, up to and including
    // to.
    const auto joined = [&](int from, int to) { // no break between words from and to (from < to)
        for (int k = from + 1; k <= to; ++k)
            if (words[std::size_t(k)].breakBefore)
                return false;
        return true;
    };
    // A number binds to the attribute after it ("2 типа"), one word further ("первого шейного
    // позвонка"), or right before it ("стадия 4", "ФК II").
    for (int i = 0; i < n; ++i) {
        Marks& m = out[std::size_t(i)];
        if (!isNumeral(m))
            continue;
        // Preference goes to the next word, then the word after it, then the previous word.
        // Example: in "первого шейного позвонка", word 1 has no attribute and word 2 gives
        // Vertebra. The two-ahead reach is skipped when the middle word is itself a numeral, since
        // that numeral takes the attribute.
        if (i + 1 < n && attributeAt(i + 1) != Attribute::None && joined(i, i + 1))
            m.counts = attributeAt(i + 1);
        else if (i + 2 < n && attributeAt(i + 2) != Attribute::None && !isNumeral(out[std::size_t(i + 1)]) &&
                 joined(i, i + 2))
            m.counts = attributeAt(i + 2);
        else if (i > 0 && attributeAt(i - 1) != Attribute::None && joined(i - 1, i))
            m.counts = attributeAt(i - 1);
    }
    // "с" and "без" hold until the next break or marker; "не" for one word. A letter at the end is
    // no preposition ("гепатит С").
    qint8 polarity = 0;
    // An "с" or "без" sets remaining to -1, so the polarity holds until a break or another marker;
    // "не" sets it to 1.
    int remaining = 0; // words left under "не"; -1 until a break
    for (int i = 0; i < n; ++i) {
        const QStringView w = words[std::size_t(i)].text;
        if (words[std::size_t(i)].breakBefore)
            polarity = 0;
        qint8 said = 0;
        // Only a word followed by another can be a marker, so the final "с" in "гепатит с" stays
        // an ordinary word.
        if (i + 1 < n) {
            if (w == u"с" || w == u"со")
                said = 1;
            else if (w == u"без" || w == u"вне" || w == u"не" || w == u"нет")
                said = -1;
        }
        if (said) {
            out[std::size_t(i)].marker = true;
            polarity = said;
            // Marker words themselves keep polarity 0. Example: in "без эзофагита, с
            // кровотечением", "эзофагита" gets -1, the comma resets it, and "кровотечением" gets
            // +1.
            remaining = w == u"не" ? 1 : -1;
            continue;
        }
        out[std::size_t(i)].polarity = polarity;
        if (remaining > 0 && --remaining == 0)
            polarity = 0;
    }
    return out;
}

// marks must come from mark(words), one entry per word.
std::vector<Constraint> constraintsOf(std::span<const Word> words, std::span<const Marks> marks)
{
    std::vector<Constraint> out;
    const int n = int(words.size());
    std::vector<bool> numbered(words.size(), false); // attribute words a number is bound to
    for (int i = 0; i < n; ++i) {
        const Marks& m = marks[std::size_t(i)];
        if (!isNumeral(m) || m.counts == Attribute::None)
            continue;
        // This window from i-1 to i+2 matches where mark looks for the attribute. Flagging those
        // words keeps the loop below from reading them as attributes without a number.
        for (int k = std::max(0, i - 1); k <= std::min(n - 1, i + 2); ++k)
            if (sameAttribute(words[std::size_t(k)].attribute, m.counts))
                numbered[std::size_t(k)] = true;
        quint64 allowed = bit(m.number);
        if (m.counts == Attribute::Week) {
            // "до 37 полных недель", "начиная с 37 полных недель"
            for (int k = std::max(0, i - 2); k < i; ++k) {
                const QStringView w = words[std::size_t(k)].text;
                if (w == u"до" || w == u"менее")
                    allowed = bitsBelow(m.number);
                else if (w == u"с" || w == u"после" || w == u"более" || w == u"свыше")
                    allowed = bitsFrom(m.number);
            }
        }
        add(out, m.counts, allowed);
    }
    for (int i = 0; i < n; ++i) {
        const Attribute a = words[std::size_t(i)].attribute;
        if (a == Attribute::None || numbered[std::size_t(i)])
            continue;
        // The two words before the attribute: "большого пальца", "других уточненных шейных позвонков".
        for (int k = std::max(0, i - 3); k < i; ++k) {
            const QStringView w = words[std::size_t(k)].text;
            if (a == Attribute::Finger && (w == u"большого" || w == u"большой"))
                add(out, a, bit(1));
            else if (w.startsWith(u"друг") && (a == Attribute::Finger || a == Attribute::Vertebra))
                add(out, a, allBits() & ~(a == Attribute::Finger ? bit(1) : bit(1) | bit(2)));
        }
        // "неуточненной степени", "степени неуточненной": no number fits.
        const auto unspecified = [&](int k) {
            return k >= 0 && k < n && SearchWordClasses::isUnspecifiedWord(words[std::size_t(k)].text);
        };
        // Adding 0 creates an entry that excludes every number when none exists yet; if the
        // attribute already has a constraint, ORing in 0 leaves it unchanged.
        if (unspecified(i - 1) || (unspecified(i + 1) && !words[std::size_t(i + 1)].breakBefore))
            add(out, a, 0);
    }
    return out;
}

bool contradicts(std::span<const Constraint> title, Attribute attribute, int number)
{
    if (attribute == Attribute::None || number < 0)
        return false;
    // A single constraint of the same attribute family that lacks the bit is enough to exclude the
    // number. Example: a title reading "стадия 4" gives {Stage, bit 4}, and a query saying "3
    // степени" is then contradicted, because Degree and Stage count together.
    for (const Constraint& c : title)
        if (sameAttribute(c.attribute, attribute) && !(c.allowed & bit(number)))
            return true;
    return false;
}

} // namespace WordMarks
