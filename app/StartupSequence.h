#pragma once

#include "InstanceGuard.h"

#include <QPointer>

#include <memory>

class AboutDialog;
class MainWindow;
class QApplication;
class SplashWindow;

// The program from start to end: the modules' start-up in their order, the windows, the message
// loop, the orderly stop and the modules' clean-up in reverse order. Returns the exit code
// (0 on every orderly path).
int runProgram(QApplication& app);

// The modules' start-up: the interface strings, Qt's own translations and the shared message
// dialog. False when the program must end at once (a language file is missing or unreadable; its
// message has been shown).
bool startModules();
// Their clean-up, in reverse order.
void stopModules();

// What the start-up builds before the message loop, in the order it builds it.
struct ProgramWindows
{
    std::unique_ptr<InstanceServer> instanceServer;
    QPointer<SplashWindow> splash;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<AboutDialog> aboutBox;
    ~ProgramWindows();
};

// The single-instance guard on channelName, the splash and the main window (shown; the about box is
// built when first opened); arguments and executableDir name the database as ClassifierConnection::connect takes
// them. Null when another copy runs: its notice has been shown and no window was built.
std::unique_ptr<ProgramWindows> openProgramWindows(const QStringList& arguments, const QString& executableDir,
                                                   const QString& channelName = instanceSocketName);

// The windows and the message loop, between the modules' start-up and clean-up.
int runStartupSequence(QApplication& app);
