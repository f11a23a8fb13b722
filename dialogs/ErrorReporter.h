#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application-wide error reporter: errors that no handler caught are shown to the user, who
// may continue, restart or close the program, and each report is appended to bugreport.txt in
// the user's own data directory. The program goes on afterwards unless the user chose otherwise.
namespace ErrorReporter {

enum class Choice { Continue, Restart, Close };

// Shows a report and returns the user's choice; replaceable so tests see reports without a box.
using Presenter = std::function<Choice(const QString& message)>;
void setPresenter(Presenter presenter);

// Takes secrets out of a message before it is shown or saved; set once at start-up.
using Scrubber = std::function<QString(const QString& message)>;
void setScrubber(Scrubber scrubber);

void report(const std::exception& error);
void report(const QString& message);

// Whether the user chose to restart the program; the main sequence starts the new copy once this
// one has let go of its instance channel.
bool restartRequested();
void startReplacement();

// Where the reports go: <user data dir>/bugreport.txt.
QString reportFile();

// Runs f; an exception it throws is reported instead of propagating.
template <typename F> void guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        report(QStringLiteral("Unknown error"));
    }
}

} // namespace ErrorReporter
