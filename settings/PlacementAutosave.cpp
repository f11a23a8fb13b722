/*
 * Restarts a single-shot timer on each move, resize or state change of a shown window, or font
 * change of the font holder, so a burst of changes ends in one call of the save callback; the
 * filter never consumes an event.
 */
#include "PlacementAutosave.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

PlacementAutosave::PlacementAutosave(QWidget* window, QWidget* fontHolder, std::function<void()> save, int delayMs)
    : QObject(window), m_window(window), m_fontHolder(fontHolder), m_save(std::move(save)), m_delay(new QTimer(this))
{
    // start() restarts a running single-shot timer, so the delay counts from the latest change:
    // with 500 ms, moves at 0 and 300 ms save once, at 800 ms.
    m_delay->setSingleShot(true);
    m_delay->setInterval(delayMs);
    // The timer is this object's child and this object is the window's, so destroying the window
    // drops a pending save.
    connect(m_delay, &QTimer::timeout, this, [this] { m_save(); });
    m_window->installEventFilter(this);
    if (m_fontHolder)
        m_fontHolder->installEventFilter(this);
}

bool PlacementAutosave::isPending() const
{
    return m_delay->isActive();
}

bool PlacementAutosave::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool placementChanged =
        watched == m_window && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange);
    const bool fontChanged = watched == m_fontHolder && type == QEvent::FontChange;
    // Geometry set while the window is built and hidden is the restored one, or a default.
    if ((placementChanged || fontChanged) && m_window->isVisible())
        m_delay->start();
    return false;
}
