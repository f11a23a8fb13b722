#pragma once

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

// Stores a window's placement soon after it changes, not only when the window closes, so that an
// abrupt end (the display going away at a log-out) loses nothing. While the window is shown, a
// move, a resize or a change of state of the window, or a font change of fontHolder, starts a
// delay; `save` runs once the delay has passed without another change.
class PlacementAutosave final : public QObject
{
public:
    static constexpr int defaultDelayMs = 500;

    // Becomes a child of window; fontHolder may be null.
    PlacementAutosave(QWidget* window, QWidget* fontHolder, std::function<void()> save, int delayMs = defaultDelayMs);

    // Whether a save is waiting for its delay to pass.
    bool isPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QWidget* m_fontHolder;
    std::function<void()> m_save;
    QTimer* m_delay;
};
