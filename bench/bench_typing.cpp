// The main window on the published classification (offscreen), diagnoses typed into its search
// box letter by letter: the time from each keystroke to the suggestion list painted with the
// answer for the text typed so far.
//
// Usage: bench_typing [phrases]   (the natural-query set's doctors' phrases; 200 by default)
#include "BenchData.h"
#include "ConnectionSettings.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "SuggestionModel.h"
#include "WindowReady.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <algorithm>
#include <cstdio>

namespace {

QStringList phrases(qsizetype count)
{
    QStringList out;
    QFile file(QStringLiteral(MKB10_NATURAL_QUERIES));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (line.startsWith(u'#') || fields.size() < 3 || fields[2] == u"code" || fields[2] == u"literal")
            continue;
        out << fields[0];
        if (out.size() == count)
            break;
    }
    return out;
}

// Paints of a widget, with the time of the last one.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QElapsedTimer& clock) : m_clock(clock) {}
    qint64 lastPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            lastPaint = m_clock.nsecsElapsed();
        return false;
    }

private:
    QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConnectionSettings::ensureLockDirectory();
    OfficialLayout layout;
    if (!layout.isValid()) {
        std::fprintf(stderr, "published classification not found (MKB10_OFFICIAL_CSV)\n");
        return 1;
    }
    MainWindow window(QStringList(), layout.dir());
    window.show();
    waitForClassification(window);
    auto* box = window.findChild<QLineEdit*>(MainWindowObjectNames::searchEdit);
    auto* list = window.findChild<QListView*>(MainWindowObjectNames::suggestionList);
    auto* model = qobject_cast<SuggestionModel*>(list->model());
    box->setFocus();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    PaintWatch paints(clock);
    list->viewport()->installEventFilter(&paints);
    qint64 answeredAt = -1;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] {
        if (model->entryCount() > 0)
            answeredAt = clock.nsecsElapsed();
    });

    std::vector<double> ms;
    int unanswered = 0;
    for (const QString& phrase : phrases(argc > 1 ? QString::fromUtf8(argv[1]).toInt() : 200)) {
        box->clear();
        for (qsizetype typed = 0; typed < phrase.size(); ++typed) {
            answeredAt = -1;
            const qint64 pressed = clock.nsecsElapsed();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(phrase[typed]));
            QApplication::sendEvent(box, &press);
            if (typed < 1)
                continue; // suggestions start at the second character
            // Until the list is painted with the answer, or a second has passed without one.
            while (clock.nsecsElapsed() - pressed < 1'000'000'000 &&
                   !(answeredAt >= 0 && paints.lastPaint > answeredAt))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (answeredAt >= 0 && paints.lastPaint > answeredAt)
                ms.push_back(double(paints.lastPaint - pressed) / 1e6);
            else
                ++unanswered;
        }
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return 1;
    std::printf("keystrokes to a painted list: %zu (no entries suggested: %d)\n", ms.size(), unanswered);
    std::printf("keystroke to painted list: median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms\n",
                ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
    return 0;
}
