#include "SearchResultsModel.h"
#include "Schema.h"

namespace {
const QString title = QStringLiteral("Результаты поиска");
}

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultsModel::open(ResultSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_open = true;
    m_textColumn = m_rows.columnIndex(QString::fromLatin1(Schema::text));
    m_idColumn = m_rows.columnIndex(QString::fromLatin1(Schema::recordId));
    endResetModel();
}

void SearchResultsModel::close()
{
    beginResetModel();
    m_rows = ResultSet();
    m_open = false;
    endResetModel();
}

qint32 SearchResultsModel::recordId(int row) const
{
    if (row < 0 || row >= m_rows.rowCount() || m_idColumn < 0)
        return 0;
    return qint32(m_rows.value(row, m_idColumn).toLongLong());
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_textColumn < 0)
        return {};
    if (role != Qt::DisplayRole)
        return {};
    return m_rows.value(index.row(), m_textColumn).toString();
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    return role == Qt::DisplayRole ? QVariant(title) : QVariant();
}
