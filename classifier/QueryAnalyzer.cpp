#include "QueryAnalyzer.h"

#include "CodeQuery.h"
#include "KeyboardLayout.h"
#include "SearchCorpus.h"
#include "SearchFolding.h"
#include "SearchText.h"
#include "SearchWordClasses.h"
#include "TextHelpers.h"

#include <algorithm>

namespace QueryAnalyzer {

namespace {

// Words read from a text; the rest of a longer one is left to the statement's fragment.
constexpr int wordsRead = 32;
// Shortest misspelt word corrected, and the length from which two edits are allowed.
constexpr int minimumCorrected = 4;
constexpr int twoEditsFrom = 8;

bool allLetters(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

// A word the search knows as it is, in another form, or as the beginning of a longer word.
bool isKnown(const QueryWord& w, const SearchVocabulary& vocabulary)
{
    return w.vocabularyId >= 0 || w.stemId >= 0 || vocabulary.hasWordStartingWith(w.text);
}

void correct(QueryWord& w, const SearchVocabulary& vocabulary)
{
    if (w.stop || w.qualifier || w.shorthand || w.text.size() < minimumCorrected || !allLetters(w.text) ||
        isKnown(w, vocabulary))
        return;
    w.correction = vocabulary.nearest(w.text, w.text.size() >= twoEditsFrom ? 2 : 1);
}

// The key a query word adds to a term's key: that of its correction when it was misspelt.
QString keyOf(const QueryWord& w, const SearchVocabulary& vocabulary)
{
    if (w.correction >= 0) {
        const SearchVocabulary::Word& c = vocabulary.word(w.correction);
        return SearchCorpus::termKey(c.text, c.stem >= 0 ? vocabulary.stem(c.stem) : QString());
    }
    return SearchCorpus::termKey(w.text, w.stem);
}

// The word as the search reads it: its correction when it was misspelt.
QString textOf(const QueryWord& w, const SearchVocabulary& vocabulary)
{
    return w.correction >= 0 ? vocabulary.word(w.correction).text : w.text;
}

bool sameWordsInflected(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!SearchWordClasses::sameWordInflected(a[i], b[i]))
            return false;
    return true;
}

// The longest terms first, each word in at most one term.
void findTerms(QueryVariant& v, const SearchCorpus& corpus)
{
    std::vector<int> content; // indices of the words that are not stop words
    std::vector<QString> keys;
    for (int i = 0; i < int(v.words.size()); ++i) {
        if (v.words[std::size_t(i)].stop)
            continue;
        content.push_back(i);
        keys.push_back(keyOf(v.words[std::size_t(i)], corpus.vocabulary()));
    }
    std::vector<bool> taken(content.size(), false);
    for (int length = std::min(corpus.longestTerm(), int(content.size())); length >= 1; --length) {
        for (int first = 0; first + length <= int(content.size()); ++first) {
            if (std::any_of(taken.begin() + first, taken.begin() + first + length, [](bool t) { return t; }))
                continue;
            QStringList key;
            for (int i = first; i < first + length; ++i)
                key << keys[std::size_t(i)];
            QList<int> terms = corpus.termsWithKey(key.join(u' '));
            if (terms.isEmpty())
                continue;
            // Words alike in stem only ("пневмония", "пневмонит") give way to the term written
            // just as typed.
            QStringList typed;
            for (int i = first; i < first + length; ++i)
                typed << textOf(v.words[std::size_t(content[std::size_t(i)])], corpus.vocabulary());
            QList<int> exact;
            QList<int> inflected;
            for (int t : terms) {
                if (corpus.termWords(t) == typed)
                    exact << t;
                else if (sameWordsInflected(corpus.termWords(t), typed))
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

} // namespace

QueryVariant variant(const QString& cleaned, bool retyped, const SearchCorpus& corpus)
{
    QueryVariant v;
    v.text = cleaned;
    v.folded = SearchFolding::fold(cleaned);
    v.retyped = retyped;
    const SearchVocabulary& vocabulary = corpus.vocabulary();
    SearchFolding::forEachWord(v.folded, [&](qsizetype at, qsizetype length) {
        if (v.words.size() >= std::size_t(wordsRead))
            return;
        QueryWord w;
        w.text = v.folded.mid(at, length);
        w.stem = vocabulary.stemOf(w.text);
        w.stemId = vocabulary.stemIdOf(w.stem);
        w.vocabularyId = vocabulary.idOf(w.text);
        w.shorthand = SearchWordClasses::isCutShort(v.folded, at, length);
        w.stop = !w.shorthand && SearchWordClasses::isStopWord(w.text);
        w.qualifier = SearchWordClasses::isQualifier(w.text);
        v.words.push_back(std::move(w));
    });
    // A letter at the end is no preposition: "гепатит С", "витамин А".
    if (!v.words.empty())
        v.words.back().stop = false;
    for (QueryWord& w : v.words)
        correct(w, vocabulary);
    findTerms(v, corpus);
    return v;
}

SearchQuery analyse(const QString& boxText, const SearchCorpus& corpus)
{
    SearchQuery q;
    q.cleaned = SearchText::clean(boxText);
    q.folded = SearchFolding::fold(q.cleaned);
    q.codes = CodeQuery::candidates(q.cleaned);
    if (!q.codes.isEmpty())
        return q;
    q.variants.push_back(variant(q.cleaned, false, corpus));
    // Latin letters only: the text may have been typed with the Russian layout meant. The keys of
    // ' and " are letters there, so the text is retyped before it is cleaned.
    const QString typed = trimBlanks(boxText);
    if (KeyboardLayout::hasLatinLetter(typed) && !KeyboardLayout::hasCyrillicLetter(typed))
        q.variants.push_back(variant(SearchText::clean(KeyboardLayout::latinToRussian(typed)), true, corpus));
    return q;
}

} // namespace QueryAnalyzer
