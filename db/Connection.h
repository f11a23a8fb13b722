#pragma once

#include "ClientHandle.h"

#include <QString>

/// Seconds a database server gets to answer an attach, the first request on the new attachment
/// included, before the program gives up on it.
inline constexpr int serverTimeoutSeconds = 5;

/// Who attaches and how. The password is kept out of every message and report.
struct ConnectionParams
{
    QString userName = QStringLiteral("SYSDBA");
    QString password;
    QString characterSet = QStringLiteral("WIN1251");
    int sqlDialect = 1;
};

/// Whether an attach to databaseName asks its server to compress what goes over the wire: a server
/// of another machine (over a network the classification's text is worth compressing; on this
/// machine's own server it would only cost time).
bool asksWireCompression(const QString& databaseName);

/// Options for a database that is being created.
struct CreateOptions
{
    int pageSize = 8192;
    bool forcedWrites = false;
};

/// One attachment to a database. Detaches when destroyed.
class Connection
{
public:
    /// Attaches to a database name as the client library takes it: a file path (embedded engine)
    /// or host:path (a server). Throws DbError with the server's message, ServerNotAnswering when
    /// a server has not answered within serverTimeoutSeconds: the attach then goes on, abandoned,
    /// on a thread of its own (see ClientThreads) and lets go of what it gets once it returns.
    static Connection attach(const QString& databaseName, const ConnectionParams& params);

    /// Creates a new database with the dialect and default character set of params.
    static Connection create(const QString& fileName, const ConnectionParams& params, const CreateOptions& options);

    /// Switches a database to read-only mode; the caller must be its only attachment.
    static void setReadOnly(const QString& fileName, const ConnectionParams& params);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    /// Detaches now; throws on failure (the handle is given up either way).
    void detach();

    ClientHandle* handle() { return &m_handle; }
    int sqlDialect() const { return m_dialect; }

private:
    Connection(ClientHandle handle, int dialect) : m_handle(handle), m_dialect(dialect) {}

    ClientHandle m_handle = 0;
    int m_dialect = 1;
};
