#pragma once

#include <QString>

namespace TestEnvironment {

// The published classification: $MKB10_OFFICIAL_CSV, or the copy beside the project.
// Empty when neither exists.
QString officialCsv();

// Whether a Firebird server answers on localhost with the configured password. When
// MKB10_REQUIRE_SERVER is set (CI), a missing server is a failure, not a reason to skip.
bool serverAvailable();
bool serverRequired();

} // namespace TestEnvironment

// Skips the current Qt test when the server is absent and not required.
#define MKB10_REQUIRE_SERVER_OR_SKIP()                                                                                 \
    do {                                                                                                               \
        if (!TestEnvironment::serverAvailable()) {                                                                     \
            if (TestEnvironment::serverRequired())                                                                     \
                QFAIL("no Firebird server on localhost, and MKB10_REQUIRE_SERVER is set");                             \
            QSKIP("no Firebird server on localhost");                                                                  \
        }                                                                                                              \
    } while (false)
