// Whole-process figures: start-up to the tree's top level painted (against a bare Qt window with
// an empty tree view, both started by this program in the same run), peak memory with the whole
// tree opened, and memory growth over many searches.
//   bench_startup            run everything and print the figures
//   bench_startup <mode> ... one measured child process (used by the runner)
#include "BenchData.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "PlainMessage.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "InstanceGuard.h"
#include "SplashWindow.h"
#include "AboutDialog.h"
#include "MessageDialog.h"
#include "InterfaceStrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Quits the application at the first paint of a widget that shows content.
class QuitOnPaint : public QObject
{
public:
    QuitOnPaint(QWidget* widget, std::function<bool()> ready) : m_ready(std::move(ready)) { widget->installEventFilter(this); }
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

int runBare()
{
    QMainWindow window;
    auto* tree = new QTreeView(&window);
    window.setCentralWidget(tree);
    window.resize(762, 509);
    QuitOnPaint quit(tree->viewport(), [] { return true; });
    window.show();
    return QApplication::exec();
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

// The program's own start-up, step by step, up to the first paint of a filled tree.
int runProgram(const QString& dir, bool openEverything)
{
    if (!loadInterfaceStrings(QApplication::arguments(), QApplication::applicationDirPath(), showPlainMessage))
        return 1;
    createMessageDialog();
    auto instanceServer = runInstanceGuard(interfaceString, showMessageDialog,
                                       QStringLiteral("MKB10-BENCH-%1").arg(QCoreApplication::applicationPid()));
    ConnectionSettings::ensureLockDirectory();
    const QPointer<SplashWindow> splash = showSplash();
    MainWindow window({}, dir);
    window.setSplash(splash);
    AboutDialog about;
    ClassifierTreeView* tree = treeOf(window);
    QuitOnPaint quit(tree->viewport(), [tree] { return tree->model()->rowCount() > 0; });
    window.show();
    QApplication::exec();
    if (openEverything) {
        openAll(window);
        QApplication::processEvents();
        std::printf("%ld\n", statusKb("VmHWM:"));
    }
    instanceServer.reset();
    delete splash.data();
    freeMessageDialog();
    freeInterfaceStrings();
    return 0;
}

int runSearches(const QString& dir)
{
    ConnectionSettings::ensureLockDirectory();
    PlainMessage::setSink([](const QString&, const QString&) {});
    MainWindow window({}, dir);
    window.show();
    QApplication::processEvents();
    auto* edit = window.findChild<QLineEdit*>(MainWindowObjectNames::searchEdit);
    auto* button = window.findChild<QToolButton*>(MainWindowObjectNames::searchButton);
    long after10 = 0;
    for (int i = 1; i <= 1000; ++i) {
        edit->setText(searchFragments().at(i % searchFragments().size()));
        button->click();
        QApplication::processEvents();
        if (i == 10)
            after10 = statusKb("VmRSS:");
    }
    std::printf("%ld %ld\n", after10, statusKb("VmRSS:"));
    return 0;
}

double medianChildMs(const QStringList& args, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), args);
        child.waitForFinished(120000);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QByteArray childOutput(const QStringList& args)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(600000);
    return child.readAllStandardOutput().trimmed();
}

int runAll()
{
    OfficialLayout layout;
    if (!layout.isValid()) {
        std::fprintf(stderr, "published classification not found (MKB10_OFFICIAL_CSV)\n");
        return 1;
    }
    const int runs = 11;
    medianChildMs({QStringLiteral("program"), layout.dir()}, 1); // warm the caches once
    const double bare = medianChildMs({QStringLiteral("bare")}, runs);
    const double program = medianChildMs({QStringLiteral("program"), layout.dir()}, runs);
    std::printf("start-up to first painted tree, median of %d: bare Qt window %.1f ms, program %.1f ms, ratio %.2f\n",
                runs, bare, program, program / bare);
    const QByteArray peak = childOutput({QStringLiteral("open-all"), layout.dir()});
    std::printf("peak memory (VmHWM) with the whole tree opened: %.1f MB\n", peak.toLong() / 1024.0);
    const QList<QByteArray> rss = childOutput({QStringLiteral("searches"), layout.dir()}).split(' ');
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
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("bare"))
        return runBare();
    if (mode == QLatin1String("program"))
        return runProgram(args.value(1), false);
    if (mode == QLatin1String("open-all"))
        return runProgram(args.value(1), true);
    if (mode == QLatin1String("searches"))
        return runSearches(args.value(1));
    return runAll();
}
