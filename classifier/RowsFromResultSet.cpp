/*
 * Copies the tree query's result set into the column arrays of ClassifierRows, one element per
 * result row, in result order. The id, parent id and text columns are looked up by name before any
 * row is read, and requiredColumn throws BindingError when one is absent. The withdrawn column is
 * optional, and its array stays empty without it.
 */
#include "RowsFromResultSet.h"

#include "ClassifierIndex.h"
#include "Schema.h"

namespace {

int requiredColumn(const ResultSet& result, const char* name)
{
    const int column = result.columnIndex(QString::fromLatin1(name));
    if (column < 0)
        throw BindingError(QStringLiteral("the classification has no column %1").arg(QLatin1String(name)).toStdString());
    return column;
}

} // namespace

ClassifierRows rowsFromResultSet(const ResultSet& result)
{
    const int idColumn = requiredColumn(result, Schema::recordId);
    const int parentColumn = requiredColumn(result, Schema::parentId);
    const int textColumn = requiredColumn(result, Schema::text);
    const int withdrawnColumn = result.columnIndex(QString::fromLatin1(Schema::withdrawn));

    ClassifierRows rows;
    const int count = result.rowCount();
    rows.reserve(std::size_t(count));
    if (withdrawnColumn >= 0)
        rows.withdrawn.reserve(std::size_t(count));
    for (int row = 0; row < count; ++row) {
        rows.ids.push_back(result.value(row, idColumn).toLongLong());
        const QVariant parent = result.value(row, parentColumn);
        // An invalid value becomes noParent rather than the 0 that toLongLong() would give, so it
        // stays distinct from the top-level parent id 0.
        rows.parentIds.push_back(parent.isValid() ? parent.toLongLong() : ClassifierRows::noParent);
        rows.texts.push_back(result.value(row, textColumn).toString());
        if (withdrawnColumn >= 0)
            rows.withdrawn.push_back(result.value(row, withdrawnColumn).toLongLong() != 0);
    }
    return rows;
}
