#pragma once

#include <QString>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

/// A failure of the database client or server. what() is the server's own text, in UTF-8, for
/// people to read; operation() names the client call that failed ("attach", "prepare", ...);
/// codes() are the client's error codes (isc_io_error, isc_login, ... of ibase.h), by which the
/// program tells one failure from another: the texts change with the server's version.
class DbError : public std::runtime_error
{
public:
    /// The error codes of a status vector, in its order: the first is the main one, those after it
    /// say more (isc_io_error, then isc_io_open_err). A failure made of several (one attempt after
    /// another) has all of theirs, the first one's first.
    using Codes = std::vector<long>;

    DbError(const QString& operation, const QString& message, Codes codes = {})
        : std::runtime_error(message.toStdString()), m_operation(operation), m_codes(std::move(codes))
    {
    }

    QString operation() const { return m_operation; }
    QString message() const { return QString::fromUtf8(what()); }
    const Codes& codes() const { return m_codes; }
    /// The main code; 0 for a failure the client did not report (the library missing, a server
    /// that does not answer in time, a value refused before it reaches the server).
    long code() const { return m_codes.empty() ? 0 : m_codes.front(); }
    bool has(long code) const { return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end(); }

private:
    QString m_operation;
    Codes m_codes;
};

/// A text parameter longer than the statement can take; raised before anything reaches the server.
class ValueTooLong : public DbError
{
public:
    using DbError::DbError;
};

/// A database server that did not answer an attach in time (serverTimeoutSeconds, Connection.h):
/// stopped, hung or out of reach. server() is the host as the name gives it ("localhost").
class ServerNotAnswering : public DbError
{
public:
    ServerNotAnswering(const QString& server, int seconds)
        : DbError(QStringLiteral("attach"),
                  QStringLiteral("Сервер баз данных не отвечает (%1): за %2 с ответа нет, подключение прервано.")
                      .arg(server)
                      .arg(seconds)),
          m_server(server)
    {
    }

    QString server() const { return m_server; }

private:
    QString m_server;
};
