#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Watches for what takes a balloon over the tree away, shown or still waiting: the pointer
// leaving the tree's viewport or its window, and a key pressed anywhere in the program. It then
// runs dismiss, which hides the balloon and stops its delay.
class BalloonDismissal : public QObject
{
    Q_OBJECT
public:
    BalloonDismissal(QWidget* area, std::function<void()> dismiss, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_area;
    QWidget* m_window;
    std::function<void()> m_dismiss;
};
