#pragma once

#include "SearchOutcome.h"
#include "SearchQuery.h"
#include "SearchRanking.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <vector>

class SearchCorpus;

// Matches one reading of the query, word by word, against every entry: how each query word
// matched (whole word, word start, stem, derived form, terms index, corrected typo, inside a word),
// how much of the query's weight that makes, and what else the entry's name says.
class WordMatcher
{
public:
    static constexpr int maximumWords = SearchRanking::wordLimit;

    struct RowMatch
    {
        int row = -1;
        std::array<SearchRanking::WordMatch, maximumWords> matches{};
        std::array<short, maximumWords> position{}; // the entry's word that matched
        double matchedWeight = 0;
        bool complete = false;   // every query word that matters matched, not only inside a word
        int nameEqualsQuery = 0; // as SearchRanking::Features
        int extraWords = 0;
        double inOrder = 1;
        int indexLevel = 0; // 0: no index term names the entry; else 1 + levels below the named one
        int indexCodeRank = 0;
        int indexUntyped = 0;         // words of the term not yet typed (a text being typed begins it)
        int term = -1;                // the index term, when indexLevel > 0
        bool indexNamed = false;      // the term names the entry or one above it, not only a sibling or a child
        bool indexNeeded = false;     // the term covers a word the entry's own text matches less than by stem
        bool indexWholeQuery = false; // the term that names the entry covers every word of the query
        bool corrected = false;       // a corrected word took part
        bool contradiction = false;   // as SearchRanking::Features
    };

    WordMatcher(const SearchCorpus& corpus, const QueryVariant& variant);

    // Every entry that matched at least one query word, or that an index term names.
    std::vector<RowMatch> matchAll() const;
    // One entry; false when it matches no query word and no index term names it.
    bool matchRow(int row, RowMatch& out) const;

    bool isEmpty() const { return m_slots.empty(); }
    // The query words that no entry matches in any way.
    QStringList unmatchedWords() const;
    std::vector<HighlightRange> highlights(const RowMatch& match) const;
    QStringList matchedWords(const RowMatch& match) const;
    // The corrections made: "пневмания → пневмония".
    QStringList corrections() const;
    const QueryVariant& variant() const { return m_variant; }

private:
    struct Slot
    {
        int word; // index into the variant's words
        double weight;
        bool heavy; // not a qualifier (unless the query has nothing else)
        std::vector<SearchRanking::WordMatch> byVocabulary;
        int entries = 0;      // entries holding a word that matches it at least as a derived form
        qint8 polarity = 0;   // the query word asserted or denied
        bool numeral = false; // the query word is a number
    };
    struct IndexMark
    {
        int level;
        int codeRank;
        int untyped;
        int term;
        quint32 covered; // bit per slot the term covers
        bool named;      // the term names this entry or one above it (not a sibling, nor the parent)
    };
    void fillMatches(std::vector<SearchRanking::WordMatch>& byVocabulary, const QueryWord& q) const;
    void markIndexedRows();
    bool contradictsNumbers(int row) const;
    // The entry numbers something the query numbers, and agrees.
    bool saysQueryNumbers(int row) const;

    const SearchCorpus& m_corpus;
    const QueryVariant& m_variant;
    std::vector<Slot> m_slots;
    double m_totalWeight = 0;
    qsizetype m_longestStem = 0;     // of the vocabulary's stems
    QHash<int, IndexMark> m_indexed; // by row
};
