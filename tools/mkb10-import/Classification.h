#pragma once

#include "CsvReader.h"

#include <QString>

#include <optional>
#include <vector>

// One record of the published reference.
struct SourceEntry
{
    int line = 0;
    int id = 0;
    std::optional<int> parent; // empty for the classes
    QString code;
    QString name;
    bool actual = true;
};

// One row of table MKB10 as the program reads it.
struct ClassifierRow
{
    int id = 0;
    std::optional<int> treeId; // 0 for the top level; empty only in hand-made test data
    QString values;
    QString code;
};

struct FoldedEntry
{
    int id;
    QString code;
    QString original;
    QString folded;
};

struct Classification
{
    std::vector<ClassifierRow> rows;
    std::vector<FoldedEntry> folded; // entries whose text Windows-1251 could not hold as it was
    int withdrawnSkipped = 0;
};

// Checks the header and each record: field count, numeric and unique ids, flags.
std::vector<SourceEntry> parseEntries(const std::vector<CsvRecord>& records);

// Every parent exists and no chain of parents loops.
void checkTree(const std::vector<SourceEntry>& entries);

// The rows of table MKB10: entries in force (all when keepWithdrawn), each text made of the code
// and the name; a class (a Roman-numeral code) opens with the range of codes of its blocks and
// names its number after the name, so sorting by text keeps the classification's order.
Classification buildClassification(const std::vector<SourceEntry>& entries, bool keepWithdrawn);
