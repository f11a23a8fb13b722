/*
 * Builds the change list from the rows' change dates. since keeps the rows dated on or after the
 * day, splits each trimmed text into code and name, and sorts them newest first. defaultStart
 * picks where the list starts, and line formats one change.
 */
#include "ClassificationChanges.h"

#include "EntryText.h"
#include "TextHelpers.h"

#include <algorithm>

namespace ClassificationChanges {

bool dated(const ClassifierRows& rows)
{
    return !rows.changed.empty();
}

QString undatedText()
{
    return QStringLiteral("В этой базе нет дат изменений: импортируйте классификацию заново из опубликованного файла");
}

std::vector<Change> since(const ClassifierRows& rows, const QDate& day)
{
    std::vector<Change> out;
    for (int row = 0; row < rows.size(); ++row) {
        const QDate date = rows.changeDate(row);
        // Undated rows never appear; rows dated on the day itself do.
        if (!date.isValid() || date < day)
            continue;
        const QString text = trimBlanks(rows.texts[std::size_t(row)]);
        const QString code = EntryText::code(text);
        out.push_back({row, rows.ids[std::size_t(row)], code, text.mid(code.size()).trimmed(), date,
                       rows.isWithdrawn(row), rows.mark(row)});
    }
    // Sorting by date alone, stably, keeps the classification order among entries of one day.
    std::stable_sort(out.begin(), out.end(), [](const Change& a, const Change& b) { return a.date > b.date; });
    return out;
}

QDate defaultStart(const std::optional<Edition>& edition, const ClassifierRows& rows)
{
    QDate end = edition ? edition->date : QDate();
    // With no edition date, the newest change date across all rows is used instead.
    if (!end.isValid())
        for (int row = 0; row < rows.size(); ++row)
            if (rows.changeDate(row).isValid() && (!end.isValid() || rows.changeDate(row) > end))
                end = rows.changeDate(row);
    // For example, a newest date of 2021-03-15 starts the list at 2020-03-15.
    return (end.isValid() ? end : QDate::currentDate()).addYears(-1);
}

QString line(const Change& change)
{
    QString text = change.date.toString(Qt::ISODate) + u' ' + DualCoding::markedCode(change.code, change.mark) + u' ' +
                   change.name;
    // A withdrawn entry gets the withdrawn mark after its name.
    return change.withdrawn ? text + ClassifierRows::withdrawnMark() : text;
}

} // namespace ClassificationChanges
