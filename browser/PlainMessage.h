#pragma once

#include <QString>

#include <functional>

class QWidget;

// The platform's plain message box: one OK button, no icon. Replaceable so tests can see what
// the user would have been told without a modal box.
namespace PlainMessage {

using Sink = std::function<void(const QString& title, const QString& text)>;
void setSink(Sink sink);

void show(QWidget* owner, const QString& title, const QString& text);

} // namespace PlainMessage
