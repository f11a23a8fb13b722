/*
 * Delivers every event inside ErrorReporter::guarded; when delivery throws, handled stays false.
 */
#include "Application.h"

#include "ErrorReporter.h"

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    ErrorReporter::guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
