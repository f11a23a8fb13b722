#pragma once

#include "DualCoding.h"

#include <QDate>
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
    std::vector<quint8> marks;     // ADDL_CODE as DualCoding::Mark; empty when the database does not say
    std::vector<QDate> changed;    // the date the entry last changed, null if never; empty when not said

    int size() const { return int(ids.size()); }
    bool isWithdrawn(int row) const { return !withdrawn.empty() && withdrawn[std::size_t(row)]; }
    DualCoding::Mark mark(int row) const
    {
        return marks.empty() ? DualCoding::Mark::None : DualCoding::Mark(marks[std::size_t(row)]);
    }
    QDate changeDate(int row) const { return changed.empty() ? QDate() : changed[std::size_t(row)]; }
    // What the tree and the search results show after a withdrawn entry's text.
    static QString withdrawnMark() { return QStringLiteral(" (исключён)"); }
    void reserve(std::size_t count)
    {
        ids.reserve(count);
        parentIds.reserve(count);
        texts.reserve(count);
    }
};
