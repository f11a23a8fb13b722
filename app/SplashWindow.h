#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The splash window: the product picture, borderless and on top, until the main window's first
// Timer1 tick closes it. Closing it frees it and never ends the program.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
};

// The splash while it exists; null once it has closed.
extern QPointer<SplashWindow> Form14;
