#include "StartupSequence.h"

#include "AboutDialog.h"
#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "FontWarmUp.h"
#include "InterfaceStrings.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "PlainMessage.h"
#include "QtTranslations.h"
#include "SplashWindow.h"
#include "TerminationSignals.h"

#include <QApplication>

namespace {

FontWarmUp fontWarmUp;

} // namespace

int runProgram(QApplication& app)
{
    ErrorReporter::setScrubber(ConnectionSettings::withoutPassword);
    if (!startModules())
        return 0;
    const int code = runStartupSequence(app);
    stopModules();
    return code;
}

bool startModules()
{
    try {
        if (!loadInterfaceStrings(QApplication::arguments(), QApplication::applicationDirPath(), showPlainMessage))
            return false;
    } catch (const std::exception& e) {
        // A language file that exists but cannot be read: said like a missing one.
        showPlainMessage(QString::fromUtf8(e.what()));
        return false;
    }
    // Joined before the main window, or in the clean-up.
    fontWarmUp.start();
    installQtTranslations(InterfaceStrings::languageCode());
    createMessageDialog();
    return true;
}

void stopModules()
{
    fontWarmUp.join();
    freeMessageDialog();
    freeInterfaceStrings();
}

// The main window first (it stores its settings), the about box, then the splash if it is still
// there. The channel has gone before, after the message loop.
ProgramWindows::~ProgramWindows()
{
    mainWindow.reset();
    aboutBox.reset();
    delete splash.data();
}

std::unique_ptr<ProgramWindows> openProgramWindows(const QStringList& arguments, const QString& executableDir,
                                                   const QString& channelName)
{
    auto windows = std::make_unique<ProgramWindows>();
    // Another copy running: its notice, and the end, before any window of ours exists.
    windows->instanceServer = runInstanceGuard(interfaceString, showMessageDialog, channelName);
    if (!windows->instanceServer)
        return nullptr;

    // Closed by the main window's first timer tick, which frees it.
    windows->splash = showSplash();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    fontWarmUp.join();
    windows->mainWindow = std::make_unique<MainWindow>(arguments, executableDir);
    // The database client sets its own handlers while it attaches, on the loading thread: ours go
    // back on top once the classification is in (or has failed to load).
    QObject::connect(windows->mainWindow.get(), &MainWindow::classificationLoaded,
                     [] { TerminationSignals::install(); });
    windows->mainWindow->setSplash(windows->splash);
    // Built the first time it is opened.
    windows->mainWindow->setAboutBox([about = &windows->aboutBox, window = windows->mainWindow.get()] {
        if (!*about)
            *about = std::make_unique<AboutDialog>();
        (*about)->setClassifier(window->classifierEdition(), window->classifierDatabase(),
                                window->classifierFallback());
        (*about)->showModal();
    });
    windows->mainWindow->show();
    return windows;
}

int runStartupSequence(QApplication& app)
{
    TerminationSignals::install();
    const std::unique_ptr<ProgramWindows> windows =
        openProgramWindows(QApplication::arguments().mid(1), QApplication::applicationDirPath());
    if (!windows)
        return 0;

    app.exec();

    // The channel goes before the windows: their settings are stored after it is gone.
    windows->instanceServer.reset();
    if (ErrorReporter::restartRequested())
        ErrorReporter::startReplacement();
    return 0;
}
