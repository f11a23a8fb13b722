/*
 * Prepares the search box's text for the search: cleaning, a length test, a bounded part for
 * analysis, and a LIKE pattern matching the database's upper-cased, folded text.
 */
#include "SearchText.h"

#include "TextHelpers.h"
#include "Win1251.h"

namespace SearchText {

QString clean(const QString& boxText)
{
    return removeChars(trimBlanks(boxText), removedChars);
}

bool isSpecificEnough(const QString& cleaned)
{
    return cleaned.size() >= minimumLength;
}

QString analysed(const QString& text)
{
    if (text.size() <= analysedLength)
        return text;
    // If the last unit kept would be a high surrogate, one fewer is kept: with the unit at index
    // 3999 high, 3999 units remain and the pair is dropped whole.
    return text.left(text[analysedLength - 1].isHighSurrogate() ? analysedLength - 1 : analysedLength);
}

std::optional<QString> likePattern(const QString& cleaned)
{
    QString upper = cleaned;
    for (QChar& c : upper)
        c = c.toUpper();
    const std::optional<QString> folded = Win1251::foldExact(upper);
    if (!folded)
        return std::nullopt;
    // Folding may bring back lower-case letters ("ö" was upper-cased to "Ö", folds to "O").
    QString pattern = *folded;
    for (QChar& c : pattern)
        c = c.toUpper();
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

} // namespace SearchText
