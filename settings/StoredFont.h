#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class SettingsStore;

// The tree's font as the settings keep it: one value per font property under a key of its own
// ("Charset", "Color", "Height", "Name", "Orientation", "Pitch", "Size", "Quality") and the four
// styles as "TRUE"/"FALSE" under its "Style" subkey. The colour is kept beside the QFont, an
// invalid QColor standing for the palette's window text colour.
struct StoredFont
{
    QFont font;
    QColor color;
};

// Reads the properties in order into font, each missing value leaving its attribute as it is.
// At the first value that cannot be read or converted the rest is skipped; the attributes read
// before it stay. False when it stopped early. Height and Size are converted at pixelsPerInch.
bool readStoredFont(const SettingsStore& store, const QString& key, StoredFont& font, int pixelsPerInch);

// Writes all nine properties and the four styles, whether or not they differ from the defaults.
void writeStoredFont(SettingsStore& store, const QString& key, const StoredFont& font, int pixelsPerInch);
