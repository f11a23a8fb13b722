// The tree and the search over the published classification, in one process.
#include "BenchData.h"
#include "ClassifierLoader.h"
#include "ClassifierSearch.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "SearchResultsModel.h"
#include "SearchText.h"
#include "WindowReady.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window the whole-search benchmark drives; it must go before the application object.
std::unique_ptr<MainWindow> searchWindow;

// Built on first use, so the CSV is imported at most once per process and only when a benchmark
// first needs it.
OfficialLayout& layout()
{
    static OfficialLayout instance;
    return instance;
}

// The classification as the program loads it, read once.
const std::shared_ptr<const ClassifierRows>& treeRows()
{
    // The lambda runs once, with its own Database, and every tree benchmark after it shares these
    // rows.
    static const std::shared_ptr<const ClassifierRows> rows = [] {
        Database db(ConnectionSettings::classifierParams());
        db.setDatabaseName(layout().database());
        return ClassifierLoader::load(db);
    }();
    return rows;
}

// Marks the benchmark as skipped with the reason and returns true when no layout could be built;
// the caller must return at once.
bool skipWithoutData(benchmark::State& state)
{
    if (layout().isValid())
        return false;
    state.SkipWithError("published classification not found (MKB10_OFFICIAL_CSV)");
    return true;
}

// Opens every node of the tree; returns how many nodes there are.
int openAll(ClassifierTreeModel& model, ClassifierTreeView& view)
{
    int nodes = 0;
    // Depth-first walk from the invisible root, taking the most recently pushed node first.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        // Children are fetched before rowCount is read, so lazily filled levels are counted too;
        // the invalid root is never expanded.
        if (parent.isValid() && model.hasChildren(parent)) {
            if (model.canFetchMore(parent))
                model.fetchMore(parent);
            view.expand(parent);
        }
        for (int row = 0; row < model.rowCount(parent); ++row) {
            pending.push_back(model.index(row, 0, parent));
            // Each node is counted once, when it is pushed as a child, so the root is not counted.
            ++nodes;
        }
    }
    return nodes;
}

void BM_OpenEveryNode(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    int nodes = 0;
    for (auto _ : state) {
        // Building the model and the view and their first events stay outside the timing; only the
        // expansion and the events it queues are timed.
        state.PauseTiming();
        auto model = std::make_unique<ClassifierTreeModel>();
        model->setIndex(std::make_shared<const ClassifierIndex>(treeRows()));
        auto view = std::make_unique<ClassifierTreeView>();
        view->setClassifierModel(model.get());
        view->resize(480, 484);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        // nodes keeps the last iteration's count; every iteration builds the same tree.
        nodes = openAll(*model, *view);
        QApplication::processEvents();
    }
    state.counters["nodes"] = nodes;
    // kIsRate divides by the total elapsed time and kInvert takes the reciprocal, giving time per
    // node: 3 iterations of 10000 nodes in 6 s give 6 / 30000 = 0.0002 s.
    state.counters["per_node_us"] = benchmark::Counter(double(nodes) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Three iterations timed in wall-clock time instead of CPU time.
BENCHMARK(BM_OpenEveryNode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SelectNodeEveryLeaf(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    const std::shared_ptr<const ClassifierRows>& rows = treeRows();
    // A leaf is any id that no row names as its parent.
    const QSet<qint64> parents(rows->parentIds.begin(), rows->parentIds.end());
    std::vector<qint64> leaves;
    for (qint64 id : rows->ids)
        if (!parents.contains(id))
            leaves.push_back(id);

    for (auto _ : state) {
        state.PauseTiming();
        ClassifierTreeModel model;
        model.setIndex(std::make_shared<const ClassifierIndex>(rows));
        ClassifierTreeView view;
        view.setClassifierModel(&model);
        view.resize(480, 484);
        view.show();
        QApplication::processEvents();
        state.ResumeTiming();
        // A leaf that is not found marks the benchmark as failed, but the remaining leaves are
        // still revealed.
        for (qint64 leaf : leaves)
            if (!view.revealRecord(leaf).isValid())
                state.SkipWithError("a leaf was not found");
    }
    state.counters["leaves"] = double(leaves.size());
    state.counters["per_leaf_us"] = benchmark::Counter(double(leaves.size()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// A single iteration, since it reveals every leaf.
BENCHMARK(BM_SelectNodeEveryLeaf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// (a) the raw statement through the database layer.
void BM_SearchStatement(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    // Each argument opens its own connection outside the timed loop, so only the statement is
    // measured.
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(layout().database());
    db.connect();
    // The argument is an index into searchFragments, as fragmentArguments registers one per
    // fragment.
    const QString fragment = searchFragments().at(state.range(0));
    // The pattern is made once; dereferencing requires every listed fragment to give a pattern
    // after cleaning.
    const QString pattern = *SearchText::likePattern(SearchText::clean(fragment));
    for (auto _ : state)
        benchmark::DoNotOptimize(db.query(QString::fromLatin1(ClassifierSearch::statement), {pattern}).rowCount());
}

// (b) the whole search, from the button's click to the grid filled.
void BM_SearchWindow(benchmark::State& state)
{
    if (skipWithoutData(state))
        return;
    // One window serves every argument, so the classification load is waited for only once.
    if (!searchWindow) {
        // Every plain message goes to a sink that does nothing with it.
        PlainMessage::setSink([](const QString&, const QString&) {});
        // The layout's directory stands where the program's own directory would, so the window
        // sees the DB and data folders OfficialLayout made.
        searchWindow = std::make_unique<MainWindow>(QStringList(), layout().dir());
        searchWindow->show();
        waitForClassification(*searchWindow);
    }
    MainWindow* window = searchWindow.get();
    auto* button = window->findChild<QToolButton*>(MainWindowObjectNames::searchButton);
    const QAbstractItemModel* results = window->findChild<QTableView*>(MainWindowObjectNames::resultsView)->model();
    // The text is set once per argument, outside the loop, so every iteration clicks the same
    // search.
    window->findChild<QLineEdit*>(MainWindowObjectNames::searchEdit)->setText(searchFragments().at(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        button->click();
        waitForSearch(*button);
        QApplication::processEvents(); // the grid lays out and paints its rows
        // rows keeps the count of the last iteration.
        rows = results->rowCount();
    }
    state.counters["rows"] = rows;
}

// One argument per fragment index, 0 to size - 1; with 50 fragments that is 50 runs of each search
// benchmark.
void fragmentArguments(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < searchFragments().size(); ++i)
        b->Arg(i);
}
// Each run is repeated until at least 0.05 s of time has gone into it.
BENCHMARK(BM_SearchStatement)->Apply(fragmentArguments)->Unit(benchmark::kMillisecond)->MinTime(0.05);
BENCHMARK(BM_SearchWindow)->Apply(fragmentArguments)->Unit(benchmark::kMillisecond)->MinTime(0.05);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Prepared before any benchmark touches a database.
    ConnectionSettings::ensureLockDirectory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before app is destroyed at the end of main.
    searchWindow.reset();
    return 0;
}
