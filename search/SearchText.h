#pragma once

#include <QString>

#include <optional>

// What the search makes of the text typed into the search box.
namespace SearchText {

// Characters that never reach the statement: apostrophe, double quote, question mark, percent.
inline constexpr QStringView removedChars = u"'\"?%";
inline constexpr int minimumLength = 3;

// The box's text without blanks and control characters at its ends, then without the removed
// characters (blanks this leaves at the ends stay).
QString clean(const QString& boxText);

bool isSpecificEnough(const QString& cleaned);

// The most of a text the search's analysis reads: more than ten times the classification's
// longest entry (some 300 characters) and far more than its first words, the only ones it
// matches (SearchRanking::wordLimit), yet a text pasted by mistake or a key held down is read in
// no time. The statement still searches the whole cleaned text.
inline constexpr int analysedLength = 4000;

// The text's first analysedLength characters; a character outside the Basic Multilingual Plane is
// not cut in two.
QString analysed(const QString& text);

// The LIKE pattern for a cleaned text: '%' + upper-cased text + '%', with each UTF-16 unit
// upper-cased on its own (the length stays) and characters the database stores folded
// ("ö" -> "o") folded the same way. Nothing when the text holds a character the database's
// code page cannot hold at all: no entry can contain it.
std::optional<QString> likePattern(const QString& cleaned);

} // namespace SearchText
