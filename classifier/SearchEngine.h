#pragma once

#include "AbbreviationDictionary.h"
#include "ClassifierRows.h"
#include "ResultSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class RussianStemmer;

// How an entry was found, in the order the stages run; each stage adds only entries the earlier
// ones did not find.
enum class SearchStage {
    Literal,      // the search statement's own result
    Yo,           // the fragment, "ё" and "е" read as one letter
    Code,         // the query read as a code: the entry with that code, then its children
    Words,        // every query word starts a word of the entry or shares its stem, any order
    Layout,       // the query retyped in the other keyboard layout
    Abbreviation, // a query word replaced by what it stands for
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
};

struct SearchOutcome
{
    std::vector<SearchHit> hits;
    // How entries beyond the literal fragment were found, for a status line ("найдено по коду S42.3").
    QStringList notes;
    // "Найдено: 12", then the notes after "; "; "Ничего не найдено" when there are no hits.
    QString description;
    // Only entries withdrawn from the classification matched, so they are listed after all.
    bool withdrawnOnly = false;
};

// The search in memory over the loaded classification, adding to the search statement's own
// result (the literal fragment) the entries that the further stages find. The list: the literal
// entries in classification order; then the others, the exact code first, then entries where
// every query word starts a word, then by stage; within each, the entries nearer the top of the
// tree first, then classification order. Entries withdrawn from the classification are left out
// of the further stages unless nothing else is found.
//
// Construction prepares every row once (folded text, words, stems); a search then only scans
// those arrays. search() is not safe to call from two threads at once.
class SearchEngine
{
public:
    // rows must outlive the engine and stay unchanged.
    explicit SearchEngine(const ClassifierRows& rows, AbbreviationDictionary abbreviations = {});
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;
    ~SearchEngine();

    // boxText: the search box's text as typed (the engine cleans it the way the statement's
    // fragment was cleaned); literalIds: VALUES_UID of the statement's rows, in its order. Ids no
    // row has are ignored.
    SearchOutcome search(const QString& boxText, const std::vector<qint64>& literalIds) const;

    // The ids of the search statement's result (ClassifierSearch::run), in its order.
    static std::vector<qint64> idsOf(const ResultSet& statementResult);

    const ClassifierRows& rows() const { return *m_rows; }
    // Where the shown text starts in the stored one: the blanks left out before it.
    int shownStart(int row) const { return m_trimStart[std::size_t(row)]; }
    // The row of the first entry with this id, -1 when there is none.
    int rowOfId(qint64 id) const { return m_rowOfId.value(id, -1); }
    // The entry's text as the tree shows it: blanks and control characters at the ends left out.
    QString shownText(int row) const;
    // Levels above the entry in the tree: 0 for the classes.
    int depth(int row) const { return m_depth[std::size_t(row)]; }
    // Bytes held by the prepared arrays and tables (not counting the rows themselves).
    std::size_t memoryUsage() const;

private:
    struct Word
    {
        int start;  // in m_folded
        int length;
        int stem;   // index of the stem, -1 when it is too short to compare
    };
    struct QueryWord;
    class Collector;

    QStringView foldedRow(int row) const;
    int parentRow(int row) const;
    std::vector<QueryWord> queryWords(const QString& folded) const;
    int matchWord(const Word& word, const QueryWord& query) const;
    std::vector<HighlightRange> wordHighlights(int row, const std::vector<QueryWord>& words) const;
    bool allWordStarts(int row, const std::vector<QueryWord>& words) const;

    void substringStage(const QString& folded, SearchStage stage, bool rank, Collector& found) const;
    void codeStage(const QStringList& codes, SearchStage stage, Collector& found) const;
    void wordStage(const std::vector<QueryWord>& words, SearchStage stage, Collector& found) const;
    void abbreviationStage(const QString& folded, Collector& found) const;

    const ClassifierRows* m_rows;
    AbbreviationDictionary m_abbreviations;
    std::unique_ptr<RussianStemmer> m_stemmer;

    QString m_folded;              // every row's shown text folded, each followed by a separator
    std::vector<int> m_rowStart;   // row -> start in m_folded; one more at the end
    std::vector<int> m_trimStart;  // row -> blanks left out at the start of the stored text
    std::vector<Word> m_words;
    std::vector<int> m_firstWord;  // row -> first index in m_words; one more at the end
    std::vector<quint8> m_codeLength; // row -> length of the code that opens its text, 0 for none
    std::vector<quint8> m_depth;
    QHash<QString, int> m_stemIds;
    QHash<QString, int> m_rowOfCode; // folded code -> first row with it
    QHash<qint64, int> m_rowOfId;
};
