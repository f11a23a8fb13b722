#pragma once

#include <QString>

#include <limits>
#include <vector>

// Every entry of the classification as plain arrays, one element a row, in the order the tree
// lists siblings. Filled once at start-up and shared, read-only, by the tree and the search.
struct ClassifierRows
{
    // A parent id that was NULL in the table: such a row hangs nowhere in the tree.
    static constexpr qint64 noParent = std::numeric_limits<qint64>::min();

    std::vector<qint64> ids;
    std::vector<qint64> parentIds; // 0 at the top level
    std::vector<QString> texts;    // as stored: code, blank, name, possibly with blanks at the ends
    std::vector<bool> withdrawn;   // empty when the database does not say

    int size() const { return int(ids.size()); }
    bool isWithdrawn(int row) const { return !withdrawn.empty() && withdrawn[std::size_t(row)]; }
    // What the tree and the search results show after a withdrawn entry's text.
    static QString withdrawnMark() { return QStringLiteral(" (исключён)"); }
    void reserve(std::size_t count)
    {
        ids.reserve(count);
        parentIds.reserve(count);
        texts.reserve(count);
    }
};
