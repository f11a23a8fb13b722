#include "StartupSequence.h"

#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "InstanceGuard.h"
#include "PlainMessage.h"
#include "MainWindow.h"
#include "AboutDialog.h"
#include "SplashWindow.h"
#include "MessageDialog.h"
#include "InterfaceStrings.h"

#include <QApplication>

#include <memory>

int runProgram(QApplication& app)
{
    ErrorReporter::setScrubber(ConnectionSettings::withoutPassword);
    try {
        if (!loadInterfaceStrings(QApplication::arguments(), QApplication::applicationDirPath(), showPlainMessage))
            return 0;
    } catch (const std::exception& e) {
        // A language file that exists but cannot be read: said like a missing one.
        showPlainMessage(QString::fromUtf8(e.what()));
        return 0;
    }
    createMessageDialog();
    const int code = runStartupSequence(app);
    freeMessageDialog();
    freeInterfaceStrings();
    return code;
}

int runStartupSequence(QApplication& app)
{
    // Another copy running: its notice, and the end, before any window of ours exists.
    std::unique_ptr<InstanceServer> pipeServer = runInstanceGuard(interfaceString, showMessageDialog);
    if (!pipeServer)
        return 0;

    ConnectionSettings::ensureLockDirectory();

    Form14 = new SplashWindow();
    Form14->show();
    Form14->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    auto Form1 = std::make_unique<MainWindow>(QApplication::arguments().mid(1), QApplication::applicationDirPath());
    Form1->setSplash(Form14);
    auto Form3 = std::make_unique<AboutDialog>();
    Form1->setAboutBox([about = Form3.get()] { about->showModal(); });
    Form1->show();

    app.exec();

    // The channel goes before the windows: their settings are stored after it is gone.
    pipeServer.reset();
    if (ErrorReporter::restartRequested())
        ErrorReporter::startReplacement();

    // Windows go in the order the application object would free them: main window first
    // (it stores its settings), the about box, then the splash if it is still there.
    Form1.reset();
    Form3.reset();
    delete Form14.data();
    return 0;
}
