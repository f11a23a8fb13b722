/*
 * Runs queries through Database against a scratch database built from seven classifier rows, and
 * checks result sets, column kinds, NULLs, bound parameters and the DbError raised on failure.
 * initTestCase must run first: it prepares the lock directory, creates the scratch file and
 * connects m_db, which most slots share. cleanupTestCase releases the connection before the
 * scratch database. Two slots build their own Database to see connecting on demand and a failed
 * connect, and statusCodesSkipArguments reads status vectors with no server at all.
 */
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "FbStatus.h"
#include "ScratchDatabase.h"

#include <QTest>

#include <ibase.h>

#include <memory>

class TestDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dialectOneTakesDoubleQuotedLiterals();
    void cyrillicRoundTrip();
    void integersAndNulls();
    void boundTextParameter_data();
    void boundTextParameter();
    void failingStatementCarriesServerMessage();
    void missingFileCarriesServerMessage();
    void statusCodesSkipArguments();
    void databaseIsReadOnly();
    void queryConnectsWhenNeeded();
    void cleanupTestCase();

private:
    // Declared before m_db, so the language destroys m_db first even if cleanupTestCase never
    // runs, the same order cleanupTestCase keeps by hand.
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<Database> m_db;
    const QString m_allLetters =
        QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя «»† \"кленового\" сиропа");
};

void TestDb::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
    // Seven rows: 3 and 4 sit under 2, 5 has no parent and a text padded with blanks, 6 holds
    // m_allLetters, 7 mixes Ё and ё. Later slots count on these: 7 rows in all, and three whose
    // upper-cased text contains ХОЛЕР.
    m_scratch = std::make_unique<ScratchDatabase>(std::vector<TableRow>{
        {1, 0, QStringLiteral("A00-B99 БОЛЕЗНИ (класс I)"), QStringLiteral("I")},
        {2, 1, QStringLiteral("A00 Холера"), QStringLiteral("A00")},
        {3, 2, QStringLiteral("A00.0 Холера классическая"), QStringLiteral("A00.0")},
        {4, 2, QStringLiteral("A00.9 холера неуточнённая"), QStringLiteral("A00.9")},
        {5, std::nullopt, QStringLiteral("  без родителя  "), QString()},
        {6, 1, m_allLetters, QStringLiteral("X")},
        {7, 1, QStringLiteral("ЁЛКА ёлка"), QStringLiteral("Y")},
    });
    m_db = std::make_unique<Database>(ConnectionSettings::classifierParams());
    m_db->setDatabaseName(m_scratch->path());
    m_db->connect();
}

void TestDb::cleanupTestCase()
{
    m_db.reset();
    m_scratch.reset();
}

void TestDb::dialectOneTakesDoubleQuotedLiterals()
{
    // In dialect 1 a double-quoted token is a string literal, not an identifier, so "%ХОЛЕР%" is
    // the pattern. The PXW_CYRL collation lets upper() fold Cyrillic letters, so rows 2, 3 and 4
    // all match.
    const ResultSet rows = m_db->query(
        QStringLiteral("select count(*) from MKB10 where upper(MKB_VALUES collate PXW_CYRL) like \"%ХОЛЕР%\""));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).toLongLong(), 3);
    const ResultSet dialect = m_db->query(QStringLiteral("select MON$SQL_DIALECT from MON$DATABASE"));
    QCOMPARE(dialect.value(0, 0).toInt(), 1);
}

void TestDb::cyrillicRoundTrip()
{
    const ResultSet rows = m_db->query(QStringLiteral("select MKB_VALUES, MKB_CODE from MKB10 where VALUES_UID = 6"));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, 0).toString(), m_allLetters);
    QCOMPARE(rows.column(0).kind, ColumnKind::Text);
    // Looked up in lower case against the upper-case column name, so the lookup ignores case; an
    // unknown name gives -1.
    QCOMPARE(rows.columnIndex(QStringLiteral("mkb_code")), 1);
    QCOMPARE(rows.columnIndex(QStringLiteral("NO_SUCH")), -1);
}

void TestDb::integersAndNulls()
{
    const ResultSet rows =
        m_db->query(QStringLiteral("select VALUES_UID, TREE_ID, MKB_VALUES from MKB10 order by VALUES_UID"));
    QCOMPARE(rows.rowCount(), 7);
    QCOMPARE(rows.column(0).kind, ColumnKind::Integer);
    // TREE_ID 0 comes back as a valid 0, unlike row 4's NULL, which gives an invalid QVariant.
    QCOMPARE(rows.value(0, 1).toLongLong(), 0);
    QCOMPARE(rows.value(2, 1).toLongLong(), 2);
    QVERIFY(!rows.value(4, 1).isValid()); // NULL TREE_ID
    QCOMPARE(rows.value(4, 2).toString(), QStringLiteral("  без родителя  "));
}

void TestDb::boundTextParameter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");
    QTest::newRow("cyrillic upper") << QStringLiteral("%ХОЛЕР%") << 3;
    // Row 7 matches only if upper() under PXW_CYRL turns ё into Ё.
    QTest::newRow("yo folds with PXW_CYRL") << QStringLiteral("%ЁЛКА ЁЛКА%") << 1;
    QTest::newRow("underscore is any one character") << QStringLiteral("%A00_0%") << 1;
    // The pattern is bound as a parameter, so quotes and SQL-shaped text inside it are matched as
    // plain characters: this one matches row 6's text, and the next matches nothing.
    QTest::newRow("quotes are data") << QStringLiteral("%\"КЛЕНОВОГО\"%") << 1;
    QTest::newRow("sql text is data") << QStringLiteral("%\" or 1=1 --%") << 0;
}

void TestDb::boundTextParameter()
{
    QFETCH(QString, pattern);
    QFETCH(int, count);
    const ResultSet rows =
        m_db->query(QStringLiteral("select * from mkb10 where upper(MKB_VALUES collate PXW_CYRL) like ?"), {pattern});
    QCOMPARE(rows.rowCount(), count);
}

void TestDb::failingStatementCarriesServerMessage()
{
    try {
        // The unknown table fails while the statement is prepared, before any execution, which
        // operation() reports.
        m_db->query(QStringLiteral("select * from NO_SUCH_TABLE"));
        QFAIL("no exception");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("NO_SUCH_TABLE")), qPrintable(e.message()));
        QVERIFY2(e.has(isc_dsql_relation_err), qPrintable(e.message()));
        QCOMPARE(e.operation(), QStringLiteral("prepare"));
    }
    // The connection and its transaction survive a failed statement.
    QCOMPARE(m_db->query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 7);
}

void TestDb::missingFileCarriesServerMessage()
{
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(m_scratch->dir() + QStringLiteral("/missing.gdb"));
    try {
        db.connect();
        QFAIL("no exception");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("missing.gdb")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(ConnectionSettings::classifierParams().password));
        // Exactly these two codes in this order; an extra code in the vector would fail the
        // comparison.
        QCOMPARE(e.codes(), (DbError::Codes{isc_io_error, isc_io_open_err}));
    }
    QVERIFY(!db.isConnected());
}

// The codes of a status vector, whatever arguments stand between them; warnings are no failure.
void TestDb::statusCodesSkipArguments()
{
    static const char file[] = "/x/MKB10.GDB";
    // String arguments in a status vector are pointers stored in ISC_STATUS slots; file is static,
    // so its address stays valid for every case.
    const auto text = reinterpret_cast<ISC_STATUS>(file);
    struct Case
    {
        const char* name;
        std::vector<ISC_STATUS> status;
        DbError::Codes codes;
    };
    // Each argument kind occupies a set number of slots after it: one for isc_arg_string,
    // isc_arg_number, isc_arg_unix and isc_arg_sql_state, and two for isc_arg_cstring (length,
    // then pointer). statusCodes must skip them all to reach the next isc_arg_gds, and it leaves
    // out codes after isc_arg_warning.
    const Case cases[] = {
        {"none", {isc_arg_end}, {}},
        {"strings and a system error",
         {isc_arg_gds, isc_io_error, isc_arg_string, text, isc_arg_string, text, isc_arg_gds, isc_io_open_err,
          isc_arg_unix, 2, isc_arg_end},
         {isc_io_error, isc_io_open_err}},
        {"a counted string",
         {isc_arg_gds, isc_random, isc_arg_cstring, 4, text, isc_arg_gds, isc_login, isc_arg_end},
         {isc_random, isc_login}},
        {"a number and an SQLSTATE",
         {isc_arg_gds, isc_sqlerr, isc_arg_number, -204, isc_arg_gds, isc_dsql_relation_err, isc_arg_sql_state, text,
          isc_arg_end},
         {isc_sqlerr, isc_dsql_relation_err}},
        {"a warning after the error",
         {isc_arg_gds, isc_no_priv, isc_arg_warning, isc_read_only_database, isc_arg_end},
         {isc_no_priv}},
    };
    for (const Case& c : cases)
        QVERIFY2(Fb::statusCodes(c.status.data()) == c.codes, c.name);
}

void TestDb::databaseIsReadOnly()
{
    // MON$READ_ONLY is 1 for the scratch file, so any write, such as the delete below, must throw.
    QCOMPARE(m_db->query(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).value(0, 0).toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->query(QStringLiteral("delete from MKB10")));
}

void TestDb::queryConnectsWhenNeeded()
{
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(m_scratch->path());
    QVERIFY(!db.isConnected());
    // Starting from a fresh, disconnected object, query opens the connection on its own on first
    // use.
    QCOMPARE(db.query(QStringLiteral("select count(*) from MKB10")).value(0, 0).toLongLong(), 7);
    QVERIFY(db.isConnected());
}

QTEST_GUILESS_MAIN(TestDb)
#include "test_db.moc"
