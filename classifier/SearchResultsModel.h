#pragma once

#include "ClassifierRows.h"
#include "ResultSet.h"
#include "SearchEngine.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

// The search's result as the grid shows it: one column, "Результаты поиска", holding the entries'
// texts as stored, a dual-coding mark after the code; EntryText::HasSubdivisionsRole tells the
// entries that are no final code, EntryText::DetailsRole what the hint adds. A withdrawn entry shows " (исключён)"
// after its text, in the colour set with setWithdrawnForeground(); each row carries how it was found and the ranges of
// its text that matched, for the grid's delegate to show.
class SearchResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // QList<HighlightRange> of the row's text (DisplayRole, the text as stored).
    static constexpr int HighlightsRole = Qt::UserRole + 1;
    // The row's SearchStage, as an int.
    static constexpr int StageRole = Qt::UserRole + 2;
    // How the entry was found when it says more than the stage ("по указателю: аднексит").
    static constexpr int NoteRole = Qt::UserRole + 3;

    explicit SearchResultsModel(QObject* parent = nullptr);

    // Closed: no rows, and no current record to open in the tree.
    bool isOpen() const { return m_open; }
    // The search box's text the list answers (blanks at the ends left out); empty when closed.
    QString query() const { return m_query; }
    void setQuery(const QString& query) { m_query = query.trimmed(); }
    // The row of the first entry with this id; -1 when none.
    int rowOfId(qint64 id) const;
    // A list for another text than the box's: its rows are drawn dimmed.
    bool isStale() const { return m_stale; }
    void setStale(bool stale);
    // The search statement's result set (VALUES_UID, MKB_VALUES and, when present, WITHDRAWN),
    // every row a literal hit.
    void open(const ResultSet& rows);
    // The engine's list.
    void open(const SearchOutcome& outcome, const SearchEngine& engine);
    void close();

    // VALUES_UID of a row as a 32-bit signed integer; 0 when there is no such row.
    qint32 recordId(int row) const;
    // The entry's text as stored, without the withdrawn mark; empty when there is no such row.
    QString text(int row) const;

    // The Qt::ForegroundRole value of withdrawn entries, and of every entry of a list marked stale
    // (a QColor or QBrush; none by default).
    void setWithdrawnForeground(const QVariant& foreground) { m_withdrawnForeground = foreground; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        qint64 id = 0;
        QString text;
        SearchStage stage = SearchStage::Literal;
        bool withdrawn = false;
        QList<HighlightRange> highlights;
        QString note;
        bool hasSubdivisions = false; // unknown (false) for the statement's own result set
        DualCoding::Mark mark = DualCoding::Mark::None;
        QDate changed;
    };
    void reset(std::vector<Entry> entries);

    std::vector<Entry> m_entries;
    bool m_open = false;
    bool m_stale = false;
    QString m_query;
    QVariant m_withdrawnForeground;
};

Q_DECLARE_METATYPE(HighlightRange)
