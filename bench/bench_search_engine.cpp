// The search engine's stages in memory over the published classification, with the terms index:
// the time of one search (the search statement's own result given), and the time and memory the
// engine takes to build.
#include "BenchData.h"
#include "ClassifierIndex.h"
#include "ClassifierLoader.h"
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "SearchEngine.h"
#include "SearchService.h"
#include "SearchSetup.h"
#include "SearchText.h"
#include "TermsIndex.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

struct Fixture
{
    std::shared_ptr<const ClassifierIndex> index;
    TermsIndex terms;
    QStringList queries;
    std::vector<std::vector<qint64>> literalIds; // per query
};

// The fragments, and the diagnoses as doctors write them that the natural-query test uses.
QStringList queries()
{
    QStringList out = searchFragments();
    QFile file(QStringLiteral(MKB10_NATURAL_QUERIES));
    if (file.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
                out << line.section(u'\t', 0, 0);
    return out;
}

const Fixture* fixture()
{
    static const std::unique_ptr<Fixture> instance = []() -> std::unique_ptr<Fixture> {
        static OfficialLayout layout;
        if (!layout.isValid())
            return nullptr;
        auto f = std::make_unique<Fixture>();
        Database db(ConnectionSettings::classifierParams());
        db.setDatabaseName(layout.database());
        f->index = std::make_shared<const ClassifierIndex>(ClassifierLoader::load(db));
        f->terms = TermsIndex::load(TermsIndex::defaultPath(QString::fromUtf8(MKB10_BUILD_DIR)));
        f->queries = queries();
        for (const QString& q : f->queries) {
            const QString cleaned = SearchText::clean(q);
            f->literalIds.push_back(SearchService::idsOf(ClassifierSearch::run(db, cleaned)));
        }
        return f;
    }();
    return instance.get();
}

const SearchEngine& engine();

// Also builds the shared engine, so that no measured search pays for it.
bool skipWithoutData(benchmark::State& state)
{
    if (fixture()) {
        engine();
        return false;
    }
    state.SkipWithError("published classification not found (MKB10_OFFICIAL_CSV)");
    return true;
}

const SearchEngine& engine()
{
    static const std::shared_ptr<const SearchEngine> instance =
        SearchSetup::prepare(fixture()->index, QString::fromUtf8(MKB10_BUILD_DIR)).engine;
    return *instance;
}

void BM_EngineConstruction(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    std::size_t grown = 0;
    for (auto _ : state) {
        const std::size_t before = residentBytes();
        // The terms index and the lexicon read, and the engine built, as the loading thread does.
        auto built = SearchSetup::prepare(fixture()->index, QString::fromUtf8(MKB10_BUILD_DIR)).engine;
        grown = residentBytes() - before;
        benchmark::DoNotOptimize(built);
    }
    state.counters["rss_growth_MB"] = double(grown) / (1024.0 * 1024.0);
    state.counters["rows"] = fixture()->index->rows().size();
    state.counters["terms"] = fixture()->terms.size();
}
BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMillisecond)->Iterations(1);

// One query: its stages after the statement.
void BM_EngineQuery(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    const auto i = std::size_t(state.range(0));
    state.SetLabel(fixture()->queries[qsizetype(i)].toStdString());
    std::size_t hits = 0;
    for (auto _ : state)
        hits =
            engine().search(engine().analyse(fixture()->queries[qsizetype(i)]), fixture()->literalIds[i]).hits.size();
    state.counters["hits"] = double(hits);
}

void queryArguments(benchmark::internal::Benchmark* b)
{
    for (qsizetype i = 0; i < queries().size(); ++i)
        b->Arg(i);
}
BENCHMARK(BM_EngineQuery)->Apply(queryArguments)->Unit(benchmark::kMillisecond)->MinTime(0.05);

// Every query once per iteration; the median and the slowest of the single searches.
void BM_EngineMedian(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (qsizetype i = 0; i < fixture()->queries.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                engine().search(engine().analyse(fixture()->queries[i]), fixture()->literalIds[std::size_t(i)]));
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["max_ms"] = times.back();
    state.counters["queries"] = double(times.size());
}
BENCHMARK(BM_EngineMedian)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConnectionSettings::ensureLockDirectory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
