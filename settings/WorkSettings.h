#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;
class SettingsStore;

// What a user's work leaves for the next run, beside the window's placement in the same store:
// the splitter between the tree and the results, the last search texts, the last entries copied,
// the entry selected at close, whether Ctrl+C copies the code alone and whether the search box
// suggests entries as it is typed into. Values that are missing
// or do not read give the defaults; nothing is kept of them.
class WorkSettings
{
public:
    static constexpr int recentLimit = 20;

    struct CopiedEntry
    {
        qint64 id = 0;
        QString text; // what went to the clipboard
        bool operator==(const CopiedEntry&) const = default;
    };

    explicit WorkSettings(std::unique_ptr<QSettings> settings);
    ~WorkSettings();
    WorkSettings(const WorkSettings&) = delete;
    WorkSettings& operator=(const WorkSettings&) = delete;

    // The widths of the tree and of the results panel; empty when none are stored, or when they
    // are not two sizes above zero that the desktop is wide enough to show side by side.
    QList<int> splitterSizes() const;
    void setSplitterSizes(const QList<int>& sizes);

    bool copyCodeOnly() const;
    void setCopyCodeOnly(bool codeOnly);

    // On unless turned off.
    bool suggestions() const;
    void setSuggestions(bool on);

    // Most recent first, at most recentLimit, each once. A list is written back as it reads, the
    // items past recentLimit dropped from the store; a text longer than the store reads
    // (SettingsStore::maximumTextLength) is left out.
    QStringList recentSearches() const;
    void addRecentSearch(const QString& text);
    QList<CopiedEntry> recentCopies() const;
    void addRecentCopy(const CopiedEntry& entry);

    std::optional<qint64> lastEntry() const;
    void setLastEntry(std::optional<qint64> id);

    // Writes the pending changes; false when the store could not be written.
    bool flush();

private:
    std::unique_ptr<SettingsStore> m_store;
};
