#include "FetchedRow.h"

#include "SqlArea.h"
#include "Win1251.h"

namespace {

std::pair<const char*, qsizetype> textBytes(const XSQLVAR& v)
{
    if ((v.sqltype & ~1) == SQL_VARYING)
        return {v.sqldata + sizeof(short), *reinterpret_cast<const short*>(v.sqldata)};
    return {v.sqldata, v.sqllen};
}

} // namespace

ColumnKind FetchedRow::kind(int column) const
{
    return columnKind(m_area.var(column));
}

bool FetchedRow::isNull(int column) const
{
    const XSQLVAR& v = m_area.var(column);
    return v.sqlind && *v.sqlind < 0;
}

qint64 FetchedRow::integer(int column) const
{
    if (isNull(column))
        return 0;
    const XSQLVAR& v = m_area.var(column);
    ISC_INT64 value = 0;
    switch (v.sqltype & ~1) {
    case SQL_SHORT:
        value = *reinterpret_cast<const short*>(v.sqldata);
        break;
    case SQL_LONG:
        value = *reinterpret_cast<const ISC_LONG*>(v.sqldata);
        break;
    case SQL_INT64:
        value = *reinterpret_cast<const ISC_INT64*>(v.sqldata);
        break;
    case SQL_FLOAT:
        return qint64(*reinterpret_cast<const float*>(v.sqldata));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return qint64(*reinterpret_cast<const double*>(v.sqldata));
    case SQL_TEXT:
    case SQL_VARYING:
        return kind(column) == ColumnKind::Text ? text(column).trimmed().toLongLong() : 0;
    default:
        return 0;
    }
    for (short scale = v.sqlscale; scale < 0; ++scale)
        value /= 10;
    return value;
}

QString FetchedRow::text(int column) const
{
    if (isNull(column))
        return {};
    switch (kind(column)) {
    case ColumnKind::Text: {
        const auto [bytes, length] = textBytes(m_area.var(column));
        return Win1251::decode(QByteArrayView(bytes, length));
    }
    case ColumnKind::Integer:
        return QString::number(integer(column));
    default:
        return {};
    }
}
