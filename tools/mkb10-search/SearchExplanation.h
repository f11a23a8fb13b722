#pragma once

#include "SearchEngine.h"

#include <QJsonObject>
#include <QStringList>

// Why each entry stands where it does, for mkb10-search --explain and --verbose: the features and
// weights that made its relevance (SearchRanking::explain), and what placed it.
namespace SearchExplanation {

// {"relevance", "placement", "features": [{"feature", "value", "score"}]}: the scores add up to
// the relevance.
QJsonObject json(const SearchHit& hit);

// The same as text, one line an entry after its code:
// "A00.9: 17.85 = matchedWeight 1 +10, nameEqualsQuery 2 +8, depth 3 -0.15; relevance",
// then "first line: sure" or "first line: unsure (codedOtherwise: K80)". limit < 0: all.
QStringList lines(const SearchOutcome& outcome, const SearchEngine& engine, int limit);

} // namespace SearchExplanation
