#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The form the search compares texts in: lower case, "ё" read as "е". Each UTF-16 unit folds to
// exactly one, so positions in a folded text are positions in the original.
namespace SearchFolding {

inline QChar foldChar(QChar c)
{
    const QChar lower = c.toLower();
    return lower == QChar(0x0451) ? QChar(0x0435) : lower;
}

inline QString fold(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldChar(text[i]);
    return out;
}

inline bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace SearchFolding
