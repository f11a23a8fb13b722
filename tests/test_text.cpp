/*
 * Checks the Win1251 conversion and blank trimming. Every Cyrillic letter and the listed signs
 * round-trip as one byte each. fold replaces what the encoding lacks with its unaccented letter or
 * '?', and trimBlanks strips spaces and control characters from the ends only.
 */
#include "TextHelpers.h"
#include "Win1251.h"

#include <QTest>

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void fold_data();
    void fold();
    void trimBlanks_data();
    void trimBlanks();
};

void TestText::roundTrip()
{
    const QString cyrillic = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя «»†№");
    const QByteArray bytes = Win1251::encode(cyrillic);
    // Equal sizes mean each character of this string became exactly one byte.
    QCOMPARE(bytes.size(), cyrillic.size());
    QCOMPARE(Win1251::decode(bytes), cyrillic);
    QCOMPARE(QByteArray(Win1251::encode(QStringLiteral("Ёё")).toHex()), QByteArray("a8b8"));
}

void TestText::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("representable stays") << QStringLiteral("Холера «A00»") << QStringLiteral("Холера «A00»");
    QTest::newRow("o umlaut") << QStringLiteral("Waldenström") << QStringLiteral("Waldenstrom");
    QTest::newRow("several accents") << QStringLiteral("Sjögren–Ménière") << QStringLiteral("Sjogren–Meniere");
    QTest::newRow("no base letter") << QStringLiteral("a\u4E2Db") << QStringLiteral("a?b");
    // The emoji takes two UTF-16 units yet folds to a single '?', as does a surrogate with no
    // partner.
    QTest::newRow("emoji is one character") << QStringLiteral("x\U0001F600y") << QStringLiteral("x?y");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("?");
}

void TestText::fold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(Win1251::fold(text), folded);
    // Whatever fold returns, '?' replacements included, must itself be encodable.
    QVERIFY(Win1251::canEncode(Win1251::fold(text)));
}

void TestText::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("blanks") << QStringLiteral("  A00 Холера  ") << QStringLiteral("A00 Холера");
    QTest::newRow("controls") << QStringLiteral("\t\r\n\x01x\x1f") << QStringLiteral("x");
    QTest::newRow("inner kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
    // U+00A0 is not trimmed: only spaces and control characters at the ends go, and an all-blank
    // text comes back empty.
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0x\u00A0") << QStringLiteral("\u00A0x\u00A0");
    QTest::newRow("all blank") << QStringLiteral(" \t ") << QString();
}

void TestText::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(::trimBlanks(text), trimmed);
}

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
