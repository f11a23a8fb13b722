#include "SearchResultsModel.h"
#include "Schema.h"

namespace {
const QString title = QStringLiteral("Результаты поиска");
const QString withdrawnMark = QStringLiteral(" (исключён)");
} // namespace

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultsModel::open(ResultSet rows)
{
    beginResetModel();
    m_rows.reset();
    m_found.clear();
    m_set = std::move(rows);
    m_open = true;
    m_textColumn = m_set.columnIndex(QString::fromLatin1(Schema::text));
    m_idColumn = m_set.columnIndex(QString::fromLatin1(Schema::recordId));
    m_withdrawnColumn = m_set.columnIndex(QString::fromLatin1(Schema::withdrawn));
    endResetModel();
}

void SearchResultsModel::open(std::shared_ptr<const ClassifierRows> rows, std::vector<int> found)
{
    beginResetModel();
    m_set = ResultSet();
    m_rows = std::move(rows);
    m_found = m_rows ? std::move(found) : std::vector<int>();
    m_open = true;
    endResetModel();
}

void SearchResultsModel::close()
{
    beginResetModel();
    m_set = ResultSet();
    m_rows.reset();
    m_found.clear();
    m_open = false;
    endResetModel();
}

qint32 SearchResultsModel::recordId(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    if (m_rows)
        return qint32(m_rows->ids[std::size_t(m_found[std::size_t(row)])]);
    if (m_idColumn < 0)
        return 0;
    return qint32(m_set.value(row, m_idColumn).toLongLong());
}

bool SearchResultsModel::isWithdrawn(int row) const
{
    if (m_rows)
        return m_rows->isWithdrawn(m_found[std::size_t(row)]);
    return m_withdrawnColumn >= 0 && m_set.value(row, m_withdrawnColumn).toLongLong() != 0;
}

QString SearchResultsModel::text(int row) const
{
    if (m_rows)
        return m_rows->texts[std::size_t(m_found[std::size_t(row)])];
    return m_set.value(row, m_textColumn).toString();
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows ? int(m_found.size()) : m_set.rowCount();
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (!m_rows && m_textColumn < 0))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return isWithdrawn(index.row()) ? text(index.row()) + withdrawnMark : text(index.row());
    case Qt::ForegroundRole:
        return isWithdrawn(index.row()) ? m_withdrawnForeground : QVariant();
    default:
        return {};
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    return role == Qt::DisplayRole ? QVariant(title) : QVariant();
}
