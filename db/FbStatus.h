#pragma once

#include <ibase.h>

#include <QString>

namespace Fb {

// The server's text for a status vector, one line per message of the chain.
QString statusText(const ISC_STATUS* status);

// Throws DbError for a status vector that carries an error.
void check(const ISC_STATUS* status, const char* operation);

} // namespace Fb
