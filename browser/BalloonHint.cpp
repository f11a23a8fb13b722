/*
 * Shows a title-only balloon that points at a screen point, with a delay before it appears, fades
 * in and out, and a time limit on screen. showAt hides any balloon, remembers the target and
 * starts the delay timer; its timeout runs appear, which freezes the title, lays the balloon out,
 * fades it in and starts the hide timer, whose timeout runs hideHint. One animation serves both
 * fades, and m_fadingOut tells its finished handler whether to hide the widget. layOut stores the
 * geometry, stem side and stem points that outline and paintEvent then draw from.
 */
#include "BalloonHint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

constexpr int Padding = 8;
constexpr int Radius = 6;
constexpr int StemHeight = 14;
constexpr int StemWidth = 14;
// How far right of the balloon's left edge the stem stands when there is room.
constexpr int StemOffset = 24;
constexpr int FadeMilliseconds = 150;

// A title written with CR LF separators gets plain newlines, so word wrapping, measuring and
// drawing break lines at them.
QString displayText(const QString& title)
{
    QString text = title;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

// Stays-on-top is named although a tooltip on X11 gets it anyway: Qt's X11 plugin, finding it missing
// from the flags, creates the window again at its first showing without making the new one
// transparent for input, and the balloon would take the pointer from the control under it.
BalloonHint::BalloonHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput),
      m_fade(new QPropertyAnimation(this, "windowOpacity", this))
{
    // Showing without activation and passing mouse events through keep the focus and pointer moves
    // with the control under the balloon.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = font();
    titleFont.setBold(true);
    setFont(titleFont);

    // A precise single-shot timer keeps the 500 ms default delay close to exact; the hide timer
    // defaults to one minute.
    m_delayTimer.setSingleShot(true);
    m_delayTimer.setTimerType(Qt::PreciseTimer);
    m_delayTimer.setInterval(500);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(60000);
    m_fade->setDuration(FadeMilliseconds);

    connect(&m_delayTimer, &QTimer::timeout, this, &BalloonHint::appear);
    connect(&m_hideTimer, &QTimer::timeout, this, &BalloonHint::hideHint);
    // Finished fires after both fades; only a fade-out ends in hiding, so a finished fade-in
    // leaves the balloon shown.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_fadingOut)
            hide();
    });
}

void BalloonHint::showAt(const QPoint& globalPos)
{
    // Any fade and hide countdown are stopped and the balloon hidden first, so a second showAt
    // restarts the delay from zero instead of moving a balloon already on screen.
    m_fade->stop();
    m_fadingOut = false;
    m_hideTimer.stop();
    hide();
    m_target = globalPos;
    m_delayTimer.start();
}

void BalloonHint::hideHint()
{
    m_delayTimer.stop();
    m_hideTimer.stop();
    // The guard keeps repeated calls from restarting a fade-out that is already running.
    if (isVisible() && !m_fadingOut) {
        m_fadingOut = true;
        fadeTo(0.0);
    }
}

void BalloonHint::appear()
{
    // The title is copied here, so a setTitle after this point changes only the next balloon.
    m_shownTitle = m_title;
    layOut();
    // Opacity is zeroed before showing so the fade-in starts from invisible rather than from the
    // last fade's value.
    setWindowOpacity(0.0);
    show();
    m_fadingOut = false;
    fadeTo(1.0);
    m_hideTimer.start();
}

void BalloonHint::fadeTo(qreal opacity)
{
    m_fade->stop();
    // Starting from the current opacity lets a half-finished fade reverse smoothly.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void BalloonHint::layOut()
{
    QScreen* screen = QGuiApplication::screenAt(m_target);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(m_target, QSize(1, 1));

    // The text is wrapped to the screen width less the padding; the very tall rectangle leaves its
    // height unbounded.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, qMax(1, area.width() - 2 * Padding), 1 << 20),
                                                  Qt::TextExpandTabs | Qt::TextWordWrap, displayText(m_shownTitle));
    // The body is at least 24 + 14 + 6 = 44 px wide, so even a short title leaves room for the
    // stem at its offset beside the rounded corner.
    const QSize body(qMax(text.width() + 2 * Padding, StemOffset + StemWidth + Radius), text.height() + 2 * Padding);
    const QSize whole(body.width(), body.height() + StemHeight);

    // Below the point when it fits, above it otherwise; moved sideways to stay on the screen.
    m_stemOnTop = m_target.y() + whole.height() <= area.bottom() + 1 || m_target.y() - whole.height() < area.top();
    int left = m_target.x() - StemOffset;
    left = qMin(left, area.right() + 1 - whole.width());
    // The left screen edge is applied last, so a balloon wider than the screen is cut on the
    // right.
    left = qMax(left, area.left());
    const int top = m_stemOnTop ? m_target.y() : m_target.y() - whole.height() + 1;

    m_stemTip = m_target - QPoint(left, top);
    // The stem's base stays clear of the rounded corners: on a 44 px balloon it lies between x 13
    // and 31, while the tip may still point elsewhere.
    m_stemBase = qBound(Radius + StemWidth / 2, m_stemTip.x(), whole.width() - Radius - StemWidth / 2);
    setGeometry(QRect(QPoint(left, top), whole));
    clearMask();
    // The one-pixel square keeps the stem's tip inside the window's mask.
    setMask(QRegion(outline().toFillPolygon().toPolygon()).united(QRegion(QRect(m_stemTip, QSize(1, 1)))));
}

QPainterPath BalloonHint::outline() const
{
    const int bodyTop = m_stemOnTop ? StemHeight : 0;
    const QRectF body(0, bodyTop, width(), height() - StemHeight);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);
    QPainterPath stem;
    // The stem's base starts one pixel inside the body, so the union leaves no seam between them.
    const qreal edge = m_stemOnTop ? body.top() + 1 : body.bottom() - 1;
    stem.moveTo(m_stemBase - StemWidth / 2, edge);
    stem.lineTo(m_stemTip.x() + 0.5, m_stemOnTop ? m_stemTip.y() : m_stemTip.y() + 1);
    stem.lineTo(m_stemBase + StemWidth / 2, edge);
    stem.closeSubpath();
    return path.united(stem);
}

void BalloonHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    // The half-pixel shift puts the one-pixel pen on pixel centres, keeping the border sharp.
    painter.drawPath(outline().translated(0.5, 0.5));

    const int bodyTop = m_stemOnTop ? StemHeight : 0;
    const QRect textRect(Padding, bodyTop + Padding, width() - 2 * Padding, height() - StemHeight - 2 * Padding);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(textRect, Qt::TextExpandTabs | Qt::TextWordWrap, displayText(m_shownTitle));
}
