#include "StartupSequence.h"

#include "AboutDialog.h"
#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "InstanceGuard.h"
#include "InterfaceStrings.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "PlainMessage.h"
#include "QtTranslations.h"
#include "SplashWindow.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QPointer>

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
    installQtTranslations(InterfaceStrings::languageCode());
    createMessageDialog();
    const int code = runStartupSequence(app);
    freeMessageDialog();
    freeInterfaceStrings();
    return code;
}

int runStartupSequence(QApplication& app)
{
    TerminationSignals::install();
    // Another copy running: its notice, and the end, before any window of ours exists.
    std::unique_ptr<InstanceServer> instanceServer = runInstanceGuard(interfaceString, showMessageDialog);
    if (!instanceServer)
        return 0;

    ConnectionSettings::ensureLockDirectory();

    // Closed by the main window's first timer tick, which frees it.
    const QPointer<SplashWindow> splash = showSplash();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    auto mainWindow =
        std::make_unique<MainWindow>(QApplication::arguments().mid(1), QApplication::applicationDirPath());
    // The database client sets its own handlers while it attaches, on the loading thread: ours go
    // back on top once the classification is in (or has failed to load).
    QObject::connect(mainWindow.get(), &MainWindow::classificationLoaded, [] { TerminationSignals::install(); });
    mainWindow->setSplash(splash);
    auto aboutBox = std::make_unique<AboutDialog>();
    mainWindow->setAboutBox([about = aboutBox.get()] { about->showModal(); });
    mainWindow->show();

    app.exec();

    // The channel goes before the windows: their settings are stored after it is gone.
    instanceServer.reset();
    if (ErrorReporter::restartRequested())
        ErrorReporter::startReplacement();

    // The main window first (it stores its settings), the about box, then the splash if it is still
    // there.
    mainWindow.reset();
    aboutBox.reset();
    delete splash.data();
    return 0;
}
