/*
 * Drives a whole MainWindow over a scratch classifier database built once for the run. init()
 * clears the user settings' "Work" group, sets the clipboard to "before" so a test can tell
 * whether anything was copied, and opens a fresh window that cleanup() destroys; tests that need
 * another setup reset that window before opening their own, so only one exists at a time. Messages
 * that would go to boxes are gathered into m_reports through ErrorReporter's presenter, and in one
 * test through PlainMessage's sink. Window parts are found by object name through part<T>(), and
 * openWindow waits for the classification to arrive before any check.
 */
#include "AboutDialog.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "ScratchDatabase.h"
#include "SettingsStore.h"
#include "SiteSettingsFiles.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"
#include "WindowWaits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// Captures what QDesktopServices is asked to open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Every URL handed over, in order; productPageBesideExecutable expects exactly one.
    QList<QUrl> opened;
public slots:
    // The slot's name must match the "open" given to setUrlHandler, which calls it by name.
    void open(const QUrl& url) { opened << url; }
};

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layoutAndNames();
    void revealKeepsFocusInGrid();
    void copy_data();
    void copy();
    void copyFromSearchBox();
    void rightClickSelectsOrClears();
    void unopenableDatabaseGivesOneReportAndEmptyTree();
    void fallbackThroughServerFillsTree();
    void fallbackNoteStaysInStatusLine();
    void productPageBesideExecutable();
    void splashClosedByTimer();
    void failureReportedOnceSplashIsGone();
    void aboutBoxModalFromMenu();
    void aboutBoxFailureReported();

private:
    // Installs the presenter that records each message; called again after a test has swapped it
    // for its own.
    void collectReports();
    // Shows a window for these arguments and directory and waits until it is active and its
    // classification has arrived.
    std::unique_ptr<MainWindow> openWindow(const QStringList& args, const QString& dir);
    template <typename T> T* part(const QString& name) const;
    ClassifierTreeView* treeView() const { return part<ClassifierTreeView>(MainWindowObjectNames::tree); }
    QAction* copyAction() const { return part<QAction>(MainWindowObjectNames::copyAction); }
    QMenu* treeMenu() const { return part<QMenu>(MainWindowObjectNames::treeMenu); }
    // Built once in initTestCase from the tree fixture; its directory also serves as the window's
    // program directory.
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_reports;
};

void TestMainWindow::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    // Every later test reads the same scratch database, so no test may change its contents.
    m_scratch = std::make_unique<ScratchDatabase>(treeFixtureRows());
    collectReports();
}

void TestMainWindow::collectReports()
{
    // Answering Continue lets the program go on as after a dismissed box, without any box on
    // screen.
    ErrorReporter::setPresenter([this](const QString& message) {
        m_reports << message;
        return ErrorReporter::Choice::Continue;
    });
}

std::unique_ptr<MainWindow> TestMainWindow::openWindow(const QStringList& args, const QString& dir)
{
    auto window = std::make_unique<MainWindow>(args, dir);
    window->show();
    // Only warnings: tests that expect the load to fail still get their window, and their own
    // checks decide.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window not active");
    if (!WindowWaits::classificationArrived(window.get()))
        qWarning("classification still loading");
    return window;
}

// The window's part with this object name; null, with a warning naming it, when there is none.
template <typename T> T* TestMainWindow::part(const QString& name) const
{
    // Searches every descendant of the window, menus and timers included, by object name.
    T* found = m_window->findChild<T*>(name);
    if (!found)
        qWarning("no part named %s", qPrintable(name));
    return found;
}

// Runs a timer's next tick now; returns once the tick has stopped it, or after a second (the
// caller checks which).
static void tickNow(QTimer* timer)
{
    // An interval of 0 makes the tick come on the next turn of the event loop instead of waiting
    // for the timer's own interval.
    timer->start(0);
    // The result is dropped on purpose; the caller checks the timer itself.
    static_cast<void>(QTest::qWaitFor([timer] { return !timer->isActive(); }, 1000));
}

void TestMainWindow::init()
{
    m_reports.clear();
    // A known clipboard content: a copy that does nothing leaves "before" in place.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Each case starts without what an earlier one left (the last entry, recent copies).
    SettingsStore::openUserSettings()->remove(QStringLiteral("Work"));
    // No arguments, so the window looks for its database in the scratch directory.
    m_window = openWindow({}, m_scratch->dir());
}

void TestMainWindow::cleanup()
{
    // The window goes before the next init creates another.
    m_window.reset();
}

void TestMainWindow::layoutAndNames()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Земрион Международный классификатор болезней v 1.4"));
    // Each name must be found somewhere among the window's children, whatever type the object has.
    for (const char* name : {"JvDBTreeView1", "DBGrid1", "SpTBXEdit1", "SpTBXSpeedButton1", "SpTBXPanel1",
                             "SpTBXPanel2", "SpTBXSplitter1", "SpTBXToolbar1", "SpTBXPopupMenu1", "Timer1"})
        QVERIFY2(m_window->findChild<QObject*>(QLatin1String(name)), name);
    QCOMPARE(part<QLineEdit>(MainWindowObjectNames::searchEdit)->geometry(), QRect(11, 11, 230, 21));
    QCOMPARE(part<QToolButton>(MainWindowObjectNames::searchButton)->geometry(), QRect(245, 11, 22, 22));
    QCOMPARE(part<QWidget>(MainWindowObjectNames::resultsPanel)->width(), 277);
    QCOMPARE(treeView()->indentation(), 19);
    QVERIFY(treeView()->hasFocus());
    // The tree fixture has two top-level entries.
    QCOMPARE(treeView()->classifierModel()->rowCount(), 2);
    QVERIFY(m_reports.isEmpty());
    QStringList menus;
    for (QAction* a : part<QMenuBar>(MainWindowObjectNames::menuBar)->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Файл", "Правка", "Помощь"}));
    // Ctrl+C must be the copy command's own shortcut, which copy() relies on.
    QCOMPARE(copyAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

void TestMainWindow::revealKeepsFocusInGrid()
{
    auto* grid = part<QTableView>(MainWindowObjectNames::resultsView);
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // Record 24 is brought into view in the tree while the grid keeps the focus.
    const QModelIndex found = treeView()->revealRecord(24);
    QVERIFY(found.isValid());
    QVERIFY(grid->hasFocus());
    // The revealed row must lie at least partly inside the visible viewport.
    QVERIFY(treeView()->visualRect(found).intersects(treeView()->viewport()->rect()));
}

void TestMainWindow::copy_data()
{
    QTest::addColumn<qint64>("select");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clipboard");
    // -1 selects nothing, so the copy leaves the clipboard at "before".
    QTest::newRow("nothing selected") << qint64(-1) << MainWindowObjectNames::tree << "before";
    QTest::newRow("tree focused") << qint64(25) << MainWindowObjectNames::tree << "A0 padded";
    // With record 10 selected in the tree, the copy gives that entry's text even while the grid
    // has the focus.
    QTest::newRow("grid focused") << qint64(10) << MainWindowObjectNames::resultsView << "B class";
}

void TestMainWindow::copy()
{
    QFETCH(qint64, select);
    QFETCH(QString, focus);
    QFETCH(QString, clipboard);
    if (select >= 0)
        QVERIFY(treeView()->revealRecord(select).isValid());
    // The part to focus is named by the data row.
    auto* target = m_window->findChild<QWidget*>(focus);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // The key goes to the focused part and so through the copy shortcut.
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestMainWindow::copyFromSearchBox()
{
    // A tree entry is selected, so a copy that took the tree's entry would change the clipboard.
    QVERIFY(treeView()->revealRecord(21).isValid());
    QLineEdit* edit = part<QLineEdit>(MainWindowObjectNames::searchEdit);
    edit->setText(QStringLiteral("холера"));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    edit->deselect();
    auto* editMenu = part<QMenu>(MainWindowObjectNames::editMenu);
    editMenu->popup(m_window->mapToGlobal(QPoint(0, 0))); // opening the menu settles the command
    QVERIFY(!copyAction()->isEnabled());                  // greyed in "Правка"
    editMenu->close();
    // With the command disabled, Ctrl+C in an edit with no selection copies nothing.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // Selected text is copied as any text box copies it, not the tree's entry.
    edit->setSelection(0, 3);
    QVERIFY(copyAction()->isEnabled());
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("хол"));
    // The clipboard is reset so the menu item's copy can be told apart from the key's.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    copyAction()->trigger(); // the menu's item does the same
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("хол"));

    // Available again once the search box loses the focus.
    edit->deselect();
    treeView()->setFocus();
    // Enabling follows the focus change, which arrives through events, hence the retrying check.
    QTRY_VERIFY(copyAction()->isEnabled());
}

void TestMainWindow::rightClickSelectsOrClears()
{
    ClassifierTreeView* tree = treeView();
    const QModelIndex second = tree->classifierModel()->index(1, 0);
    // A right press on a row selects it and opens the tree's menu.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualRect(second).center());
    QCOMPARE(tree->selectedNode(), second);
    QTRY_VERIFY(treeMenu()->isVisible());
    treeMenu()->close();

    // Three pixels above the viewport's bottom edge, below the last of the few rows shown, so the
    // press lands on empty space.
    const QPoint below(10, tree->viewport()->height() - 3);
    QVERIFY(!tree->indexAt(below).isValid());
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, below);
    // A right press on empty space clears the selection.
    QVERIFY(!tree->selectedNode().isValid());
    treeMenu()->close();
    // With nothing selected the copy command leaves the clipboard alone.
    copyAction()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestMainWindow::unopenableDatabaseGivesOneReportAndEmptyTree()
{
    m_window.reset();
    m_reports.clear();
    // An empty directory holds no database file, so the load must fail.
    QTemporaryDir empty;
    m_window = openWindow({}, empty.path());
    // The failure gives exactly one report, naming either the database file or the network.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(QStringLiteral("MKB10.GDB")) ||
                 m_reports.first().contains(QStringLiteral("network")),
             qPrintable(m_reports.first()));
    // The report must not contain the connection password.
    QVERIFY(!m_reports.first().contains(ConnectionSettings::classifierParams().password));
    QVERIFY(m_window->isVisible());
    // The window still shows, with an empty tree.
    QCOMPARE(treeView()->classifierModel()->rowCount(), 0);
}

void TestMainWindow::fallbackThroughServerFillsTree()
{
    // Skips this test when no database server can be reached.
    MKB10_REQUIRE_SERVER_OR_SKIP();
    m_window.reset();
    m_reports.clear();
    // The argument names elsewhere.gdb in the scratch directory; no report and two top rows mean
    // the tree was filled all the same.
    m_window = openWindow({m_scratch->dir() + QStringLiteral("/elsewhere.gdb")}, m_scratch->dir());
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QCOMPARE(treeView()->classifierModel()->rowCount(), 2);
}

// The settings' server away and Fallback=local: the status line says that the program's own file
// answers for as long as the window runs from it, through typing and searches.
void TestMainWindow::fallbackNoteStaysInStatusLine()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    m_window.reset();
    m_reports.clear();
    // Site settings pointing at a server database with Fallback=local; they apply only while this
    // object lives, that is to the end of the test.
    const SiteSettingsFiles settings(QString(),
                                     QStringLiteral("[Database]\nDatabase=localhost/3059:%1\nFallback=local\n")
                                         .arg(m_scratch->dir() + QStringLiteral("/elsewhere.gdb")));
    // Plain messages go to m_reports too, so any message at all fails the checks below.
    PlainMessage::setSink([this](const QString&, const QString& text) { m_reports << text; });
    m_window = openWindow({}, m_scratch->dir());
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QVERIFY(!m_window->classifierFallback().isEmpty());
    const QString note = QStringLiteral("поиск идёт по запасному классификатору");
    auto* status = part<QLabel>(MainWindowObjectNames::searchStatus);
    // Whether the status tooltip still carries the fallback note.
    const auto says = [&] { return status->toolTip().contains(note); };
    QVERIFY2(says(), qPrintable(status->toolTip()));
    // The note appears once, not once per update.
    QCOMPARE(status->toolTip().count(note), 1);

    auto* edit = part<QLineEdit>(MainWindowObjectNames::searchEdit);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("first"));
    QVERIFY2(says(), qPrintable(status->toolTip()));
    part<QToolButton>(MainWindowObjectNames::searchButton)->click();
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    // After a search the tooltip names the query in «» and still carries the note.
    QVERIFY2(status->toolTip().contains(QStringLiteral("«first»")), qPrintable(status->toolTip()));
    QVERIFY2(says(), qPrintable(status->toolTip()));
    // Typing after a search makes the tooltip speak of the earlier query, with the note still
    // there once.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QVERIFY2(status->toolTip().contains(QStringLiteral("прежнего запроса")), qPrintable(status->toolTip()));
    QVERIFY2(says(), qPrintable(status->toolTip()));
    QCOMPARE(status->toolTip().count(note), 1);
    edit->clear();
    part<QToolButton>(MainWindowObjectNames::searchButton)->click();
    QVERIFY2(says(), qPrintable(status->toolTip()));
    // The default sink is restored for the tests that follow.
    PlainMessage::setSink({});
}

void TestMainWindow::productPageBesideExecutable()
{
    UrlSink sink;
    // Opening file URLs goes to the sink, so no page really opens; the handler is removed right
    // after the trigger.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    part<QAction>(MainWindowObjectNames::productsAction)->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(sink.opened.size(), 1);
    // The page is html/index.html inside the directory the window was given.
    QCOMPARE(sink.opened.first().toLocalFile(), m_scratch->dir() + QStringLiteral("/html/index.html"));
}

void TestMainWindow::splashClosedByTimer()
{
    auto* splash = new QWidget;
    // Closing then deletes the splash, which the QPointer below sees as null.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> watch(splash);
    splash->show();
    m_window->setSplash(splash);
    auto* timer = part<QTimer>(MainWindowObjectNames::splashTimer);
    tickNow(timer);
    // The tick stops the timer itself, and the splash is closed and deleted.
    QVERIFY(!timer->isActive());
    QTRY_VERIFY(watch.isNull());
    tickNow(timer); // a splash already gone is left alone
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::failureReportedOnceSplashIsGone()
{
    m_window.reset();
    m_reports.clear();
    QTemporaryDir empty;
    // Made without openWindow so the splash can be attached before the window shows.
    m_window = std::make_unique<MainWindow>(QStringList(), empty.path());
    auto* splash = new QWidget;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> watch(splash);
    splash->show();
    m_window->setSplash(splash);
    m_window->show();
    // The load fails while the splash is still up, yet no report may appear yet.
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
    QVERIFY(m_reports.isEmpty()); // the splash would cover the box
    QVERIFY(splash->isVisible());
    bool splashGoneAtReport = false;
    // Records whether the splash had already gone when the held report came out.
    ErrorReporter::setPresenter([&](const QString& message) {
        splashGoneAtReport = watch.isNull() || !watch->isVisible();
        m_reports << message;
        return ErrorReporter::Choice::Continue;
    });
    // The tick removes the splash and then lets the held report out.
    tickNow(part<QTimer>(MainWindowObjectNames::splashTimer));
    // The normal presenter is back before the checks, for later tests.
    collectReports();
    QCOMPARE(m_reports.size(), 1);
    QVERIFY(splashGoneAtReport);
    QVERIFY(m_reports.first().contains(QStringLiteral("MKB10.GDB")) ||
            m_reports.first().contains(QStringLiteral("network")));
}

void TestMainWindow::aboutBoxModalFromMenu()
{
    AboutDialog about;
    // The window calls this function instead of its own way of showing the about box.
    m_window->setAboutBox([&about] { about.showModal(); });
    bool wasModal = false;
    // Runs inside the about box's modal loop: records whether the box is the active modal widget
    // and closes it with Escape.
    QTimer::singleShot(200, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        wasModal = modal == &about;
        if (modal)
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    // Returns only once the modal box has been closed.
    part<QAction>(MainWindowObjectNames::aboutAction)->trigger();
    QVERIFY(wasModal);
    QVERIFY(!about.isVisible());
    QVERIFY(m_reports.isEmpty());
}

void TestMainWindow::aboutBoxFailureReported()
{
    SystemQueries failing = SystemQueries::runningSystem();
    // The memory query throws instead of answering.
    failing.totalPhysicalMemory = []() -> quint64 { throw std::runtime_error("memory query failed"); };
    AboutDialog about(failing);
    m_window->setAboutBox([&about] { about.showModal(); });
    part<QAction>(MainWindowObjectNames::aboutAction)->trigger();
    // The exception's message reaches the reporter word for word, and the box is not left on
    // screen.
    QCOMPARE(m_reports, QStringList{QStringLiteral("memory query failed")});
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
