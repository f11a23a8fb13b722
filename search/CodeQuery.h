#pragma once

#include <QStringList>
#include <QStringView>

// A query that reads as a code of the classification: a letter, two digits, and either a dot with
// one or two digits or a dash with a second such code (a block, "A00-A09"). The letter may be typed
// as the Cyrillic letter that looks the same ("С" for 'C'), the Cyrillic letter on the same key
// ("ы" for 'S') or the one that sounds the same ("с" for 'S'); the dot as ",", "ю" or "б" (its key and its neighbour in
// the Russian layout), or left out ("S423"); blanks anywhere are ignored ("S 42.3").
namespace CodeQuery {

// The codes the query may mean, upper case, in the order of the readings above; empty
// when the whole query does not read as a code (a code inside longer text is no code query).
QStringList candidates(QStringView query);
// A code being typed, its letter and first digit ("J4"): the beginnings it may mean, read as
// candidates() reads the letter; empty for anything else.
QStringList beginnings(QStringView query);

} // namespace CodeQuery
