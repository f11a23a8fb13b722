#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The per-user store of the window settings, with the hierarchy of keys and value names that the
// program has always used (organisation "Zemrion", application "MKB10"). Paths are relative to the
// store's root and use '/' between keys: "Form1Placement/JvDBTreeView1_Font/Style/fsBold".
//
// Integers and booleans are kept as text on disk; a value whose text does not convert reads as
// missing for readInteger/readBoolean, so the caller keeps its current value, unless it asks
// valueExists first to tell the two apart.
class SettingsStore
{
public:
    // The user's own store: ~/.config/Zemrion/MKB10.ini on Linux.
    static std::unique_ptr<QSettings> openUserSettings();
    // A store in the given file, for tests and tools.
    static std::unique_ptr<QSettings> openFile(const QString& fileName);

    explicit SettingsStore(std::unique_ptr<QSettings> settings);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The longest text a value is read with. No value the program writes comes near it; a longer
    // one is damage or a hand edit, and reads as missing rather than reach the window whole.
    static constexpr int maximumTextLength = 4096;

    bool valueExists(const QString& path) const;
    // The text of a value; nothing when it is missing, holds something other than text (a
    // hand-edited "1, 2, 3, 4" reads as a list and comes back joined with commas) or is longer
    // than maximumTextLength.
    std::optional<QString> readString(const QString& path) const;
    std::optional<int> readInteger(const QString& path) const;
    std::optional<bool> readBoolean(const QString& path) const;

    void writeString(const QString& path, const QString& value);
    void writeInteger(const QString& path, int value);
    void writeBoolean(const QString& path, bool value);
    // The values as path/1, path/2, ... in order; whatever else was under path goes.
    void writeList(const QString& path, const QStringList& values);

    // Writes the pending changes to disk, replacing the file in one step. False when the store
    // could not be written.
    bool flush();

    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
