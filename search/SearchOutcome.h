#pragma once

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

struct SearchHit
{
    int row = -1; // index into ClassifierRows
    SearchStage stage = SearchStage::Literal;
    std::vector<HighlightRange> highlights; // sorted, not overlapping
    QStringList matchedWords;               // the query's words the entry matched, as typed (folded)
    QString note;                           // how the entry was found when it says more: "по указателю: аднексит"
    QString term;                           // the index's term that names the entry, when one does
    double relevance = 0;
};

struct SearchOutcome
{
    std::vector<SearchHit> hits; // best first
    // How entries were found beyond the literal fragment, for a status line ("найдено по коду
    // S42.3", "исправлено: пневмания → пневмония", "не найдено: ст").
    QStringList notes;
    // The misspelt words the list was found with, corrected: "пневмания → пневмония".
    QStringList corrections;
    // "Найдено: 12", then the notes after "; "; "Ничего не найдено" when there are no hits.
    QString description;
    // Only entries withdrawn from the classification matched, so they are listed after all.
    bool withdrawnOnly = false;
    // Whether the first line can be trusted as the code meant; when not, unsure says why in words
    // a clerk understands ("не все слова поняты: …", "найдено по части слов", "исправлена опечатка",
    // "найдена только рубрика с подрубриками", "близкие варианты: …").
    bool sure = false;
    QString unsure;
};

// The stage's name in machine-readable output ("literal", "yo", "code", ...).
QString stageName(SearchStage stage);
