/*
 * Tests MessageDialog, the program's message box: the flags passed to execute() choose the button
 * row, the default button, the icon and an optional check box, and the dialog returns an integer
 * for the button used. Most tests share the dialog from createMessageDialog(), so a showing can
 * keep the row an earlier one built. The helper execute() waits for shownAndFocused, records the
 * dialog with look(), runs the test's answer, and rejects the dialog should it still be up.
 * initTestCase writes a language file so the captions are known and silences one platform warning;
 * layout figures follow the line height of the font the memo really got.
 */
#include "DialogButtons.h"
#include "InterfaceStrings.h"
#include "MessageDialog.h"
#include "PlainMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using Answer = std::function<void(MessageDialog*)>;

// What the dialog looked like while it was showing.
struct Shown
{
    // Button captions in row order.
    QStringList captions;
    QStringList names;
    QList<QRect> buttons;
    // Index of the default button in the row, -1 when none is default.
    int defaultButton = -1;
    // Index of the button holding the focus, -1 when the focus is elsewhere.
    int focusButton = -1;
    QImage icon;
    bool checkBoxVisible = false;
    bool checkBoxTicked = false;
    QRect checkBox;
    // The whole window with its frame, used for outer height and centring.
    QRect frame;
    int memoHeight = 0;
    int panel1Height = 0;
    QString memoText;
    QString caption;
};

// Reads the row through buttonRow and the other parts by their object names, so each of those
// children must exist.
Shown look(MessageDialog* dialog)
{
    Shown shown;
    const QList<QPushButton*> buttons = buttonRow(dialog);
    for (int i = 0; i < buttons.size(); ++i) {
        shown.captions.append(buttons[i]->text());
        shown.names.append(buttons[i]->objectName());
        shown.buttons.append(buttons[i]->geometry());
        if (buttons[i]->isDefault())
            shown.defaultButton = i;
        if (dialog->focusWidget() == buttons[i])
            shown.focusButton = i;
    }
    // Taken through the label's pixmap, the same conversion shownIcon applies, so the two compare
    // equal when the same icon was chosen.
    shown.icon = dialog->findChild<QLabel*>("Image1")->pixmap().toImage();
    const auto* checkBox = dialog->findChild<QCheckBox*>("SpTBXCheckBox1");
    shown.checkBoxVisible = checkBox->isVisible();
    shown.checkBoxTicked = checkBox->isChecked();
    shown.checkBox = checkBox->geometry();
    shown.frame = dialog->frameGeometry();
    const auto* memo = dialog->findChild<QPlainTextEdit*>("Memo1");
    shown.memoHeight = memo->height();
    shown.memoText = memo->toPlainText();
    shown.panel1Height = dialog->findChild<QWidget*>("SpTBXPanel1")->height();
    shown.caption = dialog->windowTitle();
    return shown;
}

QImage icon(const char* name)
{
    // Converted to ARGB32 so qAlpha reads each pixel's alpha directly.
    return QImage(QStringLiteral(":/dialogs/icons/%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32);
}

// The icon as a label shows it: put through the same pixmap conversion as the dialog's, so that the
// comparison asks which icon was chosen, not how this processor rounds premultiplied alpha.
QImage shownIcon(const char* name)
{
    return QPixmap(QStringLiteral(":/dialogs/icons/%1.png").arg(QLatin1String(name)), "PNG").toImage();
}

// The height of one row of the message text in the font the memo really got (13 pixels in Tahoma).
int lineHeight()
{
    return QFontMetrics(sharedMessageDialog()->findChild<QPlainTextEdit*>("Memo1")->font()).height();
}

// The memo's height for rows of text: 10 pixels of margin above and below, never under 50.
int memoHeightFor(int rows)
{
    // The floor decides for short texts: with 13-pixel rows, 2 * 13 + 20 = 46 is raised to 50,
    // while 3 * 13 + 20 = 59 stands.
    return std::max(rows * lineHeight() + 20, 50);
}

// Numbers each call of execute, so a delayed reject left from one showing cannot close a later
// showing of the same dialog.
int showings = 0;

// Runs execute() and, once the dialog is up, answer. Should the answer fail to end the showing (a failed
// check returns early), the dialog is cancelled so that the test goes on.
int execute(MessageDialog* dialog, const QString& text, int flags, const Answer& answer, Shown* shown = nullptr)
{
    const int showing = ++showings;
    // The dialog may be a local one destroyed before the delayed reject runs; the guard then reads
    // null.
    QPointer<MessageDialog> guard(dialog);
    const auto connection = QObject::connect(dialog, &MessageDialog::shownAndFocused, dialog, [=] {
        // Deferred once more so the showing has settled before look() reads it.
        QTimer::singleShot(0, dialog, [=] {
            if (shown)
                *shown = look(dialog);
            answer(dialog);
            // Runs after the answer's own events; rejects only when this is still the same showing
            // and the dialog is still visible.
            QTimer::singleShot(0, dialog, [=] {
                if (guard && showings == showing && guard->isVisible())
                    guard->reject();
            });
        });
    });
    // Blocks in the dialog's own loop until it closes.
    const int result = dialog->execute(text, flags);
    // Disconnected so a later showing of the shared dialog does not run this answer again.
    QObject::disconnect(connection);
    return result;
}

void pressKey(MessageDialog* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go to the focused child, such as the default button, so Return presses it; the dialog
    // takes them when nothing has the focus.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key, modifiers);
}

void clickButton(MessageDialog* dialog, int position)
{
    const QList<QPushButton*> buttons = buttonRow(dialog);
    // A failed check returns from this helper only; execute's delayed reject then ends the
    // showing.
    QVERIFY(position < buttons.size());
    QTest::mouseClick(buttons[position], Qt::LeftButton);
}

// Twenty-seven dashes, the rule between the parts of the copied block.
const QString dashes(27, u'-');

// The handler that was in place before, which gets every message not dropped here.
QtMessageHandler previousMessageHandler = nullptr;

void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The offscreen platform cannot hold a window to a fixed size, and says so at every showing.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    previousMessageHandler(type, context, message);
}

} // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void icons_data();
    void icons();
    void row_data();
    void row();
    void buttonResult_data();
    void buttonResult();
    void escapeAndCloseBox_data();
    void escapeAndCloseBox();
    void lowBitsKeepTheRow_data();
    void lowBitsKeepTheRow();
    void lowBitsBeforeAnyRow();

    void layout_data();
    void layout();
    void wrappedLinesCount();

    void centredOnScreenWithoutOwner();
    void centredOnActiveWindow();
    void firstShowingMatchesLater_data();
    void firstShowingMatchesLater();

    void copyBlock_data();
    void copyBlock();
    void caretNeverShown();

    void callWhileShowing_data();
    void callWhileShowing();
    void callFromAnotherThread();
    void clickOnFirstButton();

    void plainMessage();
    void plainMessageReplaced();

private:
    QTemporaryDir m_dir;
};

void TestMessageDialog::initTestCase()
{
    // Installed first, so the warnings from the very first showings are already dropped.
    previousMessageHandler = qInstallMessageHandler(dropSizeHintWarnings);

    // A language file of 945 empty lines in which eight slots from 929 on hold the captions the
    // rows below expect.
    QStringList lines(945);
    const QStringList captions{"Yes", "No", "Own16", "Abort", "Own15", "Retry", "Cancel", "Ignore"};
    for (int i = 0; i < captions.size(); ++i)
        lines[929 + i] = captions[i];
    // lang.itf names the language "rus", so the strings are read from lang.rus.itf beside it.
    QFile settings(m_dir.filePath("lang.itf"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Options]\nLanguage=rus\n");
    settings.close();
    QFile language(m_dir.filePath("lang.rus.itf"));
    QVERIFY(language.open(QIODevice::WriteOnly));
    language.write(lines.join('\n').toUtf8());
    language.close();
    // Load failures are passed to the callback as warnings; the call reports success through its
    // return value.
    QVERIFY(loadInterfaceStrings({"test"}, m_dir.path(), [](const QString& text) { qWarning() << text; }));

    createMessageDialog();
    QVERIFY(sharedMessageDialog());
    // The design font is asked for; which face stands in for it is the machine's, so the layout
    // figures below follow the line height of the font the memo really got.
    const QFont font = sharedMessageDialog()->findChild<QPlainTextEdit*>("Memo1")->font();
    // The font the memo asked for; only its family and pixel size are fixed, the face that answers
    // is not.
    QCOMPARE(font.family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.pixelSize(), 11);
    QVERIFY(lineHeight() > 0);
}

void TestMessageDialog::cleanupTestCase()
{
    // The dialog goes before the strings it was built from.
    freeMessageDialog();
    freeInterfaceStrings();
}

void TestMessageDialog::icons_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"information", "question", "warning", "error"})
        QTest::newRow(name) << name;
}

void TestMessageDialog::icons()
{
    QFETCH(QString, name);
    const QImage image = icon(qPrintable(name));
    QCOMPARE(image.size(), QSize(37, 37));
    // The file itself must carry alpha, before any conversion.
    QVERIFY(QImage(":/dialogs/icons/" + name + ".png").hasAlphaChannel());
    // Transparent corners, an opaque middle: a drawn sign, not a filled square.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(18, 20)), 255);
    // Each icon stays told apart from the others once it is a pixmap.
    for (const char* other : {"information", "question", "warning", "error"})
        if (name != QLatin1String(other))
            QVERIFY2(shownIcon(qPrintable(name)) != shownIcon(other), other);
}

void TestMessageDialog::row_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<int>("enterResult");

    // Flags 64 and 0 both give a single OK with the information icon; Enter returns 1.
    QTest::newRow("64") << 64 << QStringList{"OK"} << 0 << "information" << false << 1;
    QTest::newRow("0") << 0 << QStringList{"OK"} << 0 << "information" << false << 1;
    QTest::newRow("0x24 Yes/No, question") << 0x24 << QStringList{"Yes", "No"} << 0 << "question" << false << 6;
    // The check box shows ticked, and Enter on Yes returns 10 instead of a plain Yes's 6.
    QTest::newRow("0x3000 check box") << 0x3000 << QStringList{"Yes", "No"} << 0 << "information" << true << 10;
    // The three-button row the low bits ask for (see "3 Cancel" below) gives way to Own15 and
    // Cancel.
    QTest::newRow("0x1003: own set wins")
        << 0x1003 << QStringList{"Own15", "Cancel"} << 0 << "information" << false << 15;
    QTest::newRow("0x123: default No") << 0x123 << QStringList{"Yes", "No", "Cancel"} << 1 << "question" << false << 7;
    // A third button, Own16, joins Yes and No; Enter on Yes still returns 6.
    QTest::newRow("0x2000") << 0x2000 << QStringList{"Yes", "No", "Own16"} << 0 << "information" << false << 6;
    QTest::newRow("0x3024: both own bits") << 0x3024 << QStringList{"Yes", "No"} << 0 << "question" << true << 10;
    QTest::newRow("0x12 Abort/Retry/Ignore, error")
        << 0x12 << QStringList{"Abort", "Retry", "Ignore"} << 0 << "error" << false << 3;
    QTest::newRow("0x231 OK/Cancel, warning, third")
        << 0x231 << QStringList{"OK", "Cancel"} << 1 << "warning" << false << 2;
    QTest::newRow("0x145 Retry/Cancel") << 0x145 << QStringList{"Retry", "Cancel"} << 1 << "information" << false << 2;
    // The default asked for lies beyond a two-button row and falls on the last button, No, so
    // Enter returns 7.
    QTest::newRow("0x304 default beyond the row")
        << 0x304 << QStringList{"Yes", "No"} << 1 << "information" << false << 7;
    // Icon values with no icon of their own show the information icon.
    QTest::newRow("0x50: no such icon") << 0x50 << QStringList{"OK"} << 0 << "information" << false << 1;
    QTest::newRow("0xF0: no such icon") << 0xF0 << QStringList{"OK"} << 0 << "information" << false << 1;
}

void TestMessageDialog::row()
{
    QFETCH(int, flags);
    QFETCH(QStringList, captions);
    QFETCH(int, defaultButton);
    QFETCH(QString, icon);
    QFETCH(bool, checkBox);
    QFETCH(int, enterResult);

    Shown shown;
    // Enter presses the focused default button.
    const int result = execute(
        sharedMessageDialog(), "Текст", flags, [](MessageDialog* d) { pressKey(d, Qt::Key_Return); }, &shown);
    QCOMPARE(shown.captions, captions);
    QStringList names;
    // Buttons are named Button1, Button2 and so on in row order.
    for (int i = 1; i <= captions.size(); ++i)
        names.append(QStringLiteral("Button%1").arg(i));
    QCOMPARE(shown.names, names);
    QCOMPARE(shown.defaultButton, defaultButton);
    // The focus starts on the default button, which is why Return in pressKey presses it.
    QCOMPARE(shown.focusButton, defaultButton);
    QCOMPARE(shown.icon, shownIcon(qPrintable(icon)));
    QCOMPARE(shown.checkBoxVisible, checkBox);
    // The check box starts ticked whenever it is shown.
    if (checkBox)
        QVERIFY(shown.checkBoxTicked);
    QCOMPARE(result, enterResult);

    // Escape returns 2 for every row, even where there is no Cancel.
    const int escape =
        execute(sharedMessageDialog(), "Текст", flags, [](MessageDialog* d) { pressKey(d, Qt::Key_Escape); });
    QCOMPARE(escape, 2);
}

void TestMessageDialog::buttonResult_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("position");
    // Whether the check box is clicked, and so unticked, before the button.
    QTest::addColumn<bool>("untick");
    QTest::addColumn<int>("result");

    QTest::newRow("64 OK") << 64 << 0 << false << 1;
    QTest::newRow("1 OK") << 1 << 0 << false << 1;
    QTest::newRow("1 Cancel") << 1 << 1 << false << 2;
    QTest::newRow("2 Abort") << 2 << 0 << false << 3;
    QTest::newRow("2 Retry") << 2 << 1 << false << 4;
    QTest::newRow("2 Ignore") << 2 << 2 << false << 5;
    QTest::newRow("3 Cancel") << 3 << 2 << false << 2;
    QTest::newRow("0x24 Yes") << 0x24 << 0 << false << 6;
    QTest::newRow("0x24 No") << 0x24 << 1 << false << 7;
    QTest::newRow("5 Retry") << 5 << 0 << false << 4;
    QTest::newRow("0x1003 first") << 0x1003 << 0 << false << 15;
    QTest::newRow("0x1003 Cancel") << 0x1003 << 1 << false << 2;
    QTest::newRow("0x2000 Yes") << 0x2000 << 0 << false << 6;
    QTest::newRow("0x2000 No") << 0x2000 << 1 << false << 7;
    QTest::newRow("0x2000 third") << 0x2000 << 2 << false << 16;
    // Ticked, Yes returns 10 and No 9; unticked they return 6 and 7, as a plain Yes and No do.
    QTest::newRow("0x3000 Yes ticked") << 0x3000 << 0 << false << 10;
    QTest::newRow("0x3000 No ticked") << 0x3000 << 1 << false << 9;
    QTest::newRow("0x3000 Yes unticked") << 0x3000 << 0 << true << 6;
    QTest::newRow("0x3000 No unticked") << 0x3000 << 1 << true << 7;
}

void TestMessageDialog::buttonResult()
{
    QFETCH(int, flags);
    QFETCH(int, position);
    QFETCH(bool, untick);
    QFETCH(int, result);

    const int got = execute(sharedMessageDialog(), "Текст", flags, [=](MessageDialog* d) {
        if (untick)
            QTest::mouseClick(d->findChild<QCheckBox*>("SpTBXCheckBox1"), Qt::LeftButton);
        clickButton(d, position);
    });
    QCOMPARE(got, result);
}

void TestMessageDialog::escapeAndCloseBox_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<bool>("closeBox");

    // Every case expects 2, whether Escape or the close box ends the showing and whatever the row
    // or check box.
    QTest::newRow("64 Esc") << 64 << false << false;
    QTest::newRow("64 close box") << 64 << false << true;
    QTest::newRow("0x24 Esc without Cancel") << 0x24 << false << false;
    QTest::newRow("0x24 close box") << 0x24 << false << true;
    QTest::newRow("0x3000 Esc ticked") << 0x3000 << false << false;
    QTest::newRow("0x3000 Esc unticked") << 0x3000 << true << false;
    QTest::newRow("0x3000 close box") << 0x3000 << false << true;
    QTest::newRow("0x1003 Esc") << 0x1003 << false << false;
}

void TestMessageDialog::escapeAndCloseBox()
{
    QFETCH(int, flags);
    QFETCH(bool, untick);
    QFETCH(bool, closeBox);

    const int result = execute(sharedMessageDialog(), "Текст", flags, [=](MessageDialog* d) {
        if (untick)
            QTest::mouseClick(d->findChild<QCheckBox*>("SpTBXCheckBox1"), Qt::LeftButton);
        if (closeBox)
            d->close();
        else
            pressKey(d, Qt::Key_Escape);
    });
    QCOMPARE(result, 2);
}

void TestMessageDialog::lowBitsKeepTheRow_data()
{
    // Flags of the first showing, which builds the row the second one should keep.
    QTest::addColumn<int>("firstFlags");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("result");

    // Low bits 6 keep the Yes/No row from 0x24; clicking No at position 1 returns 7.
    QTest::newRow("6 after 0x24") << 0x24 << 6 << 1 << 7;
    // 7 keeps the Yes/No/Cancel row of 0x123; Cancel at position 2 returns 2.
    QTest::newRow("7 after 0x123") << 0x123 << 7 << 2 << 2;
    // Position -1 presses Enter instead of a button; the kept row's first button returns 6.
    QTest::newRow("0x26 after 3, Enter") << 3 << 0x26 << -1 << 6;
    // The row stays but the check box does not; Yes now returns 6, not 10.
    QTest::newRow("6 after 0x3000: no check box") << 0x3000 << 6 << 0 << 6;
}

void TestMessageDialog::lowBitsKeepTheRow()
{
    QFETCH(int, firstFlags);
    QFETCH(int, flags);
    QFETCH(int, position);
    QFETCH(int, result);

    Shown first;
    execute(
        sharedMessageDialog(), "Одна строка", firstFlags, [](MessageDialog* d) { pressFirstButton(d); }, &first);
    // The button objects themselves, to show the second showing reuses rather than rebuilds them.
    const QList<QPushButton*> before = buttonRow(sharedMessageDialog());

    // A taller text: the kept buttons stay where they were all the same.
    Shown second;
    const int got = execute(
        sharedMessageDialog(), "1\n2\n3\n4", flags,
        [=](MessageDialog* d) {
            if (position < 0)
                pressKey(d, Qt::Key_Return);
            else
                clickButton(d, position);
        },
        &second);
    // Same objects, same captions, same places, although the memo grew to four rows.
    QCOMPARE(buttonRow(sharedMessageDialog()), before);
    QCOMPARE(second.captions, first.captions);
    QCOMPARE(second.buttons, first.buttons);
    QVERIFY(!second.checkBoxVisible);
    QCOMPARE(second.memoHeight, memoHeightFor(4));
    QCOMPARE(got, result);
}

void TestMessageDialog::lowBitsBeforeAnyRow()
{
    // Without an earlier row to keep, flags 6 and 7 give a single OK, and Enter returns 1.
    for (int flags : {6, 7}) {
        MessageDialog dialog;
        QCOMPARE(buttonRow(&dialog).size(), 0);
        Shown shown;
        const int result = execute(
            &dialog, "Текст", flags, [](MessageDialog* d) { pressKey(d, Qt::Key_Return); }, &shown);
        QCOMPARE(shown.captions, QStringList{"OK"});
        QCOMPARE(result, 1);
    }
}

void TestMessageDialog::layout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("checkBox");

    // Empty text still takes one row.
    QTest::newRow("empty text") << "" << 64 << 1 << false;
    QTest::newRow("one line") << "Одна строка" << 64 << 1 << false;
    QTest::newRow("two lines") << "Первая\r\nвторая" << 0x24 << 2 << false;
    QTest::newRow("three lines") << "1\r\n2\r\n3" << 0x123 << 3 << false;
    // A lone LF and a lone CR each break a line like CRLF does.
    QTest::newRow("three lines, LF and CR") << "1\n2\r3" << 64 << 3 << false;
    // A break at the very end adds no row, while empty lines between breaks each count.
    QTest::newRow("final break does not count") << "1\r\n2\r\n3\r\n" << 64 << 3 << false;
    QTest::newRow("empty lines count") << "1\r\n\r\n\r\n4" << 64 << 4 << false;
    QTest::newRow("check box, one line") << "Одна строка" << 0x3000 << 1 << true;
    QTest::newRow("check box, three lines") << "1\r\n2\r\n3" << 0x3000 << 3 << true;
}

void TestMessageDialog::layout()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(int, rows);
    QFETCH(bool, checkBox);

    Shown shown;
    execute(
        sharedMessageDialog(), text, flags, [](MessageDialog* d) { pressFirstButton(d); }, &shown);
    // In the 13-pixel design font: one or two rows 50 (144 outside), three 59, four 72; the check box
    // (21 high) adds its height outside and 16 above the buttons.
    const int memo = memoHeightFor(rows);
    const int box = checkBox ? 21 : 0;
    QCOMPARE(shown.memoHeight, memo);
    // One row and no box: 50 + 94 = 144 outside; the check box adds its 21 pixels, giving 165.
    QCOMPARE(shown.frame.height(), memo + 94 + box);
    // The panel ends 17 below the memo's height, where the check box's top sits at x 88.
    QCOMPARE(shown.panel1Height, memo + 17);
    QCOMPARE(shown.checkBoxVisible, checkBox);
    if (checkBox) {
        QCOMPARE(shown.checkBox.topLeft(), QPoint(88, memo + 17));
        QCOMPARE(shown.checkBox.height(), box);
    }

    // 85 x 25 buttons 13 pixels apart, the row centred on the outer width with a gap after the last.
    const int buttonTop = memo + 29 + (checkBox ? box - 5 : 0);
    const int count = int(shown.buttons.size());
    QVERIFY(count > 0);
    // Each button takes 85 plus a 13-pixel gap, 98 in all, and the row of count slots is centred:
    // two buttons on a 400-wide frame would start at (400 - 196) / 2 = 102.
    const int left0 = (shown.frame.width() - count * 98) / 2;
    for (int i = 0; i < count; ++i)
        QCOMPARE(shown.buttons[i], QRect(left0 + i * 98, buttonTop, 85, 25));
}

void TestMessageDialog::wrappedLinesCount()
{
    // A long sentence four times over, wrapping at word breaks.
    const QString words =
        QStringLiteral("Длинная строка сообщения, которая не помещается в ширину поля и переносится. ")
            .repeated(4)
            .trimmed();
    // 120 letters with no break, so the memo must wrap inside the word.
    const QString longWord = QString(120, u'Ш');
    const QString text = words + "\r\n" + longWord + "\r\nкороткая";
    auto* memo = sharedMessageDialog()->findChild<QPlainTextEdit*>("Memo1");

    int shownRows = 0;
    Shown shown;
    execute(
        sharedMessageDialog(), text, 64,
        [&shownRows](MessageDialog* d) {
            // Rows as the memo itself lays the text out on screen.
            auto* m = d->findChild<QPlainTextEdit*>("Memo1");
            // Every visual line of every paragraph, as laid out while the dialog shows.
            for (QTextBlock block = m->document()->begin(); block.isValid(); block = block.next())
                shownRows += block.layout()->lineCount();
            pressFirstButton(d);
        },
        &shown);
    // Lower bounds per paragraph, its advance divided by 377 plus one; the shown rows must reach
    // their sum plus the one row of "короткая".
    const int wordRows = int(QFontMetrics(memo->font()).horizontalAdvance(words) / 377) + 1;
    const int longWordRows = int(QFontMetrics(memo->font()).horizontalAdvance(longWord) / 377) + 1;
    QVERIFY2(shownRows >= wordRows + longWordRows + 1, qPrintable(QString::number(shownRows)));
    // The memo's height follows the wrapped rows, not only the line breaks in the text.
    QCOMPARE(shown.memoHeight, memoHeightFor(shownRows));
    QCOMPARE(memoTextHeight(memo), shownRows * lineHeight());
}

void TestMessageDialog::centredOnScreenWithoutOwner()
{
    MessageDialog dialog;
    // The test needs no active window, so the screen is the centre.
    QVERIFY(QApplication::activeWindow() == nullptr);
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Until a showing takes another owner's title, the caption is the program file's name.
    QCOMPARE(dialog.windowTitle(), exeName);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int flags : {64, 0x3000}) {
        Shown shown;
        execute(
            &dialog, "Текст", flags, [](MessageDialog* d) { pressFirstButton(d); }, &shown);
        QCOMPARE(shown.caption, exeName);
        // The centring counts the height before the check box is added below.
        QCOMPARE(shown.frame.topLeft(), QPoint(screen.width() / 2 - shown.frame.width() / 2,
                                               screen.height() / 2 - (memoHeightFor(1) + 94) / 2));
    }
}

void TestMessageDialog::centredOnActiveWindow()
{
    MessageDialog dialog;
    QWidget owner;
    // The dialog takes its caption from the active window.
    owner.setWindowTitle("Окно-владелец");
    owner.setGeometry(101, 57, 641, 399);
    owner.show();
    owner.activateWindow();
    // Activation arrives through events, hence the retrying comparison.
    QTRY_COMPARE(QApplication::activeWindow(), &owner);

    Shown shown;
    execute(
        &dialog, "Текст", 0x24, [](MessageDialog* d) { pressFirstButton(d); }, &shown);
    QCOMPARE(shown.caption, QStringLiteral("Окно-владелец"));
    const QRect frame = owner.frameGeometry();
    const QPoint centre(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2);
    // Centred on the owner's frame by halves rounded down.
    QCOMPARE(shown.frame.topLeft(), centre - QPoint(shown.frame.width() / 2, shown.frame.height() / 2));

    // Without an active window the caption of the earlier showing stays; the screen is the centre.
    owner.hide();
    // With the owner hidden the dialog has no active window to follow.
    QTRY_VERIFY(QApplication::activeWindow() == nullptr);
    execute(
        &dialog, "Текст", 64, [](MessageDialog* d) { pressFirstButton(d); }, &shown);
    QCOMPARE(shown.caption, QStringLiteral("Окно-владелец"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(shown.frame.topLeft(),
             QPoint(screen.width() / 2 - shown.frame.width() / 2, screen.height() / 2 - shown.frame.height() / 2));
}

void TestMessageDialog::firstShowingMatchesLater_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("outerHeight");
    // 144 is 50 + 94 for one row; the check box adds 21, giving 165.
    QTest::newRow("one line") << 64 << 144;
    QTest::newRow("check box") << 0x3000 << 165;
}

// Created and shown at once, as the program shows its first message: no event loop runs in between,
// so a window manager tells the frame only after the window is mapped.
void TestMessageDialog::firstShowingMatchesLater()
{
    QFETCH(int, flags);
    QFETCH(int, outerHeight);
    QList<Shown> showings;
    QList<QRect> inner;
    {
        // One fresh dialog shown twice; the first showing must not differ from the second.
        MessageDialog dialog;
        for (int i = 0; i < 2; ++i) {
            Shown shown;
            execute(&dialog, "Одна строка", flags, [&](MessageDialog* d) {
                // Settled: mapped, framed and fitted to the frame, as far as the platform goes.
                QVERIFY(QTest::qWaitForWindowExposed(d));
                const QWindow* window = d->windowHandle();
                (void)QTest::qWaitFor([window] { return !window->frameMargins().isNull(); }, 2000);
                (void)QTest::qWaitFor([window, outerHeight] { return window->frameGeometry().height() == outerHeight; },
                                      2000);
                shown = look(d);
                // As the platform tells it: QWidget's own figure may lag behind.
                shown.frame = window->frameGeometry();
                inner.append(window->geometry());
                pressFirstButton(d);
            });
            showings.append(shown);
        }
    }
    QCOMPARE(showings.size(), 2);
    QCOMPARE(showings[0].frame.height(), outerHeight);
    // Frame, inner geometry and buttons must match between the two showings.
    QCOMPARE(showings[0].frame, showings[1].frame);
    QCOMPARE(inner[0], inner[1]);
    QCOMPARE(showings[0].buttons, showings[1].buttons);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred by the height without the check box, as in centredOnScreenWithoutOwner.
    QCOMPARE(showings[0].frame.topLeft(), QPoint(screen.width() / 2 - showings[0].frame.width() / 2,
                                                 screen.height() / 2 - (memoHeightFor(1) + 94) / 2));
}

void TestMessageDialog::copyBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("buttonsLine");

    // The buttons line holds each caption followed by one space.
    QTest::newRow("OK") << "Сообщение" << 64 << Qt::KeyboardModifiers(Qt::ControlModifier) << "OK ";
    QTest::newRow("Yes No Cancel, Ctrl+Shift")
        << "Строка 1\r\nСтрока 2" << 0x123 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << "Yes No Cancel ";
    // Ctrl with Alt or Shift still copies; an empty text leaves an empty line in the block.
    QTest::newRow("empty text, Ctrl+Alt")
        << "" << 0x2000 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << "Yes No Own16 ";
}

void TestMessageDialog::copyBlock()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, buttonsLine);

    QGuiApplication::clipboard()->setText("before");
    // The block names the program's file, whatever the caption says.
    sharedMessageDialog()->setWindowTitle("Заголовок");
    QString copied;
    bool stillShowing = false;
    const int result = execute(sharedMessageDialog(), text, flags, [&](MessageDialog* d) {
        pressKey(d, Qt::Key_C, modifiers);
        copied = QGuiApplication::clipboard()->text();
        // Copying must leave the dialog up; the Escape after it ends the showing with 2.
        stillShowing = d->isVisible();
        pressKey(d, Qt::Key_Escape);
    });
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Rule, file name, rule, text, rule, buttons, rule, each line ending in CRLF.
    const QString expected = dashes + "\r\n" + exeName + "\r\n" + dashes + "\r\n" + text + "\r\n" + dashes + "\r\n" +
                             buttonsLine + "\r\n" + dashes + "\r\n";
    QCOMPARE(copied, expected);
    QCOMPARE(copied.toUtf8(), expected.toUtf8());
    QVERIFY(stillShowing);
    QCOMPARE(result, 2);

    // Plain C copies nothing.
    QGuiApplication::clipboard()->setText("before");
    execute(sharedMessageDialog(), text, flags, [&](MessageDialog* d) {
        // Without Ctrl the key copies nothing and the clipboard keeps "before".
        pressKey(d, Qt::Key_C);
        pressFirstButton(d);
    });
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestMessageDialog::caretNeverShown()
{
    QImage afterClick;
    execute(sharedMessageDialog(), "", 64, [&afterClick](MessageDialog* d) {
        auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
        // A click inside the memo and End, the moves that would bring a caret into view.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
        QTest::keyClick(memo, Qt::Key_End);
        afterClick = memo->grab().toImage().convertToFormat(QImage::Format_RGB32);
        pressFirstButton(d);
    });
    QVERIFY(!afterClick.isNull());
    // An empty read-only memo: any dark pixel would be the caret.
    for (int y = 0; y < afterClick.height(); ++y)
        for (int x = 0; x < afterClick.width(); ++x)
            QVERIFY2(qGray(afterClick.pixel(x, y)) > 200, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void TestMessageDialog::callWhileShowing_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("64") << 64 << 1 << QStringList{"OK"};
    // Flags 0 show the same single OK as 64, yet the nested call returns 2, not 1.
    QTest::newRow("0: same dialog as 64, yet 2") << 0 << 2 << QStringList{"OK"};
    // 64 with 0x1000 shows Own15 and Cancel and returns 2.
    QTest::newRow("64 with another bit") << 0x1040 << 2 << QStringList{"Own15", "Cancel"};
    QTest::newRow("0x24") << 0x24 << 2 << QStringList{"Yes", "No"};
}

void TestMessageDialog::callWhileShowing()
{
    QFETCH(int, flags);
    QFETCH(int, result);
    QFETCH(QStringList, captions);

    int nested = -1;
    Shown onScreen;
    bool stayed = false;
    // The outer showing has Yes, No and Cancel when the nested call comes.
    const int outer = execute(sharedMessageDialog(), "Первый вызов", 0x123, [&](MessageDialog* d) {
        // A call made while the shared dialog is up returns the value listed for the data row.
        nested = showMessageDialog("Второй вызов", flags);
        stayed = d->isVisible();
        // The dialog now shows the nested text and row while staying visible.
        onScreen = look(d);
        pressFirstButton(d);
    });
    QCOMPARE(nested, result);
    QVERIFY(stayed);
    QCOMPARE(onScreen.memoText, QStringLiteral("Второй вызов"));
    QCOMPARE(onScreen.captions, captions);
    // The outer showing ends with what its first button now returns.
    const QMap<QString, int> results{{"OK", 1}, {"Yes", 6}, {"Own15", 15}};
    // Pressing the first button ends the outer showing with that button's value: OK 1, Yes 6,
    // Own15 15.
    QCOMPARE(outer, results.value(captions.first()));
}

void TestMessageDialog::callFromAnotherThread()
{
    execute(sharedMessageDialog(), "До вызова", 0x24, [](MessageDialog* d) { pressFirstButton(d); });
    const Shown before = look(sharedMessageDialog());

    QString error;
    bool returned = false;
    // A call from a thread other than the GUI thread must throw runtime_error with this exact
    // message and never return.
    std::thread thread([&] {
        try {
            showMessageDialog("Из другого потока", 64);
            returned = true;
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    // Joined before any check reads what the thread wrote.
    thread.join();
    QVERIFY(!returned);
    QCOMPARE(error, QStringLiteral("Error in ShowMessage!"));
    // The throw leaves the dialog untouched: same text, row and frame, and not visible.
    const Shown after = look(sharedMessageDialog());
    QCOMPARE(after.memoText, before.memoText);
    QCOMPARE(after.captions, before.captions);
    QCOMPARE(after.frame, before.frame);
    QVERIFY(!sharedMessageDialog()->isVisible());
}

void TestMessageDialog::clickOnFirstButton()
{
    MessageDialog fresh;
    // A fresh dialog has no buttons, so this press does nothing.
    pressFirstButton(&fresh); // an empty row: nothing to press, nothing breaks
    QCOMPARE(buttonRow(&fresh).size(), 0);

    const int result = execute(sharedMessageDialog(), "Текст", 0x123, [](MessageDialog* d) { pressFirstButton(d); });
    // The first button of the 0x123 row is Yes, returning 6.
    QCOMPARE(result, 6);
}

void TestMessageDialog::plainMessage()
{
    QString title;
    QString text;
    QStringList captions;
    // Runs inside the box's modal loop, reads the box and presses its OK.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            captions.append(button->text());
        box->button(QMessageBox::Ok)->click();
    });
    // Should no box have come up in time, whatever is modal then is closed so that the test ends.
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    showPlainMessage("Error! File /opt/x/lang.itf not found!");
    // The program's title (applicationTitle) keeps the first letter as it is and lowers the others.
    QCOMPARE(title, QStringLiteral("test_messagedialog"));
    QCOMPARE(text, QStringLiteral("Error! File /opt/x/lang.itf not found!"));
    // The plain box has a single button.
    QCOMPARE(captions.size(), 1);
}

// Replaced (as the tests of the windows do), the message reaches the replacement and no box comes up.
void TestMessageDialog::plainMessageReplaced()
{
    QString said;
    // The sink gets the message instead of a box.
    PlainMessage::setSink([&said](const QString&, const QString& text) { said = text; });
    bool boxShown = false;
    // Would catch and close any modal box that came up.
    QTimer::singleShot(0, [&boxShown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxShown = true;
            modal->close();
        }
    });
    showPlainMessage("Error! File /opt/x/lang.itf not found!");
    // The default sink is restored for the tests that follow.
    PlainMessage::setSink({});
    QVERIFY(!boxShown);
    QCOMPARE(said, QStringLiteral("Error! File /opt/x/lang.itf not found!"));
}

QTEST_MAIN(TestMessageDialog)
#include "test_messagedialog.moc"
