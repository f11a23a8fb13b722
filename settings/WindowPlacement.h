#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// A window's placement record as the settings keep it: the show state code, the flags, the
// minimized and maximized positions and the normal rectangle, right and bottom exclusive.
struct WindowPlacement
{
    enum ShowCmd { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };
    enum Flag { SetMinPosition = 1, RestoreToMaximized = 2 };

    int showCmd = ShowNormal;
    int flags = 0;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    QRect normalRect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    void setNormalRect(const QRect& rect);
};

enum class ShowState { Normal, Minimized, Maximized };

// 1, 5 and 9 are normal, 2, 6 and 7 minimized, 3 maximized, anything else normal.
ShowState showStateFromCode(int showCmd);

// "%d,%d,%d,%d" of the four numbers.
QString formatPositions(int a, int b, int c, int d);
QString formatMinMaxPos(const WindowPlacement& placement);
QString formatNormPos(const WindowPlacement& placement);

// The stored texts, fields separated by commas or blanks. A field that is not a number, or is
// missing, counts as 0, except left and top of the normal rectangle, which then keep the values
// already in the placement.
void parseMinMaxPos(QStringView text, WindowPlacement& placement);
void parseNormPos(QStringView text, WindowPlacement& placement);

// "(%dx%d)", appended to a value name to keep one placement per desktop size.
QString desktopSizeSuffix(const QSize& desktop);
