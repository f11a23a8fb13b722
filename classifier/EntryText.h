#pragma once

#include "DualCoding.h"

#include <QDate>
#include <QString>
#include <QStringList>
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

// Where the code of a text ends (blanks before it counted): where the mark goes.
qsizetype codeEnd(QStringView text);
// The text with the dual-coding mark after its code ("A17.0† Туберкулезный менингит (G01*)");
// unchanged for no mark.
QString withMark(const QString& text, DualCoding::Mark mark);

// What a dual-coding mark means, for the entry's hint; empty for no mark.
QString markMeaning(DualCoding::Mark mark);
// The lines the entry's hint adds to its text: what its mark means, the codes its name pairs it
// with (with their marks), the date it last changed ("изменено 07.10.2020").
QStringList details(QStringView text, DualCoding::Mark mark, const QDate& changed);
// The item-data role holding those lines (QStringList).
inline constexpr int DetailsRole = Qt::UserRole + 11;

} // namespace EntryText
