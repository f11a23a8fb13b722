#pragma once

#include "Classification.h"
#include "Edition.h"

#include <QString>

struct ImportOptions
{
    bool keepWithdrawn = false;
    // Recorded in the database. Parts left empty are taken from the file: OID and version from a
    // published file's name, the date from the newest date of its records.
    Edition edition;
};

// Reads the published CSV, checks it, and writes the classifier database with the edition's record
// (none when no version is known). Throws ImportError
// (naming the line at fault) or DbError; on failure no output file is left.
Classification importClassification(const QString& csvFile, const QString& databaseFile,
                                    const ImportOptions& options = {});

// The edition recorded for csvFile: the options' parts, the others from the file.
Edition editionOf(const QString& csvFile, const Classification& classification, const ImportOptions& options);

// Reads and checks the CSV only.
Classification readClassification(const QString& csvFile, const ImportOptions& options = {});
