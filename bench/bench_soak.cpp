// A long run of the main window over the published classification: searches, node openings and
// copies in turn, with the resident memory and the open descriptors before and after.
// Usage: bench_soak [operations, default 10000]. Exit code 1 when memory grows by 5 MB or more or
// a descriptor is left open.
#include "BenchData.h"
#include "ConnectionSettings.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "WindowReady.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {

struct Usage
{
    double residentMb = 0;
    qsizetype descriptors = 0;
};

Usage currentUsage()
{
    Usage usage;
    usage.residentMb = double(residentBytes()) / (1024.0 * 1024.0);
    usage.descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    return usage;
}

// The window may fill its tree after it shows: wait for the rows rather than assume them.
bool waitForRows(const QAbstractItemModel& model, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (model.rowCount() == 0 && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return model.rowCount() > 0;
}

// Entries at the first two levels, opened in turn.
QList<QPersistentModelIndex> nodesToOpen(QAbstractItemModel& model, QTreeView& tree)
{
    QList<QPersistentModelIndex> nodes;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex top = model.index(row, 0);
        nodes.append(top);
        tree.expand(top);
        if (model.canFetchMore(top))
            model.fetchMore(top);
        for (int child = 0; child < model.rowCount(top); ++child)
            nodes.append(model.index(child, 0, top));
    }
    tree.collapseAll();
    return nodes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window stores its settings: not in the real home.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int operations = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    ConnectionSettings::ensureLockDirectory();
    PlainMessage::setSink([](const QString&, const QString&) {});

    OfficialLayout layout;
    if (!layout.isValid()) {
        std::puts("SKIP: published classification not found (MKB10_OFFICIAL_CSV)");
        return 0;
    }
    auto window = std::make_unique<MainWindow>(QStringList(), layout.dir());
    window->show();
    namespace Name = MainWindowObjectNames;
    auto* tree = window->findChild<QTreeView*>(Name::tree);
    auto* edit = window->findChild<QLineEdit*>(Name::searchEdit);
    auto* button = window->findChild<QToolButton*>(Name::searchButton);
    auto* copy = window->findChild<QAction*>(Name::copyAction);
    if (!tree || !edit || !button || !copy || !waitForRows(*tree->model(), 60000)) {
        std::puts("FAIL: the window's parts or its tree rows are missing");
        return 1;
    }
    QAbstractItemModel& model = *tree->model();
    const QList<QPersistentModelIndex> nodes = nodesToOpen(model, *tree);
    const QStringList& fragments = searchFragments();

    // One pass over every search and node first: what they load once is not growth.
    const auto operate = [&](int i) {
        const int round = i / 3;
        switch (i % 3) {
        case 0:
            edit->setText(fragments.at(round % fragments.size()));
            button->click();
            waitForSearch(*button);
            break;
        case 1: {
            const QModelIndex node = nodes.at(round % nodes.size());
            tree->setCurrentIndex(node);
            tree->expand(node);
            if (round % nodes.size() == nodes.size() - 1)
                tree->collapseAll();
            break;
        }
        case 2:
            tree->setFocus();
            copy->trigger();
            break;
        }
        QApplication::processEvents();
    };
    const int warmUp = int(3 * qMax(fragments.size(), nodes.size()));
    for (int i = 0; i < warmUp; ++i)
        operate(i);

    const Usage before = currentUsage();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < operations; ++i)
        operate(i);
    const qint64 elapsedMs = timer.elapsed();
    const Usage after = currentUsage();

    const double growthMb = after.residentMb - before.residentMb;
    const qsizetype descriptorGrowth = after.descriptors - before.descriptors;
    std::printf("operations: %d (searches, node openings and copies in turn) after a warm-up of %d, %lld ms\n",
                operations, warmUp, static_cast<long long>(elapsedMs));
    std::printf("resident memory: %.1f MB before, %.1f MB after, growth %.2f MB (limit 5)\n", before.residentMb,
                after.residentMb, growthMb);
    std::printf("open descriptors: %lld before, %lld after, growth %lld (limit 0)\n",
                static_cast<long long>(before.descriptors), static_cast<long long>(after.descriptors),
                static_cast<long long>(descriptorGrowth));
    std::printf("last clipboard text: %s\n", qPrintable(QGuiApplication::clipboard()->text()));
    window.reset();
    return growthMb < 5.0 && descriptorGrowth <= 0 ? 0 : 1;
}
