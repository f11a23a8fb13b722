#pragma once

#include "WordMarks.h"

#include <QString>
#include <QStringList>

#include <vector>

// A search text analysed once into everything the search's stages use.

struct QueryWord
{
    QString text;  // folded, as the search reads it: a "не"-word's known base ("инсулинозависимый"),
                   // a vertebra's region for its level ("шейного" for "C5")
    QString typed; // folded, as typed
    QString stem;  // the Snowball stem of text
    int stemId = -1;         // in the vocabulary; -1 when no known word has the stem
    int vocabularyId = -1;   // -1 when the classification and the terms index lack the word
    bool shorthand = false;  // cut short with a dot or a slash ("хр.", "ш/м"): matches word starts
    bool completing = false; // the word still being typed: it also matches the words it begins, however short
    bool stop = false;       // a preposition or conjunction: needed by no entry
    bool qualifier = false;  // stage, degree, side, course: weighs little
    int correction = -1;     // the vocabulary word a misspelt word was corrected to; -1 for none
    bool inflection = false; // the correction is only another form of the word: no typo
    bool byPart = false;     // a compound not known, read as the known word it ends with: text is that word
    WordMarks::Marks marks;  // its number and what it counts, whether it is asserted or denied
};

// A term of the terms index found among the query's words.
struct TermHit
{
    int firstWord = 0; // indices into the variant's words, inclusive
    int lastWord = 0;
    int term = 0;    // index into TermsIndex::entries()
    int untyped = 0; // words of the term after those typed, when the words typed only begin it
};

// A number the query gives for something a title may number too.
struct GivenNumber
{
    WordMarks::Attribute attribute = WordMarks::Attribute::None;
    int number = 0;
};

// One reading of the query: as typed, or retyped in the other keyboard layout.
struct QueryVariant
{
    QString text; // cleaned, as read (not folded)
    QString folded;
    std::vector<QueryWord> words;
    std::vector<TermHit> terms;
    std::vector<GivenNumber> numbers;
    bool retyped = false;   // the text as if typed in the other keyboard layout
    bool corrected = false; // some word's correction is read
    bool indexOnly = false; // too short to match titles: only the terms index answers it
};

struct SearchQuery
{
    QString
        typed; // the search box's text, blanks at the ends left out (its first SearchText::analysedLength characters)
    QString cleaned;                    // cleaned as for the statement, whole
    QString folded;                     // cleaned and folded, as far as it is analysed
    QStringList codes;                  // the codes the whole text may mean, as shown; empty when it reads as no code
    QStringList foldedCodes;            // the same, folded as the classification's codes are
    std::vector<QueryVariant> variants; // as typed first
    // Read as it is being typed: its last word may be unfinished, a code may be half typed, and a
    // text too short for the search is answered from the terms index and the codes.
    bool typing = false;
};
