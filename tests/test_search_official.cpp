/*
 * Imports the published classification once into a database file in a temporary directory and
 * opens a connection to it. For each fragment it runs the real classifier search and compares the
 * set of entry ids returned with a set built in plain code from the imported rows. Fragments the
 * cleaner judges too unspecific are skipped. Before the comparison, each row checks that the
 * search returned no id twice.
 */
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "Importer.h"
#include "SearchText.h"
#include "TestEnvironment.h"
#include "Win1251.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The search on the published classification against an oracle in plain string code: the entry
// texts as the importer writes them, upper-cased, searched for the upper-cased fragment with '_'
// standing for any one character.
class TestSearchOfficial : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesOracle_data();
    void matchesOracle();

private:
    // Tries every start where the whole fragment fits and compares character by character, a '_'
    // in the fragment matching any one character. A '_' in the text has no special meaning. The
    // comparison is exact, so the caller upper-cases both sides. A fragment longer than the text
    // never enters the loop and gives false.
    static bool contains(const QString& text, const QString& fragment);
    // Removed with its contents when the test object is destroyed, taking the imported database
    // file with it.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // The oracle reads each row's id and values text from here, not from the database.
    Classification m_classification;
};

void TestSearchOfficial::initTestCase()
{
    const QString csv = TestEnvironment::officialCsv();
    // A QSKIP in initTestCase skips every test function of the class, so matchesOracle never runs
    // without m_db.
    if (csv.isEmpty())
        QSKIP("the published classification is not available");
    ConnectionSettings::ensureLockDirectory();
    const QString file = m_dir.filePath(QStringLiteral("MKB10.GDB"));
    m_classification = importClassification(csv, file);
    m_db = std::make_unique<Database>(ConnectionSettings::classifierParams());
    // The search runs on the very file the import wrote, so the oracle and the search see the same
    // entries.
    m_db->setDatabaseName(file);
}

bool TestSearchOfficial::contains(const QString& text, const QString& fragment)
{
    // Example: for text "ХОЛЕРА" and fragment "_ОЛ_РА", at start 0 the two '_' match Х and Е and
    // the other four letters are equal. i reaches 6 and true is returned.
    for (qsizetype start = 0; start + fragment.size() <= text.size(); ++start) {
        qsizetype i = 0;
        while (i < fragment.size() && (fragment[i] == u'_' || fragment[i] == text[start + i]))
            ++i;
        if (i == fragment.size())
            return true;
    }
    return false;
}

void TestSearchOfficial::matchesOracle_data()
{
    QTest::addColumn<QString>("fragment");
    // Covers letter case, ё, a Latin letter with a diacritic, codes and ranges, quotes and
    // brackets, lone punctuation and '_' wildcards.
    const char* fragments[] = {"холера",
                               "ХОЛЕРА",
                               "ХоЛеРа",
                               "туберкул",
                               "Туберкулез",
                               "грипп",
                               "диабет",
                               "инсулин",
                               "пневмони",
                               "перелом",
                               "ожог",
                               "беременност",
                               "новообразован",
                               "злокачественн",
                               "J45",
                               "j45",
                               "A00",
                               "C88",
                               "Z00.0",
                               "I10",
                               "T90-T98",
                               "Waldenstrom",
                               "Waldenström",
                               "cholerae",
                               "HIV",
                               "вич",
                               "ёлк",
                               "Ё",
                               "всё",
                               "щёк",
                               "желч",
                               "[",
                               "«",
                               "»",
                               "кленового сиропа",
                               "\"кленового\"",
                               "(G07*)",
                               "†",
                               ", ",
                               "-",
                               "A0_.",
                               "_ол_ра",
                               "S__.",
                               "эпилепси",
                               "менинг",
                               "сальмонел",
                               "ротавирус",
                               "COVID",
                               "U07.1",
                               "класс",
                               "НЕУТОЧНЕНН"};
    for (const char* f : fragments)
        QTest::newRow(f) << QString::fromUtf8(f);
}

void TestSearchOfficial::matchesOracle()
{
    QFETCH(QString, fragment);
    // The cleaned text feeds both the search and the oracle, so the cleaning rules are not what
    // this compares.
    const QString cleaned = SearchText::clean(fragment);
    if (!SearchText::isSpecificEnough(cleaned))
        QSKIP("refused before any search");
    const ResultSet rows = ClassifierSearch::run(*m_db, cleaned);
    QSet<qint64> found;
    const int idColumn = rows.columnIndex(QStringLiteral("VALUES_UID"));
    for (int r = 0; r < rows.rowCount(); ++r)
        found.insert(rows.value(r, idColumn).toLongLong());
    // A set smaller than the row count means the search returned some entry twice.
    QCOMPARE(found.size(), rows.rowCount());

    // Stored texts were folded by the importer; the fragment is folded the same way.
    const QString wanted = Win1251::fold(cleaned).toUpper();
    QSet<qint64> oracle;
    // The emptiness guard leaves the oracle empty when folding leaves nothing, since contains with
    // an empty fragment matches every text.
    for (const TableRow& row : m_classification.rows)
        if (!wanted.isEmpty() && contains(row.values.toUpper(), wanted))
            oracle.insert(row.id);
    // A set comparison, so the order of the returned rows does not matter.
    QCOMPARE(found, oracle);
}

QTEST_GUILESS_MAIN(TestSearchOfficial)
#include "test_search_official.moc"
