#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstddef>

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

// Resident memory of the process in bytes; 0 when it cannot be read.
std::size_t residentBytes();

// Fragments users look for, from codes to words in both cases.
const QStringList& searchFragments();
