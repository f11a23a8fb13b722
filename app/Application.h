#pragma once

#include <QApplication>

// The application object: an exception that escapes an event handler goes to the error reporter
// and the program goes on.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
