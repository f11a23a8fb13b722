#pragma once

// Waiting for the main window as its user would: its classification arrived, a search answered.
#include "MainWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QToolButton>

// Until the window's classification (or the reason it could not be loaded) has arrived. Called
// before the event loop has run: the load starts once the window is painted.
inline void waitForClassification(MainWindow& window)
{
    QEventLoop loop;
    QObject::connect(&window, &MainWindow::classificationLoaded, &loop, &QEventLoop::quit);
    loop.exec();
}

// Until the search the button started has its answer: the button is available again.
inline void waitForSearch(const QToolButton& button)
{
    while (!button.isEnabled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
