#include "MainSequence.h"

#include "ConnectionSettings.h"
#include "ErrorReporter.h"
#include "PipeThreadGuard.h"
#include "PlainMessage.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit14.h"
#include "ZemDialogs.h"
#include "ZemStrings.h"

#include <QApplication>

#include <memory>

int RunProgram(QApplication& app)
{
    try {
        if (!LoadInterfaceStrings(QApplication::arguments(), QApplication::applicationDirPath(), ShowPlainMessage))
            return 0;
    } catch (const std::exception& e) {
        // A language file that exists but cannot be read: said like a missing one.
        ShowPlainMessage(QString::fromUtf8(e.what()));
        return 0;
    }
    CreateZemDialog();
    const int code = RunMainSequence(app);
    FreeZemDialog();
    FreeInterfaceStrings();
    return code;
}

int RunMainSequence(QApplication& app)
{
    // Another copy running: its notice, and the end, before any window of ours exists.
    std::unique_ptr<TPipeThread> pipeServer = RunInstanceGuard(InterfaceString, ShowDialog);
    if (!pipeServer)
        return 0;

    ConnectionSettings::ensureLockDirectory();

    Form14 = new TForm14();
    Form14->show();
    Form14->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    auto Form1 = std::make_unique<TForm1>(QApplication::arguments().mid(1), QApplication::applicationDirPath());
    Form1->setSplash(Form14);
    auto Form3 = std::make_unique<TForm3>();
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
