/*
 * Checks how SearchText turns typed text into a search: clean trims blanks and control characters
 * and drops quotes, question marks and percent signs; isSpecificEnough judges the cleaned text;
 * likePattern upper-cases and folds it inside percent signs, or gives no pattern for characters it
 * cannot fold. The second table checks that analysed keeps at most analysedLength UTF-16 units
 * without splitting a surrogate pair.
 */
#include "SearchText.h"

#include <QTest>

class TestSearchText : public QObject
{
    Q_OBJECT
private slots:
    void pattern_data();
    void pattern();
    void analysed_data();
    void analysed();
};

void TestSearchText::pattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("pattern"); // empty: nothing can match
    // Two letters are rejected and three accepted, yet a pattern is still expected for rejected
    // text, so likePattern does not depend on the acceptance check.
    QTest::newRow("blanks around two letters") << "  ab  "
                                               << "ab" << false << "%AB%";
    QTest::newRow("percent removed") << "a%b"
                                     << "ab" << false << "%AB%";
    QTest::newRow("leading percents") << "%%%abc"
                                      << "abc" << true << "%ABC%";
    QTest::newRow("plain") << "abc"
                           << "abc" << true << "%ABC%";
    QTest::newRow("cyrillic lower") << "абв"
                                    << "абв" << true << "%АБВ%";
    QTest::newRow("cyrillic upper") << "АБВ"
                                    << "АБВ" << true << "%АБВ%";
    QTest::newRow("yo") << "ёлка"
                        << "ёлка" << true << "%ЁЛКА%";
    QTest::newRow("underscore kept") << "a_c"
                                     << "a_c" << true << "%A_C%";
    QTest::newRow("asterisks literal") << "*строка*"
                                       << "*строка*" << true << "%*СТРОКА*%";
    QTest::newRow("all four removed") << "'\"?%x'y\"z?%"
                                      << "xyz" << true << "%XYZ%";
    // The blanks inside the quotes survive, so trimming happens before the quotes are removed.
    QTest::newRow("blanks left by removal stay") << "' ab '"
                                                 << " ab " << true << "% AB %";
    QTest::newRow("controls trimmed") << "\t\r\nхолера\x01"
                                      << "холера" << true << "%ХОЛЕРА%";
    QTest::newRow("folded like the importer") << "Waldenström"
                                              << "Waldenström" << true << "%WALDENSTROM%";
    // An emoji, a full-width quote or a right-to-left mark passes cleaning and acceptance, but
    // likePattern yields no value.
    QTest::newRow("emoji: nothing can match") << "abc\U0001F600"
                                              << "abc\U0001F600" << true << "";
    QTest::newRow("full-width quote") << "ab\uFF02c"
                                      << "ab\uFF02c" << true << "";
    QTest::newRow("right-to-left mark") << "abc\u200F"
                                        << "abc\u200F" << true << "";
    QTest::newRow("typographic quotes are in the page") << "«abc»"
                                                        << "«abc»" << true << "%«ABC»%";
    QTest::newRow("three units searched") << "abc"
                                          << "abc" << true << "%ABC%";
}

void TestSearchText::pattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QFETCH(bool, accepted);
    QFETCH(QString, pattern);
    QCOMPARE(SearchText::clean(typed), cleaned);
    QCOMPARE(SearchText::isSpecificEnough(cleaned), accepted);
    // likePattern is given the cleaned text, and value_or turns its missing value into the empty
    // string the column expects.
    QCOMPARE(SearchText::likePattern(cleaned).value_or(QString()), pattern);
}

void TestSearchText::analysed_data()
{
    // Rows are built from the limit itself, which must be at least two for them to make sense.
    constexpr int limit = SearchText::analysedLength;
    const QString smile = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("a diagnosis: whole") << "перелом тела плечевой кости"
                                        << "перелом тела плечевой кости";
    QTest::newRow("as long as read: whole") << QString(limit, u'ж') << QString(limit, u'ж');
    QTest::newRow("longer: its beginning") << QString(limit, u'ж') + u'ш' << QString(limit, u'ж');
    // With limit L, L-1 letters plus the emoji's two units make L+1, so the second unit would fall
    // past the limit and the whole pair is dropped, leaving L-1 units.
    QTest::newRow("a pair of units not cut in two") << QString(limit - 1, u'ж') + smile << QString(limit - 1, u'ж');
    // Here the pair takes the last two of the L units, so it stays and only the trailing letter is
    // cut.
    QTest::newRow("a pair ending at the limit kept")
        << QString(limit - 2, u'ж') + smile + u'ш' << QString(limit - 2, u'ж') + smile;
}

void TestSearchText::analysed()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QCOMPARE(SearchText::analysed(text), read);
}

QTEST_GUILESS_MAIN(TestSearchText)
#include "test_searchtext.moc"
