#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <memory>

class Database;
class SearchEngine;

// The published classification imported once per benchmark process into a program layout
// (<dir>/DB/MKB10.GDB, <dir>/data/terms.tsv); empty when the CSV is not available.
class OfficialLayout
{
public:
    OfficialLayout();
    bool isValid() const { return !m_dir.isEmpty(); }
    QString dir() const { return m_dir; }
    QString database() const { return m_dir + QStringLiteral("/DB/MKB10.GDB"); }

private:
    QTemporaryDir m_temporary;
    QString m_dir;
};

QString officialCsvPath();

// The search engine the program makes for the published classification: db opened on the
// layout's database, its rows loaded, the terms index of the build beside them.
std::shared_ptr<const SearchEngine> officialEngine(Database& db, const OfficialLayout& layout);

// Resident memory of the process in bytes; 0 when it cannot be read.
std::size_t residentBytes();

// Fragments users look for, from codes to words in both cases.
const QStringList& searchFragments();
