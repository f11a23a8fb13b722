/*
 * Holds two lists, the suggested entries and the recent searches, shown as one flat list with the
 * entries first. Each setter rebuilds one list in a model reset and clears the stale mark, so
 * fresh lines are never dimmed. setStale only re-signals StaleRole over every row.
 */
#include "SuggestionModel.h"

#include "EntryText.h"

SuggestionModel::SuggestionModel(QObject* parent) : QAbstractListModel(parent) {}

void SuggestionModel::setRecent(const QStringList& recent, const QString& text)
{
    std::vector<Line> lines;
    const QString typed = text.trimmed();
    for (const QString& search : recent) {
        // Recent searches are kept in the given order, so the first recentShown that match are the
        // ones offered.
        if (int(lines.size()) >= recentShown)
            break;
        // Empty text offers no recent searches. Only an exact repeat is skipped, since != is
        // case-sensitive: "Грипп" is still offered for "грипп".
        if (!typed.isEmpty() && search.startsWith(typed, Qt::CaseInsensitive) && search != typed)
            lines.push_back({RecentSearch, 0, search, {}, false, false, DualCoding::Mark::None, {}});
    }
    beginResetModel();
    m_recent = std::move(lines);
    m_stale = false;
    endResetModel();
}

void SuggestionModel::setEntries(const SearchOutcome& outcome, const SearchEngine& engine)
{
    std::vector<Line> lines;
    for (const SearchHit& hit : outcome.hits) {
        const QString text = engine.shownText(hit.row);
        // The term only when it says more than the name.
        const QString term = text.contains(hit.term, Qt::CaseInsensitive) ? QString() : hit.term;
        // The engine's rows are indexed by hit.row, the same index used for every field of the
        // line.
        lines.push_back({Entry, engine.rows().ids[std::size_t(hit.row)], text, term, engine.hasChildren(hit.row),
                         engine.rows().isWithdrawn(hit.row), engine.rows().mark(hit.row),
                         engine.rows().changeDate(hit.row)});
    }
    beginResetModel();
    m_entries = std::move(lines);
    m_stale = false;
    endResetModel();
}

void SuggestionModel::clear()
{
    beginResetModel();
    m_recent.clear();
    m_entries.clear();
    m_stale = false;
    endResetModel();
}

void SuggestionModel::setStale(bool stale)
{
    // An unchanged flag sends no signal, and with no rows there is nothing to repaint.
    if (stale == m_stale)
        return;
    m_stale = stale;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {StaleRole});
}

const SuggestionModel::Line* SuggestionModel::line(int row) const
{
    if (row < 0)
        return nullptr;
    // With 2 entries and 3 recent searches, rows 0–1 are entries and row 3 is m_recent[1]. Row 5
    // or beyond gives null, which data() turns into an empty QVariant.
    if (row < int(m_entries.size()))
        return &m_entries[std::size_t(row)];
    row -= int(m_entries.size());
    return row < int(m_recent.size()) ? &m_recent[std::size_t(row)] : nullptr;
}

int SuggestionModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_recent.size() + m_entries.size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const
{
    const Line* l = line(index.row());
    if (!l || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return EntryText::withMark(l->text, l->mark);
    case EntryText::DetailsRole:
        return EntryText::details(l->text, l->mark, l->changed);
    case Qt::ToolTipRole: {
        // A recent search's tooltip is prefixed by its label, while an entry's starts with its
        // marked text.
        QString hint = l->kind == RecentSearch ? QStringLiteral("Недавний поиск: ") + l->text
                                               : EntryText::withMark(l->text, l->mark);
        for (const QString& detail : EntryText::details(l->text, l->mark, l->changed))
            hint += u'\n' + detail;
        if (!l->term.isEmpty())
            hint += QStringLiteral("\nпо указателю: ") + l->term;
        if (l->hasSubdivisions)
            hint += u'\n' + EntryText::subdivisionsHint.toString();
        return hint;
    }
    case KindRole:
        return int(l->kind);
    case TermRole:
        return l->term;
    case IdRole:
        return l->id;
    case StaleRole:
        return m_stale;
    case EntryText::HasSubdivisionsRole:
        return l->hasSubdivisions;
    default:
        return {};
    }
}
