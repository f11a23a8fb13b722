// Suggestions as a coder types, over the published classification with the terms index: each
// phrase of the natural-query set typed letter by letter (from the second letter), the time of
// each keystroke's suggestions, and how many keystrokes bring the expected code to the first
// line, against the same phrase typed whole and searched with Enter.
//
// Usage: bench_suggest [phrases]   (the natural-query set's phrases, all of them by default)
//        bench_suggest --show TEXT...  (the suggestions for each text, for looking at)
//        bench_suggest --enter TEXT... (the list Enter gives for each text, and whether it is sure)
//        bench_suggest --unreached     (also the phrases whose code never came first, on stderr)
#include "BenchData.h"
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "SearchEngine.h"
#include "SearchService.h"
#include "SearchText.h"
#include "SearchWording.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

struct Phrase
{
    QString text;
    QString code;
};

// The doctors' phrases: every kind but a code or an entry's own text typed.
QList<Phrase> phrases()
{
    QList<Phrase> out;
    QFile file(QStringLiteral(MKB10_NATURAL_QUERIES));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3 && fields[2] != u"code" && fields[2] != u"literal")
            out.push_back({fields[0], fields[1].trimmed()});
    }
    return out;
}

QString codeOf(const SearchEngine& engine, const SearchHit& hit)
{
    return engine.shownText(hit.row).section(u' ', 0, 0);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConnectionSettings::ensureLockDirectory();
    OfficialLayout layout;
    if (!layout.isValid()) {
        std::fprintf(stderr, "published classification not found (MKB10_OFFICIAL_CSV)\n");
        return 1;
    }
    Database db(ConnectionSettings::classifierParams());
    const std::shared_ptr<const SearchEngine> engine = officialEngine(db, layout);

    const bool enter = argc > 2 && qstrcmp(argv[1], "--enter") == 0;
    if (argc > 2 && (enter || qstrcmp(argv[1], "--show") == 0)) {
        for (int i = 2; i < argc; ++i) {
            const QString text = QString::fromUtf8(argv[i]);
            const SearchOutcome outcome =
                enter ? engine->search(engine->analyse(text), {}) : engine->suggest(engine->analyseTyping(text), 10);
            std::printf("%s: %s%s\n", argv[i], qPrintable(SearchWording::description(outcome)),
                        outcome.sure()
                            ? ""
                            : qPrintable(QStringLiteral(" [не наверняка: ") + SearchWording::doubt(outcome) + u']'));
            for (const SearchHit& hit : outcome.hits)
                std::printf("  %.2f %s%s\n", hit.relevance, qPrintable(engine->shownText(hit.row)),
                            hit.term.isEmpty() ? "" : qPrintable(QStringLiteral("  [") + hit.term + u']'));
        }
        return 0;
    }
    QList<Phrase> all = phrases();
    const bool listUnreached = argc > 1 && qstrcmp(argv[1], "--unreached") == 0;
    if (argc > 1 && !listUnreached)
        all = all.mid(0, QString::fromUtf8(argv[1]).toInt());
    std::vector<double> keystrokeMs;
    std::vector<std::pair<double, QString>> slowest;
    std::vector<double> suggestedKeys;
    std::vector<double> wholeKeys;
    int suggestedFirst = 0;
    int wholeFirst = 0;
    for (const Phrase& phrase : all) {
        std::optional<int> reached;
        for (qsizetype typed = 2; typed <= phrase.text.size(); ++typed) {
            const QString text = phrase.text.left(typed);
            const auto start = std::chrono::steady_clock::now();
            const SearchOutcome outcome = engine->suggest(engine->analyseTyping(text), 10);
            keystrokeMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            slowest.emplace_back(keystrokeMs.back(), text);
            if (!reached && !outcome.hits.empty() && codeOf(*engine, outcome.hits.front()) == phrase.code)
                reached = int(typed);
        }
        // Letters typed, then Down and Enter to take the first suggestion.
        if (reached) {
            suggestedKeys.push_back(*reached + 2);
            ++suggestedFirst;
        } else if (listUnreached) {
            const SearchOutcome outcome = engine->suggest(engine->analyseTyping(phrase.text), 10);
            std::fprintf(stderr, "unreached: %s -> %s (first: %s)\n", qPrintable(phrase.text), qPrintable(phrase.code),
                         outcome.hits.empty() ? "nothing" : qPrintable(engine->shownText(outcome.hits.front().row)));
        }
        // The phrase whole, Enter, Down to the first result and Down to the expected one.
        const SearchQuery query = engine->analyse(phrase.text);
        const SearchOutcome outcome =
            engine->search(query, SearchService::idsOf(ClassifierSearch::run(db, query.cleaned)));
        for (std::size_t line = 0; line < outcome.hits.size() && line < 10; ++line) {
            if (codeOf(*engine, outcome.hits[line]) == phrase.code) {
                wholeKeys.push_back(double(phrase.text.size()) + 2 + double(line));
                wholeFirst += line == 0 ? 1 : 0;
                break;
            }
        }
    }
    std::sort(keystrokeMs.begin(), keystrokeMs.end());
    std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < slowest.size() && i < 5; ++i)
        std::printf("slow: %.2f ms \"%s\"\n", slowest[i].first, qPrintable(slowest[i].second));
    std::printf("phrases: %lld, keystrokes timed: %zu\n", static_cast<long long>(all.size()), keystrokeMs.size());
    std::printf("suggestions per keystroke: median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms\n",
                median(keystrokeMs), keystrokeMs.empty() ? 0 : keystrokeMs[keystrokeMs.size() * 95 / 100],
                keystrokeMs.empty() ? 0 : keystrokeMs.back());
    std::printf("typed until the expected code is the first suggestion: reached for %d, median %.0f keystrokes\n",
                suggestedFirst, median(suggestedKeys));
    std::printf(
        "typed whole with Enter: expected code in the first 10 for %zu (first line %d), median %.0f keystrokes\n",
        wholeKeys.size(), wholeFirst, median(wholeKeys));
    return 0;
}
