#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace Fb {

// An element of the client library's status vector, named here so that this header does without
// the client's own header (FbStatus.cpp checks it matches ISC_STATUS).
using Status = std::intptr_t;

// The server's text for a status vector, one line per message of the chain.
QString statusText(const Status* status);

// The error codes of a status vector (isc_arg_gds items), in order; warnings after the errors
// are left out.
std::vector<long> statusCodes(const Status* status);

// Throws DbError for a status vector that carries an error.
void check(const Status* status, const char* operation);

} // namespace Fb
