#include "SqlArea.h"

#include "DbError.h"
#include "Win1251.h"

#include <cstring>

ColumnKind columnKind(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return v.sqlscale == 0 ? ColumnKind::Integer : ColumnKind::Number;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnKind::Number;
    case SQL_TEXT:
    case SQL_VARYING:
        // Character set OCTETS holds bytes, not text.
        return (v.sqlsubtype & 0xff) == 1 ? ColumnKind::Binary : ColumnKind::Text;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return ColumnKind::DateTime;
    default:
        return ColumnKind::Binary;
    }
}

SqlArea::SqlArea(int count)
{
    resize(count);
}

void SqlArea::resize(int count)
{
    count = std::max(count, 1);
    m_area.reset(static_cast<XSQLDA*>(::operator new(XSQLDA_LENGTH(count))));
    std::memset(m_area.get(), 0, XSQLDA_LENGTH(count));
    m_area->version = SQLDA_VERSION1;
    m_area->sqln = short(count);
}

void SqlArea::allocateBuffers()
{
    const int n = count();
    m_buffers.assign(n, {});
    m_indicators.assign(n, 0);
    m_textCapacity.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = var(i);
        const int type = v.sqltype & ~1;
        if (type == SQL_TEXT || type == SQL_VARYING)
            m_textCapacity[i] = v.sqllen;
        std::size_t size = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            size += sizeof(short);
        m_buffers[i].resize(std::max<std::size_t>(size, 1));
        v.sqldata = m_buffers[i].data();
        v.sqlind = &m_indicators[i];
        v.sqltype |= 1; // always ask for the null indicator
    }
}

void SqlArea::setInput(int i, const QVariant& value)
{
    XSQLVAR& v = var(i);
    QByteArray bytes;
    if (value.isNull()) {
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = 0;
        m_indicators[i] = -1;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool: {
        const ISC_INT64 number = value.toLongLong();
        bytes = QByteArray(reinterpret_cast<const char*>(&number), sizeof number);
        v.sqltype = SQL_INT64 | 1;
        v.sqlscale = 0;
        break;
    }
    default:
        bytes = Win1251::encode(value.toString());
        if (m_textCapacity[i] >= 0 && bytes.size() > m_textCapacity[i])
            throw ValueTooLong(QStringLiteral("execute"),
                               QStringLiteral("Parameter %1 is longer than %2 characters").arg(i + 1).arg(m_textCapacity[i]));
        v.sqltype = SQL_TEXT | 1;
        v.sqlsubtype = 0;
        break;
    }
    m_buffers[i].assign(bytes.begin(), bytes.end());
    if (m_buffers[i].empty())
        m_buffers[i].push_back(0);
    v.sqldata = m_buffers[i].data();
    v.sqllen = short(bytes.size());
    m_indicators[i] = 0;
}
