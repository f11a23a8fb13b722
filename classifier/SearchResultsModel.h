#pragma once

#include "ResultSet.h"

#include <QAbstractTableModel>

// The search query's result as the grid shows it: one column, "Результаты поиска", holding
// MKB_VALUES.
class SearchResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SearchResultsModel(QObject* parent = nullptr);

    // Closed: no rows, and no current record to open in the tree.
    bool isOpen() const { return m_open; }
    void open(ResultSet rows);
    void close();

    // VALUES_UID of a row as a 32-bit signed integer; 0 when there is no such row.
    qint32 recordId(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ResultSet m_rows;
    bool m_open = false;
    int m_textColumn = -1;
    int m_idColumn = -1;
};
