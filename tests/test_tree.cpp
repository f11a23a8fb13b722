/*
 * Exercises the lazily filled classifier tree: ClassifierTreeModel over a ClassifierIndex of
 * ClassifierRows, shown by ClassifierTreeView, and ChangesDialog over such rows. The fixture rows
 * are read once from a scratch database into m_rows. init gives each test a fresh model and view
 * over them, so fetch and expansion state never carries between tests. Tests either open nodes by
 * hand with fetchMore and expand, or call revealRecord, which opens ancestors from the top and
 * selects the record. Several tests replace the index with rows built inline.
 */
#include "ChangesDialog.h"
#include "ClassifierLoader.h"
#include "ClassifierTreeModel.h"
#include "ClassifierTreeView.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "ScratchDatabase.h"
#include "TreeFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void passesModelTester();
    void siblingsInTextOrder();
    void hasChildrenBeforeOpening();
    void openingTwiceDoesNotLoadAgain();
    void nullAndDanglingParentsGiveNoNode();
    void revealOpensAncestorsTopDown();
    void revealOnTopLevelOpensNothing();
    void revealCreatedNodeInCollapsedBranch();
    void revealUnreachable_data();
    void revealUnreachable();
    void revealWithoutRowsThrows();
    void revealDeepChain();
    void starKeyOpensWholeBranch();
    void revealShowsParentAbove_data();
    void revealShowsParentAbove();
    void partnerCodesAreLinks_data();
    void partnerCodesAreLinks();
    void changesListedSinceADay();
    void changesWithoutDatesSaySo();

private:
    QStringList texts(const QModelIndex& parent) const;
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::shared_ptr<const ClassifierRows> m_rows;
    std::unique_ptr<ClassifierTreeModel> m_model;
    std::unique_ptr<ClassifierTreeView> m_view;
};

void TestTree::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    m_scratch = std::make_unique<ScratchDatabase>(treeFixtureRows());
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(m_scratch->path());
    m_rows = ClassifierLoader::load(db);
}

void TestTree::init()
{
    // The view keeps a raw pointer to its model, so the view is destroyed before the model it
    // shows is replaced.
    m_view.reset();
    m_model = std::make_unique<ClassifierTreeModel>();
    m_model->setIndex(std::make_shared<const ClassifierIndex>(m_rows));
    m_view = std::make_unique<ClassifierTreeView>();
    m_view->setClassifierModel(m_model.get());
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// Lists only children already fetched: before fetchMore, rowCount is 0 even where hasChildren is
// true.
QStringList TestTree::texts(const QModelIndex& parent) const
{
    QStringList out;
    for (int row = 0; row < m_model->rowCount(parent); ++row)
        out << m_model->index(row, 0, parent).data().toString();
    return out;
}

void TestTree::passesModelTester()
{
    // The tester fetches every node it walks (and would do so inside a reset), so it gets a model
    // of its own rather than watching the lazy one the other tests check.
    ClassifierTreeModel model;
    model.setIndex(std::make_shared<const ClassifierIndex>(m_rows));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ClassifierTreeView view;
    view.setClassifierModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Expanding everything makes the tester walk every level; record 24 existing afterwards shows
    // the deepest fixture node was reached.
    view.expandRecursively(QModelIndex());
    QVERIFY(model.findCreated(24).isValid());
}

void TestTree::siblingsInTextOrder()
{
    // Siblings come in text order, not record order: under A, record 25, "A0 padded", comes first.
    QCOMPARE(texts({}), (QStringList{"A class", "B class"}));
    const QModelIndex a = m_model->index(0, 0);
    m_view->expand(a);
    QCOMPARE(texts(a), (QStringList{"A0 padded", "A1 first"}));
    QCOMPARE(m_model->recordId(m_model->index(0, 0, a)), 25);
}

void TestTree::hasChildrenBeforeOpening()
{
    const QModelIndex a = m_model->index(0, 0);
    // hasChildren answers before any fetch, so an expander can be drawn, while rowCount stays 0
    // until fetchMore loads the level. A leaf answers no to both.
    QVERIFY(m_model->hasChildren(a));
    QCOMPARE(m_model->rowCount(a), 0);
    QVERIFY(m_model->canFetchMore(a));
    m_model->fetchMore(a);
    const QModelIndex padded = m_model->index(0, 0, a);
    QVERIFY(!m_model->hasChildren(padded));
    QVERIFY(!m_model->canFetchMore(padded));
}

void TestTree::openingTwiceDoesNotLoadAgain()
{
    // One insertion for the first expand; collapsing and expanding again must not insert the
    // children a second time.
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    const QModelIndex b = m_model->index(1, 0);
    m_view->expand(b);
    QCOMPARE(inserted.size(), 1);
    m_view->collapse(b);
    m_view->expand(b);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(texts(b), QStringList{"B1 only child"});
    QVERIFY(!m_model->canFetchMore(b));
}

void TestTree::nullAndDanglingParentsGiveNoNode()
{
    // Open every node there is, level by level.
    std::vector<QModelIndex> pending{QModelIndex()};
    // Depth-first walk that fetches every node reachable from the root, so anything still not
    // created afterwards can never be reached.
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (m_model->canFetchMore(parent))
            m_model->fetchMore(parent);
        for (int row = 0; row < m_model->rowCount(parent); ++row)
            pending.push_back(m_model->index(row, 0, parent));
    }
    // These are the records the unreachable cases name: a NULL parent, a dangling parent and
    // looping parents. Record 24 shows the walk itself went deep.
    for (qint64 id : {30, 40, 50, 51})
        QVERIFY2(!m_model->findCreated(id).isValid(), qPrintable(QString::number(id)));
    QVERIFY(m_model->findCreated(24).isValid());
}

void TestTree::revealOpensAncestorsTopDown()
{
    QSignalSpy expanded(m_view.get(), &QTreeView::expanded);
    const QModelIndex found = m_view->revealRecord(24);
    QVERIFY(found.isValid());
    QCOMPARE(m_model->recordId(found), 24);
    QList<qint64> order;
    for (const auto& args : expanded)
        order << m_model->recordId(args.at(0).toModelIndex());
    // Ancestors are expanded outermost first, each once, ending with 23, the parent of the target.
    QCOMPARE(order, (QList<qint64>{20, 21, 22, 23}));
    QCOMPARE(m_view->selectedNode(), found);
    QVERIFY(!m_view->isExpanded(m_model->index(1, 0))); // B untouched
}

void TestTree::revealOnTopLevelOpensNothing()
{
    QSignalSpy expanded(m_view.get(), &QTreeView::expanded);
    const QModelIndex found = m_view->revealRecord(10);
    // A top-level record needs no expansion, yet it is still selected.
    QCOMPARE(m_model->recordId(found), 10);
    QCOMPARE(expanded.size(), 0);
    QCOMPARE(m_view->selectedNode(), found);
}

void TestTree::revealCreatedNodeInCollapsedBranch()
{
    const QModelIndex b = m_model->index(1, 0);
    // Expanding B creates node 11, and collapsing keeps it created; the reveal must still reopen B
    // to show it.
    m_view->expand(b);
    m_view->collapse(b);
    const QModelIndex found = m_view->revealRecord(11);
    QCOMPARE(m_model->recordId(found), 11);
    QVERIFY(m_view->isExpanded(b));
}

void TestTree::revealUnreachable_data()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("unknown id") << qint64(12345);
    QTest::newRow("NULL parent") << qint64(30);
    QTest::newRow("dangling parent") << qint64(40);
    QTest::newRow("looping parents") << qint64(50);
    QTest::newRow("zero") << qint64(0);
}

void TestTree::revealUnreachable()
{
    QFETCH(qint64, id);
    // A failed reveal returns an invalid index and leaves the earlier selection, record 10,
    // untouched.
    const QModelIndex before = m_view->revealRecord(10);
    QVERIFY(!m_view->revealRecord(id).isValid());
    QCOMPARE(m_view->selectedNode(), before);
}

void TestTree::revealWithoutRowsThrows()
{
    m_model->clear();
    // With the rows cleared, revealRecord throws std::runtime_error instead of giving an index.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_view->revealRecord(24));
}

void TestTree::revealDeepChain()
{
    // A chain of entries, each the only child of the one before: the view opens every level.
    // QTreeView lays out expanded levels recursively, about 320 bytes of stack a level: 50,000
    // levels overflow an 8 MB stack, 15,000 take under 5 MB.
    constexpr int depth = 15000;
    auto rows = std::make_shared<ClassifierRows>();
    rows->reserve(depth);
    // Each record's parent is the id before it, so record 1 sits under 0, which is top level as
    // elsewhere here. Revealing record 15000 opens 14999 ancestors.
    for (int id = 1; id <= depth; ++id) {
        rows->ids.push_back(id);
        rows->parentIds.push_back(id - 1);
        rows->texts.push_back(QStringLiteral("level %1").arg(id));
    }
    m_model->setIndex(std::make_shared<const ClassifierIndex>(rows));
    QElapsedTimer timer;
    timer.start();
    const QModelIndex found = m_view->revealRecord(depth);
    QVERIFY(found.isValid());
    QCOMPARE(m_model->recordId(found), depth);
    QCOMPARE(m_view->selectedNode(), found);
    // A middle level, 7500, must be expanded too, not only the ends of the chain.
    QVERIFY(m_view->isExpanded(m_model->findCreated(depth / 2)));
    QApplication::processEvents(); // laid out and painted
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
}

void TestTree::starKeyOpensWholeBranch()
{
    const QModelIndex a = m_model->index(0, 0);
    m_view->setCurrentIndex(a);
    // QTreeView expands the whole subtree of the current item on the asterisk key. Node 24
    // existing afterwards shows the model filled each level on the way down.
    QTest::keyClick(m_view.get(), Qt::Key_Asterisk);
    const QModelIndex deepest = m_model->findCreated(24);
    QVERIFY(deepest.isValid()); // created although no one opened its parents
    for (QModelIndex ancestor = deepest.parent(); ancestor.isValid(); ancestor = ancestor.parent())
        QVERIFY(m_view->isExpanded(ancestor));
    QVERIFY(!m_view->isExpanded(m_model->index(1, 0))); // B untouched
    QApplication::processEvents();
    QVERIFY(m_view->visualRect(deepest).isValid());
}

void TestTree::revealShowsParentAbove_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("parentShown");
    // In a view about ten rows high, 1003 is third under its category, so both fit. 2030 is
    // thirtieth under its own, too far for both. 45 is top level, so only the entry itself is
    // checked.
    QTest::newRow("a few rows under its category") << qint64(1003) << true;
    QTest::newRow("too far under its category for both") << qint64(2030) << false;
    QTest::newRow("a top-level entry") << qint64(45) << false;
}

// An entry revealed far down a short view shows whole, its category in sight above it when both
// fit: a coder sees which category it is in.
void TestTree::revealShowsParentAbove()
{
    QFETCH(qint64, id);
    QFETCH(bool, parentShown);
    auto rows = std::make_shared<ClassifierRows>();
    const auto add = [&rows](qint64 row, qint64 parent, const QString& text) {
        rows->ids.push_back(row);
        rows->parentIds.push_back(parent);
        rows->texts.push_back(text);
    };
    for (int n = 1; n <= 50; ++n)
        add(n, 0, QStringLiteral("class %1").arg(n, 2, 10, QLatin1Char('0')));
    // Category 1000 sits under class 30 with five entries, and category 2000 under class 40 with
    // forty, so its late entries lie far below it.
    add(1000, 30, QStringLiteral("category under 30"));
    for (int n = 1; n <= 5; ++n)
        add(1000 + n, 1000, QStringLiteral("entry %1").arg(n));
    add(2000, 40, QStringLiteral("category under 40"));
    for (int n = 1; n <= 40; ++n)
        add(2000 + n, 2000, QStringLiteral("entry %1").arg(n, 2, 10, QLatin1Char('0')));
    m_model->setIndex(std::make_shared<const ClassifierIndex>(rows));
    // Room for about ten rows: ten row heights, the frame on both sides and a few spare pixels.
    m_view->resize(300, 10 * m_view->sizeHintForRow(0) + 2 * m_view->frameWidth() + 5);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

    // From further down, as after an earlier entry: the view scrolls up to this one.
    QVERIFY(m_view->revealRecord(2040).isValid());
    // Scrolling to the bottom puts the view below every case's target, so each reveal must scroll
    // up to reach it.
    m_view->scrollToBottom();
    QApplication::processEvents();
    const QModelIndex found = m_view->revealRecord(id);
    QVERIFY(found.isValid());
    QApplication::processEvents();
    const int height = m_view->viewport()->height();
    const QRect entry = m_view->visualRect(found);
    QVERIFY2(entry.top() >= 0 && entry.bottom() < height,
             qPrintable(QStringLiteral("%1..%2 of %3").arg(entry.top()).arg(entry.bottom()).arg(height)));
    if (parentShown) {
        const QRect parent = m_view->visualRect(found.parent());
        // The category's whole row must lie in the viewport above the entry's top.
        QVERIFY2(parent.top() >= 0 && parent.bottom() < entry.top(),
                 qPrintable(QStringLiteral("parent at %1").arg(parent.top())));
    }
}

// The partner codes a name points to are where a click follows them: each in turn along the row,
// nothing on the code or the name, nothing on a code the row's width cuts off.
void TestTree::partnerCodesAreLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("partners"); // those met from left to right
    QTest::newRow("one") << "A17.0 Туберкулезный менингит (G01*)" << 800 << QList<int>{0};
    QTest::newRow("two") << "B57.0 Острая форма болезни Шагаса с поражением сердца (I41.2*, I98.1*)" << 800
                         << QList<int>{0, 1};
    QTest::newRow("none") << "J06.9 Острая инфекция верхних дыхательных путей неуточненная" << 800 << QList<int>{};
    // At 90 pixels the row is cut before "(G01*)", so no partner can be reached although the text
    // names one.
    QTest::newRow("cut off") << "A17.0 Туберкулезный менингит (G01*)" << 90 << QList<int>{};
}

void TestTree::partnerCodesAreLinks()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QList<int>, partners);
    auto rows = std::make_shared<ClassifierRows>();
    rows->ids = {1};
    rows->parentIds = {0};
    rows->texts = {text};
    rows->marks = {1};
    m_model->setIndex(std::make_shared<const ClassifierIndex>(rows));
    m_view->resize(width, 300);
    QApplication::processEvents();
    const QRect row = m_view->visualRect(m_model->index(0, 0));
    QList<int> met;
    // Sweeps every x along the row's vertical centre and records the partner index whenever it
    // changes. Only consecutive repeats collapse, so "two" yields {0, 1}.
    for (int x = 0; x < m_view->viewport()->width(); ++x) {
        const int partner = m_view->partnerAt(QPoint(x, row.center().y()));
        if (partner >= 0 && (met.isEmpty() || met.last() != partner))
            met << partner;
    }
    QCOMPARE(met, partners);
    // partnerAt gives -1 at the row's start, where the code is, and below the last row.
    QCOMPARE(m_view->partnerAt(QPoint(row.left() + 2, row.center().y())), -1);  // the code
    QCOMPARE(m_view->partnerAt(QPoint(row.left() + 2, row.bottom() + 40)), -1); // below the rows
}

// "Изменения классификации": the entries changed since the day shown, newest first, withdrawn ones
// said so; another day lists anew; choosing one reveals it.
void TestTree::changesListedSinceADay()
{
    auto rows = std::make_shared<ClassifierRows>();
    rows->ids = {1, 2, 3, 4};
    rows->parentIds = {0, 1, 1, 1};
    rows->texts = {QStringLiteral("I НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ"),
                   QStringLiteral("A90 Лихорадка денге"), QStringLiteral("A17.0 Туберкулезный менингит (G01*)"),
                   QStringLiteral("A00 Холера")};
    rows->withdrawn = {false, true, false, false};
    rows->marks = {0, 0, 1, 0};
    rows->changed = {QDate(), QDate(2020, 10, 7), QDate(2021, 4, 7), QDate(2015, 1, 1)};
    QList<qint64> revealed;
    // From the day given, only records 3 and 2 qualify, listed newest first. Record 4 changed
    // years earlier and record 1 has a null date, so both are left out. Withdrawn record 2 gets
    // "(исключён)", and record 3, marked, shows † after its code.
    ChangesDialog dialog(rows, QDate(2020, 1, 1), [&revealed](qint64 id) { revealed << id; });
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ChangesList"));
    QVERIFY(list);
    const auto shown = [list] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    QCOMPARE(shown(), (QStringList{"07.04.2021  A17.0† Туберкулезный менингит (G01*)",
                                   "07.10.2020  A90 Лихорадка денге (исключён)"}));
    // A later day relists at once: record 2's change now falls before it.
    dialog.findChild<QDateEdit*>(QStringLiteral("ChangesSince"))->setDate(QDate(2021, 1, 1));
    QCOMPARE(shown(), QStringList{"07.04.2021  A17.0† Туберкулезный менингит (G01*)"});
    // Activating an item passes its record id, 3 here, to the callback the dialog was given.
    emit list->itemActivated(list->item(0));
    QCOMPARE(revealed, QList<qint64>{3});
}

// A database imported before the change dates were kept: the dialog says it has none and must be
// imported again, never that nothing changed.
void TestTree::changesWithoutDatesSaySo()
{
    auto rows = std::make_shared<ClassifierRows>();
    rows->ids = {1, 2};
    rows->parentIds = {0, 1};
    rows->texts = {QStringLiteral("I НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ"), QStringLiteral("A00 Холера")};
    // These rows carry no change dates at all, so the note replaces the list, and the count must
    // not claim that nothing changed.
    ChangesDialog dialog(rows, QDate(2020, 1, 1), [](qint64) {});
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ChangesList"));
    auto* undated = dialog.findChild<QLabel*>(QStringLiteral("ChangesUndated"));
    auto* count = dialog.findChild<QLabel*>(QStringLiteral("ChangesCount"));
    QVERIFY(list && undated && count);
    QVERIFY(undated->isVisibleTo(&dialog));
    QVERIFY(!list->isVisibleTo(&dialog));
    QCOMPARE(
        undated->text(),
        QStringLiteral("В этой базе нет дат изменений: импортируйте классификацию заново из опубликованного файла"));
    QVERIFY(!count->text().contains(QStringLiteral("изменений нет")));
    // Another day does not bring the list back while no row is dated.
    dialog.findChild<QDateEdit*>(QStringLiteral("ChangesSince"))->setDate(QDate(2010, 1, 1));
    QVERIFY(undated->isVisibleTo(&dialog));

    // Dated rows show the list and not the note.
    auto dated = std::make_shared<ClassifierRows>(*rows);
    // A copy of the same rows with dates, where the one dated change precedes the chosen day: the
    // list is shown and the count says there are no changes.
    dated->changed = {QDate(), QDate(2015, 1, 1)};
    ChangesDialog withDates(dated, QDate(2020, 1, 1), [](qint64) {});
    QVERIFY(!withDates.findChild<QLabel*>(QStringLiteral("ChangesUndated"))->isVisibleTo(&withDates));
    QVERIFY(withDates.findChild<QListWidget*>(QStringLiteral("ChangesList"))->isVisibleTo(&withDates));
    QCOMPARE(withDates.findChild<QLabel*>(QStringLiteral("ChangesCount"))->text(), QStringLiteral("изменений нет"));
}

QTEST_MAIN(TestTree)
#include "test_tree.moc"
