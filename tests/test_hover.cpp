/*
 * Drives the real main window over a scratch classifier database with synthetic and real pointer
 * events, checking when the hover balloon over tree entries appears, where its stem points and
 * what takes it away, plus the font command and the settings it saves. The scratch database is
 * built once; init builds and shows a fresh window per test and waits until WindowWaits reports
 * the classification has arrived, and cleanup destroys it, which also saves its settings. Helpers
 * find the tree, grid, balloon and its delay timer by object name. The modal font dialog is
 * answered by a single-shot timer queued before the command opens it.
 */
#include "BalloonHint.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "EntryText.h"
#include "ErrorReporter.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "ScratchDatabase.h"
#include "TreeFixture.h"
#include "WindowWaits.h"
#include "WrapText.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

// The font command, the settings carried to the next run, and the balloon over tree entries,
// on the real main window.
class TestHover : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void balloonShowsAfterDelayAtFirstPoint();
    void moveWithinRowDoesNotRestart();
    void enteringGridCancelsPending();
    void sameEntryAgainShowsNone();
    void balloonGoesAway_data();
    void balloonGoesAway();
    void jumpOntoEntryUnderBalloonFollows();
    void fontDialogAccepted();
    void fontDialogCancelled();
    void fontCarriedToNextRun();

private:
    void moveOverTree(const QPoint& pos);
    QPoint rowPoint(int row, int x) const;
    void answerFontDialog(const QFont& font, bool accept);
    void chooseFont() const { m_window->findChild<QAction*>(MainWindowObjectNames::fontAction)->trigger(); }
    ClassifierTreeView* tree() const { return m_window->findChild<ClassifierTreeView*>(MainWindowObjectNames::tree); }
    QTableView* grid() const { return m_window->findChild<QTableView*>(MainWindowObjectNames::resultsView); }
    BalloonHint* balloon() const { return m_window->findChild<BalloonHint*>(MainWindowObjectNames::balloon); }
    // The timer that runs between entering an entry and showing its balloon; tests read it to see
    // whether a balloon is pending.
    QTimer* balloonDelay() const { return m_window->findChild<QTimer*>(MainWindowObjectNames::balloonDelay); }
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<MainWindow> m_window;
};

void TestHover::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    m_scratch = std::make_unique<ScratchDatabase>(treeFixtureRows());
    // Unexpected reports are logged instead of shown, so no dialog blocks the run.
    ErrorReporter::setPresenter([](const QString& m) {
        qWarning("unexpected report: %s", qPrintable(m));
        return ErrorReporter::Choice::Continue;
    });
    // Clears the application's saved settings so a font kept from an earlier run cannot change the
    // fonts these tests start from; within the run settings still carry over, as each window saves
    // when destroyed.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zemrion"), QStringLiteral("MKB10")).clear();
}

void TestHover::init()
{
    m_window = std::make_unique<MainWindow>(QStringList(), m_scratch->dir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Row rectangles come from the model, so tests can start only once the classification is in
    // the tree.
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
}

void TestHover::cleanup()
{
    m_window.reset();
}

void TestHover::moveOverTree(const QPoint& pos)
{
    QWidget* viewport = tree()->viewport();
    // Sent straight to the viewport, the move is handled before sendEvent returns and needs
    // neither the real cursor nor a focused window.
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

QPoint TestHover::rowPoint(int row, int x) const
{
    // Top-level rows only: row 0 is the A class and row 1 the B class; x is the caller's, y the
    // middle of the row.
    const QRect rect = tree()->visualRect(tree()->classifierModel()->index(row, 0));
    return QPoint(x, rect.center().y());
}

void TestHover::balloonShowsAfterDelayAtFirstPoint()
{
    QElapsedTimer clock;
    clock.start();
    const QPoint first = rowPoint(1, 40);
    moveOverTree(first);
    // An entry with subdivisions says it is no final code.
    QCOMPARE(balloon()->title(), QStringLiteral("B class\r\nесть подрубрики: уточните код"));
    QTRY_VERIFY_WITH_TIMEOUT(balloon()->isVisible(), 10000);
    const qint64 elapsed = clock.elapsed();
    // The lower bound checks the balloon did not show before its delay ran; the upper bound only
    // matches the wait's timeout.
    QVERIFY2(elapsed >= 1150 && elapsed < 10000, qPrintable(QString::number(elapsed)));
    QCOMPARE(balloon()->mapToGlobal(balloon()->stemTip()), tree()->viewport()->mapToGlobal(first));
    QCOMPARE(balloon()->shownTitle(), QStringLiteral("B class\r\nесть подрубрики: уточните код"));
}

void TestHover::moveWithinRowDoesNotRestart()
{
    const QPoint first = rowPoint(0, 30);
    moveOverTree(first);
    QTest::qWait(400);
    // After 400 ms the delay has partly run; a second move within the same row must not push the
    // remaining time back up, as a restart would.
    const int remaining = balloonDelay()->remainingTime();
    moveOverTree(rowPoint(0, 90));
    QVERIFY(balloonDelay()->remainingTime() <= remaining);
    // The balloon, once it appears, points where the mouse entered the entry.
    QTRY_VERIFY_WITH_TIMEOUT(balloon()->isVisible(), 10000);
    QCOMPARE(balloon()->mapToGlobal(balloon()->stemTip()), tree()->viewport()->mapToGlobal(first));
}

void TestHover::enteringGridCancelsPending()
{
    moveOverTree(rowPoint(0, 30));
    QVERIFY(balloonDelay()->isActive());
    // A synthetic enter event on the grid stands in for the pointer moving onto it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(grid(), &enter);
    QVERIFY(!balloonDelay()->isActive());
    // Gives a timer that survived the enter event time to fire, then checks nothing appeared.
    QTest::qWait(1500);
    QVERIFY(!balloon()->isVisible());
}

void TestHover::sameEntryAgainShowsNone()
{
    // Hover row 0, enter the search box, which cancels it, then pass through empty space below the
    // rows and come back onto row 0: returning to the same entry starts no new delay.
    moveOverTree(rowPoint(0, 30));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(m_window->findChild<QLineEdit*>(MainWindowObjectNames::searchEdit), &enter);
    moveOverTree(QPoint(30, tree()->viewport()->height() - 3)); // empty space below
    moveOverTree(rowPoint(0, 60));
    QVERIFY(!balloonDelay()->isActive());
    QTest::qWait(1500);
    QVERIFY(!balloon()->isVisible());
}

void TestHover::balloonGoesAway_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("shown");
    // Five triggers, each with the balloon already shown or still waiting, make ten rows named
    // like "leave tree, waiting".
    for (const char* trigger : {"leave tree", "leave window", "key in search box", "key in tree", "shortcut"})
        for (bool shown : {false, true})
            QTest::addRow("%s, %s", trigger, shown ? "shown" : "waiting") << QString::fromLatin1(trigger) << shown;
}

// The pointer leaving the tree's viewport or the window, and any key pressed anywhere, take the
// balloon away, whether it is on screen or still waiting for its delay.
void TestHover::balloonGoesAway()
{
    QFETCH(QString, trigger);
    QFETCH(bool, shown);
    moveOverTree(rowPoint(1, 40));
    // The move leaves a pending delay on row 1; for the shown rows the test first waits until the
    // balloon appears.
    QVERIFY(balloonDelay()->isActive());
    if (shown)
        QTRY_VERIFY_WITH_TIMEOUT(balloon()->isVisible(), 10000);

    // A plain Leave event, sent to the viewport or to the window, stands in for the pointer
    // leaving it.
    QEvent leave(QEvent::Leave);
    if (trigger == QLatin1String("leave tree")) {
        QApplication::sendEvent(tree()->viewport(), &leave);
    } else if (trigger == QLatin1String("leave window")) {
        QApplication::sendEvent(m_window.get(), &leave);
    } else if (trigger == QLatin1String("key in search box")) {
        QTest::keyClick(m_window->findChild<QLineEdit*>(MainWindowObjectNames::searchEdit), Qt::Key_A);
    } else if (trigger == QLatin1String("key in tree")) {
        QTest::keyClick(tree(), Qt::Key_Down);
    } else { // a key of a window command, through the window as the platform sends it
        // Window shortcuts need the window active; the key goes to the QWindow so it passes
        // through the application's shortcut handling as a platform key would.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_F, Qt::ControlModifier);
        // Focus in the search box shows the shortcut was handled, not only that the key arrived.
        QVERIFY(m_window->findChild<QLineEdit*>(MainWindowObjectNames::searchEdit)->hasFocus());
    }

    // Both the timer and the balloon's own pending state are checked, so neither could still show
    // it later.
    QVERIFY(!balloonDelay()->isActive());
    QVERIFY(!balloon()->isPending());
    if (shown) {
        QTRY_VERIFY(!balloon()->isVisible());
    } else {
        QTest::qWait(1500);
        QVERIFY(!balloon()->isVisible());
    }
}

// With the real pointer (on X11, through the server): one jump onto an entry that lies under the
// balloon on screen, then small moves, and the balloon is for that entry, pointing where the pointer
// came down; the balloon never takes the pointer from the tree.
void TestHover::jumpOntoEntryUnderBalloonFollows()
{
    // Expanding puts child rows below the first rows, so some entry lies beneath the balloon's
    // body.
    tree()->expandAll();
    QWidget* viewport = tree()->viewport();
    const QPoint first = viewport->mapToGlobal(rowPoint(0, 40));
    // Starting below the tree and then jumping onto row 0 makes the real pointer enter that entry.
    QCursor::setPos(first + QPoint(0, viewport->height())); // off the tree first
    QCursor::setPos(first);
    // Rebuilds the title the balloon should show: the entry's wrapped text, plus the subdivisions
    // hint on a line of its own after CR LF for entries that have subdivisions.
    const auto titleOf = [this](const QModelIndex& node) {
        QString title = wrapText(tree()->classifierModel()->text(node));
        if (node.data(EntryText::HasSubdivisionsRole).toBool())
            title += QStringLiteral("\r\n") + EntryText::subdivisionsHint.toString();
        return title;
    };
    const QString firstTitle = titleOf(tree()->indexAt(viewport->mapFromGlobal(first)));
    QVERIFY(firstTitle.startsWith(QStringLiteral("A class")));
    QTRY_VERIFY_WITH_TIMEOUT(balloon()->isVisible() && balloon()->shownTitle() == firstTitle, 10000);
    QCOMPARE(balloon()->mapToGlobal(balloon()->stemTip()), first);

    // A point of the balloon's body over another entry.
    const QModelIndex firstNode = tree()->indexAt(viewport->mapFromGlobal(first));
    QPoint jump;
    QModelIndex under;
    // Scans the balloon's middle column from its bottom pixel upward and keeps the first point
    // inside the balloon's mask that lies over a valid tree entry other than the first; points
    // outside the mask are not covered by the balloon on screen.
    for (int y = balloon()->height() - 1; y >= 0 && !under.isValid(); --y) {
        const QPoint local(balloon()->width() / 2, y);
        const QModelIndex node = tree()->indexAt(viewport->mapFromGlobal(balloon()->mapToGlobal(local)));
        if (balloon()->mask().contains(local) && node.isValid() && node != firstNode) {
            jump = balloon()->mapToGlobal(local);
            under = node;
        }
    }
    QVERIFY(under.isValid());
    const QString title = titleOf(under);

    QCursor::setPos(jump);
    // The small moves come once the jump has reached the tree, so that the entry is entered at the
    // jump's point; without the moves reaching the tree, the checks below fail.
    (void)QTest::qWaitFor([this, &title] { return balloon()->title() == title; }, 2000);
    // Three one-pixel steps to the right; the stem must still point at the jump, where the entry
    // was entered, not at the last step.
    for (int step = 1; step <= 3; ++step)
        QCursor::setPos(jump + QPoint(step, 0));
    QTRY_COMPARE_WITH_TIMEOUT(balloon()->shownTitle(), title, 10000);
    QTRY_VERIFY(balloon()->isVisible());
    QCOMPARE(balloon()->mapToGlobal(balloon()->stemTip()), jump);
}

void TestHover::answerFontDialog(const QFont& font, bool accept)
{
    // Queued before chooseFont, the timer fires while the font dialog is the active modal widget;
    // font and choice are captured by value because this function has returned by then.
    QTimer::singleShot(100, [font, accept] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setCurrentFont(font);
        accept ? dialog->accept() : dialog->reject();
    });
}

void TestHover::fontDialogAccepted()
{
    QFont chosen(QStringLiteral("DejaVu Serif"), 12);
    chosen.setBold(true);
    answerFontDialog(chosen, true);
    chooseFont();
    QVERIFY(tree()->font().bold());
    QCOMPARE(tree()->font().pointSize(), 12);
    QCOMPARE(grid()->font(), tree()->font());
}

void TestHover::fontDialogCancelled()
{
    const QFont before = tree()->font();
    QFont other(QStringLiteral("DejaVu Sans Mono"), 20);
    answerFontDialog(other, false);
    chooseFont();
    // A rejected dialog leaves both fonts as they were, though it was given another font.
    QCOMPARE(tree()->font(), before);
    QCOMPARE(grid()->font(), before);
}

void TestHover::fontCarriedToNextRun()
{
    QFont chosen(QStringLiteral("DejaVu Sans"), 12);
    chosen.setBold(true);
    answerFontDialog(chosen, true);
    chooseFont();
    m_window.reset(); // saves at destruction

    // Reads the same INI store the window writes to; font styles are stored as TRUE and FALSE
    // strings under the tree font's keys, the size as a number and FormVersion as 0.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zemrion"), QStringLiteral("MKB10"));
    QCOMPARE(store.value(QStringLiteral("Form1Placement/JvDBTreeView1_Font/Style/fsBold")).toString(),
             QStringLiteral("TRUE"));
    QCOMPARE(store.value(QStringLiteral("Form1Placement/JvDBTreeView1_Font/Style/fsItalic")).toString(),
             QStringLiteral("FALSE"));
    QCOMPARE(store.value(QStringLiteral("Form1Placement/JvDBTreeView1_Font/Size")).toInt(), 12);
    QCOMPARE(store.value(QStringLiteral("Form1Placement/FormVersion")).toInt(), 0);

    // Building a second window stands in for the next run; cleanup destroys it as usual.
    init();
    QVERIFY(tree()->font().bold());
    QCOMPARE(tree()->font().pointSize(), 12);
    QCOMPARE(grid()->font(), tree()->font());
    // The font dialog opens with the tree's font.
    QFont offered;
    // This single-shot reads the offered font and rejects, instead of answering with one.
    QTimer::singleShot(100, [&offered] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->currentFont();
        dialog->reject();
    });
    chooseFont();
    QCOMPARE(offered.family(), tree()->font().family());
    QCOMPARE(offered.pointSize(), tree()->font().pointSize());
    QCOMPARE(offered.bold(), tree()->font().bold());
}

QTEST_MAIN(TestHover)
#include "test_hover.moc"
