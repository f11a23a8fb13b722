#pragma once

#include "ClassifierRows.h"
#include "ResultSet.h"

// The rows of the tree query (Schema::treeQuery) as plain arrays, in result-set order. A NULL
// parent id becomes ClassifierRows::noParent, a NULL text an empty one; the withdrawn flags are
// filled only when the table has that column. Throws BindingError (ClassifierIndex.h) when the
// id, parent id or text column is missing.
ClassifierRows rowsFromResultSet(const ResultSet& result);
