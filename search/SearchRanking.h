#pragma once

#include <QStringView>

#include <cstddef>
#include <vector>

// How the search orders what it finds: what each entry's match is made of, and the one function
// that turns that into a place in the list. Every weight lives here.
namespace SearchRanking {

// Words of a query read and matched; the rest of a longer text is left to the statement's fragment.
inline constexpr int wordLimit = 32;
// How far below the entry a term of the index names its mark reaches, and the level the category
// above that entry is given (a less likely choice than one a level down).
inline constexpr int indexLevelsDown = 3;
inline constexpr int indexCategoryAboveLevel = 4;
// The level given to the named entry's siblings: a choice the query's other words may make.
inline constexpr int indexSiblingLevel = 3;
// Levels a category's final code is looked for under it ("S42.0" -> "S42.00").
inline constexpr int finalCodeLevels = 3;

// A query word's weight: the rarer in the classification, the more it says (BM25's inverse
// document frequency); a qualifier ("2 ст", "справа") weighs a small share of that.
double wordWeight(int entriesHolding, int entries, bool qualifier);

// The query read as a code: the entry has that code, or lies under it or its code begins with it.
enum class CodeMatch : unsigned char { None, Under, Exact };

// How one query word matched an entry, from the weakest to the strongest.
enum class WordMatch : unsigned char {
    None,
    InsideWord,    // the word occurs inside a longer word ("цистит" in "холецистит")
    CorrectedTypo, // a misspelt word, corrected to a word of the classification
    TermsIndex,    // the terms index names the entry (or an entry above it) for the word
    DerivedForm,   // a word sharing a long beginning ("алкогольная" and "алкоголя")
    Stem,          // the same Snowball stem ("переломы" and "перелом")
    WordStart,     // the word begins a word of the entry ("плеч" of "плечевой"), or a shorthand
    WholeWord,     // the same word
};

// The share of a query word's weight that a match of this kind earns.
double matchShare(WordMatch match);

// What the search knows of one listed entry.
struct Features
{
    CodeMatch code = CodeMatch::None;
    // Of several readings of the code typed ("С34.1": C34.1 by its look, S34.1 by its sound), the
    // place of the one the entry has: 0 for the likeliest.
    int codeReading = 0;
    // The entry's name is what the query says: 2 word for word (in any form and order), 1 but
    // for words such as "неуточненный"; 0 otherwise.
    int nameEqualsQuery = 0;
    // The query's words' weight that the entry matched (each word weighted by how rare it is in
    // the classification, and by how it matched), as a share of the query's whole weight: 0..1.
    double matchedWeight = 0;
    // Every word of the query that matters matched in some way (stage, side and the like aside).
    bool complete = false;
    // The terms index names this entry: 0 none; otherwise 1 + the levels between the entry and
    // the one the index names.
    int indexLevel = 0;
    // The place among the index term's codes: 0 for the first, the one a coder would choose.
    int indexCodeRank = 0;
    // Words of the index's term not yet typed, when the text being typed only begins it.
    int indexUntyped = 0;
    // The index's term is the whole query (every word of it, in any form), and it names this entry.
    bool indexWholeQuery = false;
    // The matched words stand in the entry in the order the query gives them: 0..1.
    double inOrder = 0;
    // Words of the entry's name that no query word matched.
    int extraWords = 0;
    // Levels above the entry: 0 for a class.
    int depth = 0;
    // The entry says the opposite of the query: another number for the same thing ("стадия 3" for
    // "4 стадии"), or denies what the query asserts ("без кровотечения" for "с кровотечением").
    bool contradiction = false;
    // The entry is a newborn's or a fetus's (chapter XVI) and the query does not speak of one: a
    // coder means the adult, common reading of the same words first.
    bool unaskedPerinatal = false;
    // The entry is a malignant neoplasm and the query speaks of no tumour: its site words
    // ("верхнечелюстной пазухи", "верхней трети") belong to another diagnosis of that site.
    bool unaskedMalignant = false;
    // A text being typed is one word begun, which may still become several diagnoses, and this
    // entry is of a category coded most often (CommonDiagnoses): what coders mean most comes first.
    bool commonWhileTyping = false;
};

// Higher is listed first; equal values keep classification order.
double relevance(const Features& f);

// One feature's part in a relevance: the feature's name ("matchedWeight"), its value, and what it
// adds (less than zero: takes away).
struct Contribution
{
    const char* feature = "";
    double value = 0;
    double score = 0;
};
// The parts of relevance(f) that are not zero, in the order they are added: they sum to it.
std::vector<Contribution> explain(const Features& f);

// Matched weights this close count as equal (sums of the same weights in another order).
inline constexpr double sameWeight = 1e-9;

// The query's words not all found in one entry: entries matching part of them are listed when they
// match at least this share of the best part's weight, and at most this many.
inline constexpr double partialShareOfBest = 0.5;
inline constexpr std::size_t partialLimit = 100;

// Another category's entry within this relevance of the first line's makes it unsure.
inline constexpr double closeReadings = 1.0;

// When no subdivision of a category matches all the category matched, the one a coder records for
// the words as they stand, by the subdivision's code and folded text: higher first; 0 for none of
// these. The classification's unspecified one (".9", best with "неуточненный"), for an injury not
// said to be open the closed one, then any other that says "неуточненный".
int defaultSubdivisionRank(QStringView code, QStringView foldedText, bool openSaid);

} // namespace SearchRanking
