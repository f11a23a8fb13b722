/*
 * Runs the built mkb10-search tool as a separate process and checks its exit code, its standard
 * output lines, its JSON answers and what it writes to standard error. initTestCase must run
 * first: it finds the tool under MKB10_BUILD_DIR and builds the demo database from the CSV named
 * in MKB10_DEMO_CSV, which most tests then share. pairsDatabase builds a second, smaller
 * classification on its first call and hands back the same one after that. Every test goes through
 * runTool, which starts the process, feeds and closes its input, waits and splits what it printed.
 * outputErrors hands runTool a step, via direct, that points the tool's standard output at a
 * target that fails before the process starts.
 */
#include "Connection.h"
#include "ConnectionSettings.h"
#include "Importer.h"
#include "ScratchDatabase.h"
#include "SiteSettings.h"
#include "SiteSettingsFiles.h"
#include "Statement.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <functional>
#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

// The mkb10-search tool as a user runs it, on the demonstration classification.
class TestMkb10Search : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void defaultDatabaseAndDictionary();
    void json();
    void versionSaysWhatIsRead();
    void queriesFromInput();
    void missingDatabase();
    void outputErrors_data();
    void outputErrors();
    void termsIndexWarning_data();
    void termsIndexWarning();
    void dualCodingInJson();
    void explained();
    void changedSince_data();
    void changedSince();
    void changedSinceWithoutDates();

private:
    // What one run of the tool gave; exitCode -1 with errors "did not finish" stands for a run
    // that timed out or crashed, apart from the tool's own codes 0, 1 and 2.
    struct Result
    {
        int exitCode;
        // Standard output split on newlines with empty parts dropped, so the blank line that ends
        // each answer in batch mode never shows here.
        QStringList lines;
        // All of standard error as one string, searched by contains() and count() in the tests.
        QString errors;
    };
    // prepare: what to do to the process before it starts (where its output goes).
    static Result runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                          const std::function<void(QProcess&)>& prepare = {});
    // A classification of our own with dual coding, change dates and a withdrawn entry kept.
    ScratchDatabase& pairsDatabase();
    // Full path of the built tool, set in initTestCase; tests that need it beside particular files
    // copy it elsewhere.
    QString m_tool;
    // The demo classification, built once in initTestCase and used by most tests;
    // defaultDatabaseAndDictionary leaves a copy of the tool and a data/terms.tsv in its directory
    // for the rest of the run.
    std::unique_ptr<ScratchDatabase> m_db;
    // Null until pairsDatabase is first called.
    std::unique_ptr<ScratchDatabase> m_pairs;
};

// Built lazily so that only the tests that use it pay for the import; dualCodingInJson,
// changedSince and its rows all get the same database.
ScratchDatabase& TestMkb10Search::pairsDatabase()
{
    // Later calls reuse the database, so each changedSince row sees the same rows and dates.
    if (m_pairs)
        return *m_pairs;
    // The CSV lives only in this temporary directory, which is removed on return;
    // readClassification has read its rows into memory before then.
    QTemporaryDir dir;
    QFile csv(dir.filePath(QStringLiteral("pairs.csv")));
    // qFatal rather than QVERIFY, since QVERIFY returns nothing on failure and this function must
    // return a reference.
    if (!csv.open(QIODevice::WriteOnly))
        qFatal("cannot write the fixture");
    // The seventh field is 0 only for A16.9, the entry --changed-since reports as withdrawn; the
    // last field holds the change dates, which the tool gives back as 2020-10-07 and 2021-04-07.
    csv.write(csvHeader() +
              "1;;I;НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ;;;1;\n"
              "2;;A17;Туберкулез нервной системы;1;;1;\n"
              "3;;A17.0;Туберкулезный менингит (G01*);2;1;1;\n"
              "4;;A16.9;Туберкулез органов дыхания неуточненный без упоминания о подтверждении;1;;0;07.10.2020\n"
              "5;;IV;БОЛЕЗНИ ЭНДОКРИННОЙ СИСТЕМЫ;;;1;\n"
              "6;;E11;Инсулиннезависимый сахарный диабет;5;;1;\n"
              "7;;E11.3;Инсулиннезависимый сахарный диабет с поражениями глаз;6;1;1;\n"
              "8;;VI;БОЛЕЗНИ НЕРВНОЙ СИСТЕМЫ;;;1;\n"
              "9;;G01;Менингит при бактериальных болезнях, классифицированных в других рубриках;8;2;1;\n"
              "10;;VII;БОЛЕЗНИ ГЛАЗА И ЕГО ПРИДАТОЧНОГО АППАРАТА;;;1;\n"
              "11;;H36.0;Диабетическая ретинопатия (E10-E14+ с общим четвертым знаком .3);10;2;1;07.10.2020\n"
              "12;;XXII;КОДЫ ДЛЯ ОСОБЫХ ЦЕЛЕЙ;;;1;\n"
              "13;;U07.1;COVID-19, вирус идентифицирован;12;;1;07.04.2021\n");
    // Closed so that everything written is flushed before readClassification opens the file by
    // name.
    csv.close();
    ImportOptions options;
    // Without keeping withdrawn rows, A16.9 could not appear with "(исключён)" in the changedSince
    // rows.
    options.keepWithdrawn = true;
    m_pairs = std::make_unique<ScratchDatabase>(readClassification(csv.fileName(), options).rows);
    return *m_pairs;
}

void TestMkb10Search::initTestCase()
{
    // The build directory comes from the environment; no default path is tried.
    m_tool = qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/mkb10-search");
    QVERIFY2(QFile::exists(m_tool), qPrintable(m_tool));
    QFile demo(qEnvironmentVariable("MKB10_DEMO_CSV"));
    QVERIFY2(demo.open(QIODevice::ReadOnly), qPrintable(demo.fileName()));
    // Called before the first ScratchDatabase is built.
    ConnectionSettings::ensureLockDirectory();
    // The database is made from the raw CSV bytes of the demo file.
    m_db = std::make_unique<ScratchDatabase>(demo.readAll());
}

TestMkb10Search::Result TestMkb10Search::runTool(const QString& program, const QStringList& arguments,
                                                 const QByteArray& input, const std::function<void(QProcess&)>& prepare)
{
    QProcess process;
    // Applied before start(), since QProcess takes settings such as setStandardOutputFile or a
    // child modifier only for a process it has yet to start.
    if (prepare)
        prepare(process);
    process.start(program, arguments);
    // Input is written and then the write channel closed, so a tool reading queries from "-" sees
    // end of input instead of waiting until the timeout; with no input it sees end of input at
    // once.
    process.write(input);
    process.closeWriteChannel();
    // A timeout of 60 s or a crash, for instance a SIGPIPE that is not ignored, gives -1 and no
    // lines.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, QStringLiteral("did not finish")};
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Standard output is read before standard error; both were buffered by waitForFinished, so the
    // order does not matter.
    return {process.exitCode(), out.split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError())};
}

// Exit codes seen across the rows: 0 when something is found, 1 when nothing is, 2 for a query or
// command line the tool refuses.
void TestMkb10Search::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // after --db <scratch database>
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("firstLines");
    QTest::addColumn<int>("lineCount"); // -1: any
    QTest::addColumn<QString>("error"); // a part of standard error

    // "ф00" is "a00" typed with the Russian layout on; it finds A00.9 first, then its category
    // A00, four lines in all.
    QTest::newRow("code typed in the Russian layout")
        << QStringList{"ф00"} << 0 << QStringList{"A00.9 Холера неуточнённая", "A00 Холера"} << 4 << "";
    QTest::newRow("words joined with blanks")
        << QStringList{"неуточнённый", "шигеллёз"} << 0 << QStringList{"A03.9 Шигеллёз неуточнённый"} << -1 << "";
    // Only the count is checked: --limit 2 with "холера" gives two lines whatever they are.
    QTest::newRow("limit") << QStringList{"--limit", "2", "холера"} << 0 << QStringList{} << 2 << "";
    // Options may come after the query: --limit 1 still applies, giving one line.
    QTest::newRow("options after the query")
        << QStringList{"A00.9", "--limit", "1"} << 0 << QStringList{"A00.9 Холера неуточнённая"} << 1 << "";
    // Nothing found is exit 1, not an error: no lines and nothing asked of standard error.
    QTest::newRow("nothing found") << QStringList{"зубная", "фея"} << 1 << QStringList{} << 0 << "";
    QTest::newRow("too short") << QStringList{"'a?b%"} << 2 << QStringList{} << 0
                               << "Пожалуйста, конкретизируйте поиск";
    QTest::newRow("no query") << QStringList{} << 2 << QStringList{} << 0 << "no query";
    QTest::newRow("limit not a number") << QStringList{"--limit", "x", "холера"} << 2 << QStringList{} << 0
                                        << "--limit needs a number";
    QTest::newRow("unknown option") << QStringList{"--fast", "холера"} << 2 << QStringList{} << 0
                                    << "unknown option --fast";
}

void TestMkb10Search::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, firstLines);
    QFETCH(int, lineCount);
    QFETCH(QString, error);
    // "--db" and the scratch database go first, so each row's arguments follow them.
    const Result result = runTool(m_tool, QStringList{"--db", m_db->path()} + arguments);
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.errors)));
    // mid(0, n) compares only the first lines the row names; a row with none compares two empty
    // lists.
    QCOMPARE(result.lines.mid(0, firstLines.size()), firstLines);
    // A lineCount of -1 leaves the number of lines unchecked.
    if (lineCount >= 0)
        QCOMPARE(result.lines.size(), lineCount);
    // QString::contains with an empty string is true, so rows with no error text check nothing
    // here.
    QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
}

// Without --db the tool opens DB/MKB10.GDB beside itself, as the program does, and reads the
// dictionary from data/ beside itself.
void TestMkb10Search::defaultDatabaseAndDictionary()
{
    // The copy sits in the scratch database's directory, so the default path it opens beside
    // itself reaches the demo database.
    const QString copy = QDir(m_db->dir()).filePath(QStringLiteral("mkb10-search"));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_tool, copy));
    QVERIFY(QDir(m_db->dir()).mkpath(QStringLiteral("data")));
    QFile dictionary(QDir(m_db->dir()).filePath(QStringLiteral("data/terms.tsv")));
    QVERIFY(dictionary.open(QIODevice::WriteOnly));
    dictionary.write("понос\tA04.9\nбез табуляции\n");
    dictionary.close();

    // Only the dictionary links "Понос" to A04.9; the capital letter shows the term is matched
    // regardless of case.
    const Result result = runTool(copy, {QStringLiteral("Понос")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.lines.value(0), QStringLiteral("A04.9 Бактериальная кишечная инфекция неуточнённая"));
    QVERIFY2(result.errors.contains(QStringLiteral("terms.tsv:2:")), qPrintable(result.errors));
}

// One JSON object a query: what an information system reads.
void TestMkb10Search::json()
{
    // --limit 2 with one query: one JSON line holding two entries.
    const Result result = runTool(m_tool, {"--db", m_db->path(), "--json", "--limit", "2", "холера"});
    QCOMPARE(result.exitCode, 0);
    // One query, so one line: each answer is a single JSON object on a line of its own.
    QCOMPARE(result.lines.size(), 1);
    const QJsonObject answer = QJsonDocument::fromJson(result.lines.first().toUtf8()).object();
    QCOMPARE(answer.value("query").toString(), QStringLiteral("холера"));
    QVERIFY(answer.value("notes").isArray());
    const QJsonArray entries = answer.value("entries").toArray();
    QCOMPARE(entries.size(), 2);
    const QJsonObject first = entries.first().toObject();
    // The final code first, its category after it.
    QCOMPARE(first.value("code").toString(), QStringLiteral("A00.9"));
    QCOMPARE(first.value("name").toString(), QStringLiteral("Холера неуточнённая"));
    QCOMPARE(first.value("stage").toString(), QStringLiteral("literal"));
    // "matched" lists the query words that matched the entry.
    QCOMPARE(first.value("matched").toArray(), QJsonArray{"холера"});
    QCOMPARE(first.value("subdivisions").toBool(), false);
    QCOMPARE(first.value("final").toBool(), true);
    QCOMPARE(entries.at(1).toObject().value("code").toString(), QStringLiteral("A00"));
    QCOMPARE(entries.at(1).toObject().value("final").toBool(), false);
    QVERIFY(answer.value("corrections").isArray());
    // Whether the first line can be trusted, and why not when it cannot.
    QVERIFY(answer.value("sure").isBool());
    // "unsure" is null exactly when "sure" is true; otherwise it holds the reason.
    QCOMPARE(answer.value("unsure").isNull(), answer.value("sure").toBool());
    // "зюзяблик" matches nothing, so the first line is not sure and the reason names that word.
    const Result unknown = runTool(m_tool, {"--db", m_db->path(), "--json", "холера", "зюзяблик"});
    const QJsonObject unsure = QJsonDocument::fromJson(unknown.lines.value(0).toUtf8()).object();
    QCOMPARE(unsure.value("sure").toBool(), false);
    QVERIFY2(unsure.value("unsure").toString().startsWith(QStringLiteral("не все слова поняты: зюзяблик")),
             qPrintable(unsure.value("unsure").toString()));
    // The demo file's name is not a published one: its edition is not known.
    QCOMPARE(answer.value("edition").toObject().value("text").toString(),
             QStringLiteral("МКБ-10, редакция неизвестна"));
    // With no known edition the version is null, not an empty string.
    QVERIFY(answer.value("edition").toObject().value("version").isNull());

    // A refused query still gives a JSON object on standard output, with "error" in place of
    // entries, and exit 2.
    const Result tooShort = runTool(m_tool, {"--db", m_db->path(), "--json", "ab"});
    QCOMPARE(tooShort.exitCode, 2);
    QCOMPARE(QJsonDocument::fromJson(tooShort.lines.value(0).toUtf8()).object().value("error").toString(),
             QStringLiteral("Пожалуйста, конкретизируйте поиск"));
}

// Every entry says its dual-coding mark and the codes its name pairs it with.
void TestMkb10Search::dualCodingInJson()
{
    const QString db = pairsDatabase().path();
    // Returns the entry with the given code from the answer, or an empty object, so an absent
    // entry fails at the comparisons below rather than at an index.
    const auto entry = [&](const QString& query, const QString& code) {
        const Result result = runTool(m_tool, {"--db", db, "--json", query});
        const QJsonArray entries =
            QJsonDocument::fromJson(result.lines.value(0).toUtf8()).object().value("entries").toArray();
        for (const QJsonValue& e : entries)
            if (e.toObject().value("code").toString() == code)
                return e.toObject();
        return QJsonObject();
    };
    // A17.0's name carries "(G01*)", which gives it the mark † and G01 as its one pair.
    const QJsonObject a170 = entry(QStringLiteral("туберкулезный менингит"), QStringLiteral("A17.0"));
    QCOMPARE(a170.value("mark").toString(), QStringLiteral("†"));
    QCOMPARE(a170.value("pairs").toArray(), QJsonArray{"G01"});
    QCOMPARE(a170.value("name").toString(), QStringLiteral("Туберкулезный менингит (G01*)"));
    const QJsonObject h360 = entry(QStringLiteral("диабетическая ретинопатия"), QStringLiteral("H36.0"));
    QCOMPARE(h360.value("mark").toString(), QStringLiteral("*"));
    // H36.0's name says "E10-E14+ with the common fourth character .3": the range E10 to E14
    // expands to five codes, each with .3 appended.
    QCOMPARE(h360.value("pairs").toArray(), (QJsonArray{"E10.3", "E11.3", "E12.3", "E13.3", "E14.3"}));
    const QJsonObject e11 = entry(QStringLiteral("инсулиннезависимый сахарный диабет"), QStringLiteral("E11"));
    // The key must be present with a null value: E11 has no mark of its own, though E11.3 under it
    // has.
    QVERIFY(e11.contains("mark"));
    QVERIFY(e11.value("mark").isNull());
    QCOMPARE(e11.value("pairs").toArray(), QJsonArray{});
}

// Why each entry stands where it does: the parts of its relevance add up to it, and what placed it
// is named; the same in text on standard error with --verbose.
void TestMkb10Search::explained()
{
    // --explain adds "doubt" to the answer and "explain" to each entry.
    const Result result = runTool(m_tool, {"--db", m_db->path(), "--json", "--explain", "холера"});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject answer = QJsonDocument::fromJson(result.lines.value(0).toUtf8()).object();
    QCOMPARE(answer.value("doubt").toString(), QStringLiteral("none"));
    const QJsonArray entries = answer.value("entries").toArray();
    QVERIFY(entries.size() >= 2);
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QJsonObject explain = entry.value("explain").toObject();
        // The relevance inside "explain" must equal the entry's own.
        QCOMPARE(explain.value("relevance").toDouble(), entry.value("relevance").toDouble());
        double sum = 0;
        QStringList features;
        for (const QJsonValue& part : explain.value("features").toArray()) {
            sum += part.toObject().value("score").toDouble();
            features << part.toObject().value("feature").toString();
        }
        // The feature scores must add up to the relevance within 0.01, leaving room for
        // floating-point rounding; the message lists the features found.
        QVERIFY2(std::abs(sum - explain.value("relevance").toDouble()) < 0.01, qPrintable(features.join(u',')));
        QVERIFY2(features.contains("matchedWeight"), qPrintable(features.join(u',')));
        QCOMPARE(explain.value("placement").toString(), QStringLiteral("relevance"));
    }
    // A code typed: its category's final code placed above it, and said so; the first line is a
    // choice the coder did not type.
    const Result code = runTool(m_tool, {"--db", m_db->path(), "--json", "--explain", "A00"});
    const QJsonObject byCode = QJsonDocument::fromJson(code.lines.value(0).toUtf8()).object();
    const QJsonObject first = byCode.value("entries").toArray().first().toObject();
    QCOMPARE(first.value("code").toString(), QStringLiteral("A00.9"));
    QCOMPARE(first.value("explain").toObject().value("placement").toString(), QStringLiteral("finalCode"));
    // A code typed puts a code above it that was not typed, so doubt is something other than
    // "none".
    QVERIFY(byCode.value("doubt").toString() != u"none");
    // Without --explain the answer stays as it was.
    const Result plain = runTool(m_tool, {"--db", m_db->path(), "--json", "холера"});
    const QJsonObject unexplained = QJsonDocument::fromJson(plain.lines.value(0).toUtf8()).object();
    // Without --explain neither key appears, so plain answers keep their shape.
    QVERIFY(!unexplained.contains("doubt"));
    QVERIFY(!unexplained.value("entries").toArray().first().toObject().contains("explain"));

    // --verbose writes the same explanation as text on standard error, one entry per code, and the
    // reason the first line is unsure.
    const Result verbose = runTool(m_tool, {"--db", m_db->path(), "--verbose", "--limit", "2", "холера", "зюзяблик"});
    QVERIFY2(verbose.errors.contains(QStringLiteral("A00.9: ")) &&
                 verbose.errors.contains(QStringLiteral("matchedWeight")),
             qPrintable(verbose.errors));
    QVERIFY2(verbose.errors.contains(QStringLiteral("first line: unsure (wordsNotUnderstood: зюзяблик)")),
             qPrintable(verbose.errors));
}

void TestMkb10Search::changedSince_data()
{
    // Rows run against the pairs database, whose change dates are 2020-10-07 and 2021-04-07.
    QTest::addColumn<QStringList>("arguments"); // after --db <the pairs database>
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    // Newest date first; the withdrawn A16.9 is listed with "(исключён)", and H36.0 shows its mark
    // * after the code.
    QTest::newRow("newest first, withdrawn said")
        << QStringList{"--changed-since", "2020-01-01"} << 0
        << QStringList{"2021-04-07 U07.1 COVID-19, вирус идентифицирован",
                       "2020-10-07 A16.9 Туберкулез органов дыхания неуточненный без упоминания о подтверждении "
                       "(исключён)",
                       "2020-10-07 H36.0* Диабетическая ретинопатия (E10-E14+ с общим четвертым знаком .3)"}
        << "";
    // The boundary is inclusive: since 2021-04-07 still lists U07.1 dated that day.
    QTest::newRow("the day itself counts") << QStringList{"--changed-since", "2021-04-07"} << 0
                                           << QStringList{"2021-04-07 U07.1 COVID-19, вирус идентифицирован"} << "";
    // A date after the last change finds nothing: exit 1 and no lines.
    QTest::newRow("nothing since") << QStringList{"--changed-since", "2021-04-08"} << 1 << QStringList{} << "";
    // Only the YYYY-MM-DD form is taken; the form the CSV uses is refused with exit 2.
    QTest::newRow("not a date") << QStringList{"--changed-since", "07.10.2020"} << 2 << QStringList{}
                                << "--changed-since needs a date YYYY-MM-DD";
    // --changed-since is its own mode; adding a query is refused.
    QTest::newRow("with a query") << QStringList{"--changed-since", "2020-01-01", "холера"} << 2 << QStringList{}
                                  << "--changed-since takes no query";
    QTest::newRow("no date") << QStringList{"--changed-since"} << 2 << QStringList{} << "--changed-since needs a value";
}

void TestMkb10Search::changedSince()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    // Every row uses the one pairs database built on the first call.
    const Result result = runTool(m_tool, QStringList{"--db", pairsDatabase().path()} + arguments);
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.errors)));
    QCOMPARE(result.lines, lines);
    QVERIFY2(result.errors.contains(error), qPrintable(result.errors));

    // Only successful rows are run again with --json.
    if (exitCode != 0)
        return;
    // The same arguments with --json must describe the same entries.
    const Result json = runTool(m_tool, QStringList{"--db", pairsDatabase().path(), "--json"} + arguments);
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(json.lines.size(), 1);
    const QJsonObject answer = QJsonDocument::fromJson(json.lines.first().toUtf8()).object();
    // In the successful rows the date is the last argument.
    QCOMPARE(answer.value("since").toString(), arguments.last());
    // Which classification answered, as for a query.
    const QJsonObject source = answer.value("source").toObject();
    QCOMPARE(source.value("database").toString(), pairsDatabase().path());
    // toBool(true) makes a missing "fallback" key fail, not pass as false.
    QCOMPARE(source.value("fallback").toBool(true), false);
    // The key must exist with a null value; a missing key fails too.
    QVERIFY(source.contains("unavailable") && source.value("unavailable").isNull());
    QVERIFY(source.contains("reason") && source.value("reason").isNull());
    const QJsonArray entries = answer.value("entries").toArray();
    QCOMPARE(entries.size(), lines.size());
    QCOMPARE(answer.value("found").toInt(), lines.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject e = entries.at(i).toObject();
        // Rebuilds each text line from the JSON fields so the two formats are checked against each
        // other; an entry with no mark adds an empty string, as for "U07.1".
        QCOMPARE(e.value("date").toString() + u' ' + e.value("code").toString() + e.value("mark").toString() + u' ' +
                     e.value("name").toString() +
                     (e.value("withdrawn").toBool() ? QStringLiteral(" (исключён)") : QString()),
                 lines[i]);
    }
}

// A database imported before the change dates were kept (no CHANGE_DATE column) has no list to
// give: the tool says so and how to mend it, and fails, rather than find nothing changed.
void TestMkb10Search::changedSinceWithoutDates()
{
    // The table as the importer made it before: the tree's columns, the order and the withdrawn flag.
    const ScratchDatabase scratch(csvHeader() + "1;;I;НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ;;;1;\n");
    // A second database in the same scratch directory, made by hand to the older layout.
    const QString old = scratch.dir() + QStringLiteral("/OLD.GDB");
    {
        // The table is created in one transaction and committed before the rows go in through a
        // second.
        Connection connection = Connection::create(old, ConnectionSettings::classifierParams(), CreateOptions{});
        Transaction ddl(connection);
        Statement(
            connection, ddl,
            QStringLiteral("create table MKB10 (VALUES_UID integer not null, TREE_ID integer, MKB_VALUES varchar(512), "
                           "MKB_CODE varchar(16), SORT_ORDER integer, WITHDRAWN integer)"))
            .execute();
        ddl.commit();
        Transaction insert(connection);
        Statement(
            connection, insert,
            QStringLiteral(
                "insert into MKB10 values (1, null, 'I НЕКОТОРЫЕ ИНФЕКЦИОННЫЕ И ПАРАЗИТАРНЫЕ БОЛЕЗНИ', 'I', 1, 0)"))
            .execute();
        Statement(connection, insert, QStringLiteral("insert into MKB10 values (2, 1, 'A00 Холера', 'A00', 2, 0)"))
            .execute();
        insert.commit();
        // The connection is let go before the tool opens the same file.
        connection.detach();
    }
    const QString said = QStringLiteral("В этой базе нет дат изменений: импортируйте классификацию заново");
    // Both the text and the JSON form must fail the same way, with exit 2 and nothing on standard
    // output.
    for (const QStringList& format : {QStringList{}, QStringList{"--json"}}) {
        const Result result = runTool(m_tool, QStringList{"--db", old, "--changed-since", "2000-01-01"} + format);
        QVERIFY2(result.exitCode == 2,
                 qPrintable(QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.errors)));
        QCOMPARE(result.lines, QStringList{});
        QVERIFY2(result.errors.contains(said), qPrintable(result.errors));
    }
    // The same database still answers queries.
    QCOMPARE(runTool(m_tool, {"--db", old, "холера"}).exitCode, 0);
}

// --version names the database the settings choose, the login and the edition recorded there; the
// JSON answers carry the edition.
void TestMkb10Search::versionSaysWhatIsRead()
{
    // The CSV is given a published name, with the date set in the options, before it is imported
    // into this directory.
    QTemporaryDir dir;
    QFile demo(qEnvironmentVariable("MKB10_DEMO_CSV"));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    // The name is split at "_": the part before gives the "oid" and the part after gives the
    // "version", 2.27, checked at the end.
    QFile published(dir.filePath(QStringLiteral("1.2.643.5.1.13.13.11.1005_2.27.csv")));
    QVERIFY(published.open(QIODevice::WriteOnly));
    published.write(demo.readAll());
    published.close();
    ImportOptions options;
    // This date comes back as "07.04.2021" in the --version line and as "2021-04-07" in JSON.
    options.edition.date = QDate(2021, 4, 7);
    const QString database = dir.filePath(QStringLiteral("MKB10.GDB"));
    importClassification(published.fileName(), database, options);

    // Settings that name the database; kept for the rest of the function, since the runs below
    // without --db rely on them.
    const SiteSettingsFiles settings(QString(), QStringLiteral("[Database]\nDatabase=%1\n").arg(database));
    const Result version = runTool(m_tool, {QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QVERIFY2(version.lines.value(0).startsWith(QStringLiteral("mkb10-search ")), qPrintable(version.lines.join(u'|')));
    QVERIFY2(version.lines.contains(QStringLiteral("database: ") + database), qPrintable(version.lines.join(u'|')));
    QVERIFY2(version.lines.contains(QStringLiteral("settings: ") + SiteSettings::systemFilePath()),
             qPrintable(version.lines.join(u'|')));
    // The login is reported by name only.
    QVERIFY2(version.lines.contains(QStringLiteral("login: SYSDBA")), qPrintable(version.lines.join(u'|')));
    QVERIFY2(version.lines.contains(QStringLiteral("edition: МКБ-10, редакция 2.27 от 07.04.2021")),
             qPrintable(version.lines.join(u'|')));

    // Named on the command line, the settings chose nothing; a database that does not open still
    // leaves the tool's version said.
    const Result given = runTool(m_tool, {QStringLiteral("--db"), database, QStringLiteral("--version")});
    QVERIFY2(given.lines.contains(QStringLiteral("database: ") + database), qPrintable(given.lines.join(u'|')));
    QVERIFY2(!given.lines.join(u'|').contains(QStringLiteral("settings:")), qPrintable(given.lines.join(u'|')));
    // A database that does not open: exit 2 and one line, the tool's version alone.
    const Result missing = runTool(
        m_tool, {QStringLiteral("--db"), dir.filePath(QStringLiteral("none.gdb")), QStringLiteral("--version")});
    QCOMPARE(missing.exitCode, 2);
    QCOMPARE(missing.lines.size(), 1);
    QVERIFY(missing.lines.first().startsWith(QStringLiteral("mkb10-search ")));
    // --version together with a query is refused with exit 2.
    QCOMPARE(runTool(m_tool, {QStringLiteral("--version"), QStringLiteral("холера")}).exitCode, 2);

    // No --db: the database comes from the settings above, so the edition recorded at import shows
    // in the answer.
    const Result answer = runTool(m_tool, {QStringLiteral("--json"), QStringLiteral("холера")});
    QCOMPARE(answer.exitCode, 0);
    const QJsonObject edition =
        QJsonDocument::fromJson(answer.lines.value(0).toUtf8()).object().value("edition").toObject();
    QCOMPARE(edition.value("version").toString(), QStringLiteral("2.27"));
    QCOMPARE(edition.value("oid").toString(), QStringLiteral("1.2.643.5.1.13.13.11.1005"));
    QCOMPARE(edition.value("date").toString(), QStringLiteral("2021-04-07"));
}

// "-" reads the queries from standard input, one a line, each answered in turn.
void TestMkb10Search::queriesFromInput()
{
    // Five lines: two that find A00.9, one too short, one empty and one that finds nothing.
    const QByteArray input = "ф00\nab\n\nзубная фея\nA00.9\n";
    // With --limit 1, "ф00" and "A00.9" each give one line, "ab" a message on standard error, and
    // "зубная фея" nothing; the run still ends with 0.
    const Result plain = runTool(m_tool, {"--db", m_db->path(), "--limit", "1", "-"}, input);
    QCOMPARE(plain.exitCode, 0);
    // Empty lines of the input are skipped; an empty line ends each answer, empty ones too.
    QCOMPARE(plain.lines, (QStringList{"A00.9 Холера неуточнённая", "A00.9 Холера неуточнённая"}));
    QVERIFY2(plain.errors.contains(QStringLiteral("Пожалуйста, конкретизируйте поиск")), qPrintable(plain.errors));

    // The same input in JSON: the empty line is skipped, while "ab" still gets its line, so four
    // objects.
    const Result json = runTool(m_tool, {"--db", m_db->path(), "--json", "-"}, input);
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(json.lines.size(), 4);
    QStringList queries;
    for (const QString& line : json.lines)
        queries << QJsonDocument::fromJson(line.toUtf8()).object().value("query").toString();
    QCOMPARE(queries, (QStringList{"ф00", "ab", "зубная фея", "A00.9"}));
    // The third object answers "зубная фея" and has no entries.
    QCOMPARE(QJsonDocument::fromJson(json.lines.at(2).toUtf8()).object().value("entries").toArray().size(), 0);

    // A batch whose only query finds nothing ends with 1.
    const Result none = runTool(m_tool, {"--db", m_db->path(), "-"}, "зубная фея\n");
    QCOMPARE(none.exitCode, 1);
}

void TestMkb10Search::missingDatabase()
{
    // A database in a directory that does not exist.
    const QString missing = QDir(m_db->dir()).filePath(QStringLiteral("absent/MKB10.GDB"));
    const Result result = runTool(m_tool, {QStringLiteral("--db"), missing, QStringLiteral("холера")});
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.lines.isEmpty());
    QVERIFY2(result.errors.startsWith(QStringLiteral("mkb10-search: cannot open the database ") + missing),
             qPrintable(result.errors));
    // The error names the database but must not show the password from the connection settings.
    QVERIFY(!result.errors.contains(ConnectionSettings::classifierParams().password));
}

void TestMkb10Search::termsIndexWarning_data()
{
    QTest::addColumn<QString>("terms"); // what data/terms.tsv beside the tool is: "" none, "/" a folder
    QTest::addColumn<QString>("warning");
    // No file at all: the warning says the index is missing and what goes without it.
    QTest::newRow("missing") << ""
                             << "data/terms.tsv: the terms index is missing: abbreviations and terms";
    // A directory in the file's place: the warning only starts with "cannot be read (", since the
    // system's reason follows.
    QTest::newRow("a folder in its place") << "/"
                                           << "data/terms.tsv: the terms index cannot be read (";
    // The same malformed second line as in defaultDatabaseAndDictionary.
    QTest::newRow("a malformed line") << "понос\tA04.9\nбез табуляции\n"
                                      << "data/terms.tsv:2: expected \"term<TAB>code[, code...]\", line skipped";
}

// A terms index that is missing or does not read is told once on standard error; the queries are
// answered all the same, without it.
void TestMkb10Search::termsIndexWarning()
{
    QFETCH(QString, terms);
    QFETCH(QString, warning);
    // A directory of its own, so the terms.tsv beside the copy is exactly what the row sets up.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("mkb10-search"));
    QVERIFY(QFile::copy(m_tool, copy));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const QString termsPath = dir.filePath(QStringLiteral("data/terms.tsv"));
    if (terms == u"/") {
        // mkpath on the file's path makes a directory named terms.tsv.
        QVERIFY(QDir(dir.path()).mkpath(termsPath));
    } else if (!terms.isEmpty()) {
        QFile file(termsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(terms.toUtf8());
    }

    // Two queries in one run: a warning given once per run, not once per query, shows as a count
    // of one.
    const Result result = runTool(copy, {"--db", m_db->path(), "--limit", "1", "-"}, "холера\nтиф\n");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.lines, (QStringList{"A00.9 Холера неуточнённая", "A01.0 Брюшной тиф"}));
    // The warning carries the full path beside the copy, so dir.path() goes before the row's text.
    QVERIFY2(result.errors.count(QStringLiteral("mkb10-search: warning: ") + dir.path() + u'/' + warning) == 1,
             qPrintable(result.errors));
}

namespace {

// Where the tool's standard output goes.
enum class Output { Read, Full, Closed, ReaderGone };

// Called from runTool's prepare step, before the process starts; Read leaves standard output as a
// pipe runTool reads.
void direct(QProcess& process, Output output)
{
    switch (output) {
    case Output::Read:
        break;
    case Output::Full:
        // Every write to /dev/full fails with ENOSPC, as on a full disk.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        break;
    case Output::Closed:
        // The modifier runs in the child before the tool starts, so the tool begins with file
        // descriptor 1 closed and its writes fail with EBADF.
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
        break;
    case Output::ReaderGone:
        // A pipe whose reader has ended, the signal a write into it raises ignored: each write fails.
        process.setChildProcessModifier([] {
            // Without ignoring SIGPIPE the first write would kill the tool, and runTool would see
            // a crash and give -1 instead of 2.
            std::signal(SIGPIPE, SIG_IGN);
            int ends[2];
            // If pipe() fails, standard output stays the pipe runTool reads, and the rows
            // expecting 2 fail.
            if (::pipe(ends) == 0) {
                ::close(ends[0]);
                ::dup2(ends[1], STDOUT_FILENO);
                ::close(ends[1]);
            }
        });
        break;
    }
}

} // namespace

// An answer that cannot be written ends the run with 2 and says so; nothing more is worked out
// or described for queries still to come.
void TestMkb10Search::outputErrors_data()
{
    // Carried as an int and turned back into Output in outputErrors.
    QTest::addColumn<int>("output");            // Output
    QTest::addColumn<QStringList>("arguments"); // after --db <scratch database> --verbose
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // a part of standard error

    // "-" reads the queries written to standard input in outputErrors.
    const QStringList batch{"-"};
    // The system's own words for the failure, in the language it speaks here, as the tool prints them.
    const QString cannotWrite = QStringLiteral("mkb10-search: cannot write to standard output: ");
    // The message ends with the system's text for the error, in the local encoding, as the tool
    // itself prints it.
    const auto because = [&cannotWrite](int error) {
        return cannotWrite + QString::fromLocal8Bit(std::strerror(error)) + u'\n';
    };
    // "Найдено: 4" is the count --verbose writes to standard error; four results for "холера".
    QTest::newRow("read") << int(Output::Read) << QStringList{"холера"} << 0 << "Найдено: 4";
    QTest::newRow("read, queries from input") << int(Output::Read) << batch << 0 << "Найдено: 4";
    QTest::newRow("a full disk") << int(Output::Full) << QStringList{"холера"} << 2 << because(ENOSPC);
    QTest::newRow("a full disk, JSON") << int(Output::Full) << QStringList{"--json", "холера"} << 2 << because(ENOSPC);
    // With --help only the common start is checked, not the reason that follows.
    QTest::newRow("a full disk, the usage asked for") << int(Output::Full) << QStringList{"--help"} << 2 << cannotWrite;
    QTest::newRow("closed") << int(Output::Closed) << QStringList{"холера"} << 2 << because(EBADF);
    // Only the common start is checked here as well.
    QTest::newRow("closed, queries from input") << int(Output::Closed) << batch << 2 << cannotWrite;
    QTest::newRow("the reader gone") << int(Output::ReaderGone) << QStringList{"холера"} << 2 << because(EPIPE);
    QTest::newRow("the reader gone, queries from input") << int(Output::ReaderGone) << batch << 2 << because(EPIPE);
}

void TestMkb10Search::outputErrors()
{
    QFETCH(int, output);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    // Three queries; they are read only by rows that pass "-".
    const QByteArray queries = "холера\nтиф\nхолера\n";
    const Result result = runTool(m_tool, QStringList{"--db", m_db->path(), "--verbose"} + arguments, queries,
                                  [output](QProcess& process) { direct(process, Output(output)); });
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.errors)));
    QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
    // Said once, and the run stopped there: no answer described after it.
    if (exitCode == 2) {
        // One "cannot write" shows the tool stopped at the first failed write and did not try
        // "тиф" or the second "холера".
        QVERIFY2(result.errors.count(QStringLiteral("cannot write")) == 1, qPrintable(result.errors));
        // No "Найдено" at all, not even for the first query whose answer failed to be written.
        QVERIFY2(!result.errors.contains(QStringLiteral("Найдено")), qPrintable(result.errors));
    }
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMkb10Search)
#include "test_mkb10search.moc"
