#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The message dialog's flags word and its result codes, apart from any window. The word is the
// program's own: bits 0-2 pick one of the six standard button rows (6 and 7: keep the row on screen),
// 0x1000, 0x2000 and 0x3000 pick one of the program's own rows instead, bits 4-7 the icon and bits 8-9
// the position of the default button. Callers pass these numbers as they are, so they never change.
namespace DialogFlags {

enum Result {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
    IdNoTicked = 9,
    IdYesTicked = 10,
    IdOwnSet1000 = 15,
    IdOwnSet2000 = 16,
};

enum Icon { IconInformation = 0, IconQuestion = 1, IconWarning = 2, IconError = 3 };

struct ButtonRow
{
    QList<int> results; // left to right
    bool checkBox = false;
};

// The row the flags ask for; none for the low-bit values 6 and 7, which keep the row already there.
std::optional<ButtonRow> buttonRow(int flags);

Icon icon(int flags);

// Position in the row of the default button, 0-3.
int defaultPosition(int flags);

// Index in the interface strings of a button's caption; -1 for "OK", whose caption is fixed.
int captionIndex(int result);

// What Ctrl+C puts on the clipboard: the program, the message and the button captions between rules.
QString clipboardText(const QString& executableName, const QString& message, const QStringList& captions);

} // namespace DialogFlags
