#pragma once

#include <QString>

#include <stdexcept>

/// A failure of the database client or server. what() is the server's own text, in UTF-8;
/// operation() names the client call that failed ("attach", "prepare", ...).
class DbError : public std::runtime_error
{
public:
    DbError(const QString& operation, const QString& message)
        : std::runtime_error(message.toStdString()), m_operation(operation)
    {
    }

    QString operation() const { return m_operation; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_operation;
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
