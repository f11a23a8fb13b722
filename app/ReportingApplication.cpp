/*
 * Every event is delivered inside ErrorReporter::guarded, and the result is false unless
 * QApplication::notify returned true.
 */
#include "ReportingApplication.h"

#include "ErrorReporter.h"

bool ReportingApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    ErrorReporter::guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
