/*
 * Exercises BalloonHint through its life: showAt starts a pending delay, after which the balloon
 * appears and its windowOpacity fades up to 1. A later hideHint either cancels the pending show or
 * fades the balloon out, and hideAfter closes it on its own. Other cases check that a new request
 * replaces a shown balloon, that the title on screen is fixed at showing, that the stem tip lands
 * on the requested point while the balloon stays on screen, that wrapped titles make it taller,
 * and that pointer moves over its body reach the window beneath. The QTRY macros poll, so timings
 * are lower bounds.
 */
#include "BalloonHint.h"
#include "WrapText.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTest>

namespace {

// A window that remembers where the last mouse move over it was, in global coordinates.
class MoveRecorder : public QWidget
{
public:
    // Mouse tracking delivers moves with no button held; without it lastMove would change only
    // while dragging, and the moves made by QCursor::setPos would never be seen.
    MoveRecorder() { setMouseTracking(true); }
    QPoint lastMove;

protected:
    // Global coordinates, so the value compares directly with points given to QCursor::setPos and
    // mapToGlobal.
    void mouseMoveEvent(QMouseEvent* event) override { lastMove = event->globalPosition().toPoint(); }
};

} // namespace

class TestBalloonHint : public QObject
{
    Q_OBJECT
private slots:
    void appearsAfterItsDelayAndFadesIn();
    void hideBeforeTheDelayCancels();
    void hideFadesOut();
    void closesItselfAfterHideAfter();
    void newRequestReplacesShownBalloon();
    void titleOnScreenStaysUntilNextShow();
    void stemPointsAtThePoint_data();
    void stemPointsAtThePoint();
    void wrappedTitleGivesTallerBalloon();
    void pointerPassesThrough();
};

void TestBalloonHint::appearsAfterItsDelayAndFadesIn()
{
    BalloonHint balloon;
    QCOMPARE(balloon.delay(), 500);
    QCOMPARE(balloon.hideAfter(), 60000);
    balloon.setTitle(QStringLiteral("Холера неуточненная"));
    QElapsedTimer clock;
    clock.start();
    balloon.showAt(QPoint(200, 200));
    QVERIFY(balloon.isPending());
    QVERIFY(!balloon.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(balloon.isVisible(), 5000);
    // The 490 bound leaves 10 ms of slack for timer coarseness, yet still fails a balloon that
    // shows at once.
    QVERIFY2(clock.elapsed() >= 490, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!balloon.isPending());
    QCOMPARE(balloon.shownTitle(), QStringLiteral("Холера неуточненная"));
    // Becoming visible and reaching full opacity are checked apart, since the fade-in runs only
    // after the show.
    QTRY_COMPARE(balloon.windowOpacity(), 1.0);
}

void TestBalloonHint::hideBeforeTheDelayCancels()
{
    BalloonHint balloon;
    balloon.setDelay(100);
    balloon.setTitle(QStringLiteral("Холера"));
    balloon.showAt(QPoint(200, 200));
    balloon.hideHint();
    QVERIFY(!balloon.isPending());
    // Four times the 100 ms delay, so a show timer left running would have fired by now.
    QTest::qWait(400);
    QVERIFY(!balloon.isVisible());
}

void TestBalloonHint::hideFadesOut()
{
    BalloonHint balloon;
    balloon.setDelay(10);
    balloon.setTitle(QStringLiteral("Холера"));
    balloon.showAt(QPoint(200, 200));
    QTRY_VERIFY(balloon.isVisible());
    QTRY_COMPARE(balloon.windowOpacity(), 1.0);
    // Every step of the fade is recorded as it is made, so a machine too busy to let a poll see the
    // balloon half-faded still shows the fade: from opaque down to clear, on screen all the way.
    auto* fade = balloon.findChild<QPropertyAnimation*>();
    QVERIFY(fade);
    balloon.hideHint();
    // Right after hideHint the balloon is still shown: it fades first and hides only at the end of
    // the fade.
    QVERIFY(balloon.isVisible());
    QList<QPair<qreal, bool>> steps; // the steps the event loop makes, from here on
    connect(fade, &QVariantAnimation::valueChanged, &balloon, [&](const QVariant& value) {
        steps.append({value.toReal(), balloon.isVisible()});
    });
    QCOMPARE(fade->propertyName(), QByteArray("windowOpacity"));
    QCOMPARE(fade->startValue().toReal(), 1.0);
    QVERIFY(fade->duration() > 0);
    QTRY_VERIFY(!balloon.isVisible());
    QVERIFY(!steps.isEmpty());
    // The fade must end fully clear, never rise on the way down, and keep the balloon visible at
    // every step.
    QCOMPARE(steps.last().first, 0.0);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QVERIFY2(steps[i].second, "hidden before the fade ended");
        QVERIFY(i == 0 || steps[i].first <= steps[i - 1].first);
    }
}

void TestBalloonHint::closesItselfAfterHideAfter()
{
    BalloonHint balloon;
    balloon.setDelay(10);
    balloon.setHideAfter(300);
    balloon.setTitle(QStringLiteral("Холера"));
    balloon.showAt(QPoint(200, 200));
    QTRY_VERIFY(balloon.isVisible());
    // Ten times the 300 ms hideAfter, as room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!balloon.isVisible(), 3000);
}

void TestBalloonHint::newRequestReplacesShownBalloon()
{
    BalloonHint balloon;
    balloon.setDelay(100);
    balloon.setTitle(QStringLiteral("Первая"));
    balloon.showAt(QPoint(200, 200));
    QTRY_VERIFY(balloon.isVisible());
    balloon.hideHint();
    balloon.setTitle(QStringLiteral("Вторая"));
    balloon.showAt(QPoint(300, 400));
    // Not visible at once: the shown balloon is dropped, and the new one waits out its own 100 ms
    // delay.
    QVERIFY(!balloon.isVisible());
    QTRY_VERIFY(balloon.isVisible());
    QCOMPARE(balloon.shownTitle(), QStringLiteral("Вторая"));
    // stemTip is in the balloon's own coordinates; mapped to global it must equal the new point,
    // so the balloon was moved for the second request.
    QCOMPARE(balloon.mapToGlobal(balloon.stemTip()), QPoint(300, 400));
    QTRY_COMPARE(balloon.windowOpacity(), 1.0);
}

void TestBalloonHint::titleOnScreenStaysUntilNextShow()
{
    BalloonHint balloon;
    balloon.setDelay(10);
    balloon.setTitle(QStringLiteral("Первая"));
    balloon.showAt(QPoint(200, 200));
    QTRY_VERIFY(balloon.isVisible());
    balloon.setTitle(QStringLiteral("Вторая"));
    // setTitle changes title() at once, but shownTitle() keeps what is displayed until the next
    // showAt.
    QCOMPARE(balloon.shownTitle(), QStringLiteral("Первая"));
    QCOMPARE(balloon.title(), QStringLiteral("Вторая"));
}

void TestBalloonHint::stemPointsAtThePoint_data()
{
    QTest::addColumn<QPoint>("point");
    // availableGeometry leaves out areas the window system reserves, which is the area the balloon
    // must fit inside.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("middle") << screen.center();
    QTest::newRow("top left corner") << screen.topLeft();
    QTest::newRow("right edge") << QPoint(screen.right() - 1, screen.center().y());
    QTest::newRow("bottom edge") << QPoint(screen.center().x(), screen.bottom() - 1);
    QTest::newRow("bottom right corner") << screen.bottomRight();
}

void TestBalloonHint::stemPointsAtThePoint()
{
    QFETCH(QPoint, point);
    BalloonHint balloon;
    balloon.setDelay(10);
    // A long wrapped title makes a large balloon, so at the corners and edges it cannot sit on
    // just any side of the point.
    balloon.setTitle(wrapText(QStringLiteral("Другие уточненные нарушения обмена аминокислот с разветвленной цепью")));
    balloon.showAt(point);
    QTRY_VERIFY(balloon.isVisible());
    QCOMPARE(balloon.mapToGlobal(balloon.stemTip()), point);
    QVERIFY(balloon.rect().contains(balloon.stemTip()));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(balloon.geometry()));
}

void TestBalloonHint::wrappedTitleGivesTallerBalloon()
{
    const auto heightFor = [](const QString& title) {
        BalloonHint balloon;
        balloon.setDelay(10);
        balloon.setTitle(title);
        balloon.showAt(QPoint(100, 100));
        // qWaitFor gives false on timeout, and -1 then fails the size checks rather than measuring
        // a hidden balloon.
        return QTest::qWaitFor([&] { return balloon.isVisible(); }) ? balloon.height() : -1;
    };
    const QString text = QStringLiteral("Другие уточненные нарушения обмена аминокислот с разветвленной цепью и "
                                        "жирных кислот у взрослых лиц.");
    const int oneLine = heightFor(QStringLiteral("Другие уточненные нарушения обмена"));
    const int threeLines = heightFor(wrapText(text));
    QVERIFY(oneLine > 0);
    // At least two more font lines: with a line height of 17 and oneLine at 40, threeLines must be
    // 74 or more.
    QVERIFY2(threeLines >= oneLine + 2 * QFontMetrics(QFont()).height(),
             qPrintable(QStringLiteral("%1 %2").arg(oneLine).arg(threeLines)));
}

// With the real pointer (on X11, through the server) over a window under the balloon: the window
// keeps receiving the moves over the balloon's body, at its first showing and at later ones.
void TestBalloonHint::pointerPassesThrough()
{
    MoveRecorder below;
    below.resize(400, 300);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    const QPoint point = below.mapToGlobal(QPoint(100, 100));
    BalloonHint balloon;
    balloon.setDelay(10);
    balloon.setTitle(QStringLiteral("Холера"));
    // Two rounds, so pass-through must hold for a later showing and not only the first.
    for (int showing = 1; showing <= 2; ++showing) {
        QCursor::setPos(point);
        // First confirm the window sees cursor moves at all, before the balloon covers the point.
        QTRY_COMPARE(below.lastMove, point);
        balloon.showAt(point);
        QTRY_VERIFY(balloon.isVisible());
        const QPoint body = balloon.rect().center();
        // The mask must cover the body's centre, so the move below reaches the window while the
        // balloon is really painted over it.
        QVERIFY(balloon.mask().contains(body));
        const QPoint inside = balloon.mapToGlobal(body);
        QCursor::setPos(inside);
        QTRY_COMPARE(below.lastMove, inside);
        balloon.hideHint();
        QTRY_VERIFY(!balloon.isVisible());
    }
}

// QTEST_MAIN creates the application object and runs each private slot in turn.
QTEST_MAIN(TestBalloonHint)
#include "test_balloonhint.moc"
