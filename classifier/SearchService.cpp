#include "SearchService.h"

#include "ClassifierSearch.h"
#include "SearchText.h"

bool SearchService::accepts(const QString& boxText)
{
    return SearchText::isSpecificEnough(SearchText::clean(boxText));
}

SearchService::Result SearchService::run(Database& database, const QString& boxText) const
{
    Result result;
    if (!accepts(boxText)) {
        result.tooShort = true;
        return result;
    }
    result.literal = ClassifierSearch::run(database, SearchText::clean(boxText));
    if (m_engine)
        result.outcome = m_engine->search(boxText, SearchEngine::idsOf(result.literal));
    return result;
}
