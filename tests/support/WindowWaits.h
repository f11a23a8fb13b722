#pragma once

// Waiting for the main window as its user does: by what its status line and its search button
// show. For the tests that link the window.
#include "MainWindowObjectNames.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace WindowWaits {

// Whether the status line still says that the classification is being loaded.
inline bool loading(const QMainWindow* window)
{
    return window->statusBar()->currentMessage() == QStringLiteral("Загрузка классификатора…");
}

// Until the classification, or the reason it could not be loaded, has arrived.
inline bool classificationArrived(const QMainWindow* window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([window] { return !loading(window); }, timeoutMs);
}

// Until the search running has its answer (or failure): the search button is available again.
inline bool searchAnswered(const QMainWindow* window, int timeoutMs = 20000)
{
    const auto* button = window->findChild<QToolButton*>(MainWindowObjectNames::searchButton);
    return button && QTest::qWaitFor([button] { return button->isEnabled(); }, timeoutMs);
}

// Searches for text as the user does, with the search button, and waits for the answer.
inline bool search(const QMainWindow* window, const QString& text)
{
    auto* box = window->findChild<QLineEdit*>(MainWindowObjectNames::searchEdit);
    auto* button = window->findChild<QToolButton*>(MainWindowObjectNames::searchButton);
    if (!box || !button)
        return false;
    box->setText(text);
    QTest::mouseClick(button, Qt::LeftButton);
    return searchAnswered(window);
}

} // namespace WindowWaits
