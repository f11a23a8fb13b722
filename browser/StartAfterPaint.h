#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Runs a piece of work once, after the first paint of a widget, so that the work's thread does not
// compete with the window coming up; at the first turn of the event loop when the widget's window
// is not shown at all, and after a while at the latest (a window shown minimized never paints).
class StartAfterPaint : public QObject
{
public:
    // latest: how long a shown window's first paint is waited for.
    StartAfterPaint(QWidget* painted, std::function<void()> work, int latest = latestMs);
    bool eventFilter(QObject* watched, QEvent* event) override;

    static constexpr int latestMs = 250;

private:
    void runOnce();

    QWidget* m_painted;
    std::function<void()> m_work;
    QTimer m_latest;
};
