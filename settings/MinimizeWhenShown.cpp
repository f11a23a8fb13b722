#include "MinimizeWhenShown.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

MinimizeWhenShown::MinimizeWhenShown(QWidget* form) : QObject(form), m_form(form)
{
    form->installEventFilter(this);
    watchWindow();
}

void MinimizeWhenShown::queue(QWidget* form)
{
    new MinimizeWhenShown(form);
}

void MinimizeWhenShown::watchWindow()
{
    // The window exists once the widget is first shown, or earlier when something asked for it.
    QWindow* window = m_form->windowHandle();
    if (!window || m_watchingWindow)
        return;
    window->installEventFilter(this);
    m_watchingWindow = true;
    if (window->isExposed())
        minimizeSoon();
}

bool MinimizeWhenShown::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_form || m_done)
        return false;
    if (watched == m_form && event->type() == QEvent::Show)
        watchWindow();
    else if (watched == m_form->windowHandle() && event->type() == QEvent::Expose &&
             m_form->windowHandle()->isExposed())
        minimizeSoon();
    return false;
}

void MinimizeWhenShown::minimizeSoon()
{
    m_done = true;
    // Not from inside the expose handling: on the next turn of the event loop.
    QTimer::singleShot(0, m_form, [form = m_form] {
        if (form)
            form->showMinimized();
    });
    deleteLater();
}
