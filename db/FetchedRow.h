#pragma once

#include "ResultSet.h"

#include <QDate>
#include <QString>

class SqlArea;

/// One fetched row read in place from the client library's buffers: no QVariant per value.
/// Valid only inside the callback it is handed to.
class FetchedRow
{
public:
    explicit FetchedRow(SqlArea& area) : m_area(area) {}

    ColumnKind kind(int column) const;
    bool isNull(int column) const;
    /// An integer or number column's value (a scaled number rounded towards zero), a text's
    /// leading integer; 0 for NULL and anything else.
    qint64 integer(int column) const;
    /// A text column decoded from WIN1251 as stored (trailing blanks of CHAR included), an integer
    /// in decimal; empty for NULL and anything else.
    QString text(int column) const;
    /// A date or timestamp column's date; null for NULL and anything else.
    QDate date(int column) const;

private:
    SqlArea& m_area;
};
