#pragma once

#include "SearchQuery.h"

class SearchCorpus;

// Reads a search box's text into a SearchQuery: cleaned and folded, its words with their stems,
// kinds, numbers and polarity, the codes it may mean, the terms of the index it holds, its reading
// with misspelt words corrected, and its reading in the other keyboard layout.
namespace QueryAnalyzer {

// variants: as typed; then with its misspelt words corrected when there are any (the engine keeps
// that reading only when it matches better); then the Latin text retyped in the Russian layout.
// typing: read as it is being typed (SearchQuery::typing).
SearchQuery analyse(const QString& boxText, const SearchCorpus& corpus, bool typing = false);

// One reading of a cleaned text, without corrections or terms (also used for the Russian text
// retyped in the Latin layout, tried only when the first finds nothing).
QueryVariant variant(const QString& cleaned, bool retyped, const SearchCorpus& corpus);
// The reading with its misspelt words corrected; corrected is set when any was.
QueryVariant corrected(const QueryVariant& asTyped, const SearchCorpus& corpus);
// Finds the index's terms among the reading's words; typing: also the terms its last words begin.
void findTerms(QueryVariant& v, const SearchCorpus& corpus, bool typing = false);
// A cleaned text read as typed in the other keyboard layout: corrected, its terms found.
QueryVariant retyped(const QString& cleaned, const SearchCorpus& corpus);

// Whether a Cyrillic word may be Russian as typed: it has a vowel other than the ones Latin
// vowels' keys give, the classification has a word it begins, or it is a real word.
bool isPlausibleRussian(QStringView word, const SearchCorpus& corpus);

} // namespace QueryAnalyzer
