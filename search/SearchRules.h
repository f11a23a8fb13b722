#pragma once

#include <QtGlobal>

#include <cstddef>

// The search's rules of reading and matching words that are not weights: how long a word must be
// for each kind of match, and how much is kept. The weights that order what is found are in
// SearchRanking; the typo costs are TypoDistance's own.
namespace SearchRules {

// Shortest misspelt word corrected.
inline constexpr int minimumCorrected = 4;

// A shorter query word, unless cut short on purpose, matches only a whole word.
inline constexpr int minimumPrefix = 3;
// A stem this long also matches the words it begins ("перелом" of "переломы" begins
// "переломный"); and an entry word's stem this long, the query words it begins.
inline constexpr int minimumQueryStemPrefix = 4;
inline constexpr int minimumEntryStemPrefix = 5;

// Shortest word taken as the beginning of a term's word: the word still being typed, and the others.
inline constexpr int minimumCompletedLength = 1;
inline constexpr int minimumBeginningLength = 2;
// Terms a text being typed may go on to, the fewest words still to type first.
inline constexpr std::size_t completionsKept = 40;

// An unknown compound read by its known last part after a joining "о" ("цистопиелонефрит"):
// the shortest first part, and the shortest last part.
inline constexpr qsizetype shortestFirstPart = 3;
inline constexpr qsizetype shortestTail = 6;

// A "не"-word read as denying a word: "не" and at least three letters of the word denied when the
// word is begun; a whole word denied at least this long ("неполный": "полный"; shorter rests are
// mostly no words: "неделя", "нерв").
inline constexpr qsizetype minimumDeniedBeginning = 5;
inline constexpr qsizetype minimumNegationBase = 6;

// Index terms named in the status line.
inline constexpr int termsNoted = 3;

} // namespace SearchRules
