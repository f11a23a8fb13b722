#pragma once

#include "Classification.h"

#include <QString>

#include <vector>

// A fault of the output file. The message does not name the file: the caller knows it.
class OutputError : public ImportError
{
public:
    using ImportError::ImportError;
};

// Writes table MKB10 (with columns SORT_ORDER and WITHDRAWN, indexed by text and by SORT_ORDER)
// into a new dialect-1, Windows-1251 database at fileName and switches it to read-only mode.
// The file is built as ".<name>.<pid>.partial" beside it and renamed only when complete. It is
// removed on failure, including the failure SIGINT, SIGTERM or SIGHUP causes (the database engine
// shuts down); such files that importers no longer alive left for the same output are removed
// first. An existing file is never touched. Throws OutputError or DbError.
void writeClassifierDatabase(const QString& fileName, const std::vector<ClassifierRow>& rows);
