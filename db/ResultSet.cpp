/*
 * Scans columns in order; with duplicate names the first match wins.
 */
#include "ResultSet.h"

int ResultSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
