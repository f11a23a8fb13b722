#include "ClassifierIndex.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "MainWindow.h"
#include "MainWindowObjectNames.h"
#include "PlainMessage.h"
#include "ScratchDatabase.h"
#include "SearchEngine.h"
#include "SearchResultsModel.h"
#include "SearchSuggestions.h"
#include "SettingsStore.h"
#include "Suggester.h"
#include "SuggestionModel.h"
#include "WindowWaits.h"
#include "WorkSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>

// Suggestions as the search box is typed into, on the demonstration classification with the
// terms index: a diagnosis cut short taken with Down and Enter, two letters, Esc, the setting that
// turns them off; every copy confirmed; a list that answers another text than the box's marked;
// and no answer ever shown for an older text.
class TestSuggestions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cutShortTakenWithDownAndEnter_data();
    void cutShortTakenWithDownAndEnter();
    void escapeClosesThenClears();
    void turnedOff();
    void copiesConfirmed();
    void previousQueryMarked();
    void olderAnswersNeverShown();
    void missingTermsIndexSaid();
    void keysNeverReachAnotherTextsList_data();
    void keysNeverReachAnotherTextsList();
    void downWithoutSuggestionsSearchesFirst();
    void copyFromEarlierListSaid();
    void oldLinesKeptUntilReplaced();
    void noFrameWithoutLines();
    void entriesBeforeRecentSearches();
    void listLeavesResultsInSight_data();
    void unsureFirstLineSaid();
    void listLeavesResultsInSight();

private:
    void openWindow();
    void type(const QString& text);
    template <typename T> T* part(const QString& name) const { return m_window->findChild<T*>(name); }
    ClassifierTreeView* tree() const { return part<ClassifierTreeView>(MainWindowObjectNames::tree); }
    QTableView* results() const { return part<QTableView>(MainWindowObjectNames::resultsView); }
    SearchResultsModel* resultsModel() const { return part<SearchResultsModel>(MainWindowObjectNames::resultsModel); }
    QLineEdit* searchBox() const { return part<QLineEdit>(MainWindowObjectNames::searchEdit); }
    QListView* suggestions() const { return part<QListView>(MainWindowObjectNames::suggestionList); }
    QString status() const { return part<QLabel>(MainWindowObjectNames::searchStatus)->toolTip(); }
    QString selectedInTree() const { return tree()->classifierModel()->text(tree()->selectedNode()); }
    // The entry suggested on the first line once the answer for the box's text is in.
    QString firstSuggestion() const;

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_messages;
};

void TestSuggestions::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    QFile demo(qEnvironmentVariable("MKB10_DEMO_CSV"));
    QVERIFY2(demo.open(QIODevice::ReadOnly), qPrintable(demo.fileName()));
    m_db = std::make_unique<ScratchDatabase>(demo.readAll());
    // The terms index beside the database, where the program looks for it.
    QVERIFY(QDir(m_db->dir()).mkpath(QStringLiteral("data")));
    QVERIFY(QFile::copy(qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/data/terms.tsv"),
                        m_db->dir() + QStringLiteral("/data/terms.tsv")));
    ErrorReporter::setPresenter([this](const QString& message) {
        m_messages << message;
        return ErrorReporter::Choice::Continue;
    });
    PlainMessage::setSink([this](const QString&, const QString& text) { m_messages << text; });
}

void TestSuggestions::init()
{
    m_messages.clear();
    SettingsStore::openUserSettings()->remove(QStringLiteral("Work"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    openWindow();
}

void TestSuggestions::cleanup()
{
    m_window.reset();
}

void TestSuggestions::openWindow()
{
    m_window = std::make_unique<MainWindow>(QStringList(), m_db->dir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(WindowWaits::classificationArrived(m_window.get()));
    searchBox()->setFocus();
    QTRY_VERIFY(searchBox()->hasFocus());
}

void TestSuggestions::type(const QString& text)
{
    // Letter by letter, as fast as the keys come: no keystroke waits for an answer.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(searchBox(), &press);
    }
    QCOMPARE(searchBox()->text(), text);
}

QString TestSuggestions::firstSuggestion() const
{
    for (int row = 0; row < suggestions()->model()->rowCount(); ++row) {
        const QModelIndex index = suggestions()->model()->index(row, 0);
        if (index.data(SuggestionModel::KindRole).toInt() == SuggestionModel::Entry)
            return index.data().toString();
    }
    return {};
}

void TestSuggestions::cutShortTakenWithDownAndEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::newRow("words cut short") << "брюш ти"
                                     << "A01.0 Брюшной тиф";
    QTest::newRow("an index term cut short") << "пищ отр"
                                             << "A05.9 Бактериальное пищевое отравление неуточнённое";
    QTest::newRow("two letters: an abbreviation begun")
        << "ОК"
        << "A09.0 Другой и неуточнённый гастроэнтерит и колит инфекционного происхождения";
    QTest::newRow("two characters: a code begun") << "A0"
                                                  << "A00-A09 КИШЕЧНЫЕ ИНФЕКЦИИ";
}

// The first suggestion taken with Down and Enter is revealed in the tree and current in the list;
// Ctrl+C copies it and says so.
void TestSuggestions::cutShortTakenWithDownAndEnter()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    type(typed);
    QTRY_COMPARE(firstSuggestion(), entry);
    QVERIFY(suggestions()->isVisible());
    // Never over the box; beside the results panel where there is room, leaving the results and
    // the status line in sight, else above the box.
    const auto inWindow = [this](const QWidget* w) { return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size()); };
    const QRect list = inWindow(suggestions());
    QVERIFY(!list.intersects(inWindow(searchBox())));
    const QRect resultsArea = inWindow(results());
    if (resultsArea.left() - 8 >= SearchSuggestions::besideWidth) {
        QVERIFY(list.right() < resultsArea.left());
        QVERIFY(!list.intersects(inWindow(part<QLabel>(MainWindowObjectNames::searchStatus))));
    } else {
        QVERIFY(list.bottom() < inWindow(searchBox()).top());
    }

    QTest::keyClick(searchBox(), Qt::Key_Down);
    QCOMPARE(suggestions()->currentIndex().data().toString(), entry);
    QTest::keyClick(searchBox(), Qt::Key_Return);
    QVERIFY(!suggestions()->isVisible());
    QCOMPARE(selectedInTree(), entry);
    QTRY_VERIFY(tree()->hasFocus());
    const QModelIndex current = results()->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(resultsModel()->text(current.row()).trimmed(), entry);
    QCOMPARE(resultsModel()->query(), typed);
    QVERIFY(m_messages.isEmpty()); // no message box while typing, even for two letters

    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), entry);
    QVERIFY2(status().startsWith(QStringLiteral("Скопировано: ") + entry), qPrintable(status()));
}

void TestSuggestions::escapeClosesThenClears()
{
    type(QStringLiteral("холер"));
    QTRY_VERIFY(!firstSuggestion().isEmpty());
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    QVERIFY(!suggestions()->isVisible());
    QCOMPARE(searchBox()->text(), QStringLiteral("холер"));
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    QCOMPARE(searchBox()->text(), QString());

    // Enter with no line chosen runs the search as it always did.
    type(QStringLiteral("холера"));
    QTRY_VERIFY(!firstSuggestion().isEmpty());
    QTest::keyClick(searchBox(), Qt::Key_Return);
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QVERIFY(!suggestions()->isVisible());
    QCOMPARE(resultsModel()->query(), QStringLiteral("холера"));
    QVERIFY(resultsModel()->rowCount() > 0);
    QVERIFY(searchBox()->hasFocus());
}

// "Подсказки при вводе" off: nothing is suggested, and it stays off for the next run.
void TestSuggestions::turnedOff()
{
    auto* action = part<QAction>(MainWindowObjectNames::suggestAction);
    QVERIFY(action->isChecked());
    action->trigger();
    type(QStringLiteral("брюш"));
    QTest::qWait(200);
    QVERIFY(!suggestions()->isVisible());
    QCOMPARE(firstSuggestion(), QString());

    m_window.reset();
    QVERIFY(!WorkSettings(SettingsStore::openUserSettings()).suggestions());
    openWindow();
    QVERIFY(!part<QAction>(MainWindowObjectNames::suggestAction)->isChecked());
}

void TestSuggestions::copiesConfirmed()
{
    // Nothing to copy: said, and the clipboard keeps what it had.
    type(QStringLiteral("холера"));
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    QTest::keyClick(searchBox(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY2(status().startsWith(QStringLiteral("Нечего копировать")), qPrintable(status()));

    // An entry with subdivisions: copied, with the reminder to code further.
    QVERIFY(tree()->revealRecord(124).isValid()); // A00 Холера
    tree()->setFocus();
    QTRY_VERIFY(tree()->hasFocus());
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A00"));
    QCOMPARE(status(), QStringLiteral("Скопировано: A00 — есть подрубрики: уточните код"));
    // "Недавние" names the entry, not only the code that was copied.
    auto* recent = m_window->findChild<QMenu*>(MainWindowObjectNames::recentMenu);
    QCOMPARE(recent->actions().value(0)->text(), QStringLiteral("A00 Холера"));
}

// After a search the box is typed into, or a search is refused: the list is the previous
// query's, dimmed, and the status line says so.
void TestSuggestions::previousQueryMarked()
{
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("брюшной тиф")));
    QVERIFY(resultsModel()->rowCount() > 0);
    QVERIFY(!resultsModel()->isStale());
    QVERIFY2(status().contains(QStringLiteral("«брюшной тиф»")), qPrintable(status()));
    QVERIFY(!resultsModel()->index(0, 0).data(Qt::ForegroundRole).isValid());

    searchBox()->selectAll();
    type(QStringLiteral("СД"));
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    QTest::keyClick(searchBox(), Qt::Key_Return); // refused: too short
    QCOMPARE(m_messages, QStringList{QStringLiteral("Пожалуйста, конкретизируйте поиск")});
    QVERIFY(resultsModel()->isStale());
    QVERIFY(resultsModel()->index(0, 0).data(Qt::ForegroundRole).isValid());
    QVERIFY2(status().contains(QStringLiteral("прежнего запроса «брюшной тиф»")), qPrintable(status()));

    // The box holding the list's text again: the list is current again.
    searchBox()->setText(QStringLiteral("брюшной тиф"));
    QVERIFY(!resultsModel()->isStale());
}

// Requests come faster than answers: only the newest text is ever answered.
void TestSuggestions::olderAnswersNeverShown()
{
    const auto engine = std::make_shared<const SearchEngine>(
        std::make_shared<const ClassifierIndex>(tree()->classifierModel()->rows()));
    Suggester suggester;
    suggester.setEngine(engine);
    QStringList answered;
    connect(&suggester, &Suggester::answered, this, [&answered](const QString& text) { answered << text; });
    const QString final = QStringLiteral("брюшной тиф");
    for (int round = 0; round < 50; ++round) {
        suggester.request(QStringLiteral("холера"));
        suggester.request(QStringLiteral("шигеллёз"));
    }
    suggester.request(final);
    QTRY_COMPARE(answered, QStringList{final});
    QTest::qWait(100);
    QCOMPARE(answered, QStringList{final});

    // Cancelled: the answer already being worked out is dropped too.
    suggester.request(QStringLiteral("холера"));
    suggester.cancel();
    QTest::qWait(200);
    QCOMPARE(answered, QStringList{final});
}

// Without its terms index the search still works, worse: the status line says so once.
void TestSuggestions::missingTermsIndexSaid()
{
    // Loaded as usual, the status line only says which edition was read.
    QCOMPARE(status(), QStringLiteral("МКБ-10, редакция неизвестна."));
    m_window.reset();
    const QString terms = m_db->dir() + QStringLiteral("/data/terms.tsv");
    QVERIFY(QFile::rename(terms, terms + QStringLiteral(".away")));
    openWindow();
    QFile::rename(terms + QStringLiteral(".away"), terms);
    QVERIFY2(status().startsWith(QStringLiteral("МКБ-10, редакция неизвестна. Указатель терминов не загружен")),
             qPrintable(status()));
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("холера")));
    QVERIFY2(status().startsWith(QStringLiteral("«холера»")), qPrintable(status()));
}

void TestSuggestions::keysNeverReachAnotherTextsList_data()
{
    QTest::addColumn<bool>("escapeFirst");
    QTest::newRow("keys at once after the letters") << false;
    QTest::newRow("the list shown, Esc, then the keys") << true;
}

// One suggestion taken and copied; then another text typed and, without waiting, Down, Enter and
// Ctrl+C: what is copied is the new text's first suggestion, never the earlier text's list.
void TestSuggestions::keysNeverReachAnotherTextsList()
{
    QFETCH(bool, escapeFirst);
    type(QStringLiteral("брюш ти"));
    QTRY_COMPARE(firstSuggestion(), QStringLiteral("A01.0 Брюшной тиф"));
    QTest::keyClick(searchBox(), Qt::Key_Down);
    QTest::keyClick(searchBox(), Qt::Key_Return);
    QTRY_VERIFY(tree()->hasFocus());
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A01.0 Брюшной тиф"));

    QTest::keyClick(tree(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(searchBox()->hasFocus());
    type(QStringLiteral("холер"));
    if (escapeFirst) {
        QTRY_VERIFY(!firstSuggestion().isEmpty() && suggestions()->isVisible());
        QTest::keyClick(searchBox(), Qt::Key_Escape);
        QVERIFY(!suggestions()->isVisible());
    }
    // No event is processed between the keys: each goes where the one before it led.
    QTest::keyClick(searchBox(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY2(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("A00")),
                 qPrintable(QGuiApplication::clipboard()->text()));
    QVERIFY2(status().startsWith(QStringLiteral("Скопировано: A00")), qPrintable(status()));
    QCOMPARE(resultsModel()->query(), QStringLiteral("холер"));
    QVERIFY(tree()->hasFocus());
}

// Suggestions off: Down from a box whose text the list does not answer searches for the text
// first, then goes to its first result.
void TestSuggestions::downWithoutSuggestionsSearchesFirst()
{
    part<QAction>(MainWindowObjectNames::suggestAction)->trigger();
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("брюшной тиф")));
    searchBox()->selectAll();
    type(QStringLiteral("холера"));
    QTest::keyClick(searchBox(), Qt::Key_Down);
    QVERIFY(WindowWaits::searchAnswered(m_window.get()));
    QCOMPARE(resultsModel()->query(), QStringLiteral("холера"));
    QVERIFY(results()->hasFocus());
    QVERIFY2(resultsModel()->text(results()->currentIndex().row()).contains(QStringLiteral("Холера")),
             qPrintable(resultsModel()->text(results()->currentIndex().row())));
}

// A copy from a list made for an earlier text (reached with the mouse) says whose list it was.
void TestSuggestions::copyFromEarlierListSaid()
{
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("брюшной тиф")));
    searchBox()->selectAll();
    type(QStringLiteral("холера"));
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    const QRect first = results()->visualRect(resultsModel()->index(0, 0));
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, first.center());
    QTRY_VERIFY(results()->hasFocus());
    QTest::keyClick(results(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY2(status().startsWith(QStringLiteral("Скопировано из списка для прежнего запроса «брюшной тиф»: A01")),
             qPrintable(status()));
}

// A keystroke keeps the lines in sight, dimmed and out of reach, until the new ones come.
void TestSuggestions::oldLinesKeptUntilReplaced()
{
    type(QStringLiteral("холер"));
    QTRY_VERIFY(!firstSuggestion().isEmpty() && suggestions()->isVisible());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("а"));
    QApplication::sendEvent(searchBox(), &press);
    QVERIFY(suggestions()->isVisible());
    QVERIFY(suggestions()->model()->rowCount() > 0);
    QVERIFY(suggestions()->model()->index(0, 0).data(SuggestionModel::StaleRole).toBool());
    QTRY_VERIFY(!suggestions()->model()->index(0, 0).data(SuggestionModel::StaleRole).toBool());
    QVERIFY(suggestions()->isVisible());
}

// Nothing to suggest: no empty frame over the status line that says so.
void TestSuggestions::noFrameWithoutLines()
{
    type(QStringLiteral("жжжжжж"));
    QTRY_VERIFY2(status().startsWith(QStringLiteral("Подсказок нет")), qPrintable(status()));
    QVERIFY(!suggestions()->isVisible());
    // Down stays in the box: nothing of an earlier list is reached.
    QTest::keyClick(searchBox(), Qt::Key_Down);
    QTest::qWait(50);
    QVERIFY(searchBox()->hasFocus());
}

// The habitual Down, Enter takes an entry: recent searches that begin with the text come below
// the entries it finds.
void TestSuggestions::entriesBeforeRecentSearches()
{
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("холера")));
    searchBox()->clear();
    type(QStringLiteral("хол"));
    QTRY_VERIFY(!firstSuggestion().isEmpty() &&
                !suggestions()->model()->index(0, 0).data(SuggestionModel::StaleRole).toBool());
    const QAbstractItemModel* lines = suggestions()->model();
    QCOMPARE(lines->index(0, 0).data(SuggestionModel::KindRole).toInt(), int(SuggestionModel::Entry));
    const QModelIndex last = lines->index(lines->rowCount() - 1, 0);
    QCOMPARE(last.data(SuggestionModel::KindRole).toInt(), int(SuggestionModel::RecentSearch));
    QCOMPARE(last.data().toString(), QStringLiteral("холера"));
}

void TestSuggestions::listLeavesResultsInSight_data()
{
    QTest::addColumn<int>("treeWidth");
    QTest::addColumn<bool>("beside");
    QTest::newRow("room beside the results") << 600 << true;
    QTest::newRow("a narrow tree: above the box") << 250 << false;
}

// With room left of the results panel the list stands there, over the tree: the results, the note
// on corrections and the status line stay in sight; without, it stands above the box.
void TestSuggestions::listLeavesResultsInSight()
{
    QFETCH(int, treeWidth);
    QFETCH(bool, beside);
    m_window->resize(1200, 700);
    auto* splitter = part<QSplitter>(MainWindowObjectNames::splitter);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({treeWidth, total - treeWidth});
    QApplication::processEvents();
    type(QStringLiteral("брюш ти"));
    QTRY_VERIFY(suggestions()->isVisible() && !firstSuggestion().isEmpty());
    const auto inWindow = [this](const QWidget* w) { return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size()); };
    const QRect list = inWindow(suggestions());
    const QRect box = inWindow(searchBox());
    QVERIFY(!list.intersects(box));
    if (beside) {
        QVERIFY(!list.intersects(inWindow(results())));
        QVERIFY(!list.intersects(inWindow(part<QLabel>(MainWindowObjectNames::searchStatus))));
        QCOMPARE(list.bottom(), box.bottom());
        QVERIFY(list.width() >= SearchSuggestions::besideWidth);
    } else {
        QVERIFY(list.bottom() < box.top());
        QVERIFY(list.width() >= SearchSuggestions::minimumWidth);
    }
}

// The status line says when the first line may not be the code meant, and why; not when it can
// be trusted (a code typed).
void TestSuggestions::unsureFirstLineSaid()
{
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("холера зюзяблик")));
    QVERIFY2(status().contains(QStringLiteral("первая строка — не наверняка: не все слова поняты: зюзяблик")),
             qPrintable(status()));
    QVERIFY(WindowWaits::search(m_window.get(), QStringLiteral("A00.9")));
    QVERIFY(resultsModel()->rowCount() > 0);
    QVERIFY2(!status().contains(QStringLiteral("не наверняка")), qPrintable(status()));
}

QTEST_MAIN(TestSuggestions)
#include "test_suggestions.moc"
