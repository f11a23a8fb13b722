#pragma once

#include <QStringList>
#include <QVariant>

#include <vector>

/// The kinds of column the program tells apart.
enum class ColumnKind { Integer, Number, Text, DateTime, Binary };

struct Column
{
    QString name;
    ColumnKind kind;
};

/// Every row of a query, fetched. Integers come as qint64, texts as QString (WIN1251
/// decoded), a NULL as an invalid QVariant; binary values are not fetched and read as NULL.
class ResultSet
{
public:
    ResultSet() = default;
    explicit ResultSet(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    int columnCount() const { return int(m_columns.size()); }
    const Column& column(int i) const { return m_columns[i]; }
    /// -1 when no column has that name (compared without regard to case).
    int columnIndex(const QString& name) const;

    int rowCount() const { return m_columns.empty() ? 0 : int(m_cells.size() / m_columns.size()); }
    const QVariant& value(int row, int column) const { return m_cells[std::size_t(row) * m_columns.size() + column]; }

    void appendCell(QVariant value) { m_cells.push_back(std::move(value)); }

private:
    std::vector<Column> m_columns;
    std::vector<QVariant> m_cells;
};
