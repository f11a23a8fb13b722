/*
 * Tests the classification importer both in-process, through importClassification and
 * readClassification, and as the command-line tool found under MKB10_BUILD_DIR. Each test writes a
 * semicolon-separated CSV fixture into a temporary folder, imports it into a database file there
 * and reads it back through Database with the classifier's connection parameters. Failing input is
 * checked for its message and for leaving no file behind; good input for class and block texts,
 * SORT_ORDER, withdrawn branches, dual-coding marks, change dates and the recorded edition.
 * Signals during a tool run and partial files of other importers are covered, and three tests read
 * the published classification, imported once and cached, when the environment provides it.
 */
#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "Edition.h"
#include "Importer.h"
#include "ScratchDatabase.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Options that keep withdrawn entries, marked, instead of leaving them and their branches out as
// the default options do.
static ImportOptions keepingWithdrawn()
{
    ImportOptions options;
    options.keepWithdrawn = true;
    return options;
}

class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void badInput_data();
    void badInput();
    void existingOutputIsLeftAlone();
    void classTextsAndOrder();
    void classificationOrder_data();
    void classificationOrder();
    void longestText();
    void orderAndWithdrawnColumns();
    void withdrawnBranchesLeftOut();
    void dualCodingAndChangeDates_data();
    void dualCodingAndChangeDates();
    void commandLine();
    void editionRecorded_data();
    void editionRecorded();
    void signalDuringImport_data();
    void signalDuringImport();
    void partialFilesOfOthers_data();
    void partialFilesOfOthers();
    void officialClassification();
    void officialOrder();
    void officialDualCodingAndDates();

private:
    // Writes the bytes as given, with no encoding step, so fixtures can hold NUL or broken quotes;
    // the name matters where the tool reads the edition from it.
    static QString write(const QTemporaryDir& dir, const QByteArray& csv, const QString& name = "in.csv");
    static QStringList filesIn(const QString& dir);
    static QString tool();
    static qint64 deadPid();
    // The published classification imported once for the tests that read it; empty without it.
    QString officialDatabase();

    // Created on the first officialDatabase call and kept for the whole run, with the import's
    // result beside it; m_official holds a result only after that call.
    std::unique_ptr<QTemporaryDir> m_officialDir;
    Classification m_official;
};

void TestImport::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
}

QString TestImport::write(const QTemporaryDir& dir, const QByteArray& csv, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(csv);
    return path;
}

QStringList TestImport::filesIn(const QString& dir)
{
    // Hidden files are listed because partial files start with a dot; QDir sorts by name, so
    // comparisons against fixed lists are stable.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString TestImport::tool()
{
    return qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/mkb10-import");
}

// The id of a process that has just ended and been reaped.
qint64 TestImport::deadPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(10000))
        qFatal("cannot run true");
    // Qt forgets the id once the process has ended.
    const qint64 pid = process.processId();
    if (!process.waitForFinished(10000))
        qFatal("true did not end");
    // The id now belongs to no running process, so a file named with it looks like a dead
    // importer's.
    return pid;
}

void TestImport::badInput_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    const QByteArray h = csvHeader();
    QTest::newRow("unbalanced quote") << h << QByteArray("1;;\"I\";\"X;;;1;\n") << "line 2: unbalanced quote";
    QTest::newRow("wrong field count") << h << QByteArray("1;;\"I\";\"X\";;;1;\n2;;A;B;1;1\n")
                                       << "line 3: expected 8 fields, found 6";
    QTest::newRow("non-numeric id") << h << QByteArray("1;;I;X;;;1;\nA7;;A;B;1;;1;\n")
                                    << "line 3: ID \"A7\" is not a positive whole number";
    QTest::newRow("non-numeric parent") << h << QByteArray("1;;I;X;;;1;\n2;;A;B;x;;1;\n") << "line 3: ID_PARENT \"x\"";
    QTest::newRow("duplicate id") << h << QByteArray("1;;I;X;;;1;\n2;;A;B;1;;1;\n2;;C;D;1;;1;\n")
                                  << "line 4: duplicate ID 2 (first on line 3)";
    QTest::newRow("missing parent") << h << QByteArray("1;;I;X;;;1;\n2;;A;B;9;;1;\n")
                                    << "line 3: parent 9 of ID 2 does not exist";
    // IDs 2 and 3 name each other as parent, so only the start of the message is checked.
    QTest::newRow("looping parents") << h << QByteArray("1;;I;X;;;1;\n2;;A;B;3;;1;\n3;;C;D;2;;1;\n")
                                     << "the chain of parents of ID";
    QTest::newRow("self parent") << h << QByteArray("1;;I;X;1;;1;\n") << "line 2: the chain of parents of ID 1 loops";
    QTest::newRow("bad ACTUAL") << h << QByteArray("1;;I;X;;;yes;\n") << "line 2: ACTUAL \"yes\"";
    QTest::newRow("bad ADDL_CODE") << h << QByteArray("1;;I;X;;;1;\n2;;A00;B;1;3;1;\n") << "line 3: ADDL_CODE \"3\"";
    QTest::newRow("header without ID") << QByteArray("CODE;NAME\n") << QByteArray()
                                       << "line 1: the header has no column";
    QTest::newRow("header only") << h << QByteArray() << "line 1: the file has a header but no entries";
    QTest::newRow("blank lines only") << h << QByteArray("\n\n") << "line 1: the file has a header but no entries";
    // Class 1 is withdrawn and entry 2, though in force, lies under it, so both count as
    // withdrawn.
    QTest::newRow("nothing in force") << h << QByteArray("1;;I;X;;;0;\n2;;A00;Y;1;;1;\n")
                                      << "no entry is in force: all 2 are withdrawn";
    QTest::newRow("text one longer than the column")
        << h << "1;;I;X;;;1;\n2;;A00;"_ba + QString(509, u'я').toUtf8() + ";1;;1;\n"
        << "line 3: the text of ID 2 (code and name) is 513 characters long; at most 512 fit";
    QTest::newRow("name beyond a 16-bit length")
        << h << "1;;I;X;;;1;\n2;;A00;\""_ba + QByteArray(65537, 'b') + "\";1;;1;\n"
        << "line 3: the text of ID 2 (code and name) is 65541 characters long";
    QTest::newRow("class text longer than the column")
        << h << "1;;I;"_ba + QByteArray(500, 'N') + ";;;1;\n2;;A00-A09;Y;1;;1;\n"
        << "line 2: the text of ID 1 (code and name) is 518 characters long";
    // A00.0123456789012 is 4 + 13 = 17 characters.
    QTest::newRow("code longer than the column") << h << QByteArray("1;;I;X;;;1;\n2;;A00.0123456789012;Y;1;;1;\n")
                                                 << "line 3: MKB_CODE of ID 2 is 17 characters long; at most 16 fit";
    QTest::newRow("NUL in a name") << h << "1;;I;X;;;1;\n2;;A00;Y\0Z;1;;1;\n"_ba
                                   << "line 3: NUL character in a field";
    QTest::newRow("LF inside a quoted name")
        << h << QByteArray("1;;I;X;;;1;\n2;;A00;\"B\nC\";1;;1;\n3;;A01;D;1;;1;\n")
        << "line 3: line break inside a quoted field (the field starts on this line)";
    QTest::newRow("CR LF inside a quoted name")
        << h << QByteArray("1;;I;X;;;1;\r\n2;;A00;\"B\r\nC\";1;;1;\r\n") << "line 3: line break inside a quoted field";
    QTest::newRow("lone CR inside a quoted name")
        << h << QByteArray("1;;I;X;;;1;\n2;;A00;\"B\rC\";1;;1;\n") << "line 3: line break inside a quoted field";
    QTest::newRow("line break in a name after one with doubled quotes")
        << h << QByteArray("1;;I;\"X \"\"Y\"\"\";;;1;\n\n2;;A00;B;1;;1;\n3;;A01;\"C\nD\";1;;1;\n")
        << "line 5: line break inside a quoted field";
    QTest::newRow("bad ACTUAL after a name with doubled quotes")
        << h << QByteArray("1;;I;\"X \"\"Y\"\"\";;;1;\r\n2;;A00;B;1;;no;\r\n") << "line 3: ACTUAL \"no\"";
    QTest::newRow("quote closed by a field on the next line")
        << h << QByteArray("1;;I;X;;;1;\n2;;A;\"B;1;;1;\n3;;\"C\";D;1;;1;\n") << "line 3: unbalanced quote";
}

void TestImport::badInput()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString csv = write(dir, header + body);
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    try {
        importClassification(csv, out);
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
    // Every failure must leave the folder as it was: no output and no partial file, hidden ones
    // included.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("in.csv")});
}

void TestImport::existingOutputIsLeftAlone()
{
    QTemporaryDir dir;
    const QString csv = write(dir, csvHeader() + "1;;I;X;;;1;\n");
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    QFile existing(out);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    existing.close();
    // The input is valid; the import fails only because the output already exists.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, importClassification(csv, out));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("precious"));
    // Two files: the input and the untouched output, with no partial file left.
    QCOMPARE(filesIn(dir.path()).size(), 2);
}

void TestImport::classTextsAndOrder()
{
    // Ids deliberately out of text order; a class without blocks keeps its name only.
    ScratchDatabase db(csvHeader() + "9;;II;\"Второй класс\";;;1;\n"
                                     "3;;I;\"Первый класс\";;;1;\n"
                                     "7;;\"B90-B99\";\"Блок 2\";3;;1;\n"
                                     "5;;\"A00-A09\";\"Блок 1\";3;;1;\n"
                                     "4;;\"XXII\";\"Без блоков\";;;1;\n"
                                     "8;;\"B99\";\"Одиночный блок\";3;;1;\n");
    Database reader(ConnectionSettings::classifierParams());
    reader.setDatabaseName(db.path());
    const ResultSet rows = reader.query(
        QStringLiteral("select VALUES_UID, TREE_ID, MKB_VALUES from MKB10 where TREE_ID = 0 order by MKB_VALUES"));
    QCOMPARE(rows.rowCount(), 3);
    // A class with blocks gets the range they span, here A00 from block 5 to B99 from blocks 7 and
    // 8, before its name and class suffix.
    QCOMPARE(rows.value(0, 2).toString(), QStringLiteral("A00-B99 Первый класс (класс I)"));
    QCOMPARE(rows.value(1, 2).toString(), QStringLiteral("Без блоков (класс XXII)"));
    QCOMPARE(rows.value(2, 2).toString(), QStringLiteral("Второй класс (класс II)"));
    const ResultSet block = reader.query(QStringLiteral("select MKB_VALUES from MKB10 where VALUES_UID = 5"));
    // A block's text is its code, a space and its name.
    QCOMPARE(block.value(0, 0).toString(), QStringLiteral("A00-A09 Блок 1"));
}

void TestImport::classificationOrder_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("ids"); // every row, in the order of SORT_ORDER
    QTest::newRow("classes by number, not by text")
        << QByteArray("22;;XXII;Z;;;1;\n2;;II;B;;;1;\n1;;I;A;;;1;\n20;;XX;T;;;1;\n9;;IX;I;;;1;\n10;;X;J;;;1;\n"
                      "4;;IV;D;;;1;\n19;;XIX;S;;;1;\n")
        << QList<int>{1, 2, 4, 9, 10, 19, 20, 22};
    // Under A00, A00.1 (4) sorts before A00.9 (7) as text and takes its child A00.10 (6) with it,
    // giving 1, 3, 4, 6, 7, 5, 2.
    QTest::newRow("children in code order, each followed by its subtree")
        << QByteArray("1;;I;A;;;1;\n5;;A01;B;1;;1;\n3;;A00;C;1;;1;\n7;;A00.9;D;3;;1;\n4;;A00.1;E;3;;1;\n"
                      "6;;A00.10;F;4;;1;\n2;;II;G;;;1;\n")
        << QList<int>{1, 3, 4, 6, 7, 5, 2};
    // Class I (id 3) and its blocks go before class II (id 1), though class II comes first in the
    // file.
    QTest::newRow("blocks before a later class's blocks, whatever the ids")
        << QByteArray("1;;II;A;;;1;\n2;;C00-D48;B;1;;1;\n3;;I;C;;;1;\n5;;B90-B99;D;3;;1;\n4;;A00-A09;E;3;;1;\n")
        << QList<int>{3, 4, 5, 1, 2};
    QTest::newRow("equal codes keep the file's order")
        << QByteArray("1;;I;A;;;1;\n9;;A00;B;1;;1;\n2;;A00;C;1;;1;\n") << QList<int>{1, 9, 2};
    QTest::newRow("a quoted name with doubled quotes")
        << QByteArray("1;;I;A;;;1;\n2;;A00;\"Болезнь \"\"кленового сиропа\"\"\";1;;1;\n3;;A01;C;1;;1;\n")
        << QList<int>{1, 2, 3};
    QTest::newRow("withdrawn entries leave no gap")
        << QByteArray("1;;I;A;;;1;\n2;;A00;B;1;;0;\n3;;A01;C;1;;1;\n") << QList<int>{1, 3};
}

void TestImport::classificationOrder()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, ids);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    importClassification(write(dir, csvHeader() + body), out);
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet rows = db.query(QStringLiteral("select VALUES_UID, SORT_ORDER from MKB10 order by SORT_ORDER"));
    QList<int> found;
    for (int r = 0; r < rows.rowCount(); ++r) {
        found.append(rows.value(r, 0).toInt());
        // SORT_ORDER must run 1, 2, 3 and on with no gaps.
        QCOMPARE(rows.value(r, 1).toInt(), r + 1);
    }
    QCOMPARE(found, ids);
}

void TestImport::longestText()
{
    // The four characters of "A00 " plus 508 letters make 512, exactly the most the column takes.
    const QString name = QString(508, u'я');
    ScratchDatabase db(csvHeader() + "1;;I;X;;;1;\n2;;A00;" + name.toUtf8() + ";1;;1;\n");
    Database reader(ConnectionSettings::classifierParams());
    reader.setDatabaseName(db.path());
    const ResultSet rows = reader.query(QStringLiteral("select MKB_VALUES from MKB10 where VALUES_UID = 2"));
    QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("A00 ") + name);
}

void TestImport::orderAndWithdrawnColumns()
{
    QTemporaryDir dir;
    const QString csv =
        write(dir, csvHeader() + "1;;I;X;;;1;\n2;;A00;Old;1;;0;\n3;;A00.1;Child;2;;1;\n4;;A01;New;1;;1;\n");
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    // With keepWithdrawn, entry 3 is in force but under withdrawn entry 2, so both carry WITHDRAWN
    // = 1 while SORT_ORDER still runs 1 to 4.
    importClassification(csv, out, keepingWithdrawn());
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet rows =
        db.query(QStringLiteral("select VALUES_UID, SORT_ORDER, WITHDRAWN from MKB10 order by VALUES_UID"));
    QCOMPARE(rows.rowCount(), 4);
    const QList<QList<int>> expected{{1, 1, 0}, {2, 2, 1}, {3, 3, 1}, {4, 4, 0}};
    for (int r = 0; r < rows.rowCount(); ++r)
        QCOMPARE((QList<int>{rows.value(r, 0).toInt(), rows.value(r, 1).toInt(), rows.value(r, 2).toInt()}),
                 expected[r]);

    // Lists the columns of every index on MKB10 from the engine's system tables; names come back
    // padded with blanks, hence the trimming.
    const ResultSet indexed = db.query(QStringLiteral(
        "select s.RDB$FIELD_NAME from RDB$INDEX_SEGMENTS s join RDB$INDICES i on i.RDB$INDEX_NAME = s.RDB$INDEX_NAME "
        "where i.RDB$RELATION_NAME = 'MKB10'"));
    QStringList columns;
    for (int r = 0; r < indexed.rowCount(); ++r)
        columns.append(indexed.value(r, 0).toString().trimmed());
    QVERIFY2(columns.contains(QStringLiteral("SORT_ORDER")), qPrintable(columns.join(u' ')));
    QVERIFY2(columns.contains(QStringLiteral("MKB_VALUES")), qPrintable(columns.join(u' ')));
}

void TestImport::withdrawnBranchesLeftOut()
{
    QTemporaryDir dir;
    const QString csv =
        write(dir, csvHeader() + "1;;I;X;;;1;\n2;;A00;Old;1;;0;\n3;;A00.1;Child;2;;1;\n4;;A01;New;1;;1;\n");
    const Classification current = readClassification(csv);
    QCOMPARE(int(current.rows.size()), 2);
    // The count covers entry 2 and entry 3, left out with its branch.
    QCOMPARE(current.withdrawnSkipped, 2);
    for (const TableRow& row : current.rows)
        QVERIFY(!row.withdrawn);
    const Classification all = readClassification(csv, keepingWithdrawn());
    QCOMPARE(int(all.rows.size()), 4);
    QCOMPARE(all.withdrawnSkipped, 0);
    // An entry in force under a withdrawn one is withdrawn with its branch.
    QSet<int> withdrawn;
    for (const TableRow& row : all.rows)
        if (row.withdrawn)
            withdrawn.insert(row.id);
    QCOMPARE(withdrawn, (QSet<int>{2, 3}));
}

// ADDL_CODE and DATE become columns of their own, as the file has them: the mark 1 (†) or 2 (*),
// NULL for neither; the date, NULL for none. A file without those columns imports as before, every
// entry unmarked and undated.
void TestImport::dualCodingAndChangeDates_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QVariant>>("marks"); // by VALUES_UID 1..4
    QTest::addColumn<QList<QVariant>>("dates");
    const QByteArray body = "1;;I;X;;;1;\n"
                            "2;;A17.0;Туберкулезный менингит (G01*);1;1;1;07.10.2020\n"
                            "3;;G01;Менингит при бактериальных болезнях;1;2;1;\n"
                            "4;;A15;Туберкулез органов дыхания;1;;1;01.01.2015\n";
    QTest::newRow("both columns") << csvHeader() + body << QList<QVariant>{QVariant(), 1, 2, QVariant()}
                                  << QList<QVariant>{QVariant(), QDate(2020, 10, 7), QVariant(), QDate(2015, 1, 1)};
    QTest::newRow("neither column")
        << QByteArray("ID;MKB_CODE;MKB_NAME;ID_PARENT;ACTUAL\n1;I;X;;1\n2;A17.0;Туберкулезный менингит (G01*);1;1\n"
                      "3;G01;Менингит при бактериальных болезнях;1;1\n4;A15;Туберкулез органов дыхания;1;1\n")
        << QList<QVariant>{QVariant(), QVariant(), QVariant(), QVariant()}
        << QList<QVariant>{QVariant(), QVariant(), QVariant(), QVariant()};
    // 31.02 is no date: it is stored as NULL and the import goes on, while the marks on the other
    // rows are still kept.
    QTest::newRow("a date that does not read")
        << csvHeader() + "1;;I;X;;;1;\n2;;A00;B;1;;1;31.02.2020\n3;;A01;C;1;2;1;\n4;;A02;D;1;1;1;\n"
        << QList<QVariant>{QVariant(), QVariant(), 2, 1}
        << QList<QVariant>{QVariant(), QVariant(), QVariant(), QVariant()};
}

void TestImport::dualCodingAndChangeDates()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<QVariant>, marks);
    QFETCH(QList<QVariant>, dates);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    importClassification(write(dir, csv), out);
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet rows = db.query(QStringLiteral("select ADDL_CODE, CHANGE_DATE from MKB10 order by VALUES_UID"));
    QCOMPARE(rows.rowCount(), 4);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant mark = rows.value(r, 0);
        // Normalised to an empty QVariant or a plain int or QDate, so NULL and values compare with
        // the expected list whatever types the query returns.
        QCOMPARE(mark.isNull() ? QVariant() : QVariant(mark.toInt()), marks[r]);
        const QVariant date = rows.value(r, 1);
        QCOMPARE(date.isNull() ? QVariant() : QVariant(date.toDate()), dates[r]);
    }
}

// The importer records which edition it imported: from a published file's name and its records'
// newest date, or as given; nothing it cannot know; the record reads back as the program shows it.
void TestImport::editionRecorded_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown"); // empty: the tool refuses the arguments
    const QString published = QStringLiteral("1.2.643.5.1.13.13.11.1005_2.27.csv");
    // From the published name, the part before the underscore is read back as the oid and 2.27 as
    // the version; with no date given, the newest record date is used.
    QTest::newRow("from the published name")
        << published << QStringList() << QStringLiteral("МКБ-10, редакция 2.27 от 07.04.2021");
    QTest::newRow("given over the name") << published
                                         << QStringList{QStringLiteral("--edition-version"), QStringLiteral("2.28"),
                                                        QStringLiteral("--edition-date"), QStringLiteral("01.12.2026")}
                                         << QStringLiteral("МКБ-10, редакция 2.28 от 01.12.2026");
    QTest::newRow("another name: unknown")
        << QStringLiteral("classification.csv") << QStringList() << QStringLiteral("МКБ-10, редакция неизвестна");
    // Another name gives no version, but a version given on the command line is recorded with the
    // records' newest date.
    QTest::newRow("a version given for another name")
        << QStringLiteral("classification.csv")
        << QStringList{QStringLiteral("--edition-version"), QStringLiteral("3.1")}
        << QStringLiteral("МКБ-10, редакция 3.1 от 07.04.2021");
    // Refused arguments end with exit code 2 and no output; an impossible date is refused here,
    // unlike in a record's DATE field.
    QTest::newRow("a date that is none") << published
                                         << QStringList{QStringLiteral("--edition-date"), QStringLiteral("31.02.2026")}
                                         << QString();
    QTest::newRow("a version the record cannot hold")
        << published << QStringList{QStringLiteral("--edition-version"), QStringLiteral("2.27;DATE=1999-01-01")}
        << QString();
}

void TestImport::editionRecorded()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString csv =
        write(dir, csvHeader() + "1;;I;X;;;1;\"01.01.2015\"\n2;;A00;B;1;;1;\"07.04.2021\"\n3;;A01;C;1;;1;\n", fileName);
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    QProcess import;
    import.start(tool(), arguments + QStringList{csv, out});
    QVERIFY(import.waitForFinished(60000));
    if (shown.isEmpty()) {
        QCOMPARE(import.exitCode(), 2);
        QVERIFY(!QFile::exists(out));
        return;
    }
    QCOMPARE(import.exitCode(), 0);
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const std::optional<Edition> edition = Edition::read(db);
    QCOMPARE(Edition::describe(edition), shown);
    // Only the published name, which starts with a digit here, carries an oid to check.
    if (fileName.startsWith(u'1'))
        QCOMPARE(edition->oid, QStringLiteral("1.2.643.5.1.13.13.11.1005"));
}

void TestImport::commandLine()
{
    // Exit codes as the tool uses them here: 0 on success, 1 when the import fails, 2 when the
    // arguments are wrong.
    const QString tool = TestImport::tool();
    QTemporaryDir dir;
    const QString csv = write(dir, csvHeader() + "1;;I;X;;;1;\n2;;A;B;1;;1;\n");
    QProcess ok;
    ok.start(tool, {csv, dir.filePath(QStringLiteral("ok.gdb"))});
    QVERIFY(ok.waitForFinished(60000));
    QCOMPARE(ok.exitCode(), 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ok.gdb"))));

    QProcess bad;
    bad.start(tool, {dir.filePath(QStringLiteral("missing.csv")), dir.filePath(QStringLiteral("bad.gdb"))});
    QVERIFY(bad.waitForFinished(60000));
    QCOMPARE(bad.exitCode(), 1);
    QVERIFY(bad.readAllStandardError().contains("missing.csv"));

    QProcess again;
    // A second run onto the same output is refused without touching it; the message names the
    // output, and the check below ensures it does not name the input.
    again.start(tool, {csv, dir.filePath(QStringLiteral("ok.gdb"))});
    QVERIFY(again.waitForFinished(60000));
    QCOMPARE(again.exitCode(), 1);
    const QString refusal = QString::fromLocal8Bit(again.readAllStandardError());
    QVERIFY2(refusal.startsWith(
                 QStringLiteral("mkb10-import: %1: already exists").arg(dir.filePath(QStringLiteral("ok.gdb")))),
             qPrintable(refusal));
    QVERIFY2(!refusal.contains(QStringLiteral("in.csv")), qPrintable(refusal));

    QProcess usage;
    // One argument instead of two is a usage error.
    usage.start(tool, {csv});
    QVERIFY(usage.waitForFinished(60000));
    QCOMPARE(usage.exitCode(), 2);
}

void TestImport::signalDuringImport_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("partialLeft"); // until the next run for the same output
    // The catchable signals let the tool remove its partial file before it ends; SIGKILL cannot be
    // caught, so the partial file stays until the next import for out.gdb removes it.
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP) << false;
    QTest::newRow("SIGKILL") << int(SIGKILL) << true;
}

void TestImport::signalDuringImport()
{
    QFETCH(int, signal);
    QFETCH(bool, partialLeft);
    QTemporaryDir dir;
    // Enough rows that the import is still writing when the test sees its partial file.
    QByteArray csv = csvHeader() + "1;;I;X;;;1;\n";
    // 60000 rows: id 1 is the class and ids 2 to 60000 are entries under it, all with the same
    // code.
    for (int id = 2; id <= 60000; ++id)
        csv += QByteArray::number(id) + ";;A00;Name;1;;1;\n";
    const QString input = write(dir, csv);
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    QProcess import;
    // A process killed inside the database engine can leave the engine's shared lock files locked:
    // the child gets lock files of its own.
    QTemporaryDir lockDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir.path());
    import.setProcessEnvironment(environment);
    // The importer leaves a signal that its starter ignored ignored (nohup, a job started with & from a
    // script): the child starts with the usual handling, whatever this test was started under.
    import.setChildProcessModifier([] {
        sigset_t set;
    sigemptyset(&set);
    // Each of the three signals gets its default action back and is unblocked, since an ignored
    // disposition and a blocked mask are both inherited by the child.
    for (int each : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(each, SIG_DFL);
        sigaddset(&set, each);
    }
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
});
import.start(tool(), {input, out});
QVERIFY(import.waitForStarted());
// The partial file is hidden and named after the output and the tool's process id.
const QString partial = dir.filePath(QStringLiteral(".out.gdb.%1.partial").arg(import.processId()));
// Waits until the partial file appears, or until the tool has ended without it, which the next
// check turns into a failure instead of a hang.
QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(partial) || import.state() == QProcess::NotRunning, 60000);
QVERIFY2(import.state() == QProcess::Running, "the import ended before it could be interrupted");
QCOMPARE(::kill(pid_t(import.processId()), signal), 0);
QVERIFY(import.waitForFinished(60000));
// Ended by the signal after cleaning up, or (a signal during the engine's start) by the engine's
// shutdown failing the import.
QVERIFY(import.exitStatus() == QProcess::CrashExit || import.exitCode() == 1);
QCOMPARE(QFile::exists(partial), partialLeft);
QVERIFY(!QFile::exists(out));

// The next import for the same output leaves nothing but its output beside it.
importClassification(write(dir, csvHeader() + "1;;I;X;;;1;\n", QStringLiteral("small.csv")), out);
// Hidden files are listed too, so a partial file left by SIGKILL would show here; the new import
// has removed it because its process is dead.
QCOMPARE(filesIn(dir.path()),
         (QStringList{QStringLiteral("in.csv"), QStringLiteral("out.gdb"), QStringLiteral("small.csv")}));
}

void TestImport::partialFilesOfOthers_data()
{
    QTest::addColumn<QString>("name");
    // Process 1 is the init process and is always running, so its file must be kept.
    QTest::newRow("a live process's") << QStringLiteral(".out.gdb.1.partial");
    QTest::newRow("a dead importer's, another output") << QStringLiteral(".other.gdb.%1.partial").arg(deadPid());
    // The part before the id is out.gdb.x, another output's name, even though it starts with
    // out.gdb.
    QTest::newRow("output name as a prefix") << QStringLiteral(".out.gdb.x.%1.partial").arg(deadPid());
    // abc is no process id, so nothing marks the file as a dead importer's.
    QTest::newRow("not a process id") << QStringLiteral(".out.gdb.abc.partial");
}

// Only files that dead importers left for the same output are removed.
void TestImport::partialFilesOfOthers()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    write(dir, "kept", name);
    const QString csv = write(dir, csvHeader() + "1;;I;X;;;1;\n");
    importClassification(csv, dir.filePath(QStringLiteral("out.gdb")));
    QVERIFY(QFile::exists(dir.filePath(name)));
}

QString TestImport::officialDatabase()
{
    const QString official = TestEnvironment::officialCsv();
    // An empty path from the environment means the published file is not available, and the tests
    // that need it skip.
    if (official.isEmpty())
        return {};
    // The first call imports and keeps the folder and the result; later calls only return the
    // path.
    if (!m_officialDir) {
        m_officialDir = std::make_unique<QTemporaryDir>();
        m_official = importClassification(official, m_officialDir->filePath(QStringLiteral("MKB10.GDB")));
    }
    return m_officialDir->filePath(QStringLiteral("MKB10.GDB"));
}

void TestImport::officialClassification()
{
    const QString out = officialDatabase();
    if (out.isEmpty())
        QSKIP("the published classification is not available");
    const Classification& result = m_official;
    // Exactly one entry's text was folded on import: C88.0, whose original name holds a letter
    // with an umlaut that the stored text holds as the plain letter.
    QCOMPARE(int(result.folded.size()), 1);
    QCOMPARE(result.folded.front().code, QStringLiteral("C88.0"));
    QVERIFY(result.folded.front().original.contains(QStringLiteral("Waldenström")));

    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet rows = db.query(QStringLiteral("select VALUES_UID, TREE_ID, MKB_VALUES, MKB_CODE from MKB10"));
    QCOMPARE(rows.rowCount(), 14937);
    QSet<qint64> ids;
    // All ids are collected first, so a parent listed after its child still counts as present.
    for (int r = 0; r < rows.rowCount(); ++r)
        ids.insert(rows.value(r, 0).toLongLong());
    int topLevel = 0;
    QString c880, maple;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 parent = rows.value(r, 1).toLongLong();
        if (parent == 0)
            ++topLevel;
        else
            QVERIFY2(ids.contains(parent), qPrintable(rows.value(r, 2).toString()));
        const QString text = rows.value(r, 2).toString();
        if (rows.value(r, 3).toString() == QStringLiteral("C88.0"))
            c880 = text;
        if (text.contains(QStringLiteral("кленового сиропа")))
            maple = text;
    }
    QCOMPARE(topLevel, 22);
    QVERIFY2(c880.contains(QStringLiteral("Waldenstrom")), qPrintable(c880));
    // The CSV's doubled quotes are read back as single quotes.
    QVERIFY2(maple.contains(QStringLiteral("Болезнь \"кленового сиропа\"")), qPrintable(maple));
    QVERIFY(!maple.contains(QStringLiteral("\"\"")));
}

// In SORT_ORDER the classes come I ... XXII, every entry's children follow it in code order, each
// with its subtree before the next.
void TestImport::officialOrder()
{
    const QString out = officialDatabase();
    if (out.isEmpty())
        QSKIP("the published classification is not available");
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet rows =
        db.query(QStringLiteral("select VALUES_UID, TREE_ID, MKB_CODE, SORT_ORDER from MKB10 order by SORT_ORDER"));
    QStringList classes;
    QHash<qint64, QString> lastChildCode;
    QList<qint64> path; // the ids from the top level down to the previous row
    // path works as a stack: ids are popped until the current row's parent is on top, and a row
    // whose parent was popped earlier is outside its parent's subtree. For I (1), A00 (3), A00.1
    // (4), A01 (5), path grows to 1, 3, 4, then A01 pops 4 and 3 and leaves 1, 5.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 id = rows.value(r, 0).toLongLong();
        const qint64 parent = rows.value(r, 1).toLongLong();
        const QString code = rows.value(r, 2).toString();
        QCOMPARE(rows.value(r, 3).toInt(), r + 1);
        if (parent == 0)
            classes.append(code);
        else
            QVERIFY2(lastChildCode.value(parent) < code,
                     qPrintable(QStringLiteral("%1 after %2").arg(code, lastChildCode.value(parent))));
        // Class rows are stored under parent 0 too, but only the class list below checks their
        // order.
        lastChildCode.insert(parent, code);
        while (!path.isEmpty() && path.last() != parent)
            path.removeLast();
        QVERIFY2(parent == 0 || !path.isEmpty(), qPrintable(code + QStringLiteral(" away from its parent's subtree")));
        path.append(id);
    }
    QCOMPARE(classes, (QStringList{"I",   "II",   "III", "IV", "V",   "VI",   "VII",   "VIII", "IX", "X",   "XI",
                                   "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX",  "XX", "XXI", "XXII"}));
}

// The published file marks 79 etiology entries (†) and 371 manifestation entries (*), all in force,
// and dates the entries it added, renamed or withdrawn: the database keeps each as it is.
void TestImport::officialDualCodingAndDates()
{
    const QString out = officialDatabase();
    if (out.isEmpty())
        QSKIP("the published classification is not available");
    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet marks = db.query(QStringLiteral("select ADDL_CODE, count(*) from MKB10 where ADDL_CODE is not null "
                                                    "group by ADDL_CODE order by ADDL_CODE"));
    QCOMPARE(marks.rowCount(), 2);
    QCOMPARE((QList<int>{marks.value(0, 0).toInt(), marks.value(0, 1).toInt()}), (QList<int>{1, 79}));
    QCOMPARE((QList<int>{marks.value(1, 0).toInt(), marks.value(1, 1).toInt()}), (QList<int>{2, 371}));
    const ResultSet marked =
        db.query(QStringLiteral("select ADDL_CODE from MKB10 where MKB_CODE in ('A17.0', 'G01', 'H36.0', 'E11.3')"
                                " order by MKB_CODE"));
    QCOMPARE(marked.rowCount(), 4);
    QCOMPARE(marked.value(0, 0).toInt(), 1); // A17.0†
    QCOMPARE(marked.value(1, 0).toInt(), 1); // E11.3†
    QCOMPARE(marked.value(2, 0).toInt(), 2); // G01*
    QCOMPARE(marked.value(3, 0).toInt(), 2); // H36.0*
    // Only entries in force are imported by default: the dated ones among them were added or renamed.
    const ResultSet dated = db.query(QStringLiteral("select count(*), min(CHANGE_DATE), max(CHANGE_DATE) from MKB10 "
                                                    "where CHANGE_DATE is not null"));
    QCOMPARE(dated.value(0, 0).toInt(), 251);
    QCOMPARE(dated.value(0, 1).toDate(), QDate(2015, 1, 1));
    QCOMPARE(dated.value(0, 2).toDate(), QDate(2021, 4, 7));
}

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
