#include "QueryAnalyzer.h"

#include "CodeQuery.h"
#include "KeyboardLayout.h"
#include "SearchCorpus.h"
#include "SearchFolding.h"
#include "SearchRanking.h"
#include "SearchRules.h"
#include "SearchText.h"
#include "SearchWordClasses.h"
#include "TextHelpers.h"
#include "TypoDistance.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace QueryAnalyzer {

namespace {

using WordMarks::Attribute;

using SearchRules::minimumCorrected;

bool allLetters(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

bool breakBetween(QStringView text)
{
    return std::any_of(text.begin(), text.end(), WordMarks::isBreak);
}

// The key a query word adds to a term's key: that of its correction when it was misspelt, marked
// when it is asserted or denied ("+эзофагит", "-эзофагит").
QString keyOf(const QueryWord& w, const SearchCorpus& corpus)
{
    const SearchVocabulary& vocabulary = corpus.vocabulary();
    QString key;
    if (w.correction >= 0) {
        const SearchVocabulary::Word& c = vocabulary.word(w.correction);
        key = corpus.termKey(c.text, c.stem >= 0 ? vocabulary.stem(c.stem) : QString());
    } else {
        key = corpus.termKey(w.text, w.stem);
    }
    return SearchCorpus::polarKey(key, w.marks.polarity);
}

// The word as the search reads it: its correction when it was misspelt.
QString textOf(const QueryWord& w, const SearchVocabulary& vocabulary)
{
    return w.correction >= 0 ? vocabulary.word(w.correction).text : w.text;
}

// Numerals read as their numbers: "первого" and "1" and "I" are one word.
QStringList numbersRead(QStringList words)
{
    for (QString& w : words)
        if (const int number = WordMarks::numberOf(w); number >= 0)
            w = u'#' + QString::number(number);
    return words;
}

// Words that differ in their endings, or but for a fleeting vowel ("почки", "почек").
bool sameWordsInflected(const QStringList& a, const QStringList& b, const SearchVocabulary& vocabulary)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (SearchWordClasses::sameWordInflected(a[i], b[i]))
            continue;
        const QString x = vocabulary.stemOf(a[i]);
        const QString y = vocabulary.stemOf(b[i]);
        if (x == y || vocabulary.canonicalStem(x) != vocabulary.canonicalStem(y))
            return false;
    }
    return true;
}

// The term's words put in the order of the words typed they match, so that they compare one by
// one; unchanged when some word matches none.
QStringList inOrderOf(const QStringList& termWords, const QStringList& typed, const SearchVocabulary& vocabulary)
{
    QStringList out;
    QStringList left = termWords;
    for (const QString& word : typed) {
        const auto match = std::find_if(left.begin(), left.end(), [&](const QString& t) {
            return t == word || sameWordsInflected({t}, {word}, vocabulary);
        });
        if (match == left.end())
            return termWords;
        out << *match;
        left.erase(match);
    }
    return out;
}

using SearchRules::completionsKept;
using SearchRules::minimumBeginningLength;
using SearchRules::minimumCompletedLength;

// How a query word reads as a term's word: 2 when it begins the word as written, 1 when it is the
// word in another form (the same key), 0 when neither, or when one denies what the other asserts.
int beginsTermWord(const QueryWord& w, const QString& key, const QString& termKey, const QString& termWord,
                   const SearchVocabulary& vocabulary)
{
    const QString text = textOf(w, vocabulary);
    const int termPolarity = termKey.startsWith(u'-') ? -1 : termKey.startsWith(u'+') ? 1 : 0;
    if (text.size() >= (w.completing ? minimumCompletedLength : minimumBeginningLength) && termWord.startsWith(text) &&
        !WordMarks::disagree(w.marks.polarity, termPolarity))
        return 2;
    return key == termKey ? 1 : 0;
}

// For a text being typed: the terms whose first words the query's last words begin ("внеб
// пневм": "внебольничная пневмония"), the longest run of words that begins some; marks its words
// taken.
void findCompletedTerms(QueryVariant& v, const SearchCorpus& corpus, const std::vector<int>& content,
                        const std::vector<QString>& keys, std::vector<bool>& taken)
{
    const int count = int(content.size());
    for (int first = std::max(0, count - corpus.longestTerm()); first < count; ++first) {
        const int length = count - first;
        // The terms whose first word the run's first word may be.
        const QueryWord& opening = v.words[std::size_t(content[std::size_t(first)])];
        QList<int> candidates = corpus.termsWithFirstKey(keys[std::size_t(first)]);
        if (textOf(opening, corpus.vocabulary()).size() >=
            (opening.completing ? minimumCompletedLength : minimumBeginningLength))
            for (int t : corpus.termsWithFirstWordStarting(textOf(opening, corpus.vocabulary())))
                candidates.append(t);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // (words still to type, words typed in another form than the term's, the term's length, term)
        std::vector<std::tuple<int, int, qsizetype, int>> found;
        for (int t : candidates) {
            const QStringList& termKeys = corpus.termWordKeys(t);
            if (termKeys.size() < length)
                continue;
            const QStringList& termWords = corpus.termWords(t);
            // The words typed begin the term's words in the term's order, the first its first; a
            // word of the term between them may be left out, as doctors shorten ("гестац диаб":
            // "гестационный сахарный диабет"). Words of the term still to type: those left out or
            // after the words typed, and those only begun.
            int untyped = 0;
            int otherForms = 0;
            qsizetype next = 0;
            for (int i = 0; i < length && otherForms <= length; ++i) {
                const QueryWord& w = v.words[std::size_t(content[std::size_t(first + i)])];
                int how = 0;
                qsizetype at = next;
                for (; at < termKeys.size(); ++at) {
                    how = beginsTermWord(w, keys[std::size_t(first + i)], termKeys[at], termWords[at],
                                         corpus.vocabulary());
                    // The first word typed is the term's first; a later one may pass words of it by.
                    if (how > 0 || i == 0)
                        break;
                }
                if (how == 0) {
                    otherForms = length + 1;
                    break;
                }
                untyped += int(at - next);
                otherForms += how == 2 ? 0 : 1;
                untyped += how == 2 && termWords[at].size() > textOf(w, corpus.vocabulary()).size() ? 1 : 0;
                next = at + 1;
            }
            untyped += int(termKeys.size() - next);
            if (otherForms <= length)
                found.emplace_back(untyped, otherForms, corpus.terms().entries()[std::size_t(t)].term.size(), t);
        }
        if (found.empty())
            continue;
        std::sort(found.begin(), found.end());
        found.resize(std::min(found.size(), completionsKept));
        for (const auto& [untyped, otherForms, termLength, t] : found)
            v.terms.push_back({content[std::size_t(first)], content.back(), t, untyped});
        std::fill(taken.begin() + first, taken.end(), true);
        return;
    }
}

// The longest terms first, each word in at most one term. For a text being typed, first the terms
// its last words begin.
void findTermsIn(QueryVariant& v, const SearchCorpus& corpus, bool typing)
{
    std::vector<int> content; // indices of the words that are not stop words
    std::vector<QString> keys;
    for (int i = 0; i < int(v.words.size()); ++i) {
        if (v.words[std::size_t(i)].stop)
            continue;
        content.push_back(i);
        keys.push_back(keyOf(v.words[std::size_t(i)], corpus));
    }
    std::vector<bool> taken(content.size(), false);
    if (typing && !content.empty())
        findCompletedTerms(v, corpus, content, keys, taken);
    for (int length = std::min(corpus.longestTerm(), int(content.size())); length >= 1; --length) {
        for (int first = 0; first + length <= int(content.size()); ++first) {
            if (std::any_of(taken.begin() + first, taken.begin() + first + length, [](bool t) { return t; }))
                continue;
            QStringList key;
            for (int i = first; i < first + length; ++i)
                key << keys[std::size_t(i)];
            QList<int> terms = corpus.termsWithKey(key.join(u' '));
            // Records often put the noun first ("гастрит хронический"): the same words in another
            // order, when no term has them in this one.
            const bool reordered = terms.isEmpty() && length > 1;
            if (reordered) {
                key.sort();
                terms = corpus.termsWithKeysInAnyOrder(key.join(u' '));
            }
            if (terms.isEmpty())
                continue;
            // Words alike in stem only ("пневмония", "пневмонит") give way to the term written
            // just as typed.
            QStringList typed;
            for (int i = first; i < first + length; ++i)
                typed << textOf(v.words[std::size_t(content[std::size_t(i)])], corpus.vocabulary());
            typed = numbersRead(typed);
            QList<int> exact;
            QList<int> inflected;
            for (int t : terms) {
                QStringList termWords = numbersRead(corpus.termWords(t));
                if (reordered)
                    termWords = inOrderOf(termWords, typed, corpus.vocabulary());
                if (termWords == typed)
                    exact << t;
                else if (sameWordsInflected(termWords, typed, corpus.vocabulary()))
                    inflected << t;
            }
            terms = exact.isEmpty() ? inflected : exact;
            if (terms.isEmpty())
                continue;
            for (int t : terms)
                v.terms.push_back({content[std::size_t(first)], content[std::size_t(first + length - 1)], t});
            std::fill(taken.begin() + first, taken.begin() + first + length, true);
        }
    }
}

// Whether one word is the other with "не" put in ("неинсулинозависимый", "инсулиннезависимый").
bool isNegationOf(QStringView a, QStringView b)
{
    if (a.size() < b.size())
        std::swap(a, b);
    for (qsizetype at = a.indexOf(u"не"); at >= 0; at = a.indexOf(u"не", at + 1)) {
        const QString without = a.left(at).toString() + a.mid(at + 2).toString();
        if (TypoDistance::between(without, b, 0.5) <= 0.5)
            return true;
    }
    return false;
}

// A word the search knows as it is, in another form, as the beginning of a longer word, or as a
// real word of the language.
bool isKnown(const QueryWord& w, const SearchCorpus& corpus)
{
    const SearchVocabulary& vocabulary = corpus.vocabulary();
    return w.vocabularyId >= 0 || w.stemId >= 0 || vocabulary.hasWordStartingWith(w.text) ||
           corpus.isRealWord(w.text) || (w.typed != w.text && corpus.isRealWord(w.typed));
}

// A compound the search does not know whose last part is a word it knows, after a joining "о"
// ("цистопиелонефрит": "пиелонефрит", in any form): that word, the longest such; -1 for none.
int compoundTail(const QString& word, const SearchVocabulary& vocabulary)
{
    using SearchRules::shortestFirstPart;
    using SearchRules::shortestTail;
    for (qsizetype at = shortestFirstPart; word.size() - at >= shortestTail; ++at) {
        if (word[at - 1] != u'о')
            continue;
        const QString tail = word.mid(at);
        if (const int id = vocabulary.idOf(tail); id >= 0)
            return id;
        const int near = vocabulary.nearest(tail, TypoDistance::allowedFor(int(tail.size())));
        if (near >= 0 && SearchWordClasses::sameWordInflected(tail, vocabulary.word(near).text))
            return near;
    }
    return -1;
}

void correct(QueryWord& w, const SearchCorpus& corpus)
{
    if (w.stop || w.qualifier || w.shorthand || w.marks.number >= 0 || w.text.size() < minimumCorrected ||
        !allLetters(w.text) || isKnown(w, corpus))
        return;
    const int nearest = corpus.vocabulary().nearest(w.text, TypoDistance::allowedFor(int(w.text.size())));
    if (nearest < 0 || isNegationOf(w.text, corpus.vocabulary().word(nearest).text))
        return;
    w.correction = nearest;
    // Another form of a word the search knows ("бульбита" of "бульбит"), which the stemmer cut
    // differently: read as that word, no typo.
    w.inflection = SearchWordClasses::sameWordInflected(w.text, corpus.vocabulary().word(nearest).text);
}

// A word of letters and digits typed with Cyrillic letters that look like Latin ones: "В12" for
// "B12". The Latin reading when the classification has it.
QString latinTwin(const QString& word, const SearchVocabulary& vocabulary)
{
    static constexpr QStringView cyrillic = u"авсекмнортху";
    static constexpr QStringView latin = u"abcekmhoptxy";
    if (word.size() < 2 || !word[0].isLetter() ||
        !std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    QString out = word;
    for (QChar& c : out) {
        const qsizetype i = cyrillic.indexOf(c);
        if (i >= 0)
            c = latin[i];
        else if (!c.isDigit() && !(c >= u'a' && c <= u'z'))
            return {};
    }
    return out != word && vocabulary.idOf(out) >= 0 ? out : QString();
}

// A vertebra written as its level ("C5", "Th12", "L1", "S1"): the region's word and the number.
struct Level
{
    QStringView region;
    int number = -1;
};

Level vertebralLevel(const QString& word)
{
    static const QRegularExpression level(QStringLiteral("^(c|с|th|т|l|л|s)(\\d{1,2})$"));
    const QRegularExpressionMatch m = level.match(word);
    if (!m.hasMatch())
        return {};
    const QString letter = m.captured(1);
    const int n = m.captured(2).toInt();
    if ((letter == u"c" || letter == u"с") && n >= 1 && n <= 7)
        return {u"шейного", n};
    if ((letter == u"th" || letter == u"т") && n >= 1 && n <= 12)
        return {u"грудного", n};
    if ((letter == u"l" || letter == u"л") && n >= 1 && n <= 5)
        return {u"поясничного", n};
    if (letter == u"s" && n >= 1 && n <= 5)
        return {u"крестцового", n};
    return {};
}

// A stage of chronic kidney disease written with its letter: "С3а", "C3b", "С5".
int kidneyStage(const QString& word)
{
    static const QRegularExpression stage(QStringLiteral("^(c|с)([1-5])(а|б|a|b)?$"));
    const QRegularExpressionMatch m = stage.match(word);
    return m.hasMatch() ? m.captured(2).toInt() : -1;
}

bool speaksOfKidneys(const std::vector<QueryWord>& words)
{
    return std::any_of(words.begin(), words.end(), [](const QueryWord& w) {
        return w.typed == u"хбп" || w.typed.startsWith(u"почк") || w.typed.startsWith(u"почеч") || w.typed == u"почек";
    });
}

} // namespace

// A Latin letter that looks like a Cyrillic one, inside a word of Cyrillic letters ("Xронический",
// "Oстрый" typed with a Latin X or O): the Cyrillic letter, as a reader sees it. Words all Latin
// ("coli") and codes are left as they are. Folded text in, folded text out, letter for letter.
QString cyrillicLookAlikes(const QString& folded)
{
    static constexpr std::pair<char16_t, char16_t> alike[] = {
        {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'k', u'к'},
        {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'}, {u'y', u'у'},
    };
    QString out = folded;
    SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
        const QStringView word = QStringView(folded).mid(at, length);
        const bool cyrillic =
            std::any_of(word.begin(), word.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
        const bool latin =
            std::any_of(word.begin(), word.end(), [](QChar c) { return c.script() == QChar::Script_Latin; });
        if (!cyrillic || !latin)
            return;
        for (qsizetype i = at; i < at + length; ++i)
            for (const auto& [from, to] : alike)
                if (out[i] == QChar(from))
                    out[i] = QChar(to);
    });
    return out;
}

QueryVariant variant(const QString& cleaned, bool retyped, const SearchCorpus& corpus)
{
    QueryVariant v;
    v.text = SearchText::analysed(cleaned);
    v.folded = cyrillicLookAlikes(SearchFolding::fold(v.text));
    v.retyped = retyped;
    const SearchVocabulary& vocabulary = corpus.vocabulary();
    std::vector<bool> breaks;
    qsizetype previousEnd = 0;
    qsizetype previousAt = 0;
    SearchFolding::forEachWord(v.folded, [&](qsizetype at, qsizetype length) {
        if (v.words.size() >= std::size_t(SearchRanking::wordLimit))
            return;
        // The word before and this one read as one word.
        const auto joinPrevious = [&](const QString& typed, const QString& text) {
            QueryWord& whole = v.words.back();
            whole.typed = typed;
            whole.text = text;
            whole.stop = false;
            whole.shorthand = false;
            previousEnd = at + length;
        };
        // Two letters joined by a hyphen or a slash that stand for one word ("с-м").
        if (!v.words.empty() && previousEnd - previousAt == 1 && length == 1 && at == previousEnd + 1) {
            const QString joined = v.folded.mid(previousAt, 3);
            if (const QStringView meant = SearchWordClasses::letterPairShorthand(joined); !meant.isEmpty())
                return joinPrevious(joined, meant.toString());
        }
        // Two halves of one word joined by a hyphen ("желчно-каменная"; not "рефлюкс- гастрит"): the
        // word whole, when the search knows it in some form.
        if (!v.words.empty() &&
            SearchWordClasses::isHyphenOnly(QStringView(v.folded).mid(previousEnd, at - previousEnd))) {
            const QString joined = v.words.back().typed + v.folded.mid(at, length);
            if (allLetters(joined) &&
                (vocabulary.idOf(joined) >= 0 || vocabulary.stemIdOf(vocabulary.stemOf(joined)) >= 0))
                return joinPrevious(joined, joined);
        }
        previousAt = at;
        QueryWord w;
        w.typed = v.folded.mid(at, length);
        w.text = w.typed;
        w.shorthand = SearchWordClasses::isCutShort(v.folded, at, length) ||
                      (SearchWordClasses::isConsonantShorthand(w.typed) && !SearchWordClasses::isQualifier(w.typed) &&
                       corpus.termsWithKey(w.typed).isEmpty() &&
                       (vocabulary.idOf(w.typed) < 0 || vocabulary.word(vocabulary.idOf(w.typed)).rows == 0));
        w.stop = !w.shorthand && SearchWordClasses::isStopWord(w.typed);
        breaks.push_back(breakBetween(QStringView(v.folded).mid(previousEnd, at - previousEnd)));
        previousEnd = at + length;
        v.words.push_back(std::move(w));
    });
    // A letter at the end is no preposition: "гепатит С", "витамин А".
    if (!v.words.empty())
        v.words.back().stop = false;
    std::vector<WordMarks::Word> spans;
    for (std::size_t i = 0; i < v.words.size(); ++i)
        spans.push_back(WordMarks::wordOf(v.words[i].typed, breaks[i]));
    const std::vector<WordMarks::Marks> marks = WordMarks::mark(spans);

    const bool kidneys = speaksOfKidneys(v.words);
    for (std::size_t i = 0; i < v.words.size(); ++i) {
        QueryWord& w = v.words[i];
        w.marks = marks[i];
        bool deniedBeginning = false;
        if (w.marks.number >= 0 && w.marks.counts != Attribute::None)
            v.numbers.push_back({w.marks.counts, w.marks.number});
        if (const int stage = kidneys ? kidneyStage(w.typed) : -1; stage > 0) {
            w.marks.number = stage;
            w.marks.counts = Attribute::Stage;
            v.numbers.push_back({Attribute::Stage, stage});
        } else if (const Level level = vertebralLevel(w.typed); level.number > 0) {
            w.text = level.region.toString();
            w.marks.counts = Attribute::Vertebra;
            v.numbers.push_back({Attribute::Vertebra, level.number});
        } else if (const QString twin = latinTwin(w.typed, vocabulary); !twin.isEmpty()) {
            w.text = twin;
        } else if (const QString base = corpus.deniedBase(w.typed); !base.isEmpty()) {
            w.text = base;
            w.marks.polarity = -1;
        } else if (const QString begun = corpus.deniedBeginning(w.typed); !begun.isEmpty()) {
            // Cut short, as typed or written ("неалк жир печ"): denied all the same. What it denies
            // is seldom in the title of the entry meant ("неалкогольная ..." is K76.0, "Жировая
            // дегенерация печени"): it weighs as a qualifier, and an entry that asserts it
            // contradicts the query.
            w.text = begun;
            w.marks.polarity = -1;
            deniedBeginning = true;
        }
        // "двухсторонний" as the classification spells it.
        if (w.text.startsWith(u"двухсторон"))
            w.text.remove(3, 1);
        w.stem = vocabulary.stemOf(w.text);
        w.stemId = vocabulary.stemIdOf(w.stem);
        w.vocabularyId = vocabulary.idOf(w.text);
        // A misspelt word is corrected whole, not read by its part ("стенокардея").
        if (w.stemId < 0 && w.vocabularyId < 0 && w.marks.number < 0 && w.text.size() >= minimumCorrected &&
            allLetters(w.text) && vocabulary.nearest(w.text, TypoDistance::allowedFor(int(w.text.size()))) < 0) {
            if (const int tail = compoundTail(w.text, vocabulary); tail >= 0) {
                w.text = vocabulary.word(tail).text;
                w.byPart = true;
                w.stem = vocabulary.stemOf(w.text);
                w.stemId = vocabulary.stemIdOf(w.stem);
                w.vocabularyId = tail;
            }
        }
        w.qualifier = SearchWordClasses::isQualifier(w.text) || w.marks.number >= 0 || deniedBeginning;
    }
    return v;
}

QueryVariant corrected(const QueryVariant& asTyped, const SearchCorpus& corpus)
{
    QueryVariant v = asTyped;
    for (QueryWord& w : v.words) {
        correct(w, corpus);
        v.corrected = v.corrected || w.correction >= 0;
    }
    return v;
}

void findTerms(QueryVariant& v, const SearchCorpus& corpus, bool typing)
{
    v.terms.clear();
    findTermsIn(v, corpus, typing);
}

QueryVariant retyped(const QString& cleaned, const SearchCorpus& corpus)
{
    QueryVariant v = corrected(variant(cleaned, true, corpus), corpus);
    findTerms(v, corpus);
    return v;
}

bool isPlausibleRussian(QStringView word, const SearchCorpus& corpus)
{
    static constexpr QStringView vowels = u"аеиоэюя";
    return std::any_of(word.begin(), word.end(), [](QChar c) { return vowels.contains(c); }) ||
           corpus.vocabulary().hasWordStartingWith(word) || corpus.isRealWord(word);
}

SearchQuery analyse(const QString& boxText, const SearchCorpus& corpus, bool typing)
{
    SearchQuery q;
    q.typing = typing;
    // The statement searches the whole text; the analysis reads its beginning.
    q.cleaned = SearchText::clean(boxText);
    q.typed = SearchText::analysed(trimBlanks(boxText));
    const QString cleaned = SearchText::analysed(q.cleaned);
    q.folded = SearchFolding::fold(cleaned);
    q.codes = CodeQuery::candidates(cleaned);
    if (typing && q.codes.isEmpty())
        q.codes = CodeQuery::beginnings(cleaned);
    for (const QString& code : q.codes)
        q.foldedCodes << SearchFolding::fold(code);
    if (!q.codes.isEmpty())
        return q;
    QueryVariant asTyped = variant(cleaned, false, corpus);
    if (typing && !asTyped.words.empty()) {
        // The word at the end, unless a blank follows it, is still being typed; a text too short
        // for the search is read from the terms index alone.
        asTyped.words.back().completing = !boxText.isEmpty() && !boxText.back().isSpace();
        asTyped.indexOnly = !SearchText::isSpecificEnough(cleaned);
    }
    QueryVariant withCorrections = corrected(asTyped, corpus);
    findTerms(asTyped, corpus, typing);
    q.variants.push_back(std::move(asTyped));
    if (withCorrections.corrected) {
        findTerms(withCorrections, corpus, typing);
        q.variants.push_back(std::move(withCorrections));
    }
    // Latin letters only, and no word of them one the classification has ("coli"): the text may
    // have been typed with the Russian layout meant. The keys of ' and " are letters there, so the
    // text is retyped before it is cleaned.
    if (KeyboardLayout::hasLatinLetter(q.typed) && !KeyboardLayout::hasCyrillicLetter(q.typed)) {
        bool anyKnown = false;
        SearchFolding::forEachWord(q.folded, [&](qsizetype at, qsizetype length) {
            const QStringView word = QStringView(q.folded).mid(at, length);
            anyKnown =
                anyKnown || (allLetters(word) && word.size() >= 3 && corpus.vocabulary().hasWordStartingWith(word));
        });
        if (!anyKnown)
            q.variants.push_back(retyped(SearchText::clean(KeyboardLayout::latinToRussian(q.typed)), corpus));
    }
    return q;
}

} // namespace QueryAnalyzer
