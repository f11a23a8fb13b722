#pragma once

#include "CsvReader.h"

#include <QDate>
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
    QDate date;       // of the record's last change; invalid when the file gives none
    int addlCode = 0; // ADDL_CODE: 1 etiology (†), 2 manifestation (*), 0 neither or no such column
};

// Widths of the text columns of table MKB10, in characters (one byte each in WIN1251).
inline constexpr int textColumnLength = 512;
inline constexpr int codeColumnLength = 16;

// One row of table MKB10, as the importer writes it and the program reads it.
struct TableRow
{
    int id = 0;
    std::optional<int> treeId; // 0 for the top level; empty only in hand-made test data
    QString values;
    QString code;
    // 1, 2, ... in classification order; empty only in hand-made test data.
    std::optional<int> sortOrder = std::nullopt;
    bool withdrawn = false;  // the entry or one of its ancestors is no longer in force
    int mark = 0;            // ADDL_CODE of the entry; 0 for none (written as NULL)
    QDate changed = QDate(); // the entry's own DATE; null when it gives none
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
    std::vector<TableRow> rows;
    std::vector<FoldedEntry> folded; // entries whose text Windows-1251 could not hold as it was
    int withdrawnSkipped = 0;
    QDate newestDate; // the newest date of the file's records
};

// Checks the header and each record: field count, numeric and unique ids, flags. A file without
// entries is refused.
std::vector<SourceEntry> parseEntries(const std::vector<CsvRecord>& records);

// Every parent exists and no chain of parents loops.
void checkTree(const std::vector<SourceEntry>& entries);

// The rows of table MKB10, for entries that passed checkTree: entries in force (all when
// keepWithdrawn), each text made of the code and the name; a class (a Roman-numeral code at the top
// level) opens with the range of codes of its blocks and names its number after the name.
// Rows come in classification order, numbered by sortOrder: the classes by their number (I ... XXII),
// under each entry its children in code order, each followed by its own subtree; entries of equal
// code keep the file's order. Refuses (naming the line) a text or code too long for its column,
// and a result without rows.
Classification buildClassification(const std::vector<SourceEntry>& entries, bool keepWithdrawn);
