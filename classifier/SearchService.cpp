#include "SearchService.h"

#include "ClassifierSearch.h"
#include "Schema.h"
#include "SearchText.h"

bool SearchService::accepts(const QString& boxText)
{
    return SearchText::isSpecificEnough(SearchText::clean(boxText));
}

SearchService::Result SearchService::run(Database& database, const QString& boxText) const
{
    Result result;
    // The text is analysed once: the statement's fragment is the analysis's cleaned text.
    SearchQuery query;
    if (m_engine) {
        query = m_engine->analyse(boxText);
    } else {
        query.cleaned = SearchText::clean(boxText);
    }
    if (!SearchText::isSpecificEnough(query.cleaned)) {
        result.tooShort = true;
        return result;
    }
    // Two searches for the fragment meet here. The statement is the authority: the server
    // compares the text as the database stores it, so every entry it finds is listed (withdrawn
    // ones too) and it is all there is without the engine, when the rows could not be loaded. The engine's own pass
    // over the rows in memory only adds what the statement cannot see: "ё" read as "е", codes, words in any order,
    // typos, the other keyboard layout.
    result.literal = ClassifierSearch::run(database, query.cleaned);
    if (m_engine)
        result.outcome = m_engine->search(query, idsOf(result.literal));
    return result;
}

std::vector<qint64> SearchService::idsOf(const ResultSet& statementResult)
{
    std::vector<qint64> ids;
    const int column = statementResult.columnIndex(QString::fromLatin1(Schema::recordId));
    if (column < 0)
        return ids;
    ids.reserve(std::size_t(statementResult.rowCount()));
    for (int row = 0; row < statementResult.rowCount(); ++row)
        ids.push_back(statementResult.value(row, column).toLongLong());
    return ids;
}
