#pragma once

#include <QWidget>

class QLabel;

// The splash window: the product picture, borderless and on top, until the main window's first
// timer tick closes it. Closing it frees it and never ends the program.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_picture = nullptr;
};

// A new splash, shown and painted at once, before the slow start-up work begins. Watch it with a
// QPointer: it frees itself when closed.
SplashWindow* showSplash();
