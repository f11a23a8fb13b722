#pragma once

#include <QStringView>

// How far a typed word is from a known one, with edits priced by how typos happen: a slip to a
// neighbouring key on the Russian keyboard, a vowel for a vowel, voiced for voiceless, a doubled
// letter typed once or a single one doubled, ь/ъ/й mixed up, two neighbours swapped each cost
// 0.5; any other letter changed, added or left out costs 1. People rarely get the first letter
// wrong, so any change to it costs 1 more. Words are compared folded (SearchFolding).
namespace TypoDistance {

// Longer words are never near anything: they are not typos of a word we could offer.
constexpr int maxLength = 64;

// The distance (a restricted Damerau-Levenshtein: a letter is edited at most once), or a value
// above limit, computed no further, as soon as the distance is sure to exceed it.
double between(QStringView typed, QStringView word, double limit);

// The largest distance at which a typed word of this many letters may be read as another.
// One- and two-letter words are prepositions, abbreviations and parts of codes: any edit turns
// them into dozens of other words, so they are taken as typed. A three-letter word bears one
// cheap slip, as a full edit reaches too many words there. From four letters a word bears one
// full edit or two slips, and from eight, one edit more of the cheap kind: long words keep
// their shape through more slips, and the first-letter surcharge stays out of reach until then.
constexpr double allowedFor(int length)
{
    if (length < 3)
        return 0.0;
    if (length < 4)
        return 0.5;
    if (length < 8)
        return 1.0;
    return 1.5;
}

} // namespace TypoDistance
