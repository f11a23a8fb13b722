#pragma once

#include <QString>

#include <functional>

class QWidget;

// Qt's plain message box: the text, one OK button, no icon.
//
// Replaceable so that tests see what the user would have been told without a modal box.
namespace PlainMessage {

using Sink = std::function<void(const QString& title, const QString& text)>;
void setSink(Sink sink);

void show(QWidget* owner, const QString& title, const QString& text);

} // namespace PlainMessage

// A plain message captioned with the program's title, owned by no window.
void showPlainMessage(const QString& text);
