#pragma once

#include "WindowPlacement.h"

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// The window system's side of the saved placement. The normal rectangle is the window's normal
// geometry (without the frame, which the window manager adds), so that a saved rectangle gives
// back the same window. Qt has no minimized position and leaves the maximized one to the window
// manager, so both are written as -1,-1, which the stored format reads as "not set".

// The placement record of a top-level window as it stands.
WindowPlacement readWindowPlacement(const QWidget& window);

// Gives a window that is not yet shown the normal rectangle of the record; the show state is
// applied separately. The window manager may still move it: that is its right.
void applyWindowPlacement(QWidget& window, const WindowPlacement& placement);

// Whether a stored normal rectangle may be applied: saved at the current pixel density, left less
// than right, and both its top-left corner and the pixel inside its bottom-right corner on some
// screen. A rectangle with top not less than bottom is refused too: it would give a window
// without height.
bool placementFitsScreens(const WindowPlacement& placement, int storedPixelsPerInch, int currentPixelsPerInch);

// The size of the whole desktop, all screens together.
QSize desktopSize();

// The logical pixels per inch of the primary screen, 96 on an ordinary display.
int screenPixelsPerInch();

// The geometry that centres a window with the given client size on the screen (the primary one
// when none is given).
QRect centredGeometry(const QSize& clientSize, const QScreen* screen = nullptr);
