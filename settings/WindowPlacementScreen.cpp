/*
 * Connects WindowPlacement to the window system. It reads a widget's state and normal geometry
 * into a record, applies a record's rectangle, and decides whether a stored rectangle still lies
 * on the current screens. It also measures the combined desktop, the pixel density and a centred
 * rectangle.
 */
#include "WindowPlacementScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

// Taking qint64 lets callers pass right - 1 and bottom - 1 without int overflow. Coordinates
// outside the int range count as on no screen.
bool onSomeScreen(qint64 x, qint64 y)
{
    constexpr qint64 min = std::numeric_limits<int>::min();
    constexpr qint64 max = std::numeric_limits<int>::max();
    if (x < min || x > max || y < min || y > max)
        return false;
    return QGuiApplication::screenAt(QPoint(static_cast<int>(x), static_cast<int>(y))) != nullptr;
}

} // namespace

WindowPlacement readWindowPlacement(const QWidget& window)
{
    WindowPlacement placement;
    const Qt::WindowStates state = window.windowState();
    // Full screen is recorded as maximized. A minimized window that is also maximized or full
    // screen gets RestoreToMaximized.
    if (state & Qt::WindowMinimized) {
        placement.showCmd = WindowPlacement::ShowMinimized;
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
            placement.flags |= WindowPlacement::RestoreToMaximized;
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        placement.showCmd = WindowPlacement::ShowMaximized;
    }
    // normalGeometry is the restored rectangle even while the window is maximized or minimized.
    placement.setNormalRect(window.normalGeometry());
    return placement;
}

void applyWindowPlacement(QWidget& window, const WindowPlacement& placement)
{
    window.setGeometry(placement.normalRect());
}

bool placementFitsScreens(const WindowPlacement& placement, int storedPixelsPerInch, int currentPixelsPerInch)
{
    // Any change in density refuses the rectangle, since its pixel values would no longer fit.
    return storedPixelsPerInch == currentPixelsPerInch && placement.left < placement.right &&
           placement.top < placement.bottom && onSomeScreen(placement.left, placement.top) &&
           onSomeScreen(qint64(placement.right) - 1, qint64(placement.bottom) - 1);
}

QSize desktopSize()
{
    QRect desktop;
    // The bounding rectangle of all screens, gaps included. Two 1920x1080 screens side by side
    // give 3840x1080.
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop.size();
}

int screenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 when there is no primary screen.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

QRect centredGeometry(const QSize& clientSize, const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect rect(QPoint(0, 0), clientSize);
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For example, an available area of 1920x1040 at the origin and a client of 800x600 give a
        // top-left of 560,220. A client larger than the area gets a negative offset.
        rect.moveTopLeft(QPoint(area.left() + (area.width() - clientSize.width()) / 2,
                                area.top() + (area.height() - clientSize.height()) / 2));
    }
    return rect;
}
