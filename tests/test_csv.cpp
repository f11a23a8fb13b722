/*
 * Checks readCsv, which turns raw bytes into records of semicolon-separated fields, each tagged
 * with the line it starts on, and throws ImportError on malformed input. The slots follow the Qt
 * Test data-driven pattern. Each _data slot declares columns and adds named rows, and the slot of
 * the same name without the suffix runs once per row, reading the values with QFETCH. records
 * compares accepted input field by field and line by line; errors requires a throw whose message
 * begins with the expected text.
 */
#include "CsvReader.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void errors_data();
    void errors();
};

void TestCsv::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("expected");
    // The line each record starts on, counted from 1; blank lines give no record but still count.
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("plain LF") << QByteArray("a;b\n1;2\n") << QList<QStringList>{{"a", "b"}, {"1", "2"}}
                              << QList<int>{1, 2};
    QTest::newRow("CR LF, no final break")
        << QByteArray("a;b\r\n1;2") << QList<QStringList>{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
    // The byte-order mark must be dropped, so the first field reads plain ID.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFID;x\n") << QList<QStringList>{{"ID", "x"}}
                                     << QList<int>{1};
    QTest::newRow("doubled quotes") << QByteArray("1;\"Болезнь \"\"кленового сиропа\"\"\"\n")
                                    << QList<QStringList>{{"1", QStringLiteral("Болезнь \"кленового сиропа\"")}}
                                    << QList<int>{1};
    QTest::newRow("empty fields") << QByteArray(";;\"\";\n") << QList<QStringList>{{"", "", "", ""}} << QList<int>{1};
    QTest::newRow("semicolon inside quotes")
        << QByteArray("\"a;b c\";d\n2;e\n") << QList<QStringList>{{"a;b c", "d"}, {"2", "e"}} << QList<int>{1, 2};
    // A doubled quote just before CR LF must still be read as an escaped quote, and the CR must
    // not join the field; the second record is a single quote character.
    QTest::newRow("doubled quote before a line end, CR LF")
        << QByteArray("1;\"a \"\"b\"\"\"\r\n2;\"\"\"\"\r\n3;c\r\n")
        << QList<QStringList>{{"1", "a \"b\""}, {"2", "\""}, {"3", "c"}} << QList<int>{1, 2, 3};
    QTest::newRow("blank lines skipped") << QByteArray("a\n\n\nb\n") << QList<QStringList>{{"a"}, {"b"}}
                                         << QList<int>{1, 4};
}

void TestCsv::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, expected);
    QFETCH(QList<int>, lines);
    const std::vector<CsvRecord> records = readCsv(bytes);
    QCOMPARE(int(records.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(records[i].fields, expected[i]);
        QCOMPARE(records[i].line, lines[i]);
    }
}

void TestCsv::errors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("unbalanced quote") << QByteArray("a;b\n1;\"open\n2;3\n") << "line 2: unbalanced quote";
    QTest::newRow("text after closing quote") << QByteArray("a\n\"x\"y;z\n") << "line 2: text after the closing quote";
    QTest::newRow("stray quote") << QByteArray("a\nb\nx\"y\n") << "line 3: quote inside an unquoted field";
    QTest::newRow("quote closed by a field on a later line")
        << QByteArray("a;b\n1;\"open;x\n2;\"y\";3\n") << "line 2: unbalanced quote";
    QTest::newRow("quote closed by a field two lines on")
        << QByteArray("a\r\n\"open\r\nb\r\nc;\"d\"\r\n") << "line 2: unbalanced quote";
    // The _ba literal keeps the NUL byte, which a QByteArray built from a plain C string would
    // stop at.
    QTest::newRow("NUL in a plain field") << "a;b\n1;x\0y\n"_ba
                                          << "line 2: NUL character in a field";
    QTest::newRow("NUL in a quoted field") << "a;b\n1;\"x\0y\"\n"_ba
                                           << "line 2: NUL character in a field";
    QTest::newRow("NUL on the second line of a quoted field") << "a;b\n1;\"x\ny\0\"\n"_ba
                                                              << "line 3: NUL character in a field";
    QTest::newRow("LF inside quotes") << QByteArray("a;b\n1;\"x\ny\";z\n2;3\n")
                                      << "line 2: line break inside a quoted field (the field starts on this line)";
    QTest::newRow("CR LF inside quotes") << QByteArray("a;b\r\n1;\"x\r\ny\"\r\n2;3\r\n")
                                         << "line 2: line break inside a quoted field";
    QTest::newRow("lone CR inside quotes")
        << QByteArray("a;b\n1;\"x\ry\"\n2;3\n") << "line 2: line break inside a quoted field";
    QTest::newRow("line break at the end of a quoted field, no final line end")
        << QByteArray("a;b\n1;\"x\n\"") << "line 2: line break inside a quoted field";
    QTest::newRow("line break after doubled quotes on earlier lines")
        << QByteArray("a;b\n1;\"\"\"x\"\"\"\n\n2;\"y \"\"z\"\"\r\nw\"\n") << "line 4: line break inside a quoted field";
    QTest::newRow("not UTF-8") << QByteArray("a\nb\n\xD5\xEE\xEB\xE5\xF0\xE0\n") << "line 3: text is not UTF-8";
}

void TestCsv::errors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        readCsv(bytes);
        QFAIL("no error");
    } catch (const ImportError& e) {
        // startsWith lets the reader add detail after the expected text; e.what() is printed if
        // the check fails.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    }
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
