#pragma once

#include <QString>

// Leaves out the blanks and control characters (every character up to U+0020) at both ends. Unlike
// QString::trimmed it keeps other Unicode spaces, which the program shows as they are.
QString trimBlanks(QStringView text);
// The same as a view into text.
QStringView blanksTrimmed(QStringView text);

// Text with every character that occurs in chars left out; the others keep their order.
QString removeChars(QStringView text, QStringView chars);

// The program's title: the executable's file name cut at its first dot, every letter after the
// first in lower case ("ZemrionMkb10" -> "Zemrionmkb10"). Caption of the plain message boxes.
QString applicationTitle(const QString& executablePath);
QString applicationTitle();

// dir + "/" + relative, without doubling a trailing separator of dir.
QString pathBeside(const QString& dir, const QString& relative);
