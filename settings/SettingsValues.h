#pragma once

#include <QString>

#include <optional>

// How the settings store turns its texts into values. The store is typeless on disk, so a
// number written as a registry DWORD and one written as a string read back the same way.

// A decimal integer, as a signed 32-bit value or as the DWORD holding it in two's complement
// (4294967285 is -11). Nothing for an empty text, other characters or a value out of range.
std::optional<int> integerFromText(QStringView text);

// "TRUE", "YES", "Y" / "FALSE", "NO", "N" in any letter case; otherwise a number, non-zero meaning
// true. Nothing for any other text.
std::optional<bool> booleanFromText(QStringView text);

// "TRUE" or "FALSE".
QString booleanText(bool value);
