#include "Statement.h"

#include "Connection.h"
#include "DbError.h"
#include "FetchedRow.h"
#include "FbStatus.h"
#include "Transaction.h"
#include "Win1251.h"

#include <QDateTime>

#include <cmath>
#include <ctime>

namespace {

QVariant scaled(ISC_INT64 value, short scale)
{
    if (scale == 0)
        return QVariant(qint64(value));
    return QVariant(double(value) * std::pow(10.0, scale));
}

} // namespace

Statement::Statement(Connection& connection, Transaction& transaction, const QString& sql)
    : m_transaction(transaction)
{
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, connection.handle(), &m_handle);
    Fb::check(status, "allocate statement");
    try {
        const QByteArray text = Win1251::encode(sql);
        isc_dsql_prepare(status, m_transaction.handle(), &m_handle, 0, text.constData(),
                         static_cast<unsigned short>(connection.sqlDialect()), m_out.get());
        Fb::check(status, "prepare");
        describe();
    } catch (...) {
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        throw;
    }
}

Statement::~Statement()
{
    ISC_STATUS_ARRAY status;
    if (m_handle)
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
}

void Statement::describe()
{
    ISC_STATUS_ARRAY status;
    if (!m_out.fits()) {
        m_out.resize(m_out.count());
        isc_dsql_describe(status, &m_handle, 1, m_out.get());
        Fb::check(status, "describe");
    }
    m_out.allocateBuffers();

    isc_dsql_describe_bind(status, &m_handle, 1, m_in.get());
    Fb::check(status, "describe parameters");
    if (!m_in.fits()) {
        m_in.resize(m_in.count());
        isc_dsql_describe_bind(status, &m_handle, 1, m_in.get());
        Fb::check(status, "describe parameters");
    }
    m_in.allocateBuffers();
    m_hasInputs = m_in.count() > 0;
}

void Statement::bindParams(const QVariantList& params)
{
    if (params.size() != m_in.count())
        throw DbError(QStringLiteral("execute"),
                      QStringLiteral("Statement takes %1 parameters, %2 given").arg(m_in.count()).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        m_in.setInput(i, params[i]);
}

void Statement::closeCursor()
{
    if (!m_cursorOpen)
        return;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &m_handle, DSQL_close);
    m_cursorOpen = false;
}

void Statement::execute(const QVariantList& params)
{
    closeCursor();
    bindParams(params);
    ISC_STATUS_ARRAY status;
    isc_dsql_execute(status, m_transaction.handle(), &m_handle, 1, m_hasInputs ? m_in.get() : nullptr);
    Fb::check(status, "execute");
    m_cursorOpen = m_out.count() > 0;
}

void Statement::forEach(const QVariantList& params, const std::function<void(const FetchedRow&)>& onRow)
{
    execute(params);
    if (!m_cursorOpen)
        return;
    const FetchedRow row(m_out);
    ISC_STATUS_ARRAY status;
    ISC_STATUS code;
    while ((code = isc_dsql_fetch(status, &m_handle, 1, m_out.get())) == 0)
        onRow(row);
    if (code != 100)
        Fb::check(status, "fetch");
    closeCursor();
}

ResultSet Statement::query(const QVariantList& params)
{
    std::vector<Column> columns;
    for (int i = 0; i < m_out.count(); ++i) {
        const XSQLVAR& v = m_out.var(i);
        columns.push_back({QString::fromUtf8(v.aliasname, v.aliasname_length), columnKind(v)});
    }
    ResultSet rows(std::move(columns));
    forEach(params, [&](const FetchedRow&) {
        for (int i = 0; i < m_out.count(); ++i)
            rows.appendCell(cell(m_out.var(i)));
    });
    return rows;
}

QVariant Statement::cell(XSQLVAR& v) const
{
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
        isc_decode_timestamp(reinterpret_cast<ISC_TIMESTAMP*>(v.sqldata), &t);
        return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec));
    }
    case SQL_TYPE_DATE: {
        std::tm t{};
        isc_decode_sql_date(reinterpret_cast<ISC_DATE*>(v.sqldata), &t);
        return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    }
    case SQL_TYPE_TIME: {
        std::tm t{};
        isc_decode_sql_time(reinterpret_cast<ISC_TIME*>(v.sqldata), &t);
        return QTime(t.tm_hour, t.tm_min, t.tm_sec);
    }
    default:
        return {};
    }
}
