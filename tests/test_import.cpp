#include "ConnectionSettings.h"
#include "Database.h"
#include "DbError.h"
#include "Importer.h"
#include "ScratchDatabase.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>

class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void badInput_data();
    void badInput();
    void existingOutputIsLeftAlone();
    void classTextsAndOrder();
    void withdrawnBranchesLeftOut();
    void commandLine();
    void officialClassification();

private:
    static QString write(const QTemporaryDir& dir, const QByteArray& csv);
    static QStringList filesIn(const QString& dir);
};

void TestImport::initTestCase()
{
    ConnectionSettings::ensureLockDirectory();
}

QString TestImport::write(const QTemporaryDir& dir, const QByteArray& csv)
{
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(csv);
    return path;
}

QStringList TestImport::filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestImport::badInput_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("unbalanced quote") << QByteArray("1;;\"I\";\"X;;;1;\n") << "line 2: unbalanced quote";
    QTest::newRow("wrong field count") << QByteArray("1;;\"I\";\"X\";;;1;\n2;;A;B;1;1\n") << "line 3: expected 8 fields, found 6";
    QTest::newRow("non-numeric id") << QByteArray("1;;I;X;;;1;\nA7;;A;B;1;;1;\n") << "line 3: ID \"A7\" is not a positive whole number";
    QTest::newRow("non-numeric parent") << QByteArray("1;;I;X;;;1;\n2;;A;B;x;;1;\n") << "line 3: ID_PARENT \"x\"";
    QTest::newRow("duplicate id") << QByteArray("1;;I;X;;;1;\n2;;A;B;1;;1;\n2;;C;D;1;;1;\n") << "line 4: duplicate ID 2 (first on line 3)";
    QTest::newRow("missing parent") << QByteArray("1;;I;X;;;1;\n2;;A;B;9;;1;\n") << "line 3: parent 9 of ID 2 does not exist";
    QTest::newRow("looping parents") << QByteArray("1;;I;X;;;1;\n2;;A;B;3;;1;\n3;;C;D;2;;1;\n") << "the chain of parents of ID";
    QTest::newRow("self parent") << QByteArray("1;;I;X;1;;1;\n") << "line 2: the chain of parents of ID 1 loops";
    QTest::newRow("bad ACTUAL") << QByteArray("1;;I;X;;;yes;\n") << "line 2: ACTUAL \"yes\"";
    QTest::newRow("header without ID") << QByteArray() << "line 1: the header has no column";
}

void TestImport::badInput()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QByteArray header = body.isEmpty() ? QByteArray("CODE;NAME\n") : csvHeader();
    const QString csv = write(dir, header + body);
    const QString out = dir.filePath(QStringLiteral("out.gdb"));
    try {
        importClassification(csv, out);
        QFAIL("no error");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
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
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, importClassification(csv, out));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("precious"));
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
    const ResultSet rows =
        reader.query(QStringLiteral("select VALUES_UID, TREE_ID, MKB_VALUES from MKB10 where TREE_ID = 0 order by MKB_VALUES"));
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.value(0, 2).toString(), QStringLiteral("A00-B99 Первый класс (класс I)"));
    QCOMPARE(rows.value(1, 2).toString(), QStringLiteral("Без блоков (класс XXII)"));
    QCOMPARE(rows.value(2, 2).toString(), QStringLiteral("Второй класс (класс II)"));
    const ResultSet block = reader.query(QStringLiteral("select MKB_VALUES from MKB10 where VALUES_UID = 5"));
    QCOMPARE(block.value(0, 0).toString(), QStringLiteral("A00-A09 Блок 1"));
}

void TestImport::withdrawnBranchesLeftOut()
{
    QTemporaryDir dir;
    const QString csv = write(dir, csvHeader() + "1;;I;X;;;1;\n2;;A00;Old;1;;0;\n3;;A00.1;Child;2;;1;\n4;;A01;New;1;;1;\n");
    const Classification current = readClassification(csv);
    QCOMPARE(int(current.rows.size()), 2);
    QCOMPARE(current.withdrawnSkipped, 2);
    const Classification all = readClassification(csv, ImportOptions{true});
    QCOMPARE(int(all.rows.size()), 4);
}

void TestImport::commandLine()
{
    const QString tool = qEnvironmentVariable("MKB10_BUILD_DIR") + QStringLiteral("/mkb10-import");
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

    QProcess usage;
    usage.start(tool, {csv});
    QVERIFY(usage.waitForFinished(60000));
    QCOMPARE(usage.exitCode(), 2);
}

void TestImport::officialClassification()
{
    const QString official = TestEnvironment::officialCsv();
    if (official.isEmpty())
        QSKIP("the published classification is not available");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("MKB10.GDB"));
    const Classification result = importClassification(official, out);
    QCOMPARE(int(result.folded.size()), 1);
    QCOMPARE(result.folded.front().code, QStringLiteral("C88.0"));
    QVERIFY(result.folded.front().original.contains(QStringLiteral("Waldenström")));

    Database db(ConnectionSettings::classifierParams());
    db.setDatabaseName(out);
    const ResultSet rows = db.query(QStringLiteral("select VALUES_UID, TREE_ID, MKB_VALUES, MKB_CODE from MKB10"));
    QCOMPARE(rows.rowCount(), 14937);
    QSet<qint64> ids;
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
    QVERIFY2(maple.contains(QStringLiteral("Болезнь \"кленового сиропа\"")), qPrintable(maple));
    QVERIFY(!maple.contains(QStringLiteral("\"\"")));
}

QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
