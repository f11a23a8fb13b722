/*
 * Owns one client transaction handle: the constructor starts it, commit or rollback ends it, and
 * the destructor rolls back one still open.
 */
#include "Transaction.h"

#include "Connection.h"
#include "FbStatus.h"
#include "FirebirdClient.h"

Transaction::Transaction(Connection& connection)
{
    ISC_STATUS_ARRAY status;
    // No parameter block at all: the server's default mode applies.
    firebirdClient().isc_start_transaction(status, &m_handle, 1, connection.handle(), 0, nullptr);
    Fb::check(status, "start transaction");
}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    firebirdClient().isc_commit_transaction(status, &m_handle);
    Fb::check(status, "commit");
    m_handle = 0;
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    firebirdClient().isc_rollback_transaction(status, &m_handle);
    // Unlike commit, rollback zeroes the handle before checking, so even a failed rollback counts
    // as ended; a failed commit stays open for the destructor.
    m_handle = 0;
    Fb::check(status, "rollback");
}
