/*
 * Keeps the grid's rows as a vector of entries. Both open() overloads fill that vector and pass it
 * to reset(), which swaps it in during a single model reset and marks the list open and not stale.
 * The statement's result set gives plain literal rows. The engine's outcome also brings highlight
 * ranges, notes, subdivision flags and change dates. data() works out each role from the entry
 * when asked, so the stale flag and the dual-coding mark are never stored in entries: setStale()
 * only announces a foreground change, and highlight ranges are shifted past the mark as they are
 * read.
 */
#include "SearchResultsModel.h"

#include "EntryText.h"
#include "Schema.h"
#include "SearchWording.h"

namespace {
const QString title = QStringLiteral("Результаты поиска");
} // namespace

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Every change of the rows goes through here, so a new list always starts open and not stale, even
// when it is empty.
void SearchResultsModel::reset(std::vector<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_open = true;
    m_stale = false;
    endResetModel();
}

// Columns are found by name, and when the text or id column is missing the list opens empty. A
// missing withdrawn or mark column reads as not withdrawn and no mark. What the statement cannot
// know (highlights, note, subdivisions, change date) stays empty.
void SearchResultsModel::open(const ResultSet& rows)
{
    std::vector<Entry> entries;
    const int textColumn = rows.columnIndex(QString::fromLatin1(Schema::text));
    const int idColumn = rows.columnIndex(QString::fromLatin1(Schema::recordId));
    const int withdrawnColumn = rows.columnIndex(QString::fromLatin1(Schema::withdrawn));
    const int markColumn = rows.columnIndex(QString::fromLatin1(Schema::mark));
    if (textColumn >= 0 && idColumn >= 0) {
        entries.reserve(std::size_t(rows.rowCount()));
        for (int row = 0; row < rows.rowCount(); ++row) {
            const bool withdrawn = withdrawnColumn >= 0 && rows.value(row, withdrawnColumn).toLongLong() != 0;
            const DualCoding::Mark mark =
                markColumn >= 0 ? DualCoding::markOf(rows.value(row, markColumn).toLongLong()) : DualCoding::Mark::None;
            entries.push_back({rows.value(row, idColumn).toLongLong(),
                               rows.value(row, textColumn).toString(),
                               SearchStage::Literal,
                               withdrawn,
                               {},
                               {},
                               false,
                               mark,
                               {}});
        }
    }
    reset(std::move(entries));
}

void SearchResultsModel::open(const SearchOutcome& outcome, const SearchEngine& engine)
{
    std::vector<Entry> entries;
    entries.reserve(outcome.hits.size());
    const ClassifierRows& rows = engine.rows();
    for (const SearchHit& hit : outcome.hits) {
        const std::size_t row = std::size_t(hit.row);
        // The grid shows the text as stored, as the statement returns it; the engine's ranges
        // count from the first character that is not a blank.
        const QString& stored = rows.texts[row];
        // Example: when shownStart gives 2 for a text stored with two leading blanks, an engine
        // range {0, 3} becomes {2, 3} in the stored text.
        const int lead = engine.shownStart(hit.row);
        QList<HighlightRange> highlights;
        for (const HighlightRange& range : hit.highlights)
            highlights.append({range.start + lead, range.length});
        entries.push_back({rows.ids[row], stored, hit.stage, rows.isWithdrawn(hit.row), highlights,
                           SearchWording::hitNote(hit), engine.hasChildren(hit.row), rows.mark(hit.row),
                           rows.changeDate(hit.row)});
    }
    reset(std::move(entries));
}

// A linear scan, so an id listed twice gives its first row.
int SearchResultsModel::rowOfId(qint64 id) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id)
            return int(i);
    return -1;
}

void SearchResultsModel::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    // Only the foreground depends on the stale flag, so only that role of the single column is
    // announced; an empty list needs no signal.
    if (!m_entries.empty())
        emit dataChanged(index(0, 0), index(int(m_entries.size()) - 1, 0), {Qt::ForegroundRole});
}

void SearchResultsModel::close()
{
    // No role reads the query, so it is cleared outside the reset.
    m_query.clear();
    m_stale = false;
    beginResetModel();
    m_entries.clear();
    m_open = false;
    endResetModel();
}

qint32 SearchResultsModel::recordId(int row) const
{
    // A row out of range gives 0, just as text() gives an empty string.
    if (row < 0 || row >= int(m_entries.size()))
        return 0;
    return qint32(m_entries[std::size_t(row)].id);
}

QString SearchResultsModel::text(int row) const
{
    return row < 0 || row >= int(m_entries.size()) ? QString() : m_entries[std::size_t(row)].text;
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    const Entry& entry = m_entries[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        // The dual-coding mark goes after the code, and the withdrawn mark after the whole text.
        const QString shown = EntryText::withMark(entry.text, entry.mark);
        return entry.withdrawn ? shown + ClassifierRows::withdrawnMark() : shown;
    }
    case EntryText::DetailsRole:
        return EntryText::details(entry.text, entry.mark, entry.changed);
    case Qt::ForegroundRole:
        // Withdrawn rows and every row of a stale list share one colour; otherwise no value is
        // returned, so the view's default applies.
        return entry.withdrawn || m_stale ? m_withdrawnForeground : QVariant();
    case HighlightsRole: {
        // The ranges count in the stored text; the mark after the code moves what follows it.
        QList<HighlightRange> shifted = entry.highlights;
        // Example: the code ends at 5 and the mark's sign is one unit wide, so a range starting at
        // 7 moves to 8 and one starting at 0 stays.
        const qsizetype markAt = EntryText::codeEnd(entry.text);
        const int width = int(DualCoding::sign(entry.mark).size());
        for (HighlightRange& range : shifted)
            if (range.start >= markAt)
                range.start += width;
        return QVariant::fromValue(shifted);
    }
    case StageRole:
        return int(entry.stage);
    case NoteRole:
        return entry.note;
    case EntryText::HasSubdivisionsRole:
        return entry.hasSubdivisions;
    default:
        return {};
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the single column's horizontal header has a title, and only for DisplayRole.
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    return role == Qt::DisplayRole ? QVariant(title) : QVariant();
}
