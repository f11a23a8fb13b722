#include "AbbreviationDictionary.h"
#include "ClassifierSearch.h"
#include "ConnectionSettings.h"
#include "Database.h"
#include "Importer.h"
#include "ClassifierLoader.h"
#include "SearchEngine.h"
#include "SearchText.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Queries people type, run through the search statement and the engine on the published
// classification: how often the entry they look for is among the first lines.
class TestSearchNatural : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recall();

private:
    struct Query
    {
        int line;
        QString text;
        QString code;
        QString kind;
    };
    static std::vector<Query> readQueries(const QString& path);
    int rankOf(const std::vector<int>& rows, const QString& code) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    ClassifierRows m_rows;
    std::unique_ptr<SearchEngine> m_engine;
};

namespace {
constexpr int shownLines = 10;

// Whether an entry at this rank (-1: not found) is among the lines a user sees first.
bool inShown(int rank)
{
    return rank >= 0 && rank < shownLines;
}
}

void TestSearchNatural::initTestCase()
{
    const QString csv = TestEnvironment::officialCsv();
    if (csv.isEmpty())
        QSKIP("the published classification is not available");
    ConnectionSettings::ensureLockDirectory();
    const QString file = m_dir.filePath(QStringLiteral("MKB10.GDB"));
    importClassification(csv, file);
    m_db = std::make_unique<Database>(ConnectionSettings::classifierParams());
    m_db->setDatabaseName(file);
    m_rows = *ClassifierLoader::load(*m_db);
    // The dictionary the program reads, beside the executable in the build tree.
    const AbbreviationDictionary abbreviations =
        AbbreviationDictionary::load(AbbreviationDictionary::defaultPath(QStringLiteral(MKB10_BUILD_DIR)));
    QVERIFY2(abbreviations.warnings().isEmpty(), qPrintable(abbreviations.warnings().join(u'\n')));
    QVERIFY(!abbreviations.isEmpty());
    m_engine = std::make_unique<SearchEngine>(m_rows, abbreviations);
}

std::vector<TestSearchNatural::Query> TestSearchNatural::readQueries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Query> queries;
    int line = 0;
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
        ++line;
        if (text.trimmed().isEmpty() || text.startsWith(u'#'))
            continue;
        const QStringList fields = text.split(u'\t');
        queries.push_back({line, fields.value(0), fields.value(1).trimmed(), fields.value(2).trimmed()});
    }
    return queries;
}

// The place of the entry with this code among the rows, -1 when it is not there.
int TestSearchNatural::rankOf(const std::vector<int>& rows, const QString& code) const
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (m_engine->shownText(rows[i]).section(u' ', 0, 0) == code)
            return int(i);
    return -1;
}

void TestSearchNatural::recall()
{
    const std::vector<Query> queries = readQueries(QStringLiteral(MKB10_NATURAL_QUERIES));
    QVERIFY2(!queries.empty(), MKB10_NATURAL_QUERIES);
    int found = 0;
    int foundByFragment = 0;
    QStringList lost;
    for (const Query& q : queries) {
        QVERIFY2(!q.code.isEmpty(), qPrintable(QStringLiteral("line %1: no expected code").arg(q.line)));
        const QString cleaned = SearchText::clean(q.text);
        std::vector<int> literalRows;
        std::vector<qint64> ids;
        if (SearchText::isSpecificEnough(cleaned)) {
            ids = SearchEngine::idsOf(ClassifierSearch::run(*m_db, cleaned));
            for (qint64 id : ids)
                literalRows.push_back(m_engine->rowOfId(id));
        }
        const SearchOutcome outcome = m_engine->search(q.text, ids);
        std::vector<int> rows;
        for (const SearchHit& hit : outcome.hits)
            rows.push_back(hit.row);
        const bool shown = inShown(rankOf(rows, q.code));
        const bool shownByFragment = inShown(rankOf(literalRows, q.code));
        if (shown) {
            ++found;
        } else {
            const int rank = rankOf(rows, q.code);
            qInfo().noquote() << QStringLiteral("miss (%1): \"%2\" -> %3 at %4; %5")
                                     .arg(q.kind, q.text, q.code, rank < 0 ? QStringLiteral("none") : QString::number(rank + 1),
                                          outcome.description);
        }
        if (shownByFragment)
            ++foundByFragment;
        if (shownByFragment && !shown)
            lost << QStringLiteral("\"%1\" -> %2").arg(q.text, q.code);
    }
    qInfo().noquote() << QStringLiteral("recall in the first %1 lines: %2 of %3 (%4%)")
                             .arg(shownLines)
                             .arg(found)
                             .arg(queries.size())
                             .arg(100.0 * found / double(queries.size()), 0, 'f', 1);
    qInfo().noquote() << QStringLiteral("the fragment alone, as the statement returns it: %1 of %2")
                             .arg(foundByFragment)
                             .arg(queries.size());
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("found by the fragment alone, then lost: ") + lost.join(u", ")));
    // The figure the README gives; a change that finds less must say so there.
    QVERIFY2(found >= 98, qPrintable(QStringLiteral("only %1 of %2 found in the first lines").arg(found).arg(queries.size())));
}

QTEST_GUILESS_MAIN(TestSearchNatural)
#include "test_search_natural.moc"
