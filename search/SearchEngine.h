#pragma once

#include "ClassifierIndex.h"
#include "SearchOutcome.h"
#include "SearchQuery.h"
#include "TermsIndex.h"

#include <memory>
#include <vector>

class Lexicon;
class SearchCorpus;

// The search in memory over the loaded classification. It takes the search statement's own
// result (every entry whose text holds the fragment) and adds what a coder most likely meant:
// the fragment with "ё" read as "е", a code as typed, the words in any order and form, shorthand,
// the terms index, corrected typos, the other keyboard layout; and when no entry matches every
// word, the entries that match most. Everything found is ordered by one ranking
// (SearchRanking). Entries withdrawn from the classification are left out of what the engine adds
// unless nothing else is found.
//
// Construction prepares every row and the index once (SearchCorpus); a search then works over
// those arrays. Its functions may be called from several threads at once.
class SearchEngine
{
public:
    // lexicon: real words of the language, never taken for typos; may be null.
    explicit SearchEngine(std::shared_ptr<const ClassifierIndex> index, TermsIndex terms = {},
                          std::shared_ptr<const Lexicon> lexicon = {});
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;
    ~SearchEngine();

    // The search box's text analysed once: cleaned as the statement's fragment is, its words and
    // what they say, the codes it may mean.
    SearchQuery analyse(const QString& boxText) const;
    // query: analyse()'s reading of the box; literalIds: VALUES_UID of the statement's rows, in its
    // order. Ids no row has are ignored.
    SearchOutcome search(const SearchQuery& query, const std::vector<qint64>& literalIds) const;

    // The search box's text read as it is being typed: every word may begin a word, the last one
    // however short; a code may be half typed ("J4"); a text shorter than the search's minimum is
    // read from the terms index alone.
    SearchQuery analyseTyping(const QString& boxText) const;
    // What to offer for a text being typed (analyseTyping's reading): the search's list, ranked the
    // same way, found in memory without the search statement; its first limit entries.
    SearchOutcome suggest(const SearchQuery& query, std::size_t limit) const;

    const ClassifierIndex& index() const;
    const ClassifierRows& rows() const;
    const TermsIndex& terms() const;
    // Where the shown text starts in the stored one: the blanks left out before it.
    int shownStart(int row) const;
    // The row of the first entry with this id, -1 when there is none.
    int rowOfId(qint64 id) const;
    // The entry's text as the tree shows it: blanks and control characters at the ends left out.
    QString shownText(int row) const;
    // Levels above the entry in the tree: 0 for the classes.
    int depth(int row) const;
    // Whether entries lie under it: then it is no final code.
    bool hasChildren(int row) const;

private:
    class Run;
    std::unique_ptr<SearchCorpus> m_corpus;
};
