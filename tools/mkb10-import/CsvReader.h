#pragma once

#include <QByteArray>
#include <QStringList>

#include <stdexcept>
#include <vector>

struct CsvRecord
{
    int line; // 1-based line on which the record starts
    QStringList fields;
};

class ImportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads ';'-separated UTF-8 text (with or without a byte-order mark, CR LF or LF line ends).
// A field may be quoted with '"', a doubled quote standing for one; every record is one line.
// Throws ImportError naming the line of an unbalanced quote (the line where it opens), of a line
// break (LF, CR LF or CR) inside a quoted field (the line where the field starts), of a NUL
// character, or of text that is not UTF-8.
std::vector<CsvRecord> readCsv(const QByteArray& bytes);
