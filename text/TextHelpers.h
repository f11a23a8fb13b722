#pragma once

#include <QString>

// Leaves out the blanks and control characters (every character up to U+0020) at both ends. Unlike
// QString::trimmed it keeps other Unicode spaces, which the program shows as they are.
QString TrimBlanks(QStringView text);

// Text with every character that occurs in chars left out; the others keep their order.
QString RemoveChars(QStringView text, QStringView chars);

// The program's title: the executable's file name cut at its first dot, every letter after the
// first in lower case ("ZemrionMkb10" -> "Zemrionmkb10"). Caption of the plain message boxes.
QString ApplicationTitle(const QString& executablePath);
QString ApplicationTitle();

// dir + "/" + relative, without doubling a trailing separator of dir.
QString PathBeside(const QString& dir, const QString& relative);
