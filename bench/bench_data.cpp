// Import of the published classification and the tree query over it.
// Run through bench/run-benchmarks.sh, which also times isql-fb on the same statement.
#include "BenchData.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "Importer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Every entry with every column, in text order: the statement run-benchmarks.sh also gives isql-fb.
const QString treeQuery = QStringLiteral("select * from MKB10 order by MKB_VALUES");

// One imported database shared by the query benchmarks.
const QString& sharedDatabase()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("MKB10.GDB"));
        importClassification(officialCsvPath(), file);
        return file;
    }();
    return path;
}

void BM_ImportOfficial(benchmark::State& state)
{
    if (officialCsvPath().isEmpty()) {
        state.SkipWithError("published classification not found (MKB10_OFFICIAL_CSV)");
        return;
    }
    int round = 0;
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString file = dir.filePath(QStringLiteral("import-%1.gdb").arg(round++));
        const Classification result = importClassification(officialCsvPath(), file);
        benchmark::DoNotOptimize(result.rows.size());
    }
}
BENCHMARK(BM_ImportOfficial)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeQueryFetchAll(benchmark::State& state)
{
    if (officialCsvPath().isEmpty()) {
        state.SkipWithError("published classification not found (MKB10_OFFICIAL_CSV)");
        return;
    }
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(sharedDatabase());
    db.connect();
    int rows = 0;
    for (auto _ : state) {
        const ResultSet result = db.query(treeQuery);
        rows = result.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TreeQueryFetchAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Attach, query, fetch, detach: comparable to one isql-fb run, minus its process start.
void BM_TreeQueryWithAttach(benchmark::State& state)
{
    if (officialCsvPath().isEmpty()) {
        state.SkipWithError("published classification not found (MKB10_OFFICIAL_CSV)");
        return;
    }
    const QString path = sharedDatabase();
    for (auto _ : state) {
        Database db(ConnectionSettings::classifierParams());
        db.setDatabaseName(path);
        benchmark::DoNotOptimize(db.query(treeQuery).rowCount());
    }
}
BENCHMARK(BM_TreeQueryWithAttach)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
