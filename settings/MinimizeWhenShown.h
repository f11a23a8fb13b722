#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Minimizes a top-level widget once its window is on screen, then goes away. Minimizing a window
// that is not shown yet does not stick on every window system, and a window minimized while the
// window manager is still taking it on reports states that pass through normal, as if it had
// been made normal before it was minimized.
class MinimizeWhenShown : public QObject
{
    Q_OBJECT
public:
    // Watches form until its window is exposed; owned by form.
    static void queue(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MinimizeWhenShown(QWidget* form);
    void watchWindow();
    void minimizeSoon();

    QPointer<QWidget> m_form;
    bool m_watchingWindow = false;
    bool m_done = false;
};
