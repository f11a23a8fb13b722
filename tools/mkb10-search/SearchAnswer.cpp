/*
 * Turns a search outcome into what the tool prints: plain lines, or one compact JSON line for each
 * query. It also builds the JSON for changed entries and for a query too short to search. The line
 * and JSON forms both walk the first shownCount hits and read each hit's row text and flags from
 * the engine, so limit means the same in both. The object sourceJson builds is attached unchanged
 * under "source" by json and changesJson whenever it is non-empty, next to the edition object.
 */
#include "SearchAnswer.h"

#include "EntryText.h"
#include "SearchExplanation.h"
#include "SearchWording.h"

#include <QJsonArray>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace SearchAnswer {

namespace {

QString compact(const QJsonObject& object)
{
    // Compact output keeps each answer on a single line, so answers to queries read from standard
    // input stay one object a line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject editionJson(const std::optional<Edition>& edition)
{
    // Empty strings become JSON null, so a blank oid or version reads the same as an unknown
    // edition.
    const auto part = [](const QString& value) { return value.isEmpty() ? QJsonValue() : QJsonValue(value); };
    return {
        {QStringLiteral("text"), Edition::describe(edition)},
        {QStringLiteral("oid"), edition ? part(edition->oid) : QJsonValue()},
        {QStringLiteral("version"), edition ? part(edition->version) : QJsonValue()},
        {QStringLiteral("date"),
         edition && edition->date.isValid() ? QJsonValue(edition->date.toString(Qt::ISODate)) : QJsonValue()},
    };
}

QJsonValue markJson(DualCoding::Mark mark)
{
    // None gives null rather than an empty string, so only a marked entry carries a sign.
    return mark == DualCoding::Mark::None ? QJsonValue() : QJsonValue(DualCoding::sign(mark));
}

} // namespace

std::size_t shownCount(const SearchOutcome& outcome, int limit)
{
    // A negative limit means no cap. Otherwise the result is the smaller of the hit count and
    // limit: 12 hits with limit 5 give 5, and 3 hits with limit 5 give 3.
    return limit < 0 ? outcome.hits.size() : std::min(outcome.hits.size(), std::size_t(limit));
}

double rounded(double value)
{
    // Scales, rounds half away from zero and scales back: 17.8456 gives 17845.6, then 17846, then
    // 17.846.
    return std::round(value * 1000) / 1000;
}

QStringList lines(const SearchOutcome& outcome, const SearchEngine& engine, int limit)
{
    QStringList out;
    // Depends only on outcome and limit, so the bound stays fixed across the loop.
    for (std::size_t i = 0; i < shownCount(outcome, limit); ++i)
        out << engine.shownText(outcome.hits[i].row);
    return out;
}

QString json(const QString& query, const SearchOutcome& outcome, const SearchEngine& engine, int limit,
             const std::optional<Edition>& edition, const QJsonObject& source, bool explained)
{
    QJsonArray entries;
    for (std::size_t i = 0; i < shownCount(outcome, limit); ++i) {
        const SearchHit& hit = outcome.hits[i];
        const QString text = engine.shownText(hit.row);
        // The name is whatever follows the code's length of characters, trimmed: if code gives
        // "A00.9" for "A00.9 Cholera", the name is "Cholera".
        const QString code = EntryText::code(text);
        QJsonObject entry{
            {QStringLiteral("code"), code},
            {QStringLiteral("name"), text.mid(code.size()).trimmed()},
            {QStringLiteral("stage"), stageName(hit.stage)},
            {QStringLiteral("matched"), QJsonArray::fromStringList(hit.matchedWords)},
            {QStringLiteral("subdivisions"), engine.hasChildren(hit.row)},
            {QStringLiteral("final"), !engine.hasChildren(hit.row)},
            {QStringLiteral("withdrawn"), engine.rows().isWithdrawn(hit.row)},
            {QStringLiteral("mark"), markJson(engine.rows().mark(hit.row))},
            {QStringLiteral("pairs"), QJsonArray::fromStringList(DualCoding::codes(text))},
            {QStringLiteral("relevance"), rounded(hit.relevance)},
        };
        // The "note" key is absent when hitNote gives nothing, so readers treat a missing key as
        // no note.
        if (const QString note = SearchWording::hitNote(hit); !note.isEmpty())
            entry.insert(QStringLiteral("note"), note);
        // Explained output nests SearchExplanation's object, whose rounding matches "relevance"
        // here.
        if (explained)
            entry.insert(QStringLiteral("explain"), SearchExplanation::json(hit));
        entries.append(entry);
    }
    // "found" counts every hit, not only those shown, so it can exceed the length of "entries"
    // when a limit cuts them; "unsure" is null whenever sure() holds.
    QJsonObject answer{
        {QStringLiteral("query"), query},
        {QStringLiteral("description"), SearchWording::description(outcome)},
        {QStringLiteral("notes"), QJsonArray::fromStringList(SearchWording::findings(outcome))},
        {QStringLiteral("corrections"), QJsonArray::fromStringList(outcome.corrections)},
        {QStringLiteral("found"), qint64(outcome.hits.size())},
        {QStringLiteral("sure"), outcome.sure()},
        {QStringLiteral("unsure"), outcome.sure() ? QJsonValue() : QJsonValue(SearchWording::doubt(outcome))},
        {QStringLiteral("entries"), entries},
        {QStringLiteral("edition"), editionJson(edition)},
    };
    // An empty source object adds no key.
    if (!source.isEmpty())
        answer.insert(QStringLiteral("source"), source);
    // "doubt" is written only when explained, as the name of the outcome's doubt whether or not it
    // is sure.
    if (explained)
        answer.insert(QStringLiteral("doubt"), doubtName(outcome.doubt));
    return compact(answer);
}

QJsonObject sourceJson(const QString& opened, const std::optional<ClassifierConnection::Fallback>& fallback)
{
    // Without a fallback, "fallback" is false and "unavailable" and "reason" are null.
    return {
        {QStringLiteral("database"), opened},
        {QStringLiteral("fallback"), fallback.has_value()},
        {QStringLiteral("unavailable"), fallback ? QJsonValue(fallback->named) : QJsonValue()},
        {QStringLiteral("reason"), fallback ? QJsonValue(fallback->reason) : QJsonValue()},
    };
}

QString changesJson(const QDate& since, const std::vector<ClassificationChanges::Change>& changes,
                    const std::optional<Edition>& edition, const QJsonObject& source)
{
    QJsonArray entries;
    // Entries keep the order of changes, and no limit applies, so "found" always equals the entry
    // count.
    for (const ClassificationChanges::Change& change : changes)
        entries.append(QJsonObject{
            {QStringLiteral("code"), change.code},
            {QStringLiteral("name"), change.name},
            {QStringLiteral("date"), change.date.toString(Qt::ISODate)},
            {QStringLiteral("withdrawn"), change.withdrawn},
            {QStringLiteral("mark"), markJson(change.mark)},
        });
    QJsonObject answer{
        {QStringLiteral("since"), since.toString(Qt::ISODate)},
        {QStringLiteral("found"), qint64(changes.size())},
        {QStringLiteral("entries"), entries},
        {QStringLiteral("edition"), editionJson(edition)},
    };
    if (!source.isEmpty())
        answer.insert(QStringLiteral("source"), source);
    return compact(answer);
}

QString tooShortJson(const QString& query)
{
    // The same message the plain output prints on standard error, so both forms report a too-short
    // query alike.
    return compact({{QStringLiteral("query"), query},
                    {QStringLiteral("error"), QStringLiteral("Пожалуйста, конкретизируйте поиск")}});
}

} // namespace SearchAnswer
