#pragma once

#include "ClassifierRows.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

// The classification rows seen as a tree: rows by their own id and by their parent's id, each
// list in row order. A row whose parent id is NULL sits in no list. Read-only, like the rows.
class ClassifierIndex
{
public:
    static constexpr qint64 startMasterValue = 0;

    explicit ClassifierIndex(std::shared_ptr<const ClassifierRows> rows);

    const ClassifierRows& rows() const { return *m_rows; }
    const std::shared_ptr<const ClassifierRows>& sharedRows() const { return m_rows; }

    // Rows whose parent id is parentId, in row order.
    std::span<const int> childRows(qint64 parentId) const;
    bool hasChildren(qint64 id) const { return !childRows(id).empty(); }

    qint64 id(int row) const { return m_rows->ids[std::size_t(row)]; }
    // The row's text without the blanks at its ends.
    QString text(int row) const;

    // Every row with this id, in row order (more than one only where ids repeat).
    std::span<const int> rowsWithId(qint64 id) const;

    // The first row whose text opens with this code ("A17.0", a block's or a class's range
    // "C00-D48"); -1 when none.
    int rowOfCode(const QString& code) const { return m_rowOfCode.value(code, -1); }

    // The parent id of the first row with this id; nothing when no row has it or its parent id
    // is NULL.
    std::optional<qint64> parentOf(qint64 id) const;

private:
    std::shared_ptr<const ClassifierRows> m_rows;
    // Row numbers ordered by (id, row) and by (parent id, row): a sorted list answers both
    // questions with a binary search and costs four bytes a row.
    std::vector<int> m_byId;
    std::vector<int> m_byParent;
    QHash<QString, int> m_rowOfCode;
};

// Thrown when rows cannot be bound to the tree: a missing column, a text column with binary data.
class BindingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
