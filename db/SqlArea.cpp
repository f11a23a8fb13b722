/*
 * Wraps an XSQLDA allocated as one raw block, plus a byte buffer and null indicator per variable
 * that the descriptor's sqldata and sqlind point into. The area is resized to the described count,
 * then allocateBuffers wires the buffers; for inputs setInput overwrites each variable's type and
 * data, for outputs the client fills the buffers on each fetch and the accessors decode them in
 * place. The low bit of sqltype is the nullable flag, which is why every type test masks it off.
 */
#include "SqlArea.h"

#include "DbError.h"
#include "FirebirdClient.h"
#include "Win1251.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

XSQLDA& descriptor(void* area)
{
    return *static_cast<XSQLDA*>(area);
}

// What the program makes of a described variable.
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

std::pair<const char*, qsizetype> textBytes(const XSQLVAR& v)
{
    if ((v.sqltype & ~1) == SQL_VARYING)
        return {v.sqldata + sizeof(short), *reinterpret_cast<const short*>(v.sqldata)};
    return {v.sqldata, v.sqllen};
}

QVariant scaled(ISC_INT64 value, short scale)
{
    if (scale == 0)
        return QVariant(qint64(value));
    // A negative scale moves the decimal point: 12345 with scale -2 gives 123.45.
    return QVariant(double(value) * std::pow(10.0, scale));
}

} // namespace

SqlArea::SqlArea(int count)
{
    resize(count);
}

int SqlArea::count() const
{
    return descriptor(m_area.get()).sqld;
}

bool SqlArea::fits() const
{
    const XSQLDA& area = descriptor(m_area.get());
    return area.sqld <= area.sqln;
}

void SqlArea::resize(int count)
{
    // At least one variable, so the area always has room to be described into.
    count = std::max(count, 1);
    m_area.reset(::operator new(XSQLDA_LENGTH(count)));
    // Zeroed so that sqld starts at 0 and every pointer in the variables starts null.
    std::memset(m_area.get(), 0, XSQLDA_LENGTH(count));
    XSQLDA& area = descriptor(m_area.get());
    area.version = SQLDA_VERSION1;
    area.sqln = short(count);
}

void SqlArea::allocateBuffers()
{
    const int n = count();
    m_buffers.assign(n, {});
    m_indicators.assign(n, 0);
    // -1 marks a variable with no text limit, which setInput then never checks.
    m_textCapacity.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = descriptor(m_area.get()).sqlvar[i];
        const int type = v.sqltype & ~1;
        if (type == SQL_TEXT || type == SQL_VARYING)
            m_textCapacity[i] = v.sqllen;
        std::size_t size = v.sqllen;
        // The two-byte length prefix of a VARYING needs room beyond sqllen.
        if ((v.sqltype & ~1) == SQL_VARYING)
            size += sizeof(short);
        // At least one byte, so sqldata is never null even for a zero-length variable.
        m_buffers[i].resize(std::max<std::size_t>(size, 1));
        v.sqldata = m_buffers[i].data();
        v.sqlind = &m_indicators[i];
        // Setting the flag makes the client fill the indicator for every column, so isNull can
        // always rely on it.
        v.sqltype |= 1; // always ask for the null indicator
    }
}

void SqlArea::setInput(int i, const QVariant& value)
{
    XSQLVAR& v = descriptor(m_area.get()).sqlvar[i];
    QByteArray bytes;
    if (value.isNull()) {
        // NULL is sent as a zero-length text with indicator -1; the buffer is left as it was.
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
        // Booleans and unsigned values are widened to an eight-byte integer in native byte order,
        // with scale 0.
        bytes = QByteArray(reinterpret_cast<const char*>(&number), sizeof number);
        v.sqltype = SQL_INT64 | 1;
        v.sqlscale = 0;
        break;
    }
    default:
        bytes = Win1251::encode(value.toString());
        // The limit is the described variable's byte length, so the encoded bytes are checked, not
        // the characters.
        if (m_textCapacity[i] >= 0 && bytes.size() > m_textCapacity[i])
            throw ValueTooLong(
                QStringLiteral("execute"),
                QStringLiteral("Parameter %1 is longer than %2 characters").arg(i + 1).arg(m_textCapacity[i]));
        v.sqltype = SQL_TEXT | 1;
        v.sqlsubtype = 0;
        break;
    }
    m_buffers[i].assign(bytes.begin(), bytes.end());
    // An empty text still gets one byte so that sqldata stays non-null, while sqllen stays 0.
    if (m_buffers[i].empty())
        m_buffers[i].push_back(0);
    // Repointed because assign may have moved the buffer.
    v.sqldata = m_buffers[i].data();
    v.sqllen = short(bytes.size());
    m_indicators[i] = 0;
}

QString SqlArea::name(int i) const
{
    const XSQLVAR& v = descriptor(m_area.get()).sqlvar[i];
    return QString::fromUtf8(v.aliasname, v.aliasname_length);
}

ColumnKind SqlArea::kind(int i) const
{
    return columnKind(descriptor(m_area.get()).sqlvar[i]);
}

bool SqlArea::isNull(int i) const
{
    const XSQLVAR& v = descriptor(m_area.get()).sqlvar[i];
    return v.sqlind && *v.sqlind < 0;
}

qint64 SqlArea::integer(int i) const
{
    if (isNull(i))
        return 0;
    const XSQLVAR& v = descriptor(m_area.get()).sqlvar[i];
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
        // Only for text kinds; an OCTETS column gives 0. Blanks are trimmed first, so "  42 "
        // reads as 42.
        return kind(i) == ColumnKind::Text ? text(i).trimmed().toLongLong() : 0;
    default:
        return 0;
    }
    // Division truncates towards zero: 12345 with scale -2 gives 123, and -12345 gives -123.
    for (short scale = v.sqlscale; scale < 0; ++scale)
        value /= 10;
    return value;
}

QString SqlArea::text(int i) const
{
    if (isNull(i))
        return {};
    switch (kind(i)) {
    case ColumnKind::Text: {
        const auto [bytes, length] = textBytes(descriptor(m_area.get()).sqlvar[i]);
        return Win1251::decode(QByteArrayView(bytes, length));
    }
    case ColumnKind::Integer:
        // A Number kind falls to the default and gives an empty string.
        return QString::number(integer(i));
    default:
        return {};
    }
}

QVariant SqlArea::value(int i) const
{
    const XSQLVAR& v = descriptor(m_area.get()).sqlvar[i];
    if (v.sqlind && *v.sqlind < 0)
        return {};
    const char* data = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_SHORT:
        return scaled(*reinterpret_cast<const short*>(data), v.sqlscale);
    case SQL_LONG:
        return scaled(*reinterpret_cast<const ISC_LONG*>(data), v.sqlscale);
    case SQL_INT64:
        return scaled(*reinterpret_cast<const ISC_INT64*>(data), v.sqlscale);
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float*>(data));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double*>(data);
    case SQL_TEXT:
        if (columnKind(v) == ColumnKind::Binary)
            return {};
        return Win1251::decode(QByteArrayView(data, v.sqllen));
    case SQL_VARYING: {
        if (columnKind(v) == ColumnKind::Binary)
            return {};
        const short length = *reinterpret_cast<const short*>(data);
        return Win1251::decode(QByteArrayView(data + sizeof(short), length));
    }
    case SQL_TIMESTAMP: {
        std::tm t{};
        firebirdClient().isc_decode_timestamp(reinterpret_cast<ISC_TIMESTAMP*>(v.sqldata), &t);
        // The decoded tm counts years from 1900 and months from 0; it carries whole seconds, so
        // any fraction of a second is lost.
        return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec));
    }
    case SQL_TYPE_DATE: {
        std::tm t{};
        firebirdClient().isc_decode_sql_date(reinterpret_cast<ISC_DATE*>(v.sqldata), &t);
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    }
    case SQL_TYPE_TIME: {
        std::tm t{};
        firebirdClient().isc_decode_sql_time(reinterpret_cast<ISC_TIME*>(v.sqldata), &t);
        return QTime(t.tm_hour, t.tm_min, t.tm_sec);
    }
    default:
        return {};
    }
}
