#include "Connection.h"

#include "ClientThreads.h"
#include "DbError.h"
#include "FbStatus.h"
#include "FirebirdClient.h"
#include "ParameterBlock.h"

#include <QRegularExpression>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

static_assert(std::is_same_v<ClientHandle, isc_db_handle> && std::is_same_v<ClientHandle, isc_tr_handle>);

namespace {

ParameterBlock attachBlock(const ConnectionParams& params)
{
    ParameterBlock dpb;
    // File names go over as UTF-8 whatever the connection's character set, so a path with
    // Cyrillic letters opens the same file that the shell shows.
    dpb.addByte(isc_dpb_utf8_filename, 1);
    dpb.addString(isc_dpb_user_name, params.userName.toUtf8());
    dpb.addString(isc_dpb_password, params.password.toUtf8());
    dpb.addString(isc_dpb_lc_ctype, params.characterSet.toLatin1());
    dpb.addInt(isc_dpb_sql_dialect, params.sqlDialect);
    // Bounds the network connect and the server's first answer; left to the client's default,
    // a stopped server is waited for three minutes.
    dpb.addInt(isc_dpb_connect_timeout, serverTimeoutSeconds);
    return dpb;
}

// The server in a database name: "host" of "host:/dir/file", "host/3051" of
// "host/3051:file", "[::1]" of "[::1]:file", "host" of "//host/file", "host:3051" of
// "inet://host:3051/file"; empty for a file of the engine in this process.
QString serverOf(const QString& databaseName)
{
    const QRegularExpression url(QStringLiteral("^(?:[a-z0-9]+:)?//([^/]*)/"),
                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression prefix(QStringLiteral("^((?:\\[[^\\]]*\\]|[^/:\\[]+)(?:/[^/:]+)?):"));
    if (const QRegularExpressionMatch match = url.match(databaseName); match.hasMatch())
        return match.captured(1).isEmpty() ? QStringLiteral("localhost") : match.captured(1);
    return prefix.match(databaseName).captured(1);
}

// Whether a server of serverOf is this machine: "localhost", "127.0.0.1", "[::1]", with or
// without a port.
bool isLoopback(const QString& server)
{
    QString host = server.section(u'/', 0, 0);
    if (host.startsWith(u'['))
        host = host.mid(1).section(u']', 0, 0);
    else if (host.count(u':') == 1)
        host = host.section(u':', 0, 0); // "inet://host:3051/…"
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.startsWith(QLatin1String("127.")) || host == u"::1";
}

// A name without a host part ("/dir/file.gdb", "file.gdb") is a file for the engine in this
// process. Left to the client's default providers, a failed embedded open would quietly retry
// through the local server; the caller decides about that fallback itself.
void restrictToEmbedded(ParameterBlock& dpb, const QString& databaseName)
{
    if (serverOf(databaseName).isEmpty())
        dpb.addString(isc_dpb_config, "Providers=Engine12");
}

isc_db_handle attachHandle(const QString& databaseName, const ParameterBlock& dpb, const char* operation)
{
    const QByteArray name = databaseName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    firebirdClient().isc_attach_database(status, short(name.size()), name.constData(), &handle, dpb.size(), dpb.data());
    Fb::check(status, operation);
    return handle;
}

void detachQuietly(isc_db_handle& handle)
{
    ISC_STATUS_ARRAY status;
    if (handle)
        firebirdClient().isc_detach_database(status, &handle);
    handle = 0;
}

// One request on a new attachment: a server that answers it serves the database. A server that
// stops after the attach would otherwise leave the first query waiting for good.
void probe(isc_db_handle& handle)
{
    const char items[] = {isc_info_ods_version, isc_info_end};
    char answer[32];
    ISC_STATUS_ARRAY status;
    firebirdClient().isc_database_info(status, &handle, short(sizeof items), items, short(sizeof answer), answer);
    Fb::check(status, "attach");
}

// An attach to a server, shared by the thread that makes it and the one that waits for it.
struct ServerAttach
{
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    bool abandoned = false;
    isc_db_handle handle = 0;
    std::exception_ptr error;
};

// The client library waits for a server's protocol answer with no limit once the connection is
// made, and a stopped server process still accepts connections: the attach runs on a thread of
// its own, which is abandoned when the server has not answered in time.
isc_db_handle attachToServer(const QString& server, const QString& databaseName, const ParameterBlock& dpb)
{
    auto attach = std::make_shared<ServerAttach>();
    std::thread([attach, databaseName, dpb] {
        const ClientThreads::Scope inClient;
        isc_db_handle handle = 0;
        std::exception_ptr error;
        try {
            handle = attachHandle(databaseName, dpb, "attach");
            probe(handle);
        } catch (...) {
            error = std::current_exception();
            detachQuietly(handle);
        }
        std::unique_lock lock(attach->mutex);
        if (attach->abandoned) {
            lock.unlock();
            // Nobody waits for it any more: a server that answered late gets its attachment back.
            detachQuietly(handle);
            return;
        }
        attach->handle = handle;
        attach->error = error;
        attach->done = true;
        attach->settled.notify_one();
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(serverTimeoutSeconds);
    std::unique_lock lock(attach->mutex);
    if (!attach->settled.wait_until(lock, deadline, [&attach] { return attach->done; })) {
        attach->abandoned = true;
        throw ServerNotAnswering(server, serverTimeoutSeconds);
    }
    // A failure that took the whole time is the client's own connect timeout running out.
    if (attach->error && std::chrono::steady_clock::now() >= deadline)
        throw ServerNotAnswering(server, serverTimeoutSeconds);
    if (attach->error)
        std::rethrow_exception(attach->error);
    return attach->handle;
}

} // namespace

bool asksWireCompression(const QString& databaseName)
{
    const QString server = serverOf(databaseName);
    return !server.isEmpty() && !isLoopback(server);
}

Connection Connection::attach(const QString& databaseName, const ConnectionParams& params)
{
    ParameterBlock dpb = attachBlock(params);
    const QString server = serverOf(databaseName);
    if (!server.isEmpty()) {
        // A server that cannot compress (no zlib) answers uncompressed.
        if (asksWireCompression(databaseName))
            dpb.addString(isc_dpb_config, "WireCompression=true");
        return Connection(attachToServer(server, databaseName, dpb), params.sqlDialect);
    }
    restrictToEmbedded(dpb, databaseName);
    return Connection(attachHandle(databaseName, dpb, "attach"), params.sqlDialect);
}

Connection Connection::create(const QString& fileName, const ConnectionParams& params, const CreateOptions& options)
{
    ParameterBlock dpb = attachBlock(params);
    restrictToEmbedded(dpb, fileName);
    dpb.addString(isc_dpb_set_db_charset, params.characterSet.toLatin1());
    dpb.addInt(isc_dpb_page_size, options.pageSize);
    dpb.addInt(isc_dpb_force_write, options.forcedWrites ? 1 : 0);
    const QByteArray name = fileName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    firebirdClient().isc_create_database(status, short(name.size()), name.constData(), &handle, dpb.size(), dpb.data(),
                                         0);
    Fb::check(status, "create database");
    return Connection(handle, params.sqlDialect);
}

void Connection::setReadOnly(const QString& fileName, const ConnectionParams& params)
{
    ParameterBlock dpb = attachBlock(params);
    restrictToEmbedded(dpb, fileName);
    dpb.addByte(isc_dpb_set_db_readonly, 1);
    Connection(attachHandle(fileName, dpb, "set read-only"), params.sqlDialect).detach();
}

Connection::Connection(Connection&& other) noexcept
    : m_handle(std::exchange(other.m_handle, 0)), m_dialect(other.m_dialect)
{
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        try {
            detach();
        } catch (...) {
        }
        m_handle = std::exchange(other.m_handle, 0);
        m_dialect = other.m_dialect;
    }
    return *this;
}

Connection::~Connection()
{
    try {
        detach();
    } catch (...) {
    }
}

void Connection::detach()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    firebirdClient().isc_detach_database(status, &m_handle);
    // A failed detach leaves nothing we could retry with; forget the handle either way.
    m_handle = 0;
    Fb::check(status, "detach");
}
