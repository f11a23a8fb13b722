#pragma once

#include "SearchQuery.h"

class SearchCorpus;

// Reads a search box's text into a SearchQuery: cleaned and folded, its words with their stems,
// kinds and corrections, the codes it may mean, the terms of the index it holds, and its reading
// in the other keyboard layout.
namespace QueryAnalyzer {

SearchQuery analyse(const QString& boxText, const SearchCorpus& corpus);

// One reading of a cleaned text (also used for a layout read only when the first finds nothing).
QueryVariant variant(const QString& cleaned, bool retyped, const SearchCorpus& corpus);

} // namespace QueryAnalyzer
