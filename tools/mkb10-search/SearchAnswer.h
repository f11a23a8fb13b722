#pragma once

#include "ClassificationChanges.h"
#include "ClassifierConnection.h"
#include "Edition.h"
#include "SearchEngine.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What mkb10-search prints for one query.
namespace SearchAnswer {

// How many of the outcome's entries are printed: limit < 0, all of them.
std::size_t shownCount(const SearchOutcome& outcome, int limit);
// A figure as the answers print it: to three decimals.
double rounded(double value);

// One line an entry: code, blank, name (the text as the tree shows it). limit < 0: all.
QStringList lines(const SearchOutcome& outcome, const SearchEngine& engine, int limit);

// One line of JSON: {"query", "description", "notes", "corrections", "found", "entries": [{"code",
// "name", "stage", "matched", "note", "subdivisions", "final", "withdrawn", "mark" ("†", "*" or
// null), "pairs" (the codes the name pairs the entry with), "relevance"}],
// "edition": {"text", "oid", "version", "date"}} (the edition's parts null when unknown), and
// "source" when given (sourceJson). Explained, each entry also has "explain"
// (SearchExplanation::json) and the answer "doubt", the name of the first line's doubt ("none" when
// it is sure).
QString json(const QString& query, const SearchOutcome& outcome, const SearchEngine& engine, int limit,
             const std::optional<Edition>& edition, const QJsonObject& source = {}, bool explained = false);

// Which classification answered: {"database": the one opened, "fallback": whether it answers in
// place of the settings' one, "unavailable": that one or null, "reason": why not, in Russian, or
// null}.
QJsonObject sourceJson(const QString& opened, const std::optional<ClassifierConnection::Fallback>& fallback);

// The entries changed since a day, as one line of JSON: {"since", "found", "entries": [{"code",
// "name", "date", "withdrawn", "mark"}], "edition"}, and "source" when given (sourceJson).
QString changesJson(const QDate& since, const std::vector<ClassificationChanges::Change>& changes,
                    const std::optional<Edition>& edition, const QJsonObject& source = {});

// The JSON answer to a query too short to search: {"query", "error"}.
QString tooShortJson(const QString& query);

} // namespace SearchAnswer
