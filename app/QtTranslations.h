#pragma once

#include <QString>

// Qt's own texts (the standard dialogs, their buttons and labels) in the interface language.
// languageCode is the program's three-letter code ("rus", "eng"); the matching catalogue of Qt's
// base module is looked for in Qt's translations directory and installed into the application,
// which must exist. Returns whether a catalogue was installed: English needs none, and a missing one
// leaves Qt's texts in English.
bool installQtTranslations(const QString& languageCode);

// The locale a three-letter language code names ("rus" gives Russian); C for an unknown code.
QString qtTranslationLocaleName(const QString& languageCode);
