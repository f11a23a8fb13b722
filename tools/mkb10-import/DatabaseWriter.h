#pragma once

#include "Classification.h"

#include <QString>

#include <vector>

// Writes table MKB10 into a new dialect-1, Windows-1251 database at fileName and switches it to
// read-only mode. The file is built under a temporary name beside it and renamed only when
// complete; an existing file is never touched. Throws ImportError or DbError.
void writeClassifierDatabase(const QString& fileName, const std::vector<ClassifierRow>& rows);
