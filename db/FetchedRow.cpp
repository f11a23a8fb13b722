/*
 * Each accessor reads the SqlArea in place, so a row always shows whatever the most recent fetch
 * put into that area.
 */
#include "FetchedRow.h"

#include "SqlArea.h"

#include <QDateTime>
#include <QVariant>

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

QDate FetchedRow::date(int column) const
{
    if (m_area.kind(column) != ColumnKind::DateTime)
        return {};
    // value() gives a QDateTime for a timestamp and a QDate for a date; a NULL gives an invalid
    // QVariant, whose toDate() is a null QDate.
    const QVariant value = m_area.value(column);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}
