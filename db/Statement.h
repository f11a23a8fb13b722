#pragma once

#include "ClientHandle.h"
#include "ResultSet.h"
#include "SqlArea.h"

#include <QVariantList>

#include <functional>

class Connection;
class FetchedRow;
class Transaction;

/// One prepared statement. Prepared in the connection's dialect; freed when destroyed.
class Statement
{
public:
    Statement(Connection& connection, Transaction& transaction, const QString& sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    /// Runs the statement with one value per '?' (integers and texts; an invalid QVariant is NULL).
    void execute(const QVariantList& params = {});

    /// Runs a select and fetches every row.
    ResultSet query(const QVariantList& params = {});

    /// Runs a select and hands each row to onRow as it is fetched, without copying its values.
    void forEach(const QVariantList& params, const std::function<void(const FetchedRow&)>& onRow);

private:
    void describe();
    void bindParams(const QVariantList& params);
    void closeCursor();

    Transaction& m_transaction;
    ClientHandle m_handle = 0;
    SqlArea m_out{8};
    SqlArea m_in{4};
    bool m_hasInputs = false;
    bool m_cursorOpen = false;
};
