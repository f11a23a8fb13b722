#pragma once

#include "Classification.h"

#include <QTemporaryDir>

#include <vector>

// A classifier database in a temporary directory, removed with it. The directory is readable by
// other users, so that the Firebird server (running as its own user) can open the file too.
class ScratchDatabase
{
public:
    // Rows written as they are, without the importer's checks (NULL and dangling parents allowed).
    explicit ScratchDatabase(const std::vector<TableRow>& rows, const QString& relativePath = "DB/MKB10.GDB");
    // A classification imported from CSV text.
    explicit ScratchDatabase(const QByteArray& csv);

    QString dir() const { return m_dir.path(); }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The same CSV layout as the published file, for fixtures written inline.
QByteArray csvHeader();
