// Whole-process figures: start-up to the splash painted, to the main window painted and to the tree's
// top level painted (against a bare Qt window with an empty tree view, started alternately by this
// program in the same run; and the instructions the main thread runs to each, counted by callgrind), the loading
// thread's attach and fetch (with and without the ICU probe filter), resident memory, expanding the largest class, peak
// memory with the whole tree opened, and memory growth over many searches.
//   bench_startup [classification.csv]  run everything and print the figures (default: the
//                                       published classification; for another file, such as one
//                                       from bench/make-scaled-csv.py, the search figures are left out)
//   bench_startup <mode> ...            one measured child process (used by the runner)
#include "BenchData.h"
#include "ClassifierSession.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "IcuProbeFilter.h"
#include "Importer.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "StartupSequence.h"
#include "TerminationSignals.h"
#include "WindowReady.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unordered_map>

namespace {

// Quits the application at the first paint of a widget that shows content.
class QuitOnPaint : public QObject
{
public:
    QuitOnPaint(QWidget* widget, std::function<bool()> ready) : m_ready(std::move(ready))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_ready())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }

private:
    std::function<bool()> m_ready;
};

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

double monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Milliseconds since the runner started this process (it passes its monotonic clock).
double sinceStart()
{
    return (monotonicNs() - qEnvironmentVariable("MKB10_BENCH_T0").toDouble()) / 1e6;
}

// Prints the figures and ends at once: tearing down is not what is measured.
[[noreturn]] void finish(const QByteArray& figures)
{
    std::printf("%s\n", figures.constData());
    std::fflush(stdout);
    std::_Exit(0);
}

int runBare()
{
    QMainWindow window;
    auto* tree = new QTreeView(&window);
    window.setCentralWidget(tree);
    window.resize(762, 509);
    QuitOnPaint quit(tree->viewport(), [] { return true; });
    window.show();
    QApplication::exec();
    finish(QByteArray::number(sinceStart(), 'f', 2));
}

ClassifierTreeView* treeOf(const MainWindow& window)
{
    return window.findChild<ClassifierTreeView*>(MainWindowObjectNames::tree);
}

void openAll(MainWindow& window)
{
    ClassifierTreeView* tree = treeOf(window);
    ClassifierTreeModel& model = *tree->classifierModel();
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (parent.isValid() && model.canFetchMore(parent))
            model.fetchMore(parent);
        if (parent.isValid())
            tree->expand(parent);
        for (int row = 0; row < model.rowCount(parent); ++row)
            pending.push_back(model.index(row, 0, parent));
    }
}

// The top-level entry with the most entries below it.
QModelIndex largestClass(const ClassifierTreeModel& model, const ClassifierRows& rows)
{
    std::unordered_map<qint64, qint64> parentOf;
    for (int row = 0; row < rows.size(); ++row)
        parentOf.emplace(rows.ids[std::size_t(row)], rows.parentIds[std::size_t(row)]);
    std::unordered_map<qint64, int> below;
    for (int row = 0; row < rows.size(); ++row) {
        qint64 top = rows.ids[std::size_t(row)];
        for (int steps = 0; steps < 64; ++steps) {
            const auto it = parentOf.find(top);
            if (it == parentOf.end() || it->second == 0)
                break;
            top = it->second;
        }
        ++below[top];
    }
    QModelIndex best;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (!best.isValid() || below[model.recordId(index)] > below[model.recordId(best)])
            best = index;
    }
    return best;
}

int countBelow(const ClassifierTreeModel& model, const QModelIndex& top)
{
    int nodes = 0;
    std::vector<QModelIndex> pending{top};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model.rowCount(parent); ++row, ++nodes)
            pending.push_back(model.index(row, 0, parent));
    }
    return nodes;
}

// Ends the process with the time at the first paint of the splash: the program's first window.
class FinishAtSplash : public QObject
{
public:
    FinishAtSplash() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Form14"))
            finish(QByteArray::number(sinceStart(), 'f', 2));
        return false;
    }
};

enum class Stop { SplashPainted, WindowPainted, TreePainted, OpenAll, ExpandClass };

// The program's own start-up, step by step, up to the first paint of the window or of a filled
// tree; then, as asked, more work in the started program.
int runProgram(const QString& dir, Stop stop)
{
    if (!startModules())
        return 1;
    std::unique_ptr<FinishAtSplash> atSplash;
    if (stop == Stop::SplashPainted)
        atSplash = std::make_unique<FinishAtSplash>();
    TerminationSignals::install();
    const std::unique_ptr<ProgramWindows> windows =
        openProgramWindows({}, dir, QStringLiteral("MKB10-BENCH-%1").arg(QCoreApplication::applicationPid()));
    if (!windows)
        return 1;
    MainWindow& window = *windows->mainWindow;
    ClassifierTreeView* tree = treeOf(window);
    const bool windowOnly = stop == Stop::WindowPainted;
    // Shown, not yet painted: that happens in the loop.
    QuitOnPaint quit(tree->viewport(), [tree, windowOnly] { return windowOnly || tree->model()->rowCount() > 0; });
    QApplication::exec();
    const double painted = sinceStart();
    switch (stop) {
    case Stop::SplashPainted:
    case Stop::WindowPainted:
        finish(QByteArray::number(painted, 'f', 2));
    case Stop::TreePainted:
        finish(QStringLiteral("%1 %2 %3 %4")
                   .arg(painted)
                   .arg(window.findChild<ClassifierSession*>()->loadTimes().first)
                   .arg(window.findChild<ClassifierSession*>()->loadTimes().second)
                   .arg(statusKb("VmRSS:"))
                   .toLatin1());
    case Stop::OpenAll:
        openAll(window);
        QApplication::processEvents();
        finish(QByteArray::number(statusKb("VmHWM:")));
    case Stop::ExpandClass: {
        ClassifierTreeModel& model = *tree->classifierModel();
        const QModelIndex largest = largestClass(model, *model.rows());
        QElapsedTimer timer;
        timer.start();
        tree->expandBranch(largest);
        QApplication::processEvents(); // the one layout, and the paint
        const double ms = timer.nsecsElapsed() / 1e6;
        finish(QStringLiteral("%1 %2 %3").arg(countBelow(model, largest)).arg(ms).arg(statusKb("VmRSS:")).toLatin1());
    }
    }
    return 0;
}

// Imports a classification into <dir>/DB/MKB10.GDB; prints the time and the peak memory.
int runImport(const QString& csv, const QString& dir)
{
    ConnectionSettings::ensureLockDirectory();
    QDir(dir).mkpath(QStringLiteral("DB"));
    QElapsedTimer timer;
    timer.start();
    importClassification(csv, dir + QStringLiteral("/DB/MKB10.GDB"));
    finish(QStringLiteral("%1 %2").arg(timer.nsecsElapsed() / 1e6).arg(statusKb("VmHWM:")).toLatin1());
}

int runSearches(const QString& dir)
{
    ConnectionSettings::ensureLockDirectory();
    PlainMessage::setSink([](const QString&, const QString&) {});
    MainWindow window({}, dir);
    window.show();
    waitForClassification(window);
    auto* edit = window.findChild<QLineEdit*>(MainWindowObjectNames::searchEdit);
    auto* button = window.findChild<QToolButton*>(MainWindowObjectNames::searchButton);
    long after10 = 0;
    for (int i = 1; i <= 1000; ++i) {
        edit->setText(searchFragments().at(i % searchFragments().size()));
        button->click();
        waitForSearch(*button);
        QApplication::processEvents();
        if (i == 10)
            after10 = statusKb("VmRSS:");
    }
    std::printf("%ld %ld\n", after10, statusKb("VmRSS:"));
    return 0;
}

QByteArray childOutput(const QStringList& args, const QStringList& wrapper = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MKB10_BENCH_T0"), QString::number(monotonicNs(), 'f', 0));
    child.setProcessEnvironment(env);
    if (wrapper.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), args);
    else
        child.start(wrapper.first(), wrapper.mid(1) + QStringList{QCoreApplication::applicationFilePath()} + args);
    child.waitForFinished(3600000);
    return child.readAllStandardOutput().trimmed();
}

// Instructions the main thread runs in one child, from the start of the process to its end (which
// the measured modes reach at the paint they wait for), counted by callgrind; -1 without valgrind.
double mainThreadInstructions(const QStringList& args)
{
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("callgrind"));
    childOutput(args, {QStringLiteral("valgrind"), QStringLiteral("--tool=callgrind"),
                       QStringLiteral("--separate-threads=yes"), QStringLiteral("--callgrind-out-file=") + prefix});
    QFile main(prefix + QStringLiteral("-01"));
    if (!main.open(QIODevice::ReadOnly))
        return -1;
    while (!main.atEnd()) {
        const QByteArray line = main.readLine().trimmed();
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
    }
    return -1;
}

// The median of one figure (by position in the children's output lines).
double median(const std::vector<QByteArray>& outputs, int field)
{
    std::vector<double> values;
    for (const QByteArray& line : outputs)
        values.push_back(line.split(' ').value(field).toDouble());
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

int runAll(const QString& csvArgument)
{
    const QString csv = csvArgument.isEmpty() ? officialCsvPath() : csvArgument;
    if (csv.isEmpty()) {
        std::fprintf(stderr, "published classification not found (MKB10_OFFICIAL_CSV)\n");
        return 1;
    }
    QTemporaryDir layout;
    const QString dir = layout.path();
    const std::vector<QByteArray> imported{childOutput({QStringLiteral("import"), csv, dir})};
    std::printf("import: %.0f ms, peak memory %.1f MB\n", median(imported, 0), median(imported, 1) / 1024);
    const int runs = 9;
    childOutput({QStringLiteral("filled"), dir}); // warm the caches once
    std::vector<QByteArray> bare, splash, window, filled, unfiltered;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(childOutput({QStringLiteral("bare")}));
        splash.push_back(childOutput({QStringLiteral("splash"), dir}));
        window.push_back(childOutput({QStringLiteral("window"), dir}));
        filled.push_back(childOutput({QStringLiteral("filled"), dir}));
        unfiltered.push_back(childOutput({QStringLiteral("filled-unfiltered"), dir}));
    }
    std::printf("medians of %d, alternating: bare Qt window painted %.1f ms; splash painted %.1f ms (%.2f x); "
                "main window painted %.1f ms (%.2f x)\n",
                runs, median(bare, 0), median(splash, 0), median(splash, 0) / median(bare, 0), median(window, 0),
                median(window, 0) / median(bare, 0));
    const double bareInstructions = mainThreadInstructions({QStringLiteral("bare")});
    if (bareInstructions > 0) {
        const double splashInstructions = mainThreadInstructions({QStringLiteral("splash"), dir});
        const double windowInstructions = mainThreadInstructions({QStringLiteral("window"), dir});
        std::printf("instructions on the main thread (callgrind): bare Qt window %.1f M; splash %.1f M (%.2f x); "
                    "main window %.1f M (%.2f x)\n",
                    bareInstructions / 1e6, splashInstructions / 1e6, splashInstructions / bareInstructions,
                    windowInstructions / 1e6, windowInstructions / bareInstructions);
    }
    std::printf("tree's top level painted %.1f ms; attach %.1f ms (%.1f ms without the ICU probe filter); "
                "fetch and decode %.1f ms; resident memory %.1f MB\n",
                median(filled, 0), median(filled, 1), median(unfiltered, 1), median(filled, 2),
                median(filled, 3) / 1024);
    const std::vector<QByteArray> expand{childOutput({QStringLiteral("expand-class"), dir})};
    std::printf("expanding the largest class whole: %.0f nodes in %.1f ms (%.2f us a node), resident memory %.1f MB\n",
                median(expand, 0), median(expand, 1), 1000 * median(expand, 1) / std::max(1.0, median(expand, 0)),
                median(expand, 2) / 1024);
    if (!csvArgument.isEmpty())
        return 0;
    const QByteArray peak = childOutput({QStringLiteral("open-all"), dir});
    std::printf("peak memory (VmHWM) with the whole tree opened: %.1f MB\n", peak.toLong() / 1024.0);
    const QList<QByteArray> rss = childOutput({QStringLiteral("searches"), dir}).split(' ');
    if (rss.size() == 2)
        std::printf("resident memory after 10 searches %.1f MB, after 1000 searches %.1f MB, growth %.2f MB\n",
                    rss[0].toLong() / 1024.0, rss[1].toLong() / 1024.0, (rss[1].toLong() - rss[0].toLong()) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does, before any thread exists.
    ConnectionSettings::chooseLockDirectory();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("bare"))
        return runBare();
    if (mode == QLatin1String("splash"))
        return runProgram(args.value(1), Stop::SplashPainted);
    if (mode == QLatin1String("window"))
        return runProgram(args.value(1), Stop::WindowPainted);
    if (mode == QLatin1String("filled"))
        return runProgram(args.value(1), Stop::TreePainted);
    if (mode == QLatin1String("filled-unfiltered")) {
        setIcuProbeFilterEnabled(false);
        return runProgram(args.value(1), Stop::TreePainted);
    }
    if (mode == QLatin1String("open-all"))
        return runProgram(args.value(1), Stop::OpenAll);
    if (mode == QLatin1String("expand-class"))
        return runProgram(args.value(1), Stop::ExpandClass);
    if (mode == QLatin1String("import"))
        return runImport(args.value(1), args.value(2));
    if (mode == QLatin1String("searches"))
        return runSearches(args.value(1));
    return runAll(mode);
}
