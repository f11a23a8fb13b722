/*
 * Runs the search statement with the cleaned fragment as a LIKE parameter, or returns an empty
 * result without a query.
 */
#include "ClassifierSearch.h"

#include "Database.h"
#include "DbError.h"
#include "SearchText.h"

namespace ClassifierSearch {

ResultSet run(Database& database, const QString& cleaned)
{
    const std::optional<QString> pattern = SearchText::likePattern(cleaned);
    if (!pattern)
        return {};
    // A parameter too long for the column finds nothing.
    try {
        return database.query(QString::fromLatin1(statement), {*pattern});
    } catch (const ValueTooLong&) {
        return {};
    }
}

} // namespace ClassifierSearch
