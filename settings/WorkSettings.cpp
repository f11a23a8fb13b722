#include "WorkSettings.h"

#include "RecentList.h"
#include "SettingsStore.h"

#include <QSettings>

namespace {

// Under the store's root, beside the window's "Form1Placement".
const QString group = QStringLiteral("Work");
const QString splitterKey = group + QStringLiteral("/Splitter");
const QString copyCodeOnlyKey = group + QStringLiteral("/CopyCodeOnly");
const QString suggestionsKey = group + QStringLiteral("/Suggestions");
const QString lastEntryKey = group + QStringLiteral("/LastEntry");
const QString searchesKey = group + QStringLiteral("/RecentSearches/%1");
const QString copiesKey = group + QStringLiteral("/RecentCopies/%1");
// A copied entry is kept as "id<TAB>text".
constexpr QChar copiedSeparator = u'\t';

} // namespace

WorkSettings::WorkSettings(std::unique_ptr<QSettings> settings)
    : m_store(std::make_unique<SettingsStore>(std::move(settings)))
{
}

WorkSettings::~WorkSettings() = default;

QList<int> WorkSettings::splitterSizes() const
{
    const QStringList parts = m_store->readString(splitterKey).value_or(QString()).split(u',');
    QList<int> sizes;
    for (const QString& part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size <= 0)
            return {};
        sizes << size;
    }
    return sizes.size() == 2 ? sizes : QList<int>{};
}

void WorkSettings::setSplitterSizes(const QList<int>& sizes)
{
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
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
    for (int i = 1; i <= recentLimit; ++i) {
        const std::optional<QString> text = m_store->readString(searchesKey.arg(i));
        if (text && !text->isEmpty() && !out.contains(*text))
            out << *text;
    }
    return out;
}

void WorkSettings::addRecentSearch(const QString& text)
{
    const QStringList list = RecentList::withFirst(recentSearches(), text, recentLimit);
    for (int i = 1; i <= recentLimit; ++i)
        m_store->writeString(searchesKey.arg(i), list.value(i - 1));
}

QList<WorkSettings::CopiedEntry> WorkSettings::recentCopies() const
{
    QList<CopiedEntry> out;
    for (int i = 1; i <= recentLimit; ++i) {
        const QString value = m_store->readString(copiesKey.arg(i)).value_or(QString());
        const qsizetype tab = value.indexOf(copiedSeparator);
        bool ok = false;
        const qint64 id = tab < 0 ? 0 : value.left(tab).toLongLong(&ok);
        const CopiedEntry entry{id, value.mid(tab + 1)};
        if (ok && !entry.text.isEmpty() && !out.contains(entry))
            out << entry;
    }
    return out;
}

void WorkSettings::addRecentCopy(const CopiedEntry& entry)
{
    const QList<CopiedEntry> list = RecentList::withFirst(recentCopies(), entry, recentLimit);
    for (int i = 1; i <= recentLimit; ++i) {
        const CopiedEntry* e = i <= list.size() ? &list[i - 1] : nullptr;
        m_store->writeString(copiesKey.arg(i), e ? QString::number(e->id) + copiedSeparator + e->text : QString());
    }
}

std::optional<qint64> WorkSettings::lastEntry() const
{
    bool ok = false;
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
