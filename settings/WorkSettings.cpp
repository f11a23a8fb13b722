/*
 * Keeps the user's work settings in a SettingsStore under the "Work" group, next to the window's
 * own placement values. Every getter reads the store on each call and checks what it finds: a
 * value that is missing or does not parse gives the default, and nothing is cached in this object.
 * Each setter writes straight back to the store. The two recent lists follow the same cycle: read
 * and clean the stored list, put the new item in front, then write the whole list again. flush()
 * is the only call that reports a failed write to the caller.
 */
#include "WorkSettings.h"

#include "RecentList.h"
#include "SettingsStore.h"
#include "WindowPlacementScreen.h"

#include <QSettings>

#include <limits>

namespace {

// Under the store's root, beside the window's "Form1Placement".
const QString group = QStringLiteral("Work");
// The full keys are the group, a slash and the name, for example "Work/Splitter". The recent lists
// are groups of numbered items under their key.
const QString splitterKey = group + QStringLiteral("/Splitter");
const QString copyCodeOnlyKey = group + QStringLiteral("/CopyCodeOnly");
const QString suggestionsKey = group + QStringLiteral("/Suggestions");
const QString lastEntryKey = group + QStringLiteral("/LastEntry");
const QString searchesKey = group + QStringLiteral("/RecentSearches");
const QString copiesKey = group + QStringLiteral("/RecentCopies");
// A copied entry is kept as "id<TAB>text".
constexpr QChar copiedSeparator = u'\t';

// Numbering starts at 1, so itemKey(searchesKey, 3) gives "Work/RecentSearches/3". The readers
// below walk 1..recentLimit.
QString itemKey(const QString& list, int number)
{
    return list + u'/' + QString::number(number);
}

// For id 42 and text "A01 text" this gives "42\tA01 text". The length check in addRecentCopy is
// made on this whole string, not on the text alone.
QString copiedText(const WorkSettings::CopiedEntry& entry)
{
    return QString::number(entry.id) + copiedSeparator + entry.text;
}

// The widest the two panes can be together: the whole desktop's width. Wider sizes (a hand edit,
// a damaged file, a screen since taken away) would leave a pane a sliver, and sizes whose sum
// overflows hide both.
qint64 widestSplitter()
{
    // A width of zero or below means the desktop size cannot be used. The limit then becomes
    // INT_MAX, which only rejects sums that overflow int.
    const int desktop = desktopSize().width();
    return desktop > 0 ? desktop : std::numeric_limits<int>::max();
}

} // namespace

WorkSettings::WorkSettings(std::unique_ptr<QSettings> settings)
    : m_store(std::make_unique<SettingsStore>(std::move(settings)))
{
}

WorkSettings::~WorkSettings() = default;

QList<int> WorkSettings::splitterSizes() const
{
    // A missing value reads as an empty string, which splits into one empty part. That part fails
    // toInt, so the result is empty. For "300, 700" the trimming gives {300, 700}.
    const QStringList parts = m_store->readString(splitterKey).value_or(QString()).split(u',');
    QList<int> sizes;
    for (const QString& part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size <= 0)
            return {};
        sizes << size;
    }
    // The sum is taken in qint64, so two sizes near INT_MAX do not wrap round to a small or
    // negative total and slip past the width check.
    if (sizes.size() != 2 || qint64(sizes[0]) + sizes[1] > widestSplitter())
        return {};
    return sizes;
}

void WorkSettings::setSplitterSizes(const QList<int>& sizes)
{
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
    // The sizes are written as they are given, with no check. Bad sizes are only caught when they
    // are read back.
    m_store->writeString(splitterKey, parts.join(u','));
}

bool WorkSettings::copyCodeOnly() const
{
    return m_store->readBoolean(copyCodeOnlyKey).value_or(false);
}

void WorkSettings::setCopyCodeOnly(bool codeOnly)
{
    m_store->writeBoolean(copyCodeOnlyKey, codeOnly);
}

bool WorkSettings::suggestions() const
{
    return m_store->readBoolean(suggestionsKey).value_or(true);
}

void WorkSettings::setSuggestions(bool on)
{
    m_store->writeBoolean(suggestionsKey, on);
}

QStringList WorkSettings::recentSearches() const
{
    QStringList out;
    // Items that are missing, empty or already seen are skipped without leaving a gap. If items 1
    // and 3 hold "abc" and item 2 is empty, the result is {"abc"}.
    for (int i = 1; i <= recentLimit; ++i) {
        const std::optional<QString> text = m_store->readString(itemKey(searchesKey, i));
        if (text && !text->isEmpty() && !out.contains(*text))
            out << *text;
    }
    return out;
}

void WorkSettings::addRecentSearch(const QString& text)
{
    // A text too long to be read back is not kept.
    QStringList list = recentSearches();
    if (text.size() <= SettingsStore::maximumTextLength)
        list = RecentList::withFirst(list, text, recentLimit);
    // The list is written back even when the new text was too long. That way the cleaned list (no
    // duplicates, no empties) replaces whatever was stored.
    m_store->writeList(searchesKey, list);
}

QList<WorkSettings::CopiedEntry> WorkSettings::recentCopies() const
{
    QList<CopiedEntry> out;
    for (int i = 1; i <= recentLimit; ++i) {
        const QString value = m_store->readString(itemKey(copiesKey, i)).value_or(QString());
        // Only the first tab splits the value, so the text part may itself contain tabs.
        const qsizetype tab = value.indexOf(copiedSeparator);
        bool ok = false;
        // A value with no tab, including a missing value, leaves ok false, and the entry is
        // skipped whatever mid() returns. An id that does not parse is skipped in the same way.
        const qint64 id = tab < 0 ? 0 : value.left(tab).toLongLong(&ok);
        const CopiedEntry entry{id, value.mid(tab + 1)};
        // Two entries count as duplicates only when both the id and the text match.
        if (ok && !entry.text.isEmpty() && !out.contains(entry))
            out << entry;
    }
    return out;
}

void WorkSettings::addRecentCopy(const CopiedEntry& entry)
{
    QList<CopiedEntry> list = recentCopies();
    if (copiedText(entry).size() <= SettingsStore::maximumTextLength)
        list = RecentList::withFirst(list, entry, recentLimit);
    QStringList values;
    for (const CopiedEntry& e : list)
        values << copiedText(e);
    m_store->writeList(copiesKey, values);
}

std::optional<qint64> WorkSettings::lastEntry() const
{
    bool ok = false;
    // An empty or missing value fails toLongLong and gives nullopt. This is also how
    // setLastEntry(nullopt) reads back, because it stores an empty string.
    const qint64 id = m_store->readString(lastEntryKey).value_or(QString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void WorkSettings::setLastEntry(std::optional<qint64> id)
{
    m_store->writeString(lastEntryKey, id ? QString::number(*id) : QString());
}

bool WorkSettings::flush()
{
    return m_store->flush();
}
