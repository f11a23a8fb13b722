/*
 * Measures and guards the search on the full published classification by feeding phrases, word
 * lists and typed beginnings through the path the program uses and checking where the expected
 * code lands. initTestCase imports the published CSV into a temporary database, loads the terms
 * index from the build tree and prepares the engine as the program does; the whole case is skipped
 * when the CSV is absent. The search helper joins two halves: the database statement for the
 * literal fragment, run only when the cleaned text is specific enough, and the engine, which ranks
 * its own hits alongside those ids. An entry's code is taken everywhere as the first
 * space-separated word of its shown text.
 */
#include "ClassifierIndex.h"
#include "ClassifierLoader.h"
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "Importer.h"
#include "SearchEngine.h"
#include "SearchFolding.h"
#include "SearchService.h"
#include "SearchSetup.h"
#include "SearchText.h"
#include "SearchWording.h"
#include "TermsIndex.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Diagnoses written the way doctors write them, run through the search statement and the engine
// on the published classification: how often the entry a coder looks for is on the first line and
// among the first ten; and the terms index checked against the classification.
class TestSearchNatural : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void termsIndexNamesEntriesInForce();
    void recall();
    void neverTheOpposite_data();
    void neverTheOpposite();
    void knownWordsNotCorrected();
    void misspellingsPutRight();
    void typingSuggestions_data();
    void typingSuggestions();
    void termsShownOnlyWhereTheyName();

private:
    struct Query
    {
        // The file line the query came from, counting blank and comment lines, so messages point
        // at the right place.
        int line;
        QString text;
        // The code the phrase should find, compared with the first word of a row's shown text.
        QString code;
        // A free label that groups the per-kind counts recall prints.
        QString kind;
        // Set when the fourth field reads "first": the entry must then be on the first line, not
        // merely among the first ten.
        bool mustBeFirst;
    };
    static std::vector<Query> readQueries(const QString& path);
    int rankOf(const std::vector<int>& rows, const QString& code) const;
    SearchOutcome search(const QString& text) const;
    static QStringList readWords(const QString& path);

    // Holds the imported database file for the whole run; the file is removed with the directory.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Loaded once in initTestCase; its entries give the codes checked against the classification
    // and the terms checked on shown lines.
    TermsIndex m_terms;
    // Shared and const, so every test reads the same prepared engine without altering it.
    std::shared_ptr<const SearchEngine> m_engine;
};

namespace {
// How many lines count as shown, the first ten of the result list.
constexpr int shownLines = 10;

// The share of the phrases whose entry is among the first ten lines, as the README gives it; a
// change that finds less must say so there.
constexpr double topTenFloor = 0.96;
// The share of the list of misspellings put right, as the README gives it.
constexpr double misspellingsFloor = 0.7;

// rankOf's -1 for an absent entry is never counted as shown.
bool inShown(int rank)
{
    return rank >= 0 && rank < shownLines;
}

QString percent(int part, int whole)
{
    // One decimal place: 47 of 50 gives "94.0%".
    return QString::number(100.0 * part / double(whole), 'f', 1) + u'%';
}
} // namespace

void TestSearchNatural::initTestCase()
{
    const QString csv = TestEnvironment::officialCsv();
    // A skip in initTestCase skips every test of the case, since none can run without the imported
    // data.
    if (csv.isEmpty())
        QSKIP("the published classification is not available");
    ConnectionSettings::ensureLockDirectory();
    const QString file = m_dir.filePath(QStringLiteral("MKB10.GDB"));
    // The file is built by the importer, so the tests see the same rows the program would.
    importClassification(csv, file);
    m_db = std::make_unique<Database>(ConnectionSettings::classifierParams());
    m_db->setDatabaseName(file);
    // The index the program reads, beside the executable in the build tree.
    m_terms = TermsIndex::load(TermsIndex::defaultPath(QStringLiteral(MKB10_BUILD_DIR)));
    // Every warning from loading fails the test and is printed, so a malformed index line cannot
    // go unnoticed.
    QVERIFY2(m_terms.warnings().isEmpty(), qPrintable(m_terms.warnings().join(u'\n')));
    QVERIFY(!m_terms.isEmpty());
    // Made ready as the program does: the terms index and the lexicon beside the executable.
    SearchSetup::Prepared prepared = SearchSetup::prepare(
        std::make_shared<const ClassifierIndex>(ClassifierLoader::load(*m_db)), QStringLiteral(MKB10_BUILD_DIR));
    m_engine = std::move(prepared.engine);
}

// Every code of the index is an entry in force (the importer leaves withdrawn ones out).
void TestSearchNatural::termsIndexNamesEntriesInForce()
{
    QSet<QString> codes;
    const ClassifierRows& rows = m_engine->rows();
    // Builds the set of every code in the classification, one per row, taken from the shown text.
    for (int row = 0; row < rows.size(); ++row)
        codes.insert(m_engine->shownText(row).section(u' ', 0, 0));
    QStringList missing;
    for (const TermsIndex::Entry& entry : m_terms.entries())
        for (const QString& code : entry.codes)
            if (!codes.contains(code))
                missing << QStringLiteral("%1 (%2)").arg(code, entry.term);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("codes not in the classification: ") + missing.join(u", ")));
}

std::vector<TestSearchNatural::Query> TestSearchNatural::readQueries(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty list, which recall then fails on with the path.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Query> queries;
    int line = 0;
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
        ++line;
        // Skipped lines still advance the counter, keeping Query::line equal to the file's line
        // number.
        if (text.trimmed().isEmpty() || text.startsWith(u'#'))
            continue;
        const QStringList fields = text.split(u'\t');
        // Fields are tab-separated: phrase, code, kind and the optional "first". value() gives an
        // empty string for a missing field, and the phrase is kept untrimmed so the search sees it
        // as written.
        queries.push_back({line, fields.value(0), fields.value(1).trimmed(), fields.value(2).trimmed(),
                           fields.value(3).trimmed() == u"first"});
    }
    return queries;
}

// The place of the entry with this code among the rows, -1 when it is not there.
int TestSearchNatural::rankOf(const std::vector<int>& rows, const QString& code) const
{
    // The first row with that code wins, so a code listed twice ranks by its earlier place.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (m_engine->shownText(rows[i]).section(u' ', 0, 0) == code)
            return int(i);
    return -1;
}

void TestSearchNatural::recall()
{
    const std::vector<Query> queries = readQueries(QStringLiteral(MKB10_NATURAL_QUERIES));
    QVERIFY2(!queries.empty(), MKB10_NATURAL_QUERIES);
    int first = 0;
    int shown = 0;
    int shownByFragment = 0;
    struct Counts
    {
        int first = 0;
        int shown = 0;
        int of = 0;
    };
    QMap<QString, Counts> byKind;
    QStringList notFirst;
    QStringList lost;
    for (const Query& q : queries) {
        // A line whose tab fields are missing has no code and fails here with its line number.
        QVERIFY2(!q.code.isEmpty(), qPrintable(QStringLiteral("line %1: no expected code").arg(q.line)));
        const QString cleaned = SearchText::clean(q.text);
        std::vector<int> literalRows;
        std::vector<qint64> ids;
        // The literal statement runs only when the cleaned text is specific enough. Its ids go to
        // the engine and are also mapped to rows, so the fragment's own rank can be judged apart.
        if (SearchText::isSpecificEnough(cleaned)) {
            ids = SearchService::idsOf(ClassifierSearch::run(*m_db, cleaned));
            for (qint64 id : ids)
                literalRows.push_back(m_engine->rowOfId(id));
        }
        const SearchOutcome outcome = m_engine->search(m_engine->analyse(q.text), ids);
        std::vector<int> rows;
        for (const SearchHit& hit : outcome.hits)
            rows.push_back(hit.row);
        // The rank is 0-based, -1 when the entry is absent: 0 counts as first, 0 to 9 as shown.
        const int rank = rankOf(rows, q.code);
        first += rank == 0 ? 1 : 0;
        shown += inShown(rank) ? 1 : 0;
        Counts& counts = byKind[q.kind];
        counts.first += rank == 0 ? 1 : 0;
        counts.shown += inShown(rank) ? 1 : 0;
        ++counts.of;
        // Printed ranks are 1-based, and the line shows what came first and how the outcome
        // describes itself.
        const QString where = QStringLiteral("\"%1\" -> %2 at %3 (first: %4); %5")
                                  .arg(q.text, q.code, rank < 0 ? QStringLiteral("none") : QString::number(rank + 1),
                                       rows.empty() ? QStringLiteral("none") : m_engine->shownText(rows.front()),
                                       SearchWording::description(outcome));
        // Misses and entries that are not first are only logged; the test fails on must-be-first
        // lines, on losses and on the overall share.
        if (!inShown(rank))
            qInfo().noquote() << QStringLiteral("miss (%1): ").arg(q.kind) + where;
        else if (rank != 0)
            qInfo().noquote() << QStringLiteral("not first (%1): ").arg(q.kind) + where;
        if (q.mustBeFirst && rank != 0)
            notFirst << where;
        // A phrase the fragment alone put among the first ten must still be there after the engine
        // ranks; otherwise the engine lost it.
        const bool fragmentShown = inShown(rankOf(literalRows, q.code));
        shownByFragment += fragmentShown ? 1 : 0;
        if (fragmentShown && !inShown(rank))
            lost << QStringLiteral("\"%1\" -> %2").arg(q.text, q.code);
    }
    const int total = int(queries.size());
    qInfo().noquote() << QStringLiteral(
                             "first line: %1 of %2 (%3); first %4 lines: %5 (%6); the fragment alone: %7 (%8)")
                             .arg(first)
                             .arg(total)
                             .arg(percent(first, total))
                             .arg(shownLines)
                             .arg(shown)
                             .arg(percent(shown, total))
                             .arg(shownByFragment)
                             .arg(percent(shownByFragment, total));
    // Per-kind counts follow the totals, in the map's key order.
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        qInfo().noquote() << QStringLiteral("  %1: first %2, first %3 lines %4, of %5")
                                 .arg(it.key())
                                 .arg(it->first)
                                 .arg(shownLines)
                                 .arg(it->shown)
                                 .arg(it->of);
    QVERIFY2(notFirst.isEmpty(), qPrintable(QStringLiteral("must be first, but is not:\n") + notFirst.join(u'\n')));
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("found by the fragment alone, then lost: ") + lost.join(u", ")));
    // Compared against the product with the total, so 250 phrases need shown of at least 240.
    QVERIFY2(shown >= topTenFloor * total,
             qPrintable(QStringLiteral("only %1 of %2 in the first lines").arg(shown).arg(total)));
}

// The same two-step path recall uses: literal ids when the cleaned text is specific enough, then
// the engine's analysis of the raw text ranked with them.
SearchOutcome TestSearchNatural::search(const QString& text) const
{
    const QString cleaned = SearchText::clean(text);
    std::vector<qint64> ids;
    if (SearchText::isSpecificEnough(cleaned))
        ids = SearchService::idsOf(ClassifierSearch::run(*m_db, cleaned));
    return m_engine->search(m_engine->analyse(text), ids);
}

// Each query's entry first, and the one that says the opposite (another number, the word denied
// or asserted, the category above the final code) below it; a known word never corrected, a word
// never corrected into its negation.
void TestSearchNatural::neverTheOpposite_data()
{
    // first is the code the top row must carry; below must not be on the top row, though it may
    // sit lower or be absent.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("below");

    // a query that is an index term as a whole: the index's first code, not an entry whose own
    // words say the query too
    QTest::newRow("the index's choice") << "гипертоническая болезнь"
                                        << "I10"
                                        << "I11.9";
    QTest::newRow("the index's choice 2") << "дискинезия желчевыводящих путей"
                                          << "K82.8"
                                          << "K83.8";
    // a Latin look-alike letter inside a Cyrillic word is read as the Cyrillic one, not as a typo
    QTest::newRow("a Latin O in a Cyrillic word") << "Oстрый бронхит"
                                                  << "J20.9"
                                                  << "J40";

    // numbers
    QTest::newRow("type in words") << "диабет первого типа"
                                   << "E10.9"
                                   << "E11.9";
    QTest::newRow("type in Roman") << "сахарный диабет II типа"
                                   << "E11.9"
                                   << "E10.9";
    QTest::newRow("degree") << "ожог третьей степени"
                            << "T30.3"
                            << "L55.2";
    QTest::newRow("degree given, unspecified one") << "термический ожог 2 степени"
                                                   << "T30.2"
                                                   << "T30.0";
    QTest::newRow("stage") << "хроническая болезнь почек 4 стадии"
                           << "N18.4"
                           << "N18.9";
    QTest::newRow("stage with its letter") << "ХБП С3б"
                                           << "N18.3"
                                           << "N18.5";
    QTest::newRow("stage for degree") << "геморрой 3 стадии"
                                      << "K64.2"
                                      << "K64.1";
    QTest::newRow("other finger") << "перелом 5 пальца кисти"
                                  << "S62.60"
                                  << "S62.50";
    QTest::newRow("thumb") << "перелом 1 пальца кисти"
                           << "S62.50"
                           << "S62.60";
    QTest::newRow("vertebral level") << "перелом С1"
                                     << "S12.00"
                                     << "S12.20";
    QTest::newRow("other vertebra") << "перелом пятого шейного позвонка"
                                    << "S12.20"
                                    << "S12.00";
    QTest::newRow("weeks") << "ложные схватки 35 недель"
                           << "O47.0"
                           << "O47.1";
    QTest::newRow("look-alike letter") << "В12-дефицитная анемия"
                                       << "D51.9"
                                       << "E50.9";
    // polarity
    QTest::newRow("without") << "ГЭРБ без эзофагита"
                             << "K21.9"
                             << "K21.0";
    QTest::newRow("with") << "ГЭРБ с эзофагитом"
                          << "K21.0"
                          << "K21.9";
    QTest::newRow("with bleeding") << "язва двенадцатиперстной кишки с кровотечением"
                                   << "K26.4"
                                   << "K26.7";
    QTest::newRow("without bleeding") << "язва желудка без кровотечения"
                                      << "K25.9"
                                      << "K25.4";
    QTest::newRow("outside") << "ХОБЛ вне обострения"
                             << "J44.9"
                             << "J44.1";
    QTest::newRow("exacerbation") << "ХОБЛ с обострением"
                                  << "J44.1"
                                  << "J44.9";
    QTest::newRow("не-word") << "неинсулинозависимый сахарный диабет"
                             << "E11.9"
                             << "E10.9";
    QTest::newRow("не-word in a title") << "нетоксический узловой зоб"
                                        << "E04.1"
                                        << "E05.1";
    // word forms
    QTest::newRow("fleeting vowel") << "рак почек"
                                    << "C64"
                                    << "C22.0";
    QTest::newRow("fleeting vowel in a title") << "болезнь ногтя"
                                               << "L60.9"
                                               << "L60.0";
    // spelling
    QTest::newRow("known word") << "отравление кодеином"
                                << "T40.2"
                                << "M17.9";
    QTest::newRow("known word 2") << "пиелит"
                                  << "N12"
                                  << "G04.9";
    // the final code
    QTest::newRow("bare name") << "острый бронхит"
                               << "J20.9"
                               << "J20";
    QTest::newRow("bare name 2") << "цистит"
                                 << "N30.9"
                                 << "N30";
    QTest::newRow("closed injury") << "перелом ключицы"
                                   << "S42.00"
                                   << "S42.0";
    QTest::newRow("open injury") << "открытый перелом ключицы"
                                 << "S42.01"
                                 << "S42.00";
    // A category code typed in full puts its final code first, above the category itself.
    QTest::newRow("code typed") << "S42.3"
                                << "S42.30"
                                << "S42.3";
    // the layout
    QTest::newRow("Russian shorthand") << "хр тонз"
                                       << "J35.0"
                                       << "J03.9";
}

void TestSearchNatural::neverTheOpposite()
{
    QFETCH(QString, query);
    QFETCH(QString, first);
    QFETCH(QString, below);
    const SearchOutcome outcome = search(query);
    std::vector<int> rows;
    for (const SearchHit& hit : outcome.hits)
        rows.push_back(hit.row);
    QVERIFY2(!rows.empty(), qPrintable(SearchWording::description(outcome)));
    // The top row decides: its code must equal first exactly, not just begin with it.
    QCOMPARE(m_engine->shownText(rows.front()).section(u' ', 0, 0), first);
    const int opposite = rankOf(rows, below);
    // rankOf gives -1 when below is absent, which also passes.
    QVERIFY2(opposite != 0, qPrintable(SearchWording::description(outcome)));
    for (const QString& correction : outcome.corrections) {
        // Each correction reads "from → to". One that only drops a leading "не", such as
        // "нетоксический → токсический", would turn the word into its opposite and fails.
        const QString from = correction.section(QStringLiteral(" → "), 0, 0);
        const QString to = correction.section(QStringLiteral(" → "), 1);
        QVERIFY2(!(from.startsWith(u"не") && from.mid(2) == to), qPrintable(correction));
    }
}

QStringList TestSearchNatural::readWords(const QString& path)
{
    // An unreadable file gives an empty list, which the callers' size checks then fail on.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            out << line.trimmed();
    return out;
}

// Correctly spelled medical words the titles lack are taken as they are: at most one in 200 is
// "corrected" into something else.
void TestSearchNatural::knownWordsNotCorrected()
{
    const QStringList words = readWords(QStringLiteral(MKB10_MEDICAL_WORDS));
    // A list of at least 1000 words keeps the one-in-200 limit meaningful.
    QVERIFY(words.size() >= 1000);
    QStringList corrected;
    for (const QString& word : words) {
        const SearchOutcome outcome = search(word);
        // Any correction at all counts, even one to another correct spelling.
        if (!outcome.corrections.isEmpty())
            corrected << outcome.corrections.join(u", ");
    }
    qInfo().noquote() << QStringLiteral("correctly spelled words corrected: %1 of %2 (%3)")
                             .arg(corrected.size())
                             .arg(words.size())
                             .arg(percent(int(corrected.size()), int(words.size())))
                      << corrected.join(u"; ");
    // At most one word in 200: 1000 words allow 5 corrected, 1200 allow 6.
    QVERIFY2(corrected.size() * 200 <= words.size(), qPrintable(corrected.join(u"; ")));
}

// Typical misspellings: how many are corrected to the word meant.
void TestSearchNatural::misspellingsPutRight()
{
    const QStringList lines = readWords(QStringLiteral(MKB10_MISSPELLINGS));
    // Each line holds the misspelling and the word meant, separated by a tab.
    QVERIFY(lines.size() >= 200);
    int right = 0;
    QStringList wrong;
    for (const QString& line : lines) {
        const QString typed = line.section(u'\t', 0, 0);
        const QString meant = line.section(u'\t', 1, 1);
        const SearchOutcome outcome = search(typed);
        // Only the exact "typed → meant" correction counts as right; none, or another word, goes
        // to the wrong list.
        if (outcome.corrections.contains(QStringLiteral("%1 → %2").arg(typed, meant)))
            ++right;
        else
            wrong << QStringLiteral("%1 (%2)").arg(typed, outcome.corrections.join(u", "));
    }
    qInfo().noquote() << QStringLiteral("misspellings put right: %1 of %2 (%3); not: %4")
                             .arg(right)
                             .arg(lines.size())
                             .arg(percent(right, int(lines.size())), wrong.join(u"; "));
    // For example, 200 lines need at least 140 put right.
    QVERIFY2(right >= misspellingsFloor * lines.size(), qPrintable(wrong.join(u"; ")));
}

// Cut short as a coder types: the entry suggested first, and one that must come below it (the
// opposite, or the category above the final code) or not at all.
void TestSearchNatural::typingSuggestions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("below");
    QTest::newRow("words begun") << "хр тонз"
                                 << "J35.0"
                                 << "J03.9";
    QTest::newRow("an index term begun") << "остеохонд пояс"
                                         << "M42.1"
                                         << "Q78.9";
    QTest::newRow("an index term begun 2") << "внеб пневм"
                                           << "J18.9"
                                           << "J64";
    // An empty below means only the first entry is checked.
    QTest::newRow("the last word one letter") << "бронхиальная а"
                                              << "J45.9"
                                              << "";
    QTest::newRow("a number typed") << "сахарный диабет 2"
                                    << "E11.9"
                                    << "E10.9";
    QTest::newRow("without, begun") << "ГЭРБ без эз"
                                    << "K21.9"
                                    << "K21.0";
    QTest::newRow("with, begun") << "ГЭРБ с эз"
                                 << "K21.0"
                                 << "K21.9";
    QTest::newRow("a не-word begun") << "неалк жир печ"
                                     << "K76.0"
                                     << "K70.0";
    QTest::newRow("a не-word begun 2") << "нетокс зоб"
                                       << "E04.9"
                                       << "E05.0";
    QTest::newRow("a word begun with не that denies nothing") << "непрох киш"
                                                              << "K56.6"
                                                              << "";
    QTest::newRow("a common beginning: the common reading") << "пнев"
                                                            << "J18.9"
                                                            << "J93.9";
    QTest::newRow("an index term shortened, no newborn's entry") << "гестац диаб"
                                                                 << "O24.4"
                                                                 << "P70.0";
    QTest::newRow("the adult reading, no newborn's") << "мыш тон"
                                                     << "M79.1"
                                                     << "P94.9";
    QTest::newRow("a newborn's entry when the text says so") << "желтуха новорожд"
                                                             << "P59.9"
                                                             << "";
    QTest::newRow("a number while typing") << "ХБП 3"
                                           << "N18.3"
                                           << "N18.9";
    QTest::newRow("abbreviation БА") << "БА"
                                     << "J45.9"
                                     << "";
    QTest::newRow("abbreviation ГБ") << "ГБ"
                                     << "I10"
                                     << "";
    QTest::newRow("abbreviation ИМ") << "ИМ"
                                     << "I21.9"
                                     << "D84.9";
    QTest::newRow("abbreviation РА") << "РА"
                                     << "M06.9"
                                     << "";
    QTest::newRow("abbreviation АГ") << "АГ"
                                     << "I10"
                                     << "D70";
    QTest::newRow("a code begun") << "J4"
                                  << "J40-J47"
                                  << "";
    // A Cyrillic С is read as the Latin C, so the C range comes first and the S one must not.
    QTest::newRow("a code begun, Cyrillic letter") << "С5"
                                                   << "C50-C50"
                                                   << "S50-S59";
}

void TestSearchNatural::typingSuggestions()
{
    QFETCH(QString, typed);
    QFETCH(QString, first);
    QFETCH(QString, below);
    // suggest is asked for at most 10 entries, as many as the shown lines.
    const SearchOutcome outcome = m_engine->suggest(m_engine->analyseTyping(typed), 10);
    std::vector<int> rows;
    for (const SearchHit& hit : outcome.hits)
        rows.push_back(hit.row);
    QVERIFY2(rankOf(rows, first) == 0,
             qPrintable(QStringLiteral("\"%1\": %2")
                            .arg(typed, rows.empty() ? QStringLiteral("nothing") : m_engine->shownText(rows.front()))));
    // When below is given, it may sit lower or be missing, just not first.
    if (!below.isEmpty())
        QVERIFY(rankOf(rows, below) != 0);
}

// The index term a line shows ("← term", "по указателю: term") names that entry or one above it,
// never only a sibling of it or the category over it: searched and as typed, over the phrase set.
void TestSearchNatural::termsShownOnlyWhereTheyName()
{
    QHash<QString, QStringList> codesOf;
    // A term can appear in several index entries, so their codes are merged under it.
    for (const TermsIndex::Entry& entry : m_terms.entries())
        codesOf[entry.term] += entry.codes;
    // A number in the query moves a term to the sibling that says it ("ожог ... 2 степени": the term
    // names T30.0, the number T30.2; "C1" a vertebra's): that sibling, and what lies under it, is
    // named by the term and the number together.
    const QRegularExpression number(QStringLiteral("\\d|\\b[IV]+|перв|втор|трет|четв"));
    const auto names = [&](const QString& term, const QString& code, bool numbered) {
        for (const QString& named : codesOf.value(term)) {
            // With a number, a dotted code also passes when it matches the named one except in the
            // last character of the named length. For example, named T30.0 with code T30.2: both
            // give "T30." after chopped(1), so T30.2 and anything under it pass.
            if (numbered && named.contains(u'.') && code.size() >= named.size() &&
                code.left(named.size()).chopped(1) == named.chopped(1))
                return true;
            // The entry or one under it (its code begins with the named one's), or for a range the
            // entries whose codes fall in it.
            const qsizetype dash = named.indexOf(u'-');
            // Without a dash, the code must begin with the named one: J20 names J20.9. A range
            // compares the code's first three characters with both ends as strings, so J45.9 gives
            // "J45", which lies between "J40" and "J47".
            if (dash < 0 ? code.startsWith(named)
                         : code.left(3) >= named.left(dash) && code.left(3) <= named.mid(dash + 1))
                return true;
        }
        return false;
    };
    const std::vector<Query> queries = readQueries(QStringLiteral(MKB10_NATURAL_QUERIES));
    QStringList wrong;
    int shownTerms = 0;
    for (const Query& q : queries) {
        // Each phrase is checked twice, as a full search and as typing with 10 suggestions, since
        // both can show terms.
        for (const SearchOutcome& outcome : {search(q.text), m_engine->suggest(m_engine->analyseTyping(q.text), 10)}) {
            for (const SearchHit& hit : outcome.hits) {
                // Lines that show no term are neither counted nor checked.
                if (hit.term.isEmpty())
                    continue;
                ++shownTerms;
                const QString code = m_engine->shownText(hit.row).section(u' ', 0, 0);
                // Whether the query holds a number is judged on the whole phrase, not on the term.
                if (!names(hit.term, code, number.match(q.text).hasMatch()))
                    wrong << QStringLiteral("%1: %2 ← %3").arg(q.text, code, hit.term);
            }
        }
    }
    qInfo().noquote()
        << QStringLiteral("terms shown: %1; on entries they do not name: %2").arg(shownTerms).arg(wrong.size());
    // At least one term must be shown, so the check cannot pass without testing anything.
    QVERIFY(shownTerms > 0);
    // The message lists the first 40 wrong lines only.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 40).join(u"; ")));
}

// No widgets are needed, so the case runs without a GUI application.
QTEST_GUILESS_MAIN(TestSearchNatural)
#include "test_search_natural.moc"
