#pragma once

#include <QString>
#include <QStringView>
#include <Qt>

// What the program makes of an entry's text ("J06.9 Острая инфекция ...", "A00-B99 НЕКОТОРЫЕ ...").
namespace EntryText {

// The entry's code: the first word of its text (blanks at the ends left out) — a code, or the
// range of codes of a block or class.
QString code(QStringView text);

// The item-data role that tells whether an entry has subdivisions, so is no final code (bool).
inline constexpr int HasSubdivisionsRole = Qt::UserRole + 10;
// Shown after such an entry, and in its hint.
// A sign of its own, which no name cut short with "…" can be taken for.
inline constexpr QStringView subdivisionsMark = u"▸";
inline constexpr QStringView subdivisionsHint = u"есть подрубрики: уточните код";

} // namespace EntryText
