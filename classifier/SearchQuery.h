#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A search text analysed once into everything the search's stages use.

struct QueryWord
{
    QString text;       // folded
    QString stem;       // the Snowball stem
    int stemId = -1;    // in the vocabulary; -1 when no known word has the stem
    int vocabularyId = -1; // -1 when the classification and the terms index lack the word
    bool shorthand = false; // cut short with a dot or a slash ("хр.", "ш/м"): matches word starts
    bool stop = false;      // a preposition or conjunction: needed by no entry
    bool qualifier = false; // stage, degree, side, course: weighs little
    int correction = -1;    // the vocabulary word a misspelt word was corrected to; -1 for none
};

// A term of the terms index found among the query's words.
struct TermHit
{
    int firstWord = 0; // indices into the variant's words, inclusive
    int lastWord = 0;
    int term = 0;      // index into TermsIndex::entries()
};

// One reading of the query: as typed, or retyped in the other keyboard layout.
struct QueryVariant
{
    QString text;   // cleaned, as read (not folded)
    QString folded;
    std::vector<QueryWord> words;
    std::vector<TermHit> terms;
    bool retyped = false; // the text as if typed in the other keyboard layout
};

struct SearchQuery
{
    QString cleaned; // the search box's text cleaned as for the statement
    QString folded;
    QStringList codes; // the codes the whole text may mean; empty when it reads as no code
    std::vector<QueryVariant> variants; // as typed first
};
