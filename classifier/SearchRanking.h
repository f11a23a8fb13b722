#pragma once

// How the search orders what it finds: what each entry's match is made of, and the one function
// that turns that into a place in the list. Every weight lives here.
namespace SearchRanking {

// How one query word matched an entry, from the weakest to the strongest.
enum class WordMatch : unsigned char {
    None,
    InsideWord,   // the word occurs inside a longer word ("цистит" in "холецистит")
    CorrectedTypo, // a misspelt word, corrected to a word of the classification
    TermsIndex,   // the terms index names the entry (or an entry above it) for the word
    DerivedForm,  // a word sharing a long beginning ("алкогольная" and "алкоголя")
    Stem,         // the same Snowball stem ("переломы" and "перелом")
    WordStart,    // the word begins a word of the entry ("плеч" of "плечевой"), or a shorthand
    WholeWord,    // the same word
};

// The share of a query word's weight that a match of this kind earns.
double matchShare(WordMatch match);

// What the search knows of one listed entry.
struct Features
{
    // The query read as a code: 2 the entry has that code, 1 it lies under it or its code begins
    // with it, 0 neither.
    int code = 0;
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
    // The matched words stand in the entry in the order the query gives them: 0..1.
    double inOrder = 0;
    // Words of the entry's name that no query word matched.
    int extraWords = 0;
    // Levels above the entry: 0 for a class.
    int depth = 0;
};

// Higher is listed first; equal values keep classification order.
double relevance(const Features& f);

} // namespace SearchRanking
