#pragma once

#include "ClassifierRows.h"
#include "ResultSet.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

// The search's result as the grid shows it: one column, "Результаты поиска", holding the entry's
// text; a withdrawn entry shows " (исключён)" after it, in the colour set with
// setWithdrawnForeground().
class SearchResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SearchResultsModel(QObject* parent = nullptr);

    // Closed: no rows, and no current record to open in the tree.
    bool isOpen() const { return m_open; }
    // The search statement's result set (VALUES_UID, MKB_VALUES and, when present, WITHDRAWN).
    void open(ResultSet rows);
    // Entries of the shared classification rows, by their row numbers there, in this order.
    void open(std::shared_ptr<const ClassifierRows> rows, std::vector<int> found);
    void close();

    // VALUES_UID of a row as a 32-bit signed integer; 0 when there is no such row.
    qint32 recordId(int row) const;

    // The Qt::ForegroundRole value of withdrawn entries (a QColor or QBrush; none by default).
    void setWithdrawnForeground(const QVariant& foreground) { m_withdrawnForeground = foreground; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool isWithdrawn(int row) const;
    QString text(int row) const;

    // One of the two sources is open at a time.
    ResultSet m_set;
    int m_textColumn = -1;
    int m_idColumn = -1;
    int m_withdrawnColumn = -1;
    std::shared_ptr<const ClassifierRows> m_rows;
    std::vector<int> m_found;
    bool m_open = false;
    QVariant m_withdrawnForeground;
};
