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

// Calls found(start, length) for each word of text: each run of letters and digits.
template <typename Found> void forEachWord(QStringView text, Found found)
{
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && text[j].isLetterOrNumber())
            ++j;
        found(i, j - i);
        i = j;
    }
}

} // namespace SearchFolding
