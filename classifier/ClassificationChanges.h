#pragma once

#include "ClassifierRows.h"
#include "Edition.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// What changed in the classification: the entries whose change date (CHANGE_DATE, the published
// reference's DATE) is on or after a day. The reference dates an entry when it was added, renamed
// or withdrawn, and nothing else. A withdrawn entry is told by its flag alone: ACTUAL 0, always with
// the DATE of the withdrawal; its name stays as it was (no "исключено" in it), and a withdrawn
// category's subcategories carry ACTUAL 0 and the same date themselves. A dated entry with ACTUAL 1
// was added or renamed that day. The importer keeps the flag as WITHDRAWN (for the entry and the
// branch below it) when asked to keep withdrawn entries at all (--keep-withdrawn); a database
// without them lists only what was added or renamed.
namespace ClassificationChanges {

struct Change
{
    int row = 0;
    qint64 id = 0;
    QString code;
    QString name; // without the code
    QDate date;
    bool withdrawn = false;
    DualCoding::Mark mark = DualCoding::Mark::None;
};

// Whether the database dates its entries at all: one imported before the change dates were kept
// has none, and its list would say "no changes" for every day (dated() false, undatedText()).
bool dated(const ClassifierRows& rows);

// What to say instead of the list for a database without change dates.
QString undatedText();

// Newest first; entries of one day in classification order. Empty for a database without dates
// (dated() tells that apart from nothing changed).
std::vector<Change> since(const ClassifierRows& rows, const QDate& day);

// Where the list starts unless the user says otherwise: a year before the edition's date; without
// one, a year before the newest change; without that, a year before today.
QDate defaultStart(const std::optional<Edition>& edition, const ClassifierRows& rows);

// One line of the list: "2020-10-07 A90 Лихорадка денге ... (исключён)".
QString line(const Change& change);

} // namespace ClassificationChanges
