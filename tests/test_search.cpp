/*
 * Drives the main window's search end to end against a scratch database built from an eight-row
 * fixture. It covers the search box, the button and Enter, the results grid, the tree that results
 * open in, and the status line. initTestCase builds the database once and redirects plain messages
 * and error reports into m_messages and m_reports, so tests inspect them instead of meeting
 * dialogs. init opens a fresh window, waits for the classification to load, then empties both
 * lists so that only the test's own messages count. Tests needing another start reset m_window and
 * build their own.
 */
#include "ClassifierSession.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ClientThreads.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "ErrorReporter.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "ScratchDatabase.h"
#include "SearchResultDelegate.h"
#include "SearchResultsModel.h"
#include "StallingProxy.h"
#include "TestEnvironment.h"
#include "WindowWaits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include <memory>

namespace {

// Each row gives an id, the id of the entry it sits under (0 for the top class) and its text. The
// texts exercise the cases below: mixed-case Cyrillic, the letter ё, surrounding spaces (row 5),
// asterisks, quotes and a Latin name in brackets. Row 6 sits under row 5, so row 5 has a
// sub-entry.
std::vector<TableRow> searchFixture()
{
    return {
        {1, 0, QStringLiteral("A00-B99 Инфекции (класс I)"), {}},
        {2, 1, QStringLiteral("A00 Холера"), {}},
        {3, 2, QStringLiteral("A00.0 Холера классическая abc"), {}},
        {4, 2, QStringLiteral("A00.9 холера неуточнённая"), {}},
        {5, 1, QStringLiteral("  A01 Ёлочная болезнь, axc  "), {}},
        {6, 5, QStringLiteral("A01.1 Строка *строка* со звёздочками"), {}},
        {7, 1, QStringLiteral("A02 Болезнь \"кленового сиропа\""), {}},
        {8, 1, QStringLiteral("A03 Макроглобулинемия Вальденстрема [Waldenstrom]"), {}},
    };
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void searches_data();
    void searches();
    void refusedSearchKeepsResults();
    void enterKey_data();
    void enterKey();
    void enterIgnoredAfterFailedSetUp();
    void searchBeforeRowsArrive();
    void waitingForAnswerSaid();
    void serverStopsAnsweringSearch();
    void doubleClickBeforeAnySearch();
    void doubleClickAfterEmptySearch();
    void doubleClickOpensResultInTree();
    void hintsTrimmed();
    void beyondLiteral_data();
    void beyondLiteral();
    void hostileInput_data();
    void hostileInput();

private:
    void search(const QString& text);
    QList<qint32> resultIds() const;
    QLineEdit* searchEdit() const { return m_window->findChild<QLineEdit*>(MainWindowObjectNames::searchEdit); }
    QToolButton* searchButton() const { return m_window->findChild<QToolButton*>(MainWindowObjectNames::searchButton); }
    ClassifierTreeView* tree() const { return m_window->findChild<ClassifierTreeView*>(MainWindowObjectNames::tree); }
    QTableView* grid() const { return m_window->findChild<QTableView*>(MainWindowObjectNames::resultsView); }
    SearchResultsModel* results() const { return qobject_cast<SearchResultsModel*>(grid()->model()); }
    // Built once in initTestCase and shared by every test; each window opens the same directory.
    std::unique_ptr<ScratchDatabase> m_scratch;
    // One window per test, created in init and destroyed in cleanup; a few tests replace it
    // mid-test.
    std::unique_ptr<MainWindow> m_window;
    // Each plain message as "title|text"; an empty title shows as a leading '|'.
    QStringList m_messages;
    // Error reports in the order they were raised; a non-empty list means a test hit an error the
    // user would see.
    QStringList m_reports;
};

void TestSearch::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    m_scratch = std::make_unique<ScratchDatabase>(searchFixture());
    PlainMessage::setSink([this](const QString& title, const QString& text) { m_messages << title + u'|' + text; });
    // Every report is recorded and answered with Continue, so no error stops a test on a modal
    // choice.
    ErrorReporter::setPresenter([this](const QString& message) {
        m_reports << message;
        return ErrorReporter::Choice::Continue;
    });
}

void TestSearch::init()
{
    m_window = std::make_unique<MainWindow>(QStringList(), m_scratch->dir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The lists are emptied only after the classification has arrived, so anything said while
    // loading is not charged to the test.
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
    m_messages.clear();
    m_reports.clear();
}

void TestSearch::cleanup()
{
    // Destroying the window here keeps exactly one alive between tests; tests that build their own
    // reset the old one first for the same reason.
    m_window.reset();
}

void TestSearch::search(const QString& text)
{
    // A failing QVERIFY returns only from this helper, so the calling test goes on and its later
    // checks report the consequences too.
    QVERIFY(WindowWaits::search(m_window.get(), text));
}

QList<qint32> TestSearch::resultIds() const
{
    QList<qint32> ids;
    for (int row = 0; row < results()->rowCount(); ++row)
        ids << results()->recordId(row);
    // Sorted so that expectations do not depend on the order in which the grid lists the hits.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void TestSearch::searches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("ids"); // empty: "Ничего не найдено"
    QTest::newRow("three characters") << "abc" << QList<qint32>{3};
    // Percent signs typed before the text find the same row as the text alone.
    QTest::newRow("leading percents") << "%%%abc" << QList<qint32>{3};
    QTest::newRow("cyrillic lower") << "холера" << QList<qint32>{2, 3, 4};
    QTest::newRow("cyrillic upper") << "ХОЛЕРА" << QList<qint32>{2, 3, 4};
    QTest::newRow("yo either case") << "ёлочн" << QList<qint32>{5};
    // An underscore stands for one character: it matches "abc" in row 3 and "axc" in row 5.
    QTest::newRow("underscore is any one character") << "a_c" << QList<qint32>{3, 5};
    QTest::newRow("asterisks literal") << "*строка*" << QList<qint32>{6};
    QTest::newRow("quotes removed") << "\"кленового\"" << QList<qint32>{7};
    // The ö is folded as the importer folds it, so it still matches the stored "Waldenstrom" in
    // row 8.
    QTest::newRow("folded like the importer") << "Waldenström" << QList<qint32>{8};
    QTest::newRow("nothing found") << "чума" << QList<qint32>{};
    // 600 characters, more than any fixture text holds: nothing matches, and no report is raised
    // either.
    QTest::newRow("longer than any entry") << QString(600, u'x') << QList<qint32>{};
    // No stored text can hold the emoji, so the statement finds nothing; the search by words still
    // finds the entries with the word before it.
    QTest::newRow("character outside the code page") << "холера\U0001F600" << QList<qint32>{2, 3, 4};
}

void TestSearch::searches()
{
    QFETCH(QString, text);
    QFETCH(QList<qint32>, ids);
    search(text);
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QCOMPARE(resultIds(), ids);
    // An empty result must say so exactly once, in a captioned message; a non-empty one must say
    // nothing at all.
    if (ids.isEmpty()) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().endsWith(QStringLiteral("|Ничего не найдено")), qPrintable(m_messages.first()));
        QVERIFY(!m_messages.first().startsWith(u'|')); // captioned with the program's title
    } else {
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }
}

void TestSearch::refusedSearchKeepsResults()
{
    search(QStringLiteral("холера"));
    QCOMPARE(resultIds().size(), 3);
    // Each text is refused as not specific enough: two letters once trimmed, letters split by a
    // percent sign, and punctuation only. The refusal is an uncaptioned message, and the three
    // earlier hits stay in the grid.
    for (const QString& text : {QStringLiteral("  ab  "), QStringLiteral("a%b"), QStringLiteral("'\"?%")}) {
        m_messages.clear();
        search(text);
        QCOMPARE(m_messages, QStringList{QStringLiteral("|Пожалуйста, конкретизируйте поиск")});
        QCOMPARE(resultIds().size(), 3);
    }
}

void TestSearch::enterKey_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("searches");
    // Enter from the search box searches with any modifier, keypad Enter included; Enter in the
    // tree or the grid, or another key in the box, does not.
    QTest::newRow("Enter in the search box")
        << MainWindowObjectNames::searchEdit << int(Qt::NoModifier) << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << MainWindowObjectNames::searchEdit << int(Qt::KeypadModifier) << int(Qt::Key_Enter)
                                  << true;
    QTest::newRow("Shift+Enter") << MainWindowObjectNames::searchEdit << int(Qt::ShiftModifier) << int(Qt::Key_Return)
                                 << true;
    QTest::newRow("Ctrl+Enter") << MainWindowObjectNames::searchEdit << int(Qt::ControlModifier) << int(Qt::Key_Return)
                                << true;
    QTest::newRow("Enter in the tree") << MainWindowObjectNames::tree << int(Qt::NoModifier) << int(Qt::Key_Return)
                                       << false;
    QTest::newRow("Enter in the grid") << MainWindowObjectNames::resultsView << int(Qt::NoModifier)
                                       << int(Qt::Key_Return) << false;
    QTest::newRow("another key") << MainWindowObjectNames::searchEdit << int(Qt::NoModifier) << int(Qt::Key_Tab)
                                 << false;
}

void TestSearch::enterKey()
{
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, searches);
    // The text is set first, so a row that should search has something specific to find.
    searchEdit()->setText(QStringLiteral("холера"));
    auto* target = m_window->findChild<QWidget*>(focus);
    target->setFocus();
    // Focus moves through the event loop, so it is polled rather than assumed right after
    // setFocus.
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    // isOpen tells whether a search filled the model at all, so rows that must not search expect
    // an unopened, empty grid.
    QCOMPARE(results()->isOpen(), searches);
    QCOMPARE(resultIds().size(), searches ? 3 : 0);
}

void TestSearch::enterIgnoredAfterFailedSetUp()
{
    m_window.reset();
    // An empty directory holds no database file, so the start fails to connect; that failure is
    // the single report counted below.
    QTemporaryDir empty;
    m_window = std::make_unique<MainWindow>(QStringList(), empty.path());
    m_window->show();
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
    QCOMPARE(m_reports.size(), 1); // the failed connection
    searchEdit()->setText(QStringLiteral("холера"));
    searchEdit()->setFocus();
    QTRY_VERIFY(searchEdit()->hasFocus());
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    // Enter after a failed start neither searches nor raises another report.
    QCOMPARE(m_reports.size(), 1);
    // The button still searches: it connects again, the way the start did, and that failure is
    // reported.
    QTest::mouseClick(searchButton(), Qt::LeftButton);
    // The reconnection runs off the interface thread, so the second report is awaited, not read at
    // once.
    QTRY_COMPARE(m_reports.size(), 2);
    QVERIFY(!WindowWaits::loading(m_window.get()));
    QVERIFY(m_messages.isEmpty()); // no "Ничего не найдено"
    QCOMPARE(results()->rowCount(), 0);

    // Once the file can be opened (another process let it go, an administrator put it back), the
    // next search connects, loads the tree and searches, without a restart.
    QVERIFY(QDir(empty.path()).mkpath(QStringLiteral("DB")));
    // Putting the fixture where the window looks for it, DB/MKB10.GDB under its directory, lets
    // the next click succeed.
    QVERIFY(QFile::copy(m_scratch->path(), empty.filePath(QStringLiteral("DB/MKB10.GDB"))));
    QTest::mouseClick(searchButton(), Qt::LeftButton);
    QTRY_VERIFY(results()->rowCount() > 0);
    // A successful reconnection adds no report; the count stays at the two failures.
    QCOMPARE(m_reports.size(), 2);
    auto* tree = m_window->findChild<QTreeView*>(MainWindowObjectNames::tree);
    // The tree filled during that same click, so the classification loaded without a new window.
    QVERIFY(tree->model()->rowCount() > 0);
    // And Enter searches again, as after a start that connected.
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QVERIFY(results()->rowCount() > 0);
}

void TestSearch::searchBeforeRowsArrive()
{
    m_window.reset();
    m_window = std::make_unique<MainWindow>(QStringList(), m_scratch->dir());
    m_window->show();
    QVERIFY(WindowWaits::loading(m_window.get())); // nothing has run the event loop yet
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Загрузка классификатора…"));
    // A search asked for while the classification loads is held back: the grid stays unopened
    // until the rows arrive, then the search is answered.
    search(QStringLiteral("холера"));
    QVERIFY(!results()->isOpen());
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QCOMPARE(resultIds(), (QList<qint32>{2, 3, 4}));
    // Once both have finished, the loading message is gone from the status line.
    QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
    QVERIFY(m_reports.isEmpty());
}

// The search runs off the interface thread: until its answer comes the status line says so, the
// pointer is busy and the button greyed; then the list fills and all is as before.
void TestSearch::waitingForAnswerSaid()
{
    searchEdit()->setText(QStringLiteral("холера"));
    searchButton()->click(); // no event is processed: the answer cannot have come yet
    // The button stays disabled until the answer comes, so a second search cannot start over the
    // first.
    QVERIFY(!searchButton()->isEnabled());
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Идёт поиск…"));
    QCOMPARE(m_window->cursor().shape(), Qt::BusyCursor);
    QVERIFY(!results()->isOpen());
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QCOMPARE(resultIds(), (QList<qint32>{2, 3, 4}));
    QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(m_reports.isEmpty());
}

// A server that stops answering once the classification has loaded through it: Enter returns at
// once and the window says it waits; past the limit it says that the server did not answer, and
// the next search starts connecting again. The call left behind ends once the connection does.
void TestSearch::serverStopsAnsweringSearch()
{
    MKB10_REQUIRE_SERVER_OR_SKIP();
    m_window.reset();
    // Counted before the window starts, so the end can check that every client thread this test
    // started has finished.
    const int runningBefore = ClientThreads::running();
    StallingProxy proxy(StallingProxy::UntilStalled);
    // The window gets the proxy's database name as its argument, so the classification and
    // searches go through the proxy.
    m_window = std::make_unique<MainWindow>(QStringList{proxy.databaseName(m_scratch->path())}, m_scratch->dir());
    m_window->show();
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
    // Loading must succeed through the proxy before the stall, or the later report could come from
    // the start instead of the search.
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));

    proxy.stall();
    searchEdit()->setText(QStringLiteral("холера"));
    searchEdit()->setFocus();
    QTRY_VERIFY(searchEdit()->hasFocus());
    QTest::keyClick(searchEdit(), Qt::Key_Return);
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Идёт поиск…"));
    QVERIFY(!searchButton()->isEnabled());
    // The wait allows the search timeout plus 30 s, in milliseconds: a 60 s timeout, for instance,
    // gives up to 90000 ms.
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(searchTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, int(limit.count()) + 30000);
    QVERIFY2(m_reports.first().contains(QStringLiteral("Сервер баз данных не отвечает")),
             qPrintable(m_reports.first()));
    QVERIFY(searchButton()->isEnabled());
    QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
    QVERIFY(!results()->isOpen());
    QVERIFY(m_messages.isEmpty()); // no "Ничего не найдено"

    // The button connects again; the window closed meanwhile leaves that attempt behind too.
    QTest::mouseClick(searchButton(), Qt::LeftButton);
    // After a timed-out search, the next one starts by loading the classification again, as the
    // status line shows.
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Загрузка классификатора…"));
    m_window.reset();
    proxy.close();
    // Closing the window and the proxy must let both the stalled search and the abandoned
    // reconnection end, bringing the count back within 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(ClientThreads::running(), runningBefore, 20000);
}

void TestSearch::doubleClickBeforeAnySearch()
{
    // revealRecord returns the index it selected, which serves as the baseline.
    const QModelIndex before = tree()->revealRecord(1);
    // The grid is empty and unopened, so the point (20, 20) hits no row and the tree must keep its
    // selection.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(tree()->selectedNode(), before);
    QVERIFY(m_reports.isEmpty());
}

void TestSearch::doubleClickAfterEmptySearch()
{
    const QModelIndex before = tree()->revealRecord(1);
    search(QStringLiteral("чума"));
    QVERIFY(results()->isOpen());
    // After an empty search, row 0 reports id 0, which no fixture entry has; double-clicking it
    // must not move the tree.
    QCOMPARE(results()->recordId(0), 0);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(tree()->selectedNode(), before);
    QVERIFY(m_reports.isEmpty());
}

void TestSearch::doubleClickOpensResultInTree()
{
    search(QStringLiteral("*строка*"));
    QCOMPARE(resultIds(), QList<qint32>{6});
    QTableView* view = grid();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    const QPoint cell = view->visualRect(results()->index(0, 0)).center();
    // The single click makes the cell current first; the double-click then opens its entry in the
    // tree while focus stays in the grid.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    const QModelIndex selected = tree()->selectedNode();
    QCOMPARE(tree()->classifierModel()->recordId(selected), 6);
    QVERIFY(view->hasFocus());
    // The title row acts on the current row too.
    tree()->revealRecord(1);
    QTest::mouseDClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(tree()->classifierModel()->recordId(tree()->selectedNode()), 6);
}

void TestSearch::hintsTrimmed()
{
    search(QStringLiteral("ёлочн"));
    QString hint = results()->index(0, 0).data().toString();
    // The model keeps the stored text as it is, spaces included.
    QCOMPARE(hint, QStringLiteral("  A01 Ёлочная болезнь, axc  "));
    const QPoint cell = grid()->visualRect(results()->index(0, 0)).center();
    QHelpEvent help(QEvent::ToolTip, cell, grid()->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(grid()->viewport(), &help);
    hint = QToolTip::text();
    // The tooltip trims the text and adds a second line because row 5 has row 6 under it.
    QCOMPARE(hint, QStringLiteral("A01 Ёлочная болезнь, axc\nесть подрубрики: уточните код"));
    QCOMPARE(results()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Результаты поиска"));
    QCOMPARE(grid()->columnWidth(0), 249);
}

void TestSearch::beyondLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("firstId");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("highlighted");
    // firstId is the top row's id; italic marks a top row found by something other than the
    // literal fragment; status is a part of the status line's tooltip; highlighted lists the
    // marked slices of the top row in order.
    QTest::newRow("literal") << "холера" << 4 << false << "Найдено: 3" << QStringList{"холера"};
    QTest::newRow("words in another order")
        << "болезнь ёлочная" << 5 << true << "Найдено: 1; найдено по словам в любом порядке"
        << QStringList{"Ёлочная", "болезнь"};
    QTest::newRow("wrong keyboard layout")
        << "[jkthf" << 4 << true << "раскладка исправлена: холера" << QStringList{"холера"};
}

// Entries found beyond the literal fragment are set apart, the status line says how they were
// found, and the matched words are marked in every row.
void TestSearch::beyondLiteral()
{
    QFETCH(QString, text);
    QFETCH(qint32, firstId);
    QFETCH(bool, italic);
    QFETCH(QString, status);
    QFETCH(QStringList, highlighted);
    search(text);
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(results()->rowCount() > 0);
    QCOMPARE(results()->recordId(0), firstId);

    const QModelIndex first = results()->index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(grid());
    option.font = grid()->font(); // as the view hands it to its delegate
    auto* delegate = qobject_cast<SearchResultDelegate*>(grid()->itemDelegate());
    QVERIFY(delegate);
    // Called directly with the font the view would pass, so the test sees the font the delegate
    // picks for the first row without painting anything.
    delegate->initStyleOption(&option, first);
    QCOMPARE(option.font.italic(), italic);
    // Only the slant may change: the family stays the grid's.
    QCOMPARE(option.font.family(), grid()->font().family());

    auto* statusLine = m_window->findChild<QLabel*>(MainWindowObjectNames::searchStatus);
    QVERIFY(statusLine);
    // The line shows what fits; its hint holds the whole text.
    QVERIFY2(statusLine->toolTip().contains(status), qPrintable(statusLine->toolTip()));

    const QString shown = first.data().toString();
    QStringList marked;
    // Each range is a start and length into the shown text, so "холера" starting at 4 yields the
    // slice mid(4, 6).
    for (const HighlightRange& range : first.data(SearchResultsModel::HighlightsRole).value<QList<HighlightRange>>())
        marked << shown.mid(range.start, range.length);
    QCOMPARE(marked, highlighted);
}

void TestSearch::hostileInput_data()
{
    QTest::addColumn<QString>("text");
    // Quotes, SQL fragments, control, directional and unpaired characters, and a very long string:
    // none may raise a report or more than one message.
    QTest::newRow("sql comment") << "холера' or 1=1 --";
    QTest::newRow("closing literal") << "\" or \"1\"=\"1";
    QTest::newRow("drop table") << "x\"; drop table MKB10; --";
    QTest::newRow("typographic quotes") << "“холера” ‘x’ «y»";
    QTest::newRow("full-width quotes") << "\uFF02холера\uFF07";
    QTest::newRow("100000 characters") << QString(100000, u'я');
    QTest::newRow("NUL inside") << QStringLiteral("хол") + QChar(0) + QStringLiteral("ера");
    QTest::newRow("line breaks") << "хол\r\nера\nабв";
    QTest::newRow("emoji") << "\U0001F600\U0001F600\U0001F600";
    QTest::newRow("right-to-left marks") << "\u200Fхолера\u202E";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("abc");
    QTest::newRow("backslashes") << "\\\\\\";
    QTest::newRow("escape words") << "abc escape \"\\\"";
}

void TestSearch::hostileInput()
{
    QFETCH(QString, text);
    search(text);
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QVERIFY(m_messages.size() <= 1);
    // A separate connection counts the table's rows after the search. 8 is the fixture's size, so
    // any statement that altered the table would show here.
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(m_scratch->path());
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 8);
}

QTEST_MAIN(TestSearch)
#include "test_search.moc"
