/*
 * Drives MainWindow against one ScratchDatabase built from the demonstration CSV named by
 * MKB10_DEMO_CSV. initTestCase also routes every ErrorReporter and PlainMessage call into
 * m_reports, so a test can assert that nothing was reported. Before each test, init clears the
 * user's "Work" settings group, puts a known text on the clipboard and opens a fresh window;
 * cleanup destroys it. Several tests destroy and reopen the window partway through, to check what
 * survives from one window to the next. The WindowWaits helpers block until the classification has
 * loaded or a search has been answered, so the checks after them see settled models.
 */
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "EntryText.h"
#include "ErrorReporter.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "ScratchDatabase.h"
#include "SearchResultsModel.h"
#include "SettingsStore.h"
#include "SubdivisionMark.h"
#include "SuggestionModel.h"
#include "WindowWaits.h"
#include "WorkSettings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// How a coder works the window all day from the keyboard and the clipboard, on the demonstration
// classification: what each copy takes, the keyboard path, the final-code mark, and what the
// window remembers from one run to the next.
class TestCoderWork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyCode_data();
    void copyCode();
    void copyTakesTheHighlightedResult();
    void copyCodeOnlySetting();
    void keyboardPath();
    void finalCodeMark();
    void recentLists();
    void recentCopiesMenu();
    void splitterAndLastEntryRestored();
    void missingLastEntryIgnored();
    void readableList();

private:
    void openWindow();
    void search(const QString& text);
    // findChild searches the whole window by object name and type and returns nullptr when nothing
    // matches both.
    template <typename T> T* part(const QString& name) const { return m_window->findChild<T*>(name); }
    ClassifierTreeView* tree() const { return part<ClassifierTreeView>(MainWindowObjectNames::tree); }
    QTableView* results() const { return part<QTableView>(MainWindowObjectNames::resultsView); }
    QLineEdit* searchBox() const { return part<QLineEdit>(MainWindowObjectNames::searchEdit); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    // m_db lives for the whole run, while m_window is replaced by each init and by tests that
    // reopen the window.
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<MainWindow> m_window;
    // Cleared in init, so an empty list means the current test raised no error or message.
    QStringList m_reports;
};

namespace {
// Record ids of the demonstration classification.
constexpr qint64 classOne = 101;   // "A00-B99 ... (класс I)"
constexpr qint64 intestinal = 123; // "A00-A09 КИШЕЧНЫЕ ИНФЕКЦИИ"
constexpr qint64 cholera = 124;    // "A00 Холера"
constexpr qint64 typhoid = 129;    // "A01.0 Брюшной тиф"
} // namespace

void TestCoderWork::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    QFile demo(qEnvironmentVariable("MKB10_DEMO_CSV"));
    // On failure the message names the file tried, which is empty when the variable is unset.
    QVERIFY2(demo.open(QIODevice::ReadOnly), qPrintable(demo.fileName()));
    m_db = std::make_unique<ScratchDatabase>(demo.readAll());
    // Every report is answered with Continue, so the run goes on and only the text is kept.
    ErrorReporter::setPresenter([this](const QString& message) {
        m_reports << message;
        return ErrorReporter::Choice::Continue;
    });
    PlainMessage::setSink([this](const QString&, const QString& text) { m_reports << text; });
}

void TestCoderWork::init()
{
    m_reports.clear();
    // Removes the group that holds the splitter, recent lists and last entry (the keys written by
    // hand in recentLists), so nothing from an earlier test carries over.
    SettingsStore::openUserSettings()->remove(QStringLiteral("Work"));
    // A known value, so a copy that writes nothing fails the comparison rather than passing on
    // stale clipboard text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    openWindow();
}

void TestCoderWork::cleanup()
{
    m_window.reset();
}

void TestCoderWork::openWindow()
{
    m_window = std::make_unique<MainWindow>(QStringList(), m_db->dir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Every test touches the tree or its model, so none may start before the classification has
    // loaded.
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
}

void TestCoderWork::search(const QString& text)
{
    QVERIFY(WindowWaits::search(m_window.get(), text));
}

// "Копировать код": the first word of the entry, a code or a block's or class's range.
void TestCoderWork::copyCode_data()
{
    QTest::addColumn<qint64>("entry");
    QTest::addColumn<QString>("code");
    QTest::newRow("code") << typhoid << "A01.0";
    QTest::newRow("block") << intestinal << "A00-A09";
    QTest::newRow("class") << classOne << "A00-B99";
}

void TestCoderWork::copyCode()
{
    QFETCH(qint64, entry);
    QFETCH(QString, code);
    // An invalid index means the record was not found, so this checks the entry exists and is now
    // the tree's current one.
    QVERIFY(tree()->revealRecord(entry).isValid());
    tree()->setFocus();
    // Focus is applied through the event loop, and the key events below must reach the tree's
    // shortcuts.
    QTRY_VERIFY(tree()->hasFocus());
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard(), code);
    // Ctrl+C still copies the whole entry.
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    // The space after the code: "A00-A09" must be followed by a separate word, not be the start of
    // a longer code.
    QVERIFY2(clipboard().startsWith(code + u' '), qPrintable(clipboard()));
}

// The list highlights one entry while the tree still shows another: Ctrl+C takes the one the
// user is looking at.
void TestCoderWork::copyTakesTheHighlightedResult()
{
    // The tree is left on typhoid while the list highlights a cholera row, so the two sources of
    // Ctrl+C differ.
    QVERIFY(tree()->revealRecord(typhoid).isValid());
    search(QStringLiteral("холера"));
    // At least three rows, so that row 2 exists.
    QVERIFY(results()->model()->rowCount() >= 3);
    results()->setFocus();
    QTRY_VERIFY(results()->hasFocus());
    results()->setCurrentIndex(results()->model()->index(2, 0));
    const QString highlighted = results()->model()->index(2, 0).data().toString().trimmed();
    QTest::keyClick(results(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard(), highlighted);
    QTest::keyClick(results(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // EntryText::code takes the first word, the same part Ctrl+Shift+C copies.
    QCOMPARE(clipboard(), EntryText::code(highlighted));
    // The tree's own entry when the tree has the focus.
    tree()->setFocus();
    QTRY_VERIFY(tree()->hasFocus());
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard(), QStringLiteral("A01.0 Брюшной тиф"));
}

void TestCoderWork::copyCodeOnlySetting()
{
    auto* codeOnly = part<QAction>(MainWindowObjectNames::copyCodeOnlyAction);
    QVERIFY(!codeOnly->isChecked()); // off unless the user asks
    // Triggering toggles the action, so here it turns copy-code-only on.
    codeOnly->trigger();
    QVERIFY(tree()->revealRecord(typhoid).isValid());
    tree()->setFocus();
    QTRY_VERIFY(tree()->hasFocus());
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard(), QStringLiteral("A01.0"));
    m_window.reset();
    openWindow();
    // A fresh window reads the option back, so it was stored in the user settings.
    QVERIFY(part<QAction>(MainWindowObjectNames::copyCodeOnlyAction)->isChecked());
}

// Coding one diagnosis: Ctrl+F, the text, Enter, Down, Ctrl+Shift+C.
void TestCoderWork::keyboardPath()
{
    // Text left in the box checks that Ctrl+F selects it, so typing replaces it rather than
    // appending.
    searchBox()->setText(QStringLiteral("старое"));
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(searchBox()->hasFocus());
    QCOMPARE(searchBox()->selectedText(), QStringLiteral("старое"));
    for (QChar c : QStringLiteral("брюшной тиф"))
        QTest::sendKeyEvent(QTest::Click, searchBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(searchBox()->text(), QStringLiteral("брюшной тиф"));
    QTest::keyClick(searchBox(), Qt::Key_Return);
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QVERIFY(results()->model()->rowCount() > 0);
    // Down in the box moves the focus into the list and onto row 0.
    QTest::keyClick(searchBox(), Qt::Key_Down);
    QTRY_VERIFY(results()->hasFocus());
    QCOMPARE(results()->currentIndex().row(), 0);
    QTest::keyClick(results(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard(), QStringLiteral("A01.0"));

    // Enter on a result shows it in the tree; the list keeps the focus.
    QTest::keyClick(results(), Qt::Key_Return);
    // Enter on row 0 makes typhoid the tree's selected record.
    QCOMPARE(tree()->classifierModel()->recordId(tree()->selectedNode()), typhoid);
    QVERIFY(results()->hasFocus());

    // The same again with the search offered by the box: Enter searches, Down goes to the first result.
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(searchBox()->hasFocus());
    // Keys go to whichever widget holds the focus, so the test follows the focus wherever the
    // box's offered search sends it.
    for (QChar c : QStringLiteral("брюшной тиф"))
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Polled, since this round has no searchAnswered wait.
    QTRY_VERIFY(results()->model()->rowCount() > 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_VERIFY(results()->hasFocus());
    QCOMPARE(results()->currentIndex().row(), 0);

    // F3 finds the box again; Esc clears it.
    QTest::keyClick(m_window.get(), Qt::Key_F3);
    QTRY_VERIFY(searchBox()->hasFocus());
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    QVERIFY(searchBox()->text().isEmpty());
}

void TestCoderWork::finalCodeMark()
{
    ClassifierTreeModel* model = tree()->classifierModel();
    // Row 0 at the top level is the first class, which has subdivisions.
    const QModelIndex classIndex = model->index(0, 0);
    QVERIFY(classIndex.data(EntryText::HasSubdivisionsRole).toBool());
    const QModelIndex leaf = tree()->revealRecord(typhoid);
    QVERIFY(!leaf.data(EntryText::HasSubdivisionsRole).toBool());
    QVERIFY(tree()->revealRecord(cholera).data(EntryText::HasSubdivisionsRole).toBool());

    // The mark takes room after the text.
    QStyleOptionViewItem option;
    option.initFrom(tree());
    option.font = tree()->font();
    QAbstractItemDelegate* delegate = tree()->itemDelegate();
    // ::cholera names the record id, which the local index of the same name hides.
    const QModelIndex cholera = tree()->revealRecord(::cholera);
    // The hint must exceed the text plus an ellipsis: with text of 100 px and "…" of 10 px, the
    // width must be over 110.
    QVERIFY(delegate->sizeHint(option, cholera).width() >
            QFontMetrics(option.font).horizontalAdvance(cholera.data().toString()) +
                QFontMetrics(option.font).horizontalAdvance(QStringLiteral("…")));

    search(QStringLiteral("холера"));
    const QAbstractItemModel* list = results()->model();
    QStringList marked;
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->index(row, 0).data(EntryText::HasSubdivisionsRole).toBool())
            marked << EntryText::code(list->index(row, 0).data().toString());
    // Only A00 among the cholera results has subdivisions; the rest are leaves.
    QCOMPARE(marked, QStringList{"A00"});
}

// Most recent first, each once, at most twenty; kept from one run to the next.
void TestCoderWork::recentLists()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("work.ini"));
    {
        // The inner scope destroys this WorkSettings before the file is opened again.
        WorkSettings work(SettingsStore::openFile(file));
        for (int i = 1; i <= 25; ++i)
            work.addRecentSearch(QStringLiteral("поиск %1").arg(i));
        // Trace: after 25 searches the list holds 25 down to 6; repeating 10 moves it to the
        // front, giving 10, 25, 24 … 6 without a second 10, twenty in all, with 5 long gone.
        work.addRecentSearch(QStringLiteral("поиск 10"));
        work.addRecentCopy({1, QStringLiteral("A00 Холера")});
        work.addRecentCopy({2, QStringLiteral("A01")});
        // Re-adding id 1 moves it to the front instead of adding a third entry.
        work.addRecentCopy({1, QStringLiteral("A00 Холера")});
        QVERIFY(work.flush());
    }
    const WorkSettings again(SettingsStore::openFile(file));
    const QStringList searches = again.recentSearches();
    QCOMPARE(searches.size(), WorkSettings::recentLimit);
    QCOMPARE(searches.first(), QStringLiteral("поиск 10"));
    QCOMPARE(searches.at(1), QStringLiteral("поиск 25"));
    QVERIFY(!searches.contains(QStringLiteral("поиск 5")));
    QCOMPARE(searches.count(QStringLiteral("поиск 10")), 1);
    const QList<WorkSettings::CopiedEntry> copies = again.recentCopies();
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.first().text, QStringLiteral("A00 Холера"));
    QCOMPARE(copies.first().id, 1);

    // A hand-edited file that does not read gives empty lists, not errors.
    QFile broken(dir.filePath(QStringLiteral("broken.ini")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Each key holds a value that cannot be read as its kind.
    broken.write("[Work]\nSplitter=abc\nRecentCopies\\1=no tab\nLastEntry=x\nRecentSearches\\1=\n");
    broken.close();
    const WorkSettings odd(SettingsStore::openFile(broken.fileName()));
    QVERIFY(odd.splitterSizes().isEmpty());
    QVERIFY(odd.recentCopies().isEmpty());
    QVERIFY(odd.recentSearches().isEmpty());
    QVERIFY(!odd.lastEntry());
}

// "Недавние" lists what was copied; choosing one shows it in the tree and copies it again.
void TestCoderWork::recentCopiesMenu()
{
    auto* recent = part<QMenu>(MainWindowObjectNames::recentMenu);
    // Empty at the start, because init removed the stored recent copies.
    QVERIFY(recent->actions().isEmpty());
    // Typhoid is copied first and cholera second, so the menu lists cholera first.
    for (qint64 id : {typhoid, cholera}) {
        QVERIFY(tree()->revealRecord(id).isValid());
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    }
    QStringList texts;
    for (QAction* action : recent->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"A00 Холера", "A01.0 Брюшной тиф"}));
    // Resetting the clipboard shows that triggering the menu item copies again.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    recent->actions().at(1)->trigger();
    QCOMPARE(clipboard(), QStringLiteral("A01.0 Брюшной тиф"));
    QCOMPARE(tree()->classifierModel()->recordId(tree()->selectedNode()), typhoid);

    // The searches run are offered by the search box next time.
    search(QStringLiteral("холера"));
    m_window.reset();
    openWindow();
    // Both copies survive reopening the window.
    QCOMPARE(part<QMenu>(MainWindowObjectNames::recentMenu)->actions().size(), 2);
    searchBox()->setFocus();
    QTRY_VERIFY(searchBox()->hasFocus());
    for (QChar c : QStringLiteral("хол")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // A KeyPress alone, carrying the text, is enough for the box to take each character.
        QApplication::sendEvent(searchBox(), &press);
    }
    auto* offered = part<QAbstractItemView>(MainWindowObjectNames::suggestionList);
    // Wait until the list is shown and its first row is no longer marked stale, so the rows below
    // reflect "хол".
    QTRY_VERIFY(offered->isVisible() && !offered->model()->index(0, 0).data(SuggestionModel::StaleRole).toBool());
    const QModelIndex last = offered->model()->index(offered->model()->rowCount() - 1, 0);
    QCOMPARE(last.data().toString(), QStringLiteral("холера"));
    // The earlier search is offered last, as a recent search and not as a classification entry.
    QCOMPARE(last.data(SuggestionModel::KindRole).toInt(), int(SuggestionModel::RecentSearch));
}

void TestCoderWork::splitterAndLastEntryRestored()
{
    auto* splitter = part<QSplitter>(MainWindowObjectNames::splitter);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // Sizes are read back after setting, since the splitter may adjust what it is given.
    splitter->setSizes({total - 400, 400});
    const QList<int> sizes = splitter->sizes();
    QVERIFY(tree()->revealRecord(typhoid).isValid());
    m_window.reset();

    openWindow();
    QCOMPARE(part<QSplitter>(MainWindowObjectNames::splitter)->sizes(), sizes);
    QCOMPARE(tree()->classifierModel()->recordId(tree()->selectedNode()), typhoid);
    // Restoring the splitter and the last entry reports nothing.
    QVERIFY(m_reports.isEmpty());
}

// A newer classification no longer has the entry: the tree opens as usual, nothing is said.
void TestCoderWork::missingLastEntryIgnored()
{
    m_window.reset();
    {
        WorkSettings work(SettingsStore::openUserSettings());
        // An id chosen to be absent from the demonstration classification.
        work.setLastEntry(987654);
        QVERIFY(work.flush());
    }
    openWindow();
    QVERIFY(!tree()->selectedNode().isValid());
    QVERIFY(m_reports.isEmpty());
}

void TestCoderWork::readableList()
{
    QCOMPARE(results()->columnWidth(0), 249);
    auto* splitter = part<QSplitter>(MainWindowObjectNames::splitter);
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({sizes[0] - 100, sizes[1] + 100});
    // The column grows by as much as the panel grows beyond 277: a 377 px panel gives 349. Polled,
    // since the resize is laid out through the event loop.
    QTRY_COMPARE(results()->columnWidth(0), 249 + part<QWidget>(MainWindowObjectNames::resultsPanel)->width() - 277);
    QVERIFY(results()->columnWidth(0) > 300);
    // The search box widens with the panel too, the button beside it.
    QCOMPARE(searchBox()->width(), 230 + part<QWidget>(MainWindowObjectNames::resultsPanel)->width() - 277);
    // right() is the box's last pixel column, so the button starts 5 px past it.
    QCOMPARE(part<QWidget>(MainWindowObjectNames::searchButton)->x(), searchBox()->geometry().right() + 5);

    // The status line keeps to one line, whatever it says; the hint says it all.
    auto* status = part<QLabel>(MainWindowObjectNames::searchStatus);
    search(QStringLiteral("холера"));
    const int oneLine = status->height();
    search(QStringLiteral("холера холера холера холера холера холера холера холера холера неуточнённая"));
    QVERIFY2(status->toolTip().contains(QStringLiteral("Найдено")), qPrintable(status->toolTip()));
    // The long query's status must not wrap, so its height matches the short query's one line.
    QCOMPARE(status->height(), oneLine);
    // The label text is never longer than the tooltip, which carries the full status.
    QVERIFY(status->text().size() <= status->toolTip().size());
}

QTEST_MAIN(TestCoderWork)
#include "test_coderwork.moc"
