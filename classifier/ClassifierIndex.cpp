/*
 * Turns a classification result set into lookup tables for a tree. The constructor first checks
 * that the id, parent-id and text columns exist and that the text column is not binary, throwing
 * BindingError otherwise. It then groups row numbers by parent id and maps each id to a row. The
 * query methods only read these tables: childRows and hasChildren give a level of the tree, and
 * parentOf walks one step up.
 */
#include "ClassifierIndex.h"

#include "TextHelpers.h"

namespace {

// Errors about the tree's columns name the tree as error reports always have.
constexpr QLatin1StringView treeName("JvDBTreeView1");

// A negative index means the result set has no column of that name. The error names both the tree
// property and the missing column.
int boundColumn(const ResultSet& rows, const char* field, const char* property)
{
    const int column = rows.columnIndex(QString::fromLatin1(field));
    if (column < 0)
        throw BindingError(QStringLiteral("%1: %2 must be filled (column %3 not found)")
                               .arg(treeName, QLatin1String(property), QLatin1String(field))
                               .toStdString());
    return column;
}

} // namespace

ClassifierIndex::ClassifierIndex(ResultSet rows) : m_rows(std::move(rows))
{
    m_idColumn = boundColumn(m_rows, masterField, "MasterField");
    m_parentColumn = boundColumn(m_rows, detailField, "DetailField");
    m_textColumn = boundColumn(m_rows, itemField, "ItemField");
    // Checked once on the column's kind, before any row is indexed.
    if (m_rows.column(m_textColumn).kind == ColumnKind::Binary)
        throw BindingError(
            QStringLiteral("%1: ItemField must be of string, date or integer type").arg(treeName).toStdString());

    const int count = m_rows.rowCount();
    m_rowOfId.reserve(count);
    // Rows are visited in ascending order, so each child list keeps result-set order. For example,
    // if ids 3 and 7 both appear, the backward loop below stores 7 and then 3, so the map ends on
    // the earlier row.
    for (int row = 0; row < count; ++row) {
        const QVariant parent = m_rows.value(row, m_parentColumn);
        if (parent.isValid())
            m_children[parent.toLongLong()].push_back(row);
    }
    // Where ids repeat, the first record in result-set order answers for the id.
    for (int row = count - 1; row >= 0; --row)
        m_rowOfId.insert(id(row), row);
}

const std::vector<int>& ClassifierIndex::childRows(qint64 parentId) const
{
    // A shared empty vector lets an unknown parent return a reference without adding a key to the
    // hash.
    static const std::vector<int> none;
    const auto it = m_children.constFind(parentId);
    return it == m_children.cend() ? none : *it;
}

QString ClassifierIndex::text(int row) const
{
    return trimBlanks(m_rows.value(row, m_textColumn).toString());
}

std::optional<qint64> ClassifierIndex::parentOf(qint64 id) const
{
    const auto it = m_rowOfId.constFind(id);
    if (it == m_rowOfId.cend())
        return std::nullopt;
    const QVariant parent = m_rows.value(*it, m_parentColumn);
    // A NULL parent gives nothing, which is distinct from parent id 0.
    if (!parent.isValid())
        return std::nullopt;
    return parent.toLongLong();
}
