#pragma once

#include "Connection.h"
#include "ResultSet.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class FetchedRow;
class Transaction;

/// The program's one connection and its one transaction, which all reading shares: the
/// transaction starts with the first query and lasts until the connection closes.
class Database
{
public:
    explicit Database(ConnectionParams params);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    void setDatabaseName(const QString& name) { m_databaseName = name; }
    /// The login and options of the next attach.
    void setParams(ConnectionParams params) { m_params = std::move(params); }
    const ConnectionParams& params() const { return m_params; }
    QString databaseName() const { return m_databaseName; }

    /// Attaches with the current name. A failed attempt leaves the object disconnected, so the
    /// name can be changed and the attempt repeated.
    void connect();
    bool isConnected() const { return m_connection.has_value(); }

    /// Runs a select in the shared transaction, connecting and starting it first when needed.
    ResultSet query(const QString& sql, const QVariantList& params = {});

    /// The same, handing each row to onRow as it is fetched (see FetchedRow).
    void forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const FetchedRow&)>& onRow);

    /// Commits the shared transaction and detaches.
    void close();

private:
    // The shared transaction, connecting and starting it first when needed.
    Transaction& transaction();

    ConnectionParams m_params;
    QString m_databaseName;
    std::optional<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
};
