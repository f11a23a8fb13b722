#pragma once

#include "Classification.h"

#include <QString>

struct ImportOptions
{
    bool keepWithdrawn = false;
};

// Reads the published CSV, checks it, and writes the classifier database. Throws ImportError
// (naming the line at fault) or DbError; on failure no output file is left.
Classification importClassification(const QString& csvFile, const QString& databaseFile,
                                    const ImportOptions& options = {});

// Reads and checks the CSV only.
Classification readClassification(const QString& csvFile, const ImportOptions& options = {});
