#pragma once

#include "SearchRanking.h"

#include <QString>
#include <QStringList>

#include <vector>

// How an entry was found. Every entry the search statement returns is Literal; the others carry
// the means that found them, the weakest one when several did.
enum class SearchStage {
    Literal,    // the search statement's own result
    Yo,         // the fragment, "ё" and "е" read as one letter
    Code,       // the query read as a code: the entry with that code, then the entries under it
    Words,      // the query's words, in any order and any grammatical form
    Layout,     // the query retyped in the other keyboard layout
    TermsIndex, // a term of the terms index ("аднексит") naming the entry
    Typo,       // a misspelt word corrected
};

struct HighlightRange
{
    int start = 0; // in the entry's text as the tree shows it (blanks at the ends left out)
    int length = 0;
    bool operator==(const HighlightRange&) const = default;
};

// Why an entry stands where it does in the list.
enum class SearchPlacement {
    Relevance,  // its relevance
    FinalCode,  // the final code a coder records for a category listed, right above that category
    AboveBlock, // the first entry that can be recorded, above a block that cannot
    Etiology,   // the etiology (†) a manifestation's (*) name points to, above the manifestation
};

struct SearchHit
{
    int row = -1; // index into ClassifierRows
    SearchStage stage = SearchStage::Literal;
    std::vector<HighlightRange> highlights; // sorted, not overlapping
    QStringList matchedWords;               // the query's words the entry matched, as typed (folded)
    QString term;                           // the index's term that names the entry, when one does
    double relevance = 0;
    SearchRanking::Features features; // what the relevance was made of (SearchRanking::explain)
    SearchPlacement placement = SearchPlacement::Relevance;
};

// How the listed entries were found beyond the literal fragment; the layer that shows an outcome
// words them.
struct SearchFinding
{
    enum class Kind {
        IgnoringYo,      // "ё" and "е" read as one letter
        ByCode,          // values: the codes read
        WordsInAnyOrder, // the query's words in any order and form
        PartOfWords,     // only some of the query's words
        LayoutRetyped,   // values: the query retyped in the other layout
        IndexTerm,       // values: the index's term
        Corrected,       // values: the correction, "пневмания → пневмония"
        NotFound,        // values: the query's words that nothing matched
        WithdrawnOnly,   // only entries withdrawn from the classification matched
    };
    Kind kind = Kind::WordsInAnyOrder;
    QStringList values;
    bool operator==(const SearchFinding&) const = default;
};

// Why the first line cannot be trusted as the code meant.
enum class SearchDoubt {
    None,                     // it can
    NothingFound,             // there is no first line
    LiteralOnly,              // only the search statement's fragment found it
    WordsNotUnderstood,       // values: the words nothing matched
    PartOfWords,              // it holds only some of the query's words
    Corrected,                // a typo or the layout was corrected
    ReadByPart,               // values: the word as typed, the known word it was read by
    CategoryWithSubdivisions, // only a category that has subdivisions
    NotIndexTermOrTitle,      // the words are in its title, but the text is not a term or the title
    CodedOtherwise,           // values: the other codes the index gives the term
    CloseReadings,            // values: the code of another reading about as likely
};

struct SearchOutcome
{
    std::vector<SearchHit> hits; // best first
    std::vector<SearchFinding> findings;
    // The misspelt words the list was found with, corrected: "пневмания → пневмония".
    QStringList corrections;
    // Only entries withdrawn from the classification matched, so they are listed after all.
    bool withdrawnOnly = false;
    // Why the first line may not be the code meant; None when it can be trusted.
    SearchDoubt doubt = SearchDoubt::NothingFound;
    QStringList doubtValues;
    bool sure() const { return doubt == SearchDoubt::None; }
};

// The stage's name in machine-readable output ("literal", "yo", "code", ...).
QString stageName(SearchStage stage);
// The same for a placement ("relevance", "finalCode", "aboveBlock", "etiology") and a doubt
// ("none", "wordsNotUnderstood", ...).
QString placementName(SearchPlacement placement);
QString doubtName(SearchDoubt doubt);
