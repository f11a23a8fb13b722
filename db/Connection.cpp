#include "Connection.h"

#include "FbStatus.h"
#include "ParameterBlock.h"

#include <ibase.h>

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
    return dpb;
}

// A name without a host part ("/dir/file.gdb", "file.gdb") is a file for the engine in this
// process. Left to the client's default providers, a failed embedded open would quietly retry
// through the local server; the caller decides about that fallback itself.
void restrictToEmbedded(ParameterBlock& dpb, const QString& databaseName)
{
    const qsizetype colon = databaseName.indexOf(QLatin1Char(':'));
    const qsizetype slash = databaseName.indexOf(QLatin1Char('/'));
    const bool hasHost = colon > 0 && (slash < 0 || colon < slash);
    if (!hasHost && !databaseName.startsWith(QLatin1String("//")))
        dpb.addString(isc_dpb_config, "Providers=Engine12");
}

} // namespace

Connection Connection::attach(const QString& databaseName, const ConnectionParams& params)
{
    ParameterBlock dpb = attachBlock(params);
    restrictToEmbedded(dpb, databaseName);
    const QByteArray name = databaseName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_attach_database(status, short(name.size()), name.constData(), &handle, dpb.size(), dpb.data());
    Fb::check(status, "attach");
    return Connection(handle, params.sqlDialect);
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
    isc_create_database(status, short(name.size()), name.constData(), &handle, dpb.size(), dpb.data(), 0);
    Fb::check(status, "create database");
    return Connection(handle, params.sqlDialect);
}

void Connection::setReadOnly(const QString& fileName, const ConnectionParams& params)
{
    ParameterBlock dpb = attachBlock(params);
    restrictToEmbedded(dpb, fileName);
    dpb.addByte(isc_dpb_set_db_readonly, 1);
    const QByteArray name = fileName.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_attach_database(status, short(name.size()), name.constData(), &handle, dpb.size(), dpb.data());
    Fb::check(status, "set read-only");
    Connection(handle, params.sqlDialect).detach();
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
    isc_detach_database(status, &m_handle);
    // A failed detach leaves nothing we could retry with; forget the handle either way.
    m_handle = 0;
    Fb::check(status, "detach");
}
