#pragma once

// The Firebird client library, loaded at the first database call instead of being linked: the
// program's first window needs no database, and the library with its own dependencies would cost
// every start a few milliseconds before main(). ibase.h gives the functions' types and the
// constants; nothing refers to the library's own symbols.
#include <ibase.h>

// The client functions the database layer calls.
#define MKB_FIREBIRD_CLIENT_FUNCTIONS(F)                                                                               \
    F(isc_attach_database)                                                                                             \
    F(isc_create_database)                                                                                             \
    F(isc_database_info)                                                                                               \
    F(isc_detach_database)                                                                                             \
    F(isc_start_transaction)                                                                                           \
    F(isc_commit_transaction)                                                                                          \
    F(isc_rollback_transaction)                                                                                        \
    F(isc_dsql_allocate_statement)                                                                                     \
    F(isc_dsql_prepare)                                                                                                \
    F(isc_dsql_describe)                                                                                               \
    F(isc_dsql_describe_bind)                                                                                          \
    F(isc_dsql_execute)                                                                                                \
    F(isc_dsql_fetch)                                                                                                  \
    F(isc_dsql_free_statement)                                                                                         \
    F(isc_decode_timestamp)                                                                                            \
    F(isc_decode_sql_date)                                                                                             \
    F(isc_decode_sql_time)                                                                                             \
    F(fb_interpret)

// The client's functions by their own names: firebirdClient().isc_attach_database(...).
struct FirebirdClient
{
#define MKB_FIREBIRD_CLIENT_POINTER(name) decltype(&::name) name = nullptr;
    MKB_FIREBIRD_CLIENT_FUNCTIONS(MKB_FIREBIRD_CLIENT_POINTER)
#undef MKB_FIREBIRD_CLIENT_POINTER
};

// The client, loaded by the first call from whichever thread makes it. When the library or one of
// its functions cannot be loaded, this call and every later one throw DbError saying which.
const FirebirdClient& firebirdClient();
