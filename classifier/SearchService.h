#pragma once

#include "ResultSet.h"
#include "SearchEngine.h"

#include <memory>

class Database;

// The search as the window and mkb10-search run it: the text cleaned and checked, the search
// statement run, and the engine's list made from its result.
class SearchService
{
public:
    struct Result
    {
        // Fewer than 3 characters were left once cleaned: nothing was searched.
        bool tooShort = false;
        // The engine's list; empty when there is no engine.
        SearchOutcome outcome;
        // The statement's own result, for a list without the engine (the classification could not
        // be loaded, yet the statement may still run).
        ResultSet literal;
    };

    explicit SearchService(std::shared_ptr<const SearchEngine> engine = {}) : m_engine(std::move(engine)) {}

    void setEngine(std::shared_ptr<const SearchEngine> engine) { m_engine = std::move(engine); }
    const SearchEngine* engine() const { return m_engine.get(); }

    // Whether the text is long enough to search once cleaned.
    static bool accepts(const QString& boxText);
    // Throws DbError when the statement cannot be run.
    Result run(Database& database, const QString& boxText) const;

    // The ids of the search statement's result (ClassifierSearch::run), in its order.
    static std::vector<qint64> idsOf(const ResultSet& statementResult);

private:
    std::shared_ptr<const SearchEngine> m_engine;
};
