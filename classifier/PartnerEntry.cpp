/*
 * Picks the classification row each dual-coding partner of an entry leads to, using the user's
 * listed search results as a tie-break.
 */
#include "PartnerEntry.h"

namespace PartnerEntry {

int choose(const ClassifierIndex& index, const DualCoding::Partner& partner, const std::vector<qint64>& listed)
{
    const std::vector<int> rows =
        DualCoding::partnerRows(partner, [&index](const QString& code) { return index.rowOfCode(code); });
    if (rows.empty())
        return -1;
    // The listed order decides first, not the order of the candidate rows: a candidate matches
    // when it is the listed entry itself or that entry's child.
    for (const qint64 id : listed)
        for (const int row : rows)
            if (index.id(row) == id || index.parentOf(index.id(row)) == id)
                return row;
    return rows.front();
}

std::vector<int> of(const ClassifierIndex& index, int row, const std::vector<qint64>& listed)
{
    std::vector<int> out;
    for (const DualCoding::Partner& partner : DualCoding::partners(index.rows().texts[std::size_t(row)]))
        out.push_back(choose(index, partner, listed));
    return out;
}

} // namespace PartnerEntry
