/*
 * Holds one attachment and one shared transaction, both made on demand: query and forEachRow call
 * transaction(), which calls connect(), so the first read attaches and starts the transaction and
 * later reads reuse both until close() commits and detaches.
 */
#include "Database.h"

#include "Statement.h"
#include "Transaction.h"

Database::Database(ConnectionParams params) : m_params(std::move(params)) {}

Database::~Database()
{
    // Errors are swallowed because an exception leaving a destructor would terminate the program.
    try {
        close();
    } catch (...) {
    }
}

void Database::connect()
{
    if (m_connection)
        return;
    // Emplaced only after attach returns, so a throwing attach leaves m_connection empty.
    m_connection.emplace(Connection::attach(m_databaseName, m_params));
}

Transaction& Database::transaction()
{
    connect();
    if (!m_transaction)
        m_transaction = std::make_unique<Transaction>(*m_connection);
    return *m_transaction;
}

ResultSet Database::query(const QString& sql, const QVariantList& params)
{
    Transaction& shared = transaction(); // connects first
    // The statement is freed when this call returns; the ResultSet it produced holds its own
    // values.
    Statement statement(*m_connection, shared, sql);
    return statement.query(params);
}

void Database::forEachRow(const QString& sql, const QVariantList& params,
                          const std::function<void(const FetchedRow&)>& onRow)
{
    Transaction& shared = transaction(); // connects first
    Statement statement(*m_connection, shared, sql);
    statement.forEach(params, onRow);
}

void Database::close()
{
    if (m_transaction) {
        // Moved out before commit, so a commit that throws still leaves no transaction behind.
        auto transaction = std::move(m_transaction);
        transaction->commit();
    }
    if (m_connection) {
        // Emptied before detaching, so a failed detach still leaves the object disconnected and
        // ready to attach again.
        Connection connection = std::move(*m_connection);
        m_connection.reset();
        connection.detach();
    }
}
