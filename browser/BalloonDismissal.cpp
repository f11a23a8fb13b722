#include "BalloonDismissal.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

BalloonDismissal::BalloonDismissal(QWidget* area, std::function<void()> dismiss, QObject* parent)
    : QObject(parent), m_area(area), m_window(area->window()), m_dismiss(std::move(dismiss))
{
    // Keys go to whichever widget has the focus, so the whole application is watched, and the
    // area's and the window's leave events pass here with everything else.
    qApp->installEventFilter(this);
}

bool BalloonDismissal::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // Where the platform tries shortcuts first (macOS), the key of a command such as Ctrl+C
    // comes as this alone.
    case QEvent::ShortcutOverride:
        m_dismiss();
        break;
    case QEvent::Leave:
        if (watched == m_area || watched == m_window)
            m_dismiss();
        break;
    default:
        break;
    }
    return false;
}
