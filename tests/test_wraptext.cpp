/*
 * Checks wrapText with its default arguments (CR LF between lines, blank, tab and hyphen as break
 * characters, 45 columns) in two data-driven QTest pairs. Each *_data slot adds named columns and
 * rows, and QTest then runs the matching slot once per row; that slot fetches the columns by the
 * same names. wrap compares the whole output with an expected text. linesStayWithinWidth checks
 * properties that any wrapped text must keep, without spelling out the result.
 */
#include "WrapText.h"

#include <QTest>

// Fixture texts are written in the manner of classification entries; none is taken from it.
class TestWrapText : public QObject
{
    Q_OBJECT
private slots:
    void wrap_data();
    void wrap();
    void linesStayWithinWidth_data();
    void linesStayWithinWidth();
};

void TestWrapText::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");

    const QString crlf = QStringLiteral("\r\n");
    // A word with no break character that is longer than 45 columns, used to show how a line
    // without a cut point runs on.
    const QString longWord = QStringLiteral("Дезоксирибонуклеопротеидполисахаридгидроксилазный");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short entry") << QStringLiteral("Холера неуточненная") << QStringLiteral("Холера неуточненная");
    // After the 45th character the column count already exceeds maxCol, so a cut is made at the
    // last blank. The scan has reached the end of the text, though, so no break is written and the
    // text comes back unchanged.
    QTest::newRow("exactly 45 characters") << QStringLiteral("Острый бронхит, вызванный риновирусом, прочий")
                                           << QStringLiteral("Острый бронхит, вызванный риновирусом, прочий");
    // The first line ends after the last blank within 45 columns, and each following line counts
    // its columns again from the character after the cut.
    QTest::newRow("100 characters, cut after blanks")
        << QStringLiteral("Другие уточненные нарушения обмена аминокислот с разветвленной цепью и жирных кислот у "
                          "взрослых лиц.")
        << QStringLiteral("Другие уточненные нарушения обмена ") + crlf +
               QStringLiteral("аминокислот с разветвленной цепью и жирных ") + crlf +
               QStringLiteral("кислот у взрослых лиц.");
    // A hyphen is a break character and stays at the end of its line, so the compound word is
    // split right after it.
    QTest::newRow("cut after a hyphen") << QStringLiteral(
                                               "Врожденные аномалии костей и мышц, сердечно-сосудистой системы")
                                        << QStringLiteral("Врожденные аномалии костей и мышц, сердечно-") + crlf +
                                               QStringLiteral("сосудистой системы");
    QTest::newRow("cut after a tab") << QStringLiteral("Неуточненное состояние после перенесенного\tвмешательства")
                                     << QStringLiteral("Неуточненное состояние после перенесенного\t") + crlf +
                                            QStringLiteral("вмешательства");
    // The long word cannot fit, so the line before it ends at the preceding blank. The long word's
    // own line ends only at the first blank after it, well past column 45.
    QTest::newRow("word longer than the width runs on")
        << QStringLiteral("Синдром ") + longWord + QStringLiteral(" неуточненный")
        << QStringLiteral("Синдром ") + crlf + longWord + QStringLiteral(" ") + crlf + QStringLiteral("неуточненный");
    // With no break character at all, breakPos never passes the line start, so the text comes back
    // whole.
    QTest::newRow("single word longer than the width") << longWord + longWord << longWord + longWord;
    // While a quotation is open, no break position is recorded and no cut is made. Once it closes
    // past column 45, the cut falls at the last blank before the opening quote, and the quotation
    // starts the next line.
    QTest::newRow("quotation is not cut")
        << QStringLiteral("Наследственная болезнь обмена \"кленового сиропа у новорожденных детей\" неуточненная")
        << QStringLiteral("Наследственная болезнь обмена ") + crlf +
               QStringLiteral("\"кленового сиропа у новорожденных детей\" ") + crlf + QStringLiteral("неуточненная");
    QTest::newRow("short entry with quotation")
        << QStringLiteral("Синдром \"ледяной\" кисти") << QStringLiteral("Синдром \"ледяной\" кисти");
    QTest::newRow("entry opening with a quotation")
        << QStringLiteral("\"Мраморная\" кожа новорожденного с поражением сосудов нижних конечностей")
        << QStringLiteral("\"Мраморная\" кожа новорожденного с поражением ") + crlf +
               QStringLiteral("сосудов нижних конечностей");
    // A quote that never closes stops every cut after it, and the text before it is too short to
    // need one.
    QTest::newRow("unclosed quotation is never cut")
        << QStringLiteral("Последствия травмы \"неуточненной локализации и неуточненного характера у взрослых")
        << QStringLiteral("Последствия травмы \"неуточненной локализации и неуточненного характера у взрослых");
    QTest::newRow("apostrophe quotation")
        << QStringLiteral("Болезнь 'белых пятен на ногтях и коже у подростков' неясная")
        << QStringLiteral("Болезнь ") + crlf + QStringLiteral("'белых пятен на ногтях и коже у подростков' ") + crlf +
               QStringLiteral("неясная");
    // Only the kind of quote that opened a quotation closes it, so the apostrophe inside double
    // quotes neither opens nor closes one.
    QTest::newRow("apostrophe inside double quotes")
        << QStringLiteral("Синдром \"о'Нила у детей\" и взрослых, прочие формы без уточнения")
        << QStringLiteral("Синдром \"о'Нила у детей\" и взрослых, прочие ") + crlf +
               QStringLiteral("формы без уточнения");
    QTest::newRow("existing line break kept")
        << QStringLiteral("Первая строка\r\nВторая строка") << QStringLiteral("Первая строка\r\nВторая строка");
    QTest::newRow("existing line break at the end") << QStringLiteral("Строка\r\n") << QStringLiteral("Строка\r\n");
    QTest::newRow("existing line break restarts the column")
        << QStringLiteral("Короткая строка\r\nДругие уточненные нарушения обмена аминокислот с цепью")
        << QStringLiteral("Короткая строка\r\nДругие уточненные нарушения обмена ") + crlf +
               QStringLiteral("аминокислот с цепью");
    // The blank after the existing break is passed over while deciding whether a break goes out,
    // so an extra CR LF is written; the blank itself still leads the following line.
    QTest::newRow("blank after an existing line break adds one")
        << QStringLiteral("Строка\r\n вторая") << QStringLiteral("Строка\r\n\r\n вторая");
    // Inside a quotation a CR LF is not taken as a break, so its two characters count toward the
    // column.
    QTest::newRow("line break inside a quotation does not restart the column")
        << QStringLiteral("Болезнь \"первая\r\nвторая\" без уточнения причин и формы")
        << QStringLiteral("Болезнь \"первая\r\nвторая\" без уточнения ") + crlf + QStringLiteral("причин и формы");
    QTest::newRow("lone line feed is not a break")
        << QStringLiteral("Строка\nвторая") << QStringLiteral("Строка\nвторая");
    // The 44 letters and one blank bring the column to 46, so the cut falls after the first blank.
    // The second blank is passed over to decide that a break goes out, and it then starts the next
    // line.
    QTest::newRow("blanks passed over lead the next line")
        << QString(44, u'ж') + QStringLiteral("  ") + QString(10, u'ы')
        << QString(44, u'ж') + QStringLiteral(" ") + crlf + QStringLiteral(" ") + QString(10, u'ы');
    // The cut after the blank at position 43 leaves only the letter and one blank. That blank is
    // passed over and reaches the end of the text, so no break is written.
    QTest::newRow("trailing blank just past the width adds no break")
        << QString(43, u'ж') + QStringLiteral(" э ") << QString(43, u'ж') + QStringLiteral(" э ");
}

void TestWrapText::wrap()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    QCOMPARE(wrapText(text), wrapped);
}

void TestWrapText::linesStayWithinWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks") << QStringLiteral("Другие уточненные нарушения обмена аминокислот с разветвленной цепью и "
                                              "жирных кислот у взрослых лиц.");
    QTest::newRow("hyphens and tabs") << QStringLiteral("Сердечно-сосудистая\tнедостаточность-неуточненная после "
                                                        "хирургического\tвмешательства-на-сосудах нижних конечностей "
                                                        "и органов малого таза");
    // 270 characters of two-letter words give a cut point every few columns.
    QTest::newRow("short words") << QString(QStringLiteral("аб вг де ")).repeated(30);
}

void TestWrapText::linesStayWithinWidth()
{
    QFETCH(QString, text);
    const QString wrapped = wrapText(text);
    // Splitting on CR LF is sound here because none of these inputs holds a CR LF of its own.
    const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
    // At least one break must have been inserted, or the checks below would prove nothing.
    QVERIFY(lines.size() > 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].size() <= 45, qPrintable(lines[i]));
        // Cuts are made only right after a break character, so every line but the last must end
        // with one.
        if (i + 1 < lines.size())
            QVERIFY2(QStringLiteral(" \t-").contains(lines[i].back()), qPrintable(lines[i]));
    }
    // Joining the lines gives back the input, so wrapText only inserts breakStr and drops or
    // changes no character.
    QCOMPARE(lines.join(QString()), text);
}

QTEST_GUILESS_MAIN(TestWrapText)
#include "test_wraptext.moc"
