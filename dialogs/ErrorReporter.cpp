/*
 * Reports an uncaught error: the message is scrubbed, appended with date, executable path and
 * system to the report file, then passed to the presenter, whose choice may queue an application
 * exit and mark a restart. The presenter defaults to a critical message box and can be replaced;
 * until a scrubber is set, text passes unchanged.
 */
#include "ErrorReporter.h"

#include "TextHelpers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>

namespace ErrorReporter {

namespace {

Choice showBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* continueButton = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
    QPushButton* restartButton = box.addButton(QStringLiteral("Перезапустить программу"), QMessageBox::ResetRole);
    QPushButton* closeButton = box.addButton(QStringLiteral("Закрыть программу"), QMessageBox::DestructiveRole);
    // Esc and the default button both mean Continue, and so does closing the box any other way,
    // since only the restart and close buttons give another choice.
    box.setDefaultButton(continueButton);
    box.setEscapeButton(continueButton);
    box.exec();
    if (box.clickedButton() == restartButton)
        return Choice::Restart;
    if (box.clickedButton() == closeButton)
        return Choice::Close;
    return Choice::Continue;
}

Presenter& presenter()
{
    // Built on first use, which also covers setPresenter being called before any report.
    static Presenter current = showBox;
    return current;
}

Scrubber& scrubber()
{
    static Scrubber current;
    return current;
}

// A report goes to a file the user may send on: whatever secret the program holds must not
// leak there through some other text.
QString scrubbed(const QString& text)
{
    return scrubber() ? scrubber()(text) : text;
}

void writeReport(const QString& message)
{
    const QString path = reportFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // a report that cannot be saved is still shown
    const QString entry = QStringLiteral("date/time   : %1\nexecutable  : %2\nsystem      : %3\nexception   : %4\n\n")
                              .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                   QCoreApplication::applicationFilePath(), QSysInfo::prettyProductName(), message);
    file.write(entry.toUtf8());
}

bool restartChosen = false;

void act(Choice choice)
{
    if (choice == Choice::Continue)
        return;
    // Once set, a restart choice is kept even if a later report chooses Close.
    restartChosen = restartChosen || choice == Choice::Restart;
    // Queued, so that it also ends a message loop that has not started yet (an error while the
    // main window is being built).
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace

bool restartRequested()
{
    return restartChosen;
}

void startReplacement()
{
    // Arguments after the program path are passed on unchanged to the new copy.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}

void setScrubber(Scrubber scrub)
{
    scrubber() = std::move(scrub);
}

void setPresenter(Presenter p)
{
    // An empty presenter restores the default box rather than leaving nothing to call.
    presenter() = p ? std::move(p) : Presenter(showBox);
}

QString reportFile()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return dir + QStringLiteral("/bugreport.txt");
}

void report(const QString& message)
{
    const QString text = scrubbed(message);
    writeReport(text);
    // Written before showing, so the report is on disk even if the user then closes the program.
    act(presenter()(text));
}

void report(const std::exception& error)
{
    report(QString::fromUtf8(error.what()));
}

} // namespace ErrorReporter
