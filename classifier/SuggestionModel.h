#pragma once

#include "DualCoding.h"
#include "SearchEngine.h"

#include <QDate>

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// What the search box offers as it is typed into: the entries suggested for the text (code and
// name, whether it is a final code, the index's term that led to it), then the recent searches that
// begin with it, marked. Lines kept while the answer for a newer text is awaited are stale.
class SuggestionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Kind { RecentSearch, Entry };
    static constexpr int KindRole = Qt::UserRole + 20;  // Kind
    static constexpr int TermRole = Qt::UserRole + 21;  // the index's term, when one led to it
    static constexpr int IdRole = Qt::UserRole + 22;    // an entry's VALUES_UID (qint64)
    static constexpr int StaleRole = Qt::UserRole + 23; // bool: the line answers an earlier text
    // Recent searches offered at most.
    static constexpr int recentShown = 3;

    explicit SuggestionModel(QObject* parent = nullptr);

    // The recent searches (most recent first) that begin with text, whatever the case.
    void setRecent(const QStringList& recent, const QString& text);
    // The entries of outcome, found by engine.
    void setEntries(const SearchOutcome& outcome, const SearchEngine& engine);
    void clear();
    // Marks every line as answering an earlier text (shown dimmed), or not.
    void setStale(bool stale);
    bool isStale() const { return m_stale; }

    int entryCount() const { return int(m_entries.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Line
    {
        Kind kind = Entry;
        qint64 id = 0;
        QString text;
        QString term;
        bool hasSubdivisions = false;
        bool withdrawn = false;
        DualCoding::Mark mark = DualCoding::Mark::None;
        QDate changed;
    };
    const Line* line(int row) const;

    std::vector<Line> m_entries;
    std::vector<Line> m_recent;
    bool m_stale = false;
};
