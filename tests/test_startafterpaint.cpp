#include "StartAfterPaint.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace {

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

class TestStartAfterPaint : public QObject
{
    Q_OBJECT
private slots:
    void startsOnceWhenItMay_data();
    void startsOnceWhenItMay();
};

void TestStartAfterPaint::startsOnceWhenItMay_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("afterPaint");   // the work must find the widget painted
    QTest::addColumn<bool>("beforeLatest"); // the work must not wait for the latest moment
    // The first paint of a process may be slow on a busy machine: where the latest moment is not
    // what is tested, it is far enough off that only a fault reaches it.
    QTest::addColumn<int>("latest");
    QTest::newRow("shown: after its first paint") << QStringLiteral("shown") << true << true << 30000;
    QTest::newRow("never shown: at the first turn of the loop") << QStringLiteral("hidden") << false << true << 30000;
    QTest::newRow("shown minimized: at the latest")
        << QStringLiteral("minimized") << false << false << int(StartAfterPaint::latestMs);
}

// The work runs once: after the widget's first paint, or without one when none is coming.
void TestStartAfterPaint::startsOnceWhenItMay()
{
    QFETCH(QString, window);
    QFETCH(bool, afterPaint);
    QFETCH(bool, beforeLatest);
    QFETCH(int, latest);
    QWidget top;
    top.resize(200, 100);
    auto* painted = new QWidget(&top);
    painted->resize(100, 50);
    const PaintCount count(painted);
    int runs = 0;
    int paintsBefore = 0;
    qint64 startedMs = -1;
    QElapsedTimer clock;
    clock.start();
    new StartAfterPaint(
        painted,
        [&] {
            ++runs;
            paintsBefore = count.paints;
            startedMs = clock.elapsed();
        },
        latest);
    QCOMPARE(runs, 0); // never from the constructor
    if (window == u"shown")
        top.show();
    else if (window == u"minimized")
        top.showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, latest + 10000);
    if (afterPaint)
        QVERIFY(paintsBefore > 0);
    if (beforeLatest)
        QVERIFY2(startedMs < latest, qPrintable(QString::number(startedMs)));
    // Later paints start nothing more.
    top.show();
    painted->repaint();
    QTest::qWait(StartAfterPaint::latestMs + 50);
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestStartAfterPaint)
#include "test_startafterpaint.moc"
