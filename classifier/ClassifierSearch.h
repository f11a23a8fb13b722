#pragma once

#include "ResultSet.h"
#include "Schema.h"

#include <QString>

class Database;

namespace ClassifierSearch {

inline constexpr const char* statement = Schema::searchQuery;

// The entries whose text contains the cleaned fragment regardless of letter case. The fragment
// travels as a parameter, never as SQL text. A fragment that no entry can contain (too long for
// the column, or with characters the code page lacks) finds nothing without asking the server.
// Throws DbError when the query cannot be opened.
ResultSet run(Database& database, const QString& cleaned);

} // namespace ClassifierSearch
