/*
 * Shows why each shown hit has its relevance by listing SearchRanking's contributions. It produces
 * either a JSON object for each hit or text lines that end with a verdict on whether the first
 * line is sure. Both forms round through SearchAnswer::rounded, so their figures match the
 * relevance printed in answers.
 */
#include "SearchExplanation.h"

#include "EntryText.h"
#include "SearchAnswer.h"

#include <QJsonArray>

namespace SearchExplanation {

using SearchAnswer::rounded;

namespace {

QString number(double value)
{
    // Rounds to three decimals, then 'g' with 6 significant digits drops trailing zeros: 10.0
    // prints "10" and 17.8456 prints "17.846", but 1234.5678 prints "1234.57".
    return QString::number(rounded(value), 'g', 6);
}

} // namespace

QJsonObject json(const SearchHit& hit)
{
    QJsonArray features;
    for (const SearchRanking::Contribution& part : SearchRanking::explain(hit.features))
        features.append(QJsonObject{
            {QStringLiteral("feature"), QString::fromLatin1(part.feature)},
            {QStringLiteral("value"), rounded(part.value)},
            {QStringLiteral("score"), rounded(part.score)},
        });
    return {
        {QStringLiteral("relevance"), rounded(hit.relevance)},
        {QStringLiteral("placement"), placementName(hit.placement)},
        {QStringLiteral("features"), features},
    };
}

QStringList lines(const SearchOutcome& outcome, const SearchEngine& engine, int limit)
{
    QStringList out;
    for (std::size_t i = 0; i < SearchAnswer::shownCount(outcome, limit); ++i) {
        const SearchHit& hit = outcome.hits[i];
        QStringList parts;
        for (const SearchRanking::Contribution& part : SearchRanking::explain(hit.features))
            parts << QStringLiteral("%1 %2 %3%4")
                         .arg(QString::fromLatin1(part.feature), number(part.value),
                              part.score > 0 ? QStringLiteral("+") : QString(), number(part.score));
        out << QStringLiteral("%1: %2 = %3; %4")
                   .arg(EntryText::code(engine.shownText(hit.row)), number(hit.relevance),
                        parts.join(QStringLiteral(", ")), placementName(hit.placement));
    }
    // The verdict comes after all entry lines and only when there are hits. An unsure verdict adds
    // the doubt values after a colon only when there are any.
    if (!outcome.hits.empty())
        out << (outcome.sure() ? QStringLiteral("first line: sure")
                               : QStringLiteral("first line: unsure (%1%2)")
                                     .arg(doubtName(outcome.doubt),
                                          outcome.doubtValues.isEmpty()
                                              ? QString()
                                              : QStringLiteral(": ") + outcome.doubtValues.join(QStringLiteral(", "))));
    return out;
}

} // namespace SearchExplanation
