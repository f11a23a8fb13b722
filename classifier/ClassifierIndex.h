#pragma once

#include "ResultSet.h"
#include "Schema.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The classification result set seen as a tree: records by their own id and by their parent's
// id, each list in result-set order. A record whose parent id is NULL sits in no list.
class ClassifierIndex
{
public:
    static constexpr const char* masterField = Schema::recordId;
    static constexpr const char* detailField = Schema::parentId;
    static constexpr const char* itemField = Schema::text;
    static constexpr qint64 startMasterValue = 0;

    // Throws BindingError when a bound column is missing or the text column holds binary data.
    explicit ClassifierIndex(ResultSet rows);

    const ResultSet& rows() const { return m_rows; }

    // Rows whose parent id is parentId, in result-set order.
    const std::vector<int>& childRows(qint64 parentId) const;
    bool hasChildren(qint64 id) const { return m_children.contains(id); }

    qint64 id(int row) const { return m_rows.value(row, m_idColumn).toLongLong(); }
    QString text(int row) const;

    // The parent id of the first record with this id; nothing when no record has it or its
    // parent id is NULL.
    std::optional<qint64> parentOf(qint64 id) const;

private:
    ResultSet m_rows;
    int m_idColumn = -1;
    int m_parentColumn = -1;
    int m_textColumn = -1;
    QHash<qint64, std::vector<int>> m_children;
    QHash<qint64, int> m_rowOfId;
};

class BindingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
