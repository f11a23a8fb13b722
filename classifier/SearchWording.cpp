/*
 * Turns the engine's findings, doubts and hit details into the fixed Russian sentences that the
 * window and mkb10-search show. Each kind maps to one phrase, with any values joined after a
 * colon. description() and findings() are built on finding(), so a finding reads the same wherever
 * it appears. A value outside an enum gives an empty string.
 */
#include "SearchWording.h"

namespace SearchWording {

namespace {

// Values are listed with commas: {"S42.3", "S43.0"} gives "S42.3, S43.0".
QString joined(const QStringList& values)
{
    return values.join(QStringLiteral(", "));
}

} // namespace

QString finding(const SearchFinding& finding)
{
    using Kind = SearchFinding::Kind;
    switch (finding.kind) {
    case Kind::IgnoringYo:
        return QStringLiteral("найдено без различия е и ё");
    case Kind::ByCode:
        return QStringLiteral("найдено по коду %1").arg(joined(finding.values));
    case Kind::WordsInAnyOrder:
        return QStringLiteral("найдено по словам в любом порядке");
    case Kind::PartOfWords:
        return QStringLiteral("найдено по части слов");
    case Kind::LayoutRetyped:
        return QStringLiteral("раскладка исправлена: %1").arg(joined(finding.values));
    case Kind::IndexTerm:
        return QStringLiteral("по указателю: %1").arg(joined(finding.values));
    case Kind::Corrected:
        return QStringLiteral("исправлено: %1").arg(joined(finding.values));
    case Kind::NotFound:
        return QStringLiteral("не найдено: %1").arg(joined(finding.values));
    case Kind::WithdrawnOnly:
        return QStringLiteral("только записи, исключённые из классификации");
    }
    return {};
}

QStringList findings(const SearchOutcome& outcome)
{
    QStringList out;
    for (const SearchFinding& f : outcome.findings)
        out << finding(f);
    return out;
}

QString found(int count)
{
    return QStringLiteral("Найдено: %1").arg(count);
}

QString nothingFound()
{
    return QStringLiteral("Ничего не найдено");
}

QString description(const SearchOutcome& outcome)
{
    // With no hits, only this sentence is returned, whatever findings the outcome holds.
    if (outcome.hits.empty())
        return nothingFound();
    // Example: 12 hits with a code finding and a correction give "Найдено: 12; найдено по коду …;
    // исправлено: …".
    QString out = found(int(outcome.hits.size()));
    for (const QString& text : findings(outcome))
        out += QStringLiteral("; ") + text;
    return out;
}

QString doubt(const SearchOutcome& outcome)
{
    const QStringList& values = outcome.doubtValues;
    switch (outcome.doubt) {
    case SearchDoubt::None:
        return {};
    case SearchDoubt::NothingFound:
        return QStringLiteral("ничего не найдено");
    case SearchDoubt::LiteralOnly:
        return QStringLiteral("найдено только по совпадению строки");
    case SearchDoubt::WordsNotUnderstood:
        return QStringLiteral("не все слова поняты: %1").arg(joined(values));
    case SearchDoubt::PartOfWords:
        return QStringLiteral("найдено по части слов");
    case SearchDoubt::Corrected:
        return QStringLiteral("исправлена опечатка или раскладка");
    case SearchDoubt::ReadByPart:
        // Expects the word as typed first and the part it was read by second; a missing value
        // shows as an empty string.
        return QStringLiteral("слово понято по его части: %1 → %2").arg(values.value(0), values.value(1));
    case SearchDoubt::CategoryWithSubdivisions:
        return QStringLiteral("найдена только рубрика с подрубриками");
    case SearchDoubt::NotIndexTermOrTitle:
        return QStringLiteral("слова найдены в названии, но текст — не термин указателя и не название целиком");
    case SearchDoubt::CodedOtherwise:
        return QStringLiteral("термин кодируют и иначе: %1").arg(joined(values));
    case SearchDoubt::CloseReadings:
        return QStringLiteral("близкие варианты: %1").arg(joined(values));
    }
    return {};
}

QString hitNote(const SearchHit& hit)
{
    // Only a terms-index hit that carries a term gets a note; every other hit gives an empty
    // string.
    if (hit.stage == SearchStage::TermsIndex && !hit.term.isEmpty())
        return QStringLiteral("по указателю: %1").arg(hit.term);
    return {};
}

} // namespace SearchWording
