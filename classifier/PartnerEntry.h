#pragma once

#include "ClassifierIndex.h"
#include "DualCoding.h"

#include <vector>

// Which entry a partner code of a name leads to in the classification.
namespace PartnerEntry {

// The row a partner means: of the entries it may mean (DualCoding::partnerRows), the one a list
// of entries (best first, as the search listed them for the user's query) names first, itself or
// its category; without such a clue the first of them (E10.3 for "E10-E14+ … .3"). -1 when the
// classification has none of them.
int choose(const ClassifierIndex& index, const DualCoding::Partner& partner, const std::vector<qint64>& listed = {});

// The rows of the partners the entry's text points to, each chosen as above, in the order written
// (-1 for one the classification lacks).
std::vector<int> of(const ClassifierIndex& index, int row, const std::vector<qint64>& listed = {});

} // namespace PartnerEntry
