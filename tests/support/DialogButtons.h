#pragma once

// A dialog's row of buttons as its user sees it. For the tests that link the dialogs.
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

// The row's buttons from left to right.
inline QList<QPushButton*> buttonRow(const QWidget* dialog)
{
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

// Presses the leftmost button, as a click does; nothing when the row is empty.
inline void pressFirstButton(const QWidget* dialog)
{
    const QList<QPushButton*> buttons = buttonRow(dialog);
    if (!buttons.isEmpty())
        buttons.first()->click();
}
