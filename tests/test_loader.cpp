// The classification as the program loads it: only the columns it uses, in classification order
// when the table has one, withdrawn entries marked in the tree and in the results.
#include "ClassifierIndex.h"
#include "ClassifierLoader.h"
#include "ClassifierTreeModel.h"
#include "Connection.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "EntryText.h"
#include "SearchEngine.h"
#include "SearchResultsModel.h"
#include "Statement.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One entry of the test classification that createDatabase writes as a row of MKB10; the two
// entries with parent 0 are the ones the tree tests find at the top level, and the other two hang
// under ids 1 and 2.
struct FixtureRow
{
    int id;
    int parent;
    QString text;
    // Classification position: 1, 3, 2, 4 on ids 1 to 4 put the entries in the order Z, Z1, A, A1,
    // which is what order_data expects whenever SORT_ORDER exists.
    int sortOrder;
    // 1 marks the entry withdrawn; written only when WITHDRAWN is among the extra columns,
    // otherwise the loader never sees it.
    int withdrawn;
    int mark;        // ADDL_CODE; 0 is NULL
    QString changed; // CHANGE_DATE; empty is NULL
};

// Classification order differs from text order: "Z" comes first, and an entry is withdrawn. One
// entry is an etiology code, changed on a day; another a manifestation code.
const std::vector<FixtureRow> fixture = {
    {1, 0, QStringLiteral("Z first class"), 1, 0, 0, {}},
    {2, 0, QStringLiteral("A second class"), 3, 0, 0, {}},
    {3, 1, QStringLiteral("Z1 in force (A10*)"), 2, 0, 1, QStringLiteral("2020-10-07")},
    {4, 2, QStringLiteral("A1 withdrawn"), 4, 1, 2, {}},
};

// Value of one optional column for a row; the three named columns are tested first and any other
// name falls through to the withdrawn flag, so WITHDRAWN needs no branch of its own.
QVariant fixtureValue(const FixtureRow& row, const QString& column)
{
    if (column == QLatin1String("SORT_ORDER"))
        return row.sortOrder;
    if (column == QLatin1String("ADDL_CODE"))
        return row.mark ? QVariant(row.mark) : QVariant();
    if (column == QLatin1String("CHANGE_DATE"))
        return row.changed.isEmpty() ? QVariant() : QVariant(row.changed);
    return row.withdrawn;
}

// A table MKB10 with the given extra columns ("SORT_ORDER", "WITHDRAWN", "ADDL_CODE",
// "CHANGE_DATE") besides the tree's; the text column of the given type.
QString createDatabase(const QTemporaryDir& dir, const QString& name, const QStringList& extra, bool withParent = true,
                       const QString& textType = QStringLiteral("varchar(512)"))
{
    // Each test passes its own file name, so no two cases share a database inside the temporary
    // directory.
    const QString path = dir.filePath(name);
    // The same connection parameters that loadFrom uses afterwards to read the file back.
    const ConnectionParams params = ConnectionSettings::classifierParams();
    Connection connection = Connection::create(path, params, CreateOptions{});
    // MKB_CODE is declared but never named in the inserts, so it stays NULL in every row.
    QString columns = QStringLiteral("VALUES_UID integer not null, MKB_VALUES %1, MKB_CODE varchar(16)").arg(textType);
    // Leaving TREE_ID out gives the table unusableColumnNamed expects the loader to reject.
    if (withParent)
        columns += QStringLiteral(", TREE_ID integer");
    for (const QString& column : extra)
        columns += QStringLiteral(", %1 %2").arg(column, column == QLatin1String("CHANGE_DATE") ? "date" : "integer");
    {
        // The create is committed in its own scoped transaction before any row goes in, so the
        // inserts below run against a committed table.
        Transaction ddl(connection);
        Statement(connection, ddl, QStringLiteral("create table MKB10 (%1)").arg(columns)).execute();
        ddl.commit();
    }
    Transaction insert(connection);
    for (const FixtureRow& row : fixture) {
        QStringList names{QStringLiteral("VALUES_UID"), QStringLiteral("MKB_VALUES")};
        QVariantList values{row.id, row.text};
        if (withParent) {
            names << QStringLiteral("TREE_ID");
            values << row.parent;
        }
        for (const QString& column : extra) {
            names << column;
            values << fixtureValue(row, column);
        }
        // One placeholder per column: with SORT_ORDER and WITHDRAWN the five names VALUES_UID,
        // MKB_VALUES, TREE_ID, SORT_ORDER, WITHDRAWN give "?,?,?,?,?".
        const QString marks = QStringList(qsizetype(names.size()), QStringLiteral("?")).join(u',');
        // Values are bound by position, so names and values must be appended in step, as every
        // branch above does.
        Statement(connection, insert, QStringLiteral("insert into MKB10 (%1) values (%2)").arg(names.join(u','), marks))
            .execute(values);
    }
    insert.commit();
    // The test's own connection is detached before the path goes back; the loader then opens the
    // file through a Database of its own.
    connection.detach();
    return path;
}

// Opens the file through a Database with the classifier parameters and hands it to
// ClassifierLoader::load; any exception from the load, such as BindingError, reaches the caller.
std::shared_ptr<const ClassifierRows> loadFrom(const QString& path)
{
    Database database(ConnectionSettings::classifierParams());
    database.setDatabaseName(path);
    return ClassifierLoader::load(database);
}

// The entry texts in the order the loader produced, so comparing this list checks both the texts
// and their order.
QStringList textsOf(const ClassifierRows& rows)
{
    return QStringList(rows.texts.begin(), rows.texts.end());
}

} // namespace

class TestLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void order_data();
    void order();
    void unusableColumnNamed_data();
    void unusableColumnNamed();
    void withdrawnMarkedInTree();
    void withdrawnMarkedInResults();
    void marksAndDates_data();
    void marksAndDates();
    void loadingPreparesTheSearch();

private:
    // Holds every file the tests create; QTemporaryDir removes it with its contents when the test
    // object goes away.
    QTemporaryDir m_dir;
};

void TestLoader::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    // A failure in initTestCase stops the whole run, since no test could create its database
    // without the directory.
    QVERIFY(m_dir.isValid());
}

void TestLoader::order_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("withdrawn");
    // Sort orders 1, 3, 2, 4 on ids 1 to 4 give Z, Z1, A, A1; the withdrawn flag follows id 4 to
    // the last place.
    QTest::newRow("classification order, withdrawn flags")
        << QStringList{"SORT_ORDER", "WITHDRAWN"}
        << QStringList{"Z first class", "Z1 in force (A10*)", "A second class", "A1 withdrawn"}
        << QList<bool>{false, false, false, true};
    // Without SORT_ORDER the texts sort as text: "A second class" comes before "A1 withdrawn"
    // because a space sorts before "1", and the withdrawn flag moves to the second place.
    QTest::newRow("no order column, text order")
        << QStringList{"WITHDRAWN"}
        << QStringList{"A second class", "A1 withdrawn", "Z first class", "Z1 in force (A10*)"}
        << QList<bool>{false, true, false, false};
    // With no WITHDRAWN column every entry reads as in force.
    QTest::newRow("neither column") << QStringList{}
                                    << QStringList{"A second class", "A1 withdrawn", "Z first class",
                                                   "Z1 in force (A10*)"}
                                    << QList<bool>{false, false, false, false};
}

void TestLoader::order()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, withdrawn);
    // The data tag with spaces replaced gives each row its own file, e.g.
    // "no_order_column,_text_order.gdb".
    const auto rows = loadFrom(
        createDatabase(m_dir, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + ".gdb", extra));
    QCOMPARE(textsOf(*rows), texts);
    QList<bool> flags;
    for (int row = 0; row < rows->size(); ++row)
        flags << rows->isWithdrawn(row);
    QCOMPARE(flags, withdrawn);
    // The withdrawn column of the loaded rows stays empty when the table has none, while
    // isWithdrawn still answers false for each row, as the "neither column" case shows.
    QCOMPARE(rows->withdrawn.empty(), !extra.contains("WITHDRAWN"));
    // Parent ids come along with their rows.
    const ClassifierIndex index(rows);
    // 1 is the id of "Z first class", whose only child in the fixture is id 3; the check holds in
    // every data row, whatever order the rows were loaded in.
    QCOMPARE(index.childRows(1).size(), std::size_t(1));
    QCOMPARE(index.text(index.childRows(1).front()), QStringLiteral("Z1 in force (A10*)"));
}

void TestLoader::unusableColumnNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("textType");
    QTest::addColumn<QString>("property");
    // Without TREE_ID the error must name DetailField; a text column held as octets must name
    // ItemField.
    QTest::newRow("no parent column") << QStringLiteral("noparent.gdb") << false << QStringLiteral("varchar(512)")
                                      << QStringLiteral("DetailField");
    QTest::newRow("text held as bytes") << QStringLiteral("octets.gdb") << true
                                        << QStringLiteral("varchar(512) character set octets")
                                        << QStringLiteral("ItemField");
}

void TestLoader::unusableColumnNamed()
{
    QFETCH(QString, name);
    QFETCH(bool, withParent);
    QFETCH(QString, textType);
    QFETCH(QString, property);
    const QString path = createDatabase(m_dir, name, {}, withParent, textType);
    try {
        // Only reached if the load returns instead of throwing.
        loadFrom(path);
        QFAIL("no error");
    } catch (const BindingError& e) {
        // The full error text is the failure message, so a wrong property name shows what was said
        // instead.
        QVERIFY2(QString::fromUtf8(e.what()).contains(property), e.what());
    }
}

void TestLoader::withdrawnMarkedInTree()
{
    ClassifierTreeModel model;
    // Set before the index, so the colour applies to the withdrawn rows from the start.
    model.setWithdrawnForeground(QStringLiteral("grey"));
    model.setIndex(std::make_shared<const ClassifierIndex>(
        loadFrom(createDatabase(m_dir, QStringLiteral("tree.gdb"), {"SORT_ORDER", "WITHDRAWN"}))));
    // With SORT_ORDER the second top-level row is "A second class"; its children exist only once
    // fetchMore has been asked for it.
    const QModelIndex second = model.index(1, 0);
    model.fetchMore(second);
    const QModelIndex withdrawn = model.index(0, 0, second);
    // The display text carries the " (исключён)" suffix, while text() gives the bare entry text
    // below.
    QCOMPARE(withdrawn.data().toString(), QStringLiteral("A1 withdrawn (исключён)"));
    QCOMPARE(withdrawn.data(Qt::ForegroundRole).toString(), QStringLiteral("grey"));
    QCOMPARE(model.text(withdrawn), QStringLiteral("A1 withdrawn")); // what copying takes
    QCOMPARE(second.data().toString(), QStringLiteral("A second class"));
    // Entries in force give no foreground at all, an invalid QVariant, not some default colour.
    QVERIFY(!second.data(Qt::ForegroundRole).isValid());
}

void TestLoader::withdrawnMarkedInResults()
{
    const auto rows = loadFrom(createDatabase(m_dir, QStringLiteral("results.gdb"), {"SORT_ORDER", "WITHDRAWN"}));
    SearchResultsModel results;
    results.setWithdrawnForeground(QStringLiteral("grey"));
    const SearchEngine engine(std::make_shared<const ClassifierIndex>(rows));
    SearchOutcome outcome;
    // Hits refer to row positions in load order: with SORT_ORDER row 3 is A1 (id 4) and row 1 is
    // Z1 (id 3).
    outcome.hits.resize(2);
    outcome.hits[0].row = 3;
    outcome.hits[1].row = 1;
    results.open(outcome, engine);
    // The results keep the hits' order, not the load order, so A1 comes first.
    QCOMPARE(results.rowCount(), 2);
    QCOMPARE(results.index(0, 0).data().toString(), QStringLiteral("A1 withdrawn (исключён)"));
    QCOMPARE(results.index(0, 0).data(Qt::ForegroundRole).toString(), QStringLiteral("grey"));
    // recordId maps a result row back to the entry's VALUES_UID.
    QCOMPARE(results.recordId(0), 4);
    QCOMPARE(results.index(1, 0).data().toString(), QStringLiteral("Z1 in force (A10*)"));
    QVERIFY(!results.index(1, 0).data(Qt::ForegroundRole).isValid());

    // The search statement's own result set carries the flag too.
    Database database(ConnectionSettings::classifierParams());
    database.setDatabaseName(m_dir.filePath(QStringLiteral("results.gdb")));
    // The other open() takes a query result; "select *" brings every column, WITHDRAWN included,
    // and the suffix below shows the model reads the flag from that result set.
    results.open(database.query(QStringLiteral("select * from MKB10 where VALUES_UID = 4")));
    QCOMPARE(results.index(0, 0).data().toString(), QStringLiteral("A1 withdrawn (исключён)"));
}

// A database with the dual-coding mark and the change date shows the mark after the code and says
// both in the hint; one without them (made before them) shows the entries as before.
void TestLoader::marksAndDates_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("shown");   // Z1 then A1, in the tree and in the results
    QTest::addColumn<QStringList>("details"); // of Z1
    const QStringList order{"SORT_ORDER", "WITHDRAWN"};
    // A mark of 1 shows as "†" after Z1 and 2 as "*" after A1; the hint then carries the mark's
    // meaning, the paired code and the change date written day.month.year.
    QTest::newRow("both columns") << order + QStringList{"ADDL_CODE", "CHANGE_DATE"}
                                  << QStringList{"Z1† in force (A10*)", "A1* withdrawn (исключён)"}
                                  << QStringList{"† основной код — причина", "парный код: A10*", "изменено 07.10.2020"};
    // Without CHANGE_DATE the hint simply lacks the date line.
    QTest::newRow("mark only") << order + QStringList{"ADDL_CODE"}
                               << QStringList{"Z1† in force (A10*)", "A1* withdrawn (исключён)"}
                               << QStringList{"† основной код — причина", "парный код: A10*"};
    // The paired code comes from the "(A10*)" in the entry's text, so it is in the hint even when
    // the table has no mark column.
    QTest::newRow("made before them") << order << QStringList{"Z1 in force (A10*)", "A1 withdrawn (исключён)"}
                                      << QStringList{"парный код: A10*"};
}

void TestLoader::marksAndDates()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, details);
    const auto rows = loadFrom(
        createDatabase(m_dir, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + "-marks.gdb", extra));
    // The marks and change dates stay empty exactly when their columns are missing from the table.
    QCOMPARE(rows->marks.empty(), !extra.contains("ADDL_CODE"));
    QCOMPARE(rows->changed.empty(), !extra.contains("CHANGE_DATE"));

    ClassifierTreeModel tree;
    tree.setIndex(std::make_shared<const ClassifierIndex>(rows));
    // Children of both top-level entries are fetched first, so z1 and a1 below exist.
    tree.fetchMore(tree.index(0, 0));
    tree.fetchMore(tree.index(1, 0));
    const QModelIndex z1 = tree.index(0, 0, tree.index(0, 0));
    const QModelIndex a1 = tree.index(0, 0, tree.index(1, 0));
    QCOMPARE((QStringList{z1.data().toString(), a1.data().toString()}), shown);
    QCOMPARE(z1.data(EntryText::DetailsRole).toStringList(), details);
    QCOMPARE(tree.text(z1), QStringLiteral("Z1 in force (A10*)")); // what copying takes

    SearchResultsModel results;
    const SearchEngine engine(std::make_shared<const ClassifierIndex>(rows));
    SearchOutcome outcome;
    outcome.hits.resize(2);
    // rowOfId turns ids 3 and 4 into row positions, so the hits name Z1 and A1 whatever order the
    // rows were loaded in.
    outcome.hits[0].row = engine.rowOfId(3);
    outcome.hits[1].row = engine.rowOfId(4);
    // Ranges are (start, length) over the bare text "Z1 in force (A10*)": "Z1" at 0 for 2, "in" at
    // 3 for 2.
    outcome.hits.front().highlights = {{0, 2}, {3, 2}}; // "Z1", "in"
    results.open(outcome, engine);
    QCOMPARE((QStringList{results.index(0, 0).data().toString(), results.index(1, 0).data().toString()}), shown);
    QCOMPARE(results.index(0, 0).data(EntryText::DetailsRole).toStringList(), details);
    QCOMPARE(results.text(0), QStringLiteral("Z1 in force (A10*)"));
    // A mark after the code moves the ranges after it, so that they still cover the words.
    const auto ranges = results.index(0, 0).data(SearchResultsModel::HighlightsRole).value<QList<HighlightRange>>();
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(shown.front().mid(ranges[0].start, ranges[0].length), QStringLiteral("Z1"));
    QCOMPARE(shown.front().mid(ranges[1].start, ranges[1].length), QStringLiteral("in"));
}

// The loading thread hands over the search ready to run: the engine over the same index the tree
// takes, with the terms index beside the executable.
void TestLoader::loadingPreparesTheSearch()
{
    const QString path = createDatabase(m_dir, QStringLiteral("job.gdb"), {"SORT_ORDER", "WITHDRAWN"});
    // The job looks for data/terms.tsv under the directory it is given as its second argument;
    // this one holds a single term, a tab, and a code.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data")));
    QFile terms(m_dir.filePath(QStringLiteral("data/terms.tsv")));
    QVERIFY(terms.open(QIODevice::WriteOnly));
    terms.write("вторичный класс\tZ10\n");
    terms.close();

    // The job gets the list of database paths and that directory; it runs on its own thread and
    // signals finished.
    ClassifierLoadJob job({path}, m_dir.path());
    QSignalSpy finished(&job, &ClassifierLoadJob::finished);
    job.start();
    // Up to thirty seconds for the load; the spy fails the test if finished never comes.
    QVERIFY(finished.wait(30000));
    const ClassifierLoadJob::Result result = job.takeResult();
    QVERIFY(!result.error);
    QVERIFY(result.index && result.engine);
    // The engine and the tree must share one index object and that index the loaded rows, rather
    // than each holding its own copy.
    QCOMPARE(&result.engine->index(), result.index.get());
    QCOMPARE(&result.index->rows(), result.rows.get());
    // The single line written above gives one term.
    QCOMPARE(result.engine->terms().size(), 1);
    // Only "A second class" contains "second", so exactly one hit comes back and its shown text is
    // that entry.
    const SearchOutcome outcome = result.engine->search(result.engine->analyse(QStringLiteral("second")), {});
    QCOMPARE(outcome.hits.size(), std::size_t(1));
    QCOMPARE(result.engine->shownText(outcome.hits.front().row), QStringLiteral("A second class"));
}

QTEST_MAIN(TestLoader)
#include "test_loader.moc"
