#pragma once

#include <QString>

// Breaks a long text into lines of about maxCol characters for the balloon over tree entries.
// A line ends after the last of breakChars among its first maxCol characters (or, when there is
// none, after the next one), and breakStr is put between lines; breakStr pairs already in the text
// end lines too. Text inside straight quotation marks (" or ') is never cut, and a text of maxCol
// characters or fewer comes back unchanged. Columns count UTF-16 code units.
QString wrapText(const QString& line, const QString& breakStr = QStringLiteral("\r\n"),
                 const QString& breakChars = QStringLiteral(" \t-"), int maxCol = 45);
