#pragma once

#include "ClassifierRows.h"
#include "Edition.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// What changed in the classification: the entries whose change date (CHANGE_DATE, the published
// reference's DATE) is on or after a day. The reference dates an entry when it was added, renamed
// or withdrawn; it says withdrawn by ACTUAL 0, which the importer keeps as WITHDRAWN (for the entry
// and the branch below it) when asked to keep such entries at all.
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

// Newest first; entries of one day in classification order. Empty for a database without dates.
std::vector<Change> since(const ClassifierRows& rows, const QDate& day);

// Where the list starts unless the user says otherwise: a year before the edition's date; without
// one, a year before the newest change; without that, a year before today.
QDate defaultStart(const std::optional<Edition>& edition, const ClassifierRows& rows);

// One line of the list: "2020-10-07 A90 Лихорадка денге ... (исключён)".
QString line(const Change& change);

} // namespace ClassificationChanges
