/*
 * Runs one SQL statement through the client: the constructor allocates and prepares it in the
 * given transaction and describes its output columns and input parameters. execute binds the
 * parameters and opens a cursor when there are columns; forEach fetches each row into the output
 * area and hands the same FetchedRow to the callback; query gathers every row into a ResultSet. A
 * statement can be executed again, since each execute first closes any cursor left open.
 */
#include "Statement.h"

#include "Connection.h"
#include "DbError.h"
#include "FbStatus.h"
#include "FetchedRow.h"
#include "FirebirdClient.h"
#include "Transaction.h"
#include "Win1251.h"

#include <type_traits>

static_assert(std::is_same_v<ClientHandle, isc_stmt_handle>);

namespace {

XSQLDA* sqlda(SqlArea& area)
{
    return static_cast<XSQLDA*>(area.get());
}

} // namespace

Statement::Statement(Connection& connection, Transaction& transaction, const QString& sql) : m_transaction(transaction)
{
    ISC_STATUS_ARRAY status;
    firebirdClient().isc_dsql_allocate_statement(status, connection.handle(), &m_handle);
    // A failed allocation throws here, before the try, so there is no handle to free.
    Fb::check(status, "allocate statement");
    try {
        const QByteArray text = Win1251::encode(sql);
        firebirdClient().isc_dsql_prepare(status, m_transaction.handle(), &m_handle, 0, text.constData(),
                                          static_cast<unsigned short>(connection.sqlDialect()), sqlda(m_out));
        Fb::check(status, "prepare");
        describe();
    } catch (...) {
        // Dropped so that a failed prepare or describe does not leave the allocated statement
        // behind.
        firebirdClient().isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        throw;
    }
}

Statement::~Statement()
{
    ISC_STATUS_ARRAY status;
    if (m_handle)
        firebirdClient().isc_dsql_free_statement(status, &m_handle, DSQL_drop);
}

void Statement::describe()
{
    ISC_STATUS_ARRAY status;
    // If the statement has more columns than the area holds, the area is grown to the described
    // count and described again.
    if (!m_out.fits()) {
        m_out.resize(m_out.count());
        firebirdClient().isc_dsql_describe(status, &m_handle, 1, sqlda(m_out));
        Fb::check(status, "describe");
    }
    m_out.allocateBuffers();

    // Parameters are described separately, and grown and described again the same way.
    firebirdClient().isc_dsql_describe_bind(status, &m_handle, 1, sqlda(m_in));
    Fb::check(status, "describe parameters");
    if (!m_in.fits()) {
        m_in.resize(m_in.count());
        firebirdClient().isc_dsql_describe_bind(status, &m_handle, 1, sqlda(m_in));
        Fb::check(status, "describe parameters");
    }
    m_in.allocateBuffers();
    // With no parameters, execute passes no input area.
    m_hasInputs = m_in.count() > 0;
}

void Statement::bindParams(const QVariantList& params)
{
    // The count must match exactly: three values for two placeholders throw before anything
    // reaches the server.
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
    // DSQL_close ends only the cursor and keeps the prepared statement for reuse; its status is
    // not checked.
    firebirdClient().isc_dsql_free_statement(status, &m_handle, DSQL_close);
    m_cursorOpen = false;
}

void Statement::execute(const QVariantList& params)
{
    closeCursor();
    bindParams(params);
    ISC_STATUS_ARRAY status;
    firebirdClient().isc_dsql_execute(status, m_transaction.handle(), &m_handle, 1,
                                      m_hasInputs ? sqlda(m_in) : nullptr);
    Fb::check(status, "execute");
    // Only a statement with output columns opens a cursor that must be fetched and closed.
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
    // A fetch returns 0 for each row and 100 once there are no more; any other code is checked,
    // and checking throws. If onRow throws, the cursor stays open until the next execute or the
    // statement's destruction.
    while ((code = firebirdClient().isc_dsql_fetch(status, &m_handle, 1, sqlda(m_out))) == 0)
        onRow(row);
    if (code != 100)
        Fb::check(status, "fetch");
    closeCursor();
}

ResultSet Statement::query(const QVariantList& params)
{
    std::vector<Column> columns;
    for (int i = 0; i < m_out.count(); ++i)
        columns.push_back({m_out.name(i), m_out.kind(i)});
    ResultSet rows(std::move(columns));
    // The callback ignores the row it is given and reads m_out directly, appending one cell per
    // column in order, which matches ResultSet's row-major layout.
    forEach(params, [&](const FetchedRow&) {
        for (int i = 0; i < m_out.count(); ++i)
            rows.appendCell(m_out.value(i));
    });
    return rows;
}
