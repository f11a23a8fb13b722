#pragma once

#include <QStringView>

// Kinds of words the search treats apart. Words are folded (SearchFolding).
namespace SearchWordClasses {

// Whether the word at [at, at + length) of text is cut short: a dot or a slash right after it or
// right before it ("хр.", "о.", "ш/м", "12п.к").
bool isCutShort(QStringView text, qsizetype at, qsizetype length);

// Shorthand written without a dot: two to four Cyrillic consonants ("хр" for "хронический",
// "пр" for "правый"), which no Russian word is.
bool isConsonantShorthand(QStringView word);

// Whether two words differ only in their endings ("аднексита", "аднексит"), not in a suffix as
// words alike in stem may ("пневмония", "пневмонит").
bool sameWordInflected(QStringView a, QStringView b);

// The word two letters joined by a hyphen or a slash stand for in a record ("с-м": "синдром",
// "в/ч": "внутричерепная"); empty for others.
QStringView letterPairShorthand(QStringView joined);

// Whether the text between two words is a hyphen alone, blanks around it allowed.
bool isHyphenOnly(QStringView gap);

// Prepositions and conjunctions: a query needs no entry to contain them.
bool isStopWord(QStringView word);

// Words that say how a diagnosis stands rather than what it is: stage, degree, side, course
// ("2", "ст", "легкой", "степени", "справа", "обострение", "в анамнезе", "по ... типу"). Titles
// rarely carry them, so they weigh little.
bool isQualifier(QStringView word);

// The word a "не"-word may deny ("нетоксического": "токсического"): what follows "не" when it is
// long enough to be a word of its own; empty for other words and for "неуточненный" and the like.
QStringView negationBase(QStringView word);

// Words of an entry's name that do not make it narrower than the query ("неуточненный",
// "без уточнения").
bool isNeutralNameWord(QStringView word);

// "неуточненный" in any form: the classification's word for the case left unspecified.
bool isUnspecifiedWord(QStringView word);
// The text has such a word.
bool saysUnspecified(QStringView text);

} // namespace SearchWordClasses
