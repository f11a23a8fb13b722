/*
 * Tests the start-up window and the message dialog. The splash must show the designed picture
 * pixel for pixel, and RawPixels::view must refuse pixel data whose 16-byte header disagrees with
 * the bytes after it. The shared message dialog must not exist as a widget until the first
 * showMessageDialog call on the GUI thread builds it.
 */
#include "DialogButtons.h"
#include "MessageDialog.h"
#include "RawPixels.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <thread>

namespace {

// Scans every widget the application holds, so a dialog counts from creation to deletion, shown or
// not.
QList<MessageDialog*> messageDialogs()
{
    QList<MessageDialog*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<MessageDialog*>(widget))
            found.append(dialog);
    return found;
}

// Writes the four values as 32-bit little-endian numbers, 16 bytes in all; width 2 becomes 02 00
// 00 00.
QByteArray rawHeader(quint32 width, quint32 height, quint32 bytesPerLine, quint32 format)
{
    QByteArray header;
    for (quint32 value : {width, height, bytesPerLine, format})
        for (int shift = 0; shift < 32; shift += 8)
            header.append(char((value >> shift) & 0xff));
    return header;
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    void pictureIsTheDesignedOne();
    void malformedPixelsGiveNoPicture_data();
    void malformedPixelsGiveNoPicture();
    void messageDialogBuiltWhenFirstShown();
};

// The splash shows the picture's every pixel as drawn, at its size, without decoding it at start.
void TestSplash::pictureIsTheDesignedOne()
{
    // Both images go to RGB32 so that pixels are compared, not storage formats.
    const QImage designed =
        QImage(QStringLiteral(MKB10_SOURCE_DIR "/app/images/splash.png"), "PNG").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!designed.isNull());
    SplashWindow splash;
    const auto* picture = splash.findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(picture);
    const QImage shown = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), designed.size());
    QCOMPARE(splash.size(), designed.size());
    QVERIFY(shown == designed);
}

void TestSplash::malformedPixelsGiveNoPicture_data()
{
    QTest::addColumn<QByteArray>("data");
    // One line of two RGB32 pixels at 4 bytes each, matching the 8 bytes per line in the headers.
    const QByteArray row(8, '\x7f');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << rawHeader(2, 1, 8, QImage::Format_RGB32).left(12);
    QTest::newRow("rows missing") << rawHeader(2, 2, 8, QImage::Format_RGB32) + row;
    QTest::newRow("rows too many") << rawHeader(2, 1, 8, QImage::Format_RGB32) + row + row;
    // Four RGB32 pixels need 16 bytes, more than the 8 given per line.
    QTest::newRow("lines narrower than the width") << rawHeader(4, 1, 8, QImage::Format_RGB32) + row;
    QTest::newRow("other format") << rawHeader(2, 1, 8, QImage::Format_Indexed8) + row;
    QTest::newRow("no width") << rawHeader(0, 1, 8, QImage::Format_RGB32) + row;
}

void TestSplash::malformedPixelsGiveNoPicture()
{
    QFETCH(QByteArray, data);
    QVERIFY(RawPixels::view(reinterpret_cast<const uchar*>(data.constData()), data.size()).isNull());
    // The same header with its rows in place reads.
    const QByteArray good = rawHeader(2, 1, 8, QImage::Format_RGB32) + QByteArray(8, '\x7f');
    QCOMPARE(RawPixels::view(reinterpret_cast<const uchar*>(good.constData()), good.size()).size(), QSize(2, 1));
}

// Nothing of the message dialog exists until a message is shown; from another thread before that,
// the showing fails as it does with a built dialog; the first showing builds and shows it.
void TestSplash::messageDialogBuiltWhenFirstShown()
{
    createMessageDialog();
    QVERIFY(messageDialogs().isEmpty());

    bool refused = false;
    // join ends the thread before refused is read.
    std::thread([&refused] {
        try {
            showMessageDialog(QStringLiteral("Текст"), 0);
        } catch (const std::runtime_error& e) {
            refused = QByteArray(e.what()) == "Error in ShowMessage!";
        }
    }).join();
    QVERIFY(refused);
    QVERIFY(messageDialogs().isEmpty());

    QString shownText;
    // The zero-delay timer fires only inside showMessageDialog's event processing, because
    // shownText is checked after that call returns. The lambda reads the text, then presses the
    // first button to end the showing.
    QTimer::singleShot(0, [&shownText] {
        const QList<MessageDialog*> dialogs = messageDialogs();
        if (dialogs.size() != 1)
            return;
        shownText = dialogs.first()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        pressFirstButton(dialogs.first());
    });
    showMessageDialog(QStringLiteral("Первое сообщение"), 0);
    QCOMPARE(shownText, QStringLiteral("Первое сообщение"));
    QCOMPARE(messageDialogs().size(), 1);
    QCOMPARE(sharedMessageDialog(), messageDialogs().first());
    // The widget must be gone without another pass of the event loop.
    freeMessageDialog();
    QVERIFY(messageDialogs().isEmpty());
}

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
