/*
 * Builds sorted lists of row numbers over the shared classification rows, so that looking rows up
 * by id or by parent id is a binary search. It also builds a hash from each row's leading code to
 * its first row. The constructor does all the work; the queries only read the lists, and the spans
 * they return stay valid as long as the index lives.
 */
#include "ClassifierIndex.h"

#include "TextHelpers.h"

#include <algorithm>
#include <numeric>

namespace {

// The rows ordered by a key, ties in row order; rows the key leaves out are dropped.
template <typename Key> std::vector<int> sortedRows(int count, Key key)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps equal keys in row order, which is why every range returned comes out in
    // row order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

template <typename Key> std::span<const int> equalRange(const std::vector<int>& order, qint64 value, Key key)
{
    const auto first = std::partition_point(order.begin(), order.end(), [&](int row) { return key(row) < value; });
    // The first cut finds where keys reach value and the second where they pass it, so for parent
    // keys 0, 5, 5 and value 5 the last two rows are returned.
    const auto last = std::partition_point(first, order.end(), [&](int row) { return key(row) <= value; });
    return {first, last};
}

} // namespace

ClassifierIndex::ClassifierIndex(std::shared_ptr<const ClassifierRows> rows) : m_rows(std::move(rows))
{
    const ClassifierRows& r = *m_rows;
    m_byId = sortedRows(r.size(), [&r](int row) { return r.ids[std::size_t(row)]; });
    m_byParent = sortedRows(r.size(), [&r](int row) { return r.parentIds[std::size_t(row)]; });
    // A NULL parent sorts first (the smallest qint64): drop those rows.
    const auto firstWithParent = std::partition_point(m_byParent.begin(), m_byParent.end(), [&r](int row) {
        return r.parentIds[std::size_t(row)] == ClassifierRows::noParent;
    });
    // For example, parent ids 0, 5, NULL, 5 sort to rows 2, 0, 1, 3; erasing leaves 0, 1, 3, and
    // childRows(5) gives 1, 3.
    m_byParent.erase(m_byParent.begin(), firstWithParent);
    m_rowOfCode.reserve(r.size());
    for (int row = 0; row < r.size(); ++row) {
        const QStringView shown = blanksTrimmed(r.texts[std::size_t(row)]);
        // The code is the trimmed text up to its first blank, and a text with no blank is taken
        // whole; when a code repeats, its first row wins.
        const QString code = shown.left(shown.indexOf(u' ')).toString();
        if (!code.isEmpty() && !m_rowOfCode.contains(code))
            m_rowOfCode.insert(code, row);
    }
}

std::span<const int> ClassifierIndex::childRows(qint64 parentId) const
{
    if (parentId == ClassifierRows::noParent)
        return {};
    const ClassifierRows& r = *m_rows;
    return equalRange(m_byParent, parentId, [&r](int row) { return r.parentIds[std::size_t(row)]; });
}

std::span<const int> ClassifierIndex::rowsWithId(qint64 id) const
{
    const ClassifierRows& r = *m_rows;
    return equalRange(m_byId, id, [&r](int row) { return r.ids[std::size_t(row)]; });
}

QString ClassifierIndex::text(int row) const
{
    return trimBlanks(m_rows->texts[std::size_t(row)]);
}

std::optional<qint64> ClassifierIndex::parentOf(qint64 id) const
{
    const std::span<const int> rows = rowsWithId(id);
    if (rows.empty())
        return std::nullopt;
    const qint64 parent = m_rows->parentIds[std::size_t(rows.front())];
    if (parent == ClassifierRows::noParent)
        return std::nullopt;
    return parent;
}
