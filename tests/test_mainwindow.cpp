#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "ScratchDatabase.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"
#include "MainWindow.h"
#include "AboutDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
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
    QList<QUrl> opened;
public slots:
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
    void selectNodeKeepsFocusInGrid();
    void copy_data();
    void copy();
    void copyFromSearchBox();
    void rightClickSelectsOrClears();
    void unopenableDatabaseGivesOneReportAndEmptyTree();
    void fallbackThroughServerFillsTree();
    void productPageBesideExecutable();
    void splashClosedByTimer();
    void aboutBoxModalFromMenu();
    void aboutBoxFailureReported();

private:
    std::unique_ptr<MainWindow> openWindow(const QStringList& args, const QString& dir);
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_reports;
};

void TestMainWindow::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    m_scratch = std::make_unique<ScratchDatabase>(treeFixtureRows());
    ErrorReporter::setPresenter([this](const QString& message) {
        m_reports << message;
        return ErrorReporter::Choice::Continue;
    });
}

std::unique_ptr<MainWindow> TestMainWindow::openWindow(const QStringList& args, const QString& dir)
{
    auto window = std::make_unique<MainWindow>(args, dir);
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window not active");
    return window;
}

void TestMainWindow::init()
{
    m_reports.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_window = openWindow({}, m_scratch->dir());
}

void TestMainWindow::cleanup()
{
    m_window.reset();
}

void TestMainWindow::layoutAndNames()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Земрион Международный классификатор болезней v 1.4"));
    for (const char* name : {"JvDBTreeView1", "DBGrid1", "SpTBXEdit1", "SpTBXSpeedButton1", "SpTBXPanel1", "SpTBXPanel2",
                             "SpTBXSplitter1", "SpTBXToolbar1", "SpTBXPopupMenu1", "Timer1"})
        QVERIFY2(m_window->findChild<QObject*>(QLatin1String(name)), name);
    QCOMPARE(m_window->SpTBXEdit1->geometry(), QRect(11, 11, 230, 21));
    QCOMPARE(m_window->SpTBXSpeedButton1->geometry(), QRect(245, 11, 22, 22));
    QCOMPARE(m_window->SpTBXPanel1->width(), 277);
    QCOMPARE(m_window->JvDBTreeView1->indentation(), 19);
    QVERIFY(m_window->JvDBTreeView1->hasFocus());
    QCOMPARE(m_window->DataSource1->rowCount(), 2);
    QVERIFY(m_reports.isEmpty());
    QStringList menus;
    for (QAction* a : m_window->SpTBXToolbar1->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Файл", "Правка", "Помощь"}));
    QCOMPARE(m_window->EditCopy1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

void TestMainWindow::selectNodeKeepsFocusInGrid()
{
    m_window->DBGrid1->setFocus();
    QTRY_VERIFY(m_window->DBGrid1->hasFocus());
    const QModelIndex found = m_window->JvDBTreeView1->revealRecord(24);
    QVERIFY(found.isValid());
    QVERIFY(m_window->DBGrid1->hasFocus());
    QVERIFY(m_window->JvDBTreeView1->visualRect(found).intersects(m_window->JvDBTreeView1->viewport()->rect()));
}

void TestMainWindow::copy_data()
{
    QTest::addColumn<qint64>("select");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("nothing selected") << qint64(-1) << "JvDBTreeView1" << "before";
    QTest::newRow("tree focused") << qint64(25) << "JvDBTreeView1" << "A0 padded";
    QTest::newRow("grid focused") << qint64(10) << "DBGrid1" << "B class";
}

void TestMainWindow::copy()
{
    QFETCH(qint64, select);
    QFETCH(QString, focus);
    QFETCH(QString, clipboard);
    if (select >= 0)
        QVERIFY(m_window->JvDBTreeView1->revealRecord(select).isValid());
    auto* target = m_window->findChild<QWidget*>(focus);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestMainWindow::copyFromSearchBox()
{
    QVERIFY(m_window->JvDBTreeView1->revealRecord(21).isValid());
    QLineEdit* edit = m_window->SpTBXEdit1;
    edit->setText(QStringLiteral("холера"));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    edit->deselect();
    m_window->updateCopyAvailability();
    QVERIFY(!m_window->EditCopy1->isEnabled()); // greyed in "Правка"
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    edit->setSelection(0, 3);
    QVERIFY(m_window->EditCopy1->isEnabled());
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A1 first"));

    // Available again once the search box loses the focus.
    edit->deselect();
    m_window->JvDBTreeView1->setFocus();
    QTRY_VERIFY(m_window->EditCopy1->isEnabled());
}

void TestMainWindow::rightClickSelectsOrClears()
{
    ClassifierTreeView* tree = m_window->JvDBTreeView1;
    const QModelIndex second = m_window->DataSource1->index(1, 0);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualRect(second).center());
    QCOMPARE(tree->selectedNode(), second);
    QTRY_VERIFY(m_window->SpTBXPopupMenu1->isVisible());
    m_window->SpTBXPopupMenu1->close();

    const QPoint below(10, tree->viewport()->height() - 3);
    QVERIFY(!tree->indexAt(below).isValid());
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, below);
    QVERIFY(!tree->selectedNode().isValid());
    m_window->SpTBXPopupMenu1->close();
    m_window->EditCopy1Execute();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestMainWindow::unopenableDatabaseGivesOneReportAndEmptyTree()
{
    m_window.reset();
    m_reports.clear();
    QTemporaryDir empty;
    m_window = openWindow({}, empty.path());
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(QStringLiteral("MKB10.GDB")) || m_reports.first().contains(QStringLiteral("network")),
             qPrintable(m_reports.first()));
    QVERIFY(!m_reports.first().contains(ConnectionSettings::classifierParams().password));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->DataSource1->rowCount(), 0);
}

void TestMainWindow::fallbackThroughServerFillsTree()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    m_window.reset();
    m_reports.clear();
    m_window = openWindow({m_scratch->dir() + QStringLiteral("/elsewhere.gdb")}, m_scratch->dir());
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QCOMPARE(m_window->DataSource1->rowCount(), 2);
}

void TestMainWindow::productPageBesideExecutable()
{
    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    m_window->SpTBXItem6->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(sink.opened.size(), 1);
    QCOMPARE(sink.opened.first().toLocalFile(), m_scratch->dir() + QStringLiteral("/html/index.html"));
}

void TestMainWindow::splashClosedByTimer()
{
    auto* splash = new QWidget;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> watch(splash);
    splash->show();
    m_window->setSplash(splash);
    m_window->Timer1Timer();
    QVERIFY(!m_window->Timer1->isActive());
    QTRY_VERIFY(watch.isNull());
    m_window->Timer1Timer(); // a splash already gone is left alone
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::aboutBoxModalFromMenu()
{
    AboutDialog about;
    m_window->setAboutBox([&about] { about.showModal(); });
    bool wasModal = false;
    QTimer::singleShot(200, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        wasModal = modal == &about;
        if (modal)
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    m_window->SpTBXItem7->trigger();
    QVERIFY(wasModal);
    QVERIFY(!about.isVisible());
    QVERIFY(m_reports.isEmpty());
}

void TestMainWindow::aboutBoxFailureReported()
{
    SystemQueries failing = SystemQueries::runningSystem();
    failing.totalPhysicalMemory = []() -> quint64 { throw std::runtime_error("memory query failed"); };
    AboutDialog about(failing);
    m_window->setAboutBox([&about] { about.showModal(); });
    m_window->SpTBXItem7->trigger();
    QCOMPARE(m_reports, QStringList{QStringLiteral("memory query failed")});
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
