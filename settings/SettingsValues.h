#pragma once

#include <QString>

#include <optional>

// How the settings store turns its texts into values. The file keeps every value as text, and
// settings files written by earlier versions hold numbers either signed or as their unsigned
// 32-bit form; both read back the same.

// A decimal integer, as a signed 32-bit value or as the unsigned 32-bit number holding it in two's
// complement (a stored unsigned 4294967285 reads as -11). Nothing for an empty text, other characters or a value out of
// range.
std::optional<int> integerFromText(QStringView text);

// "TRUE", "YES", "Y" / "FALSE", "NO", "N" in any letter case; otherwise a number, non-zero meaning
// true. Nothing for any other text.
std::optional<bool> booleanFromText(QStringView text);

// "TRUE" or "FALSE".
QString booleanText(bool value);
