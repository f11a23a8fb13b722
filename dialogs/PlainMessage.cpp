/*
 * Shows a message in a modal Qt box with one OK button and no icon, unless a sink has been set,
 * which then receives the title and text instead.
 */
#include "PlainMessage.h"

#include "TextHelpers.h"

#include <QMessageBox>

namespace PlainMessage {

namespace {
Sink& sink()
{
    static Sink current;
    return current;
}
} // namespace

void setSink(Sink s)
{
    sink() = std::move(s);
}

void show(QWidget* owner, const QString& title, const QString& text)
{
    if (sink()) {
        sink()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

} // namespace PlainMessage

void showPlainMessage(const QString& text)
{
    PlainMessage::show(nullptr, applicationTitle(), text);
}
