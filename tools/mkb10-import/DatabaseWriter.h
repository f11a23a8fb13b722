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

// The import stopped at SIGINT, SIGTERM or SIGHUP; the partial file is gone.
class Interrupted : public OutputError
{
public:
    explicit Interrupted(int signal);
    int signal() const { return m_signal; }

private:
    int m_signal;
};

// Writes table MKB10 (with columns SORT_ORDER, WITHDRAWN, ADDL_CODE and CHANGE_DATE, indexed by
// text and by SORT_ORDER)
// into a new dialect-1, Windows-1251 database at fileName and switches it to read-only mode.
// The file is built as ".<name>.<pid>.partial" beside it and renamed only when complete. It is
// removed on failure; SIGINT, SIGTERM or SIGHUP stop the build with Interrupted (a signal the
// process ignores stays ignored). Such files that importers no longer alive left for the same
// output are removed first. An existing file is never touched. Throws OutputError or DbError.
// description, when given, becomes the database's own (the edition's record).
void writeClassifierDatabase(const QString& fileName, const std::vector<TableRow>& rows,
                             const QString& description = QString());
