#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

// The interface texts: entry N is line N + 1 of the chosen language file. The table exists from a
// successful loadInterfaceStrings until freeInterfaceStrings.
namespace InterfaceStrings {

bool isLoaded();
// The entries of the table; empty when none is loaded.
const QStringList& entries();
// The language the last load chose, set even when its file then turned out missing; empty after
// freeInterfaceStrings.
const QString& languageCode();

} // namespace InterfaceStrings

// Entry index of the table; the empty text when there is no such entry or no table.
QString interfaceString(qsizetype index);

// The argument after the first "-prglang" (ASCII letters in any case), as written; empty when the
// switch is absent or last. arguments[0] is the program itself.
QString languageParameter(const QStringList& arguments);

// What "auto" in the settings file means on a system of this locale: "rus" or "eng".
QString languageForLocale(const QLocale& locale);

using MessageFunction = std::function<void(const QString& text)>;

// Chooses the language (command line, then lang.itf, then the system) and loads lang.<code>.itf from
// executableDir. When either file is missing, passes "Error! File <path> not found!" to showMessage
// and returns false: the caller then ends the program with exit code 0. A language file that exists
// but cannot be read throws std::runtime_error.
bool loadInterfaceStrings(const QStringList& arguments, const QString& executableDir,
                          const MessageFunction& showMessage, const QLocale& systemLocale = QLocale::system());

// Frees the table and clears the language code.
void freeInterfaceStrings();
