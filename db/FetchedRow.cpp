#include "FetchedRow.h"

#include "SqlArea.h"

ColumnKind FetchedRow::kind(int column) const
{
    return m_area.kind(column);
}

bool FetchedRow::isNull(int column) const
{
    return m_area.isNull(column);
}

qint64 FetchedRow::integer(int column) const
{
    return m_area.integer(column);
}

QString FetchedRow::text(int column) const
{
    return m_area.text(column);
}
