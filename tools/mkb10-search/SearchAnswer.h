#pragma once

#include "SearchEngine.h"

#include <QString>
#include <QStringList>

// What mkb10-search prints for one query.
namespace SearchAnswer {

// One line an entry: code, blank, name (the text as the tree shows it). limit < 0: all.
QStringList lines(const SearchOutcome& outcome, const SearchEngine& engine, int limit);

// One line of JSON: {"query", "description", "notes", "entries": [{"code", "name", "stage",
// "matched", "note", "subdivisions", "withdrawn"}]}.
QString json(const QString& query, const SearchOutcome& outcome, const SearchEngine& engine, int limit);

// The JSON answer to a query too short to search: {"query", "error"}.
QString tooShortJson(const QString& query);

} // namespace SearchAnswer
