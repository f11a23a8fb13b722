/*
 * Runs the work once, at whichever comes first: a queued call after a paint of the widget, a first
 * event-loop turn that finds the window hidden, or the latest timer. runOnce clears the work, so
 * later triggers do nothing, and then deletes the object.
 */
#include "StartAfterPaint.h"

#include <QEvent>
#include <QWidget>

StartAfterPaint::StartAfterPaint(QWidget* painted, std::function<void()> work, int latest)
    : QObject(painted), m_painted(painted), m_work(std::move(work))
{
    painted->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        if (!m_painted->window()->isVisible())
            runOnce();
    });
    m_latest.setSingleShot(true);
    m_latest.setInterval(latest);
    connect(&m_latest, &QTimer::timeout, this, &StartAfterPaint::runOnce);
    m_latest.start();
}

bool StartAfterPaint::eventFilter(QObject*, QEvent* event)
{
    // Queued: the paint itself finishes first.
    if (event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, &StartAfterPaint::runOnce);
    return false;
}

void StartAfterPaint::runOnce()
{
    // The work is empty once it has run, because the paint, the hidden check and the timer can
    // each still call here.
    if (!m_work)
        return;
    m_painted->removeEventFilter(this);
    m_latest.stop();
    std::exchange(m_work, nullptr)();
    deleteLater();
}
