#pragma once

#include <QString>

namespace TestEnvironment {

// The published classification: $MKB10_OFFICIAL_CSV, or the copy beside the project.
// Empty when neither exists.
QString officialCsv();

// Whether a Firebird server answers on localhost and takes the configured login. When
// MKB10_REQUIRE_SERVER is set (CI), a missing server is a failure, not a reason to skip.
bool serverAvailable();
// Why the server on localhost cannot be used (its error); empty when it can.
QString serverProblem();
bool serverRequired();

} // namespace TestEnvironment

// Skips the current Qt test when the server is absent and not required.
#define MKB10_REQUIRE_SERVER_OR_SKIP()                                                                                 \
    do {                                                                                                               \
        if (!TestEnvironment::serverAvailable()) {                                                                     \
            const QByteArray why =                                                                                     \
                "no usable Firebird server on localhost: " + TestEnvironment::serverProblem().toUtf8();                \
            if (TestEnvironment::serverRequired())                                                                     \
                QFAIL((why + ", and MKB10_REQUIRE_SERVER is set").constData());                                        \
            QSKIP(why.constData());                                                                                    \
        }                                                                                                              \
    } while (false)
