#pragma once

#include "SearchEngine.h"

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// What the search box offers as it is typed into: the recent searches that begin with the text,
// marked, then the entries suggested for it (code and name, whether it is a final code, the
// index's term that led to it).
class SuggestionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Kind { RecentSearch, Entry };
    static constexpr int KindRole = Qt::UserRole + 20; // Kind
    static constexpr int TermRole = Qt::UserRole + 21; // the index's term, when one led to it
    static constexpr int IdRole = Qt::UserRole + 22;   // an entry's VALUES_UID (qint64)
    // Recent searches offered at most.
    static constexpr int recentShown = 3;

    explicit SuggestionModel(QObject* parent = nullptr);

    // The recent searches (most recent first) that begin with text, whatever the case.
    void setRecent(const QStringList& recent, const QString& text);
    // The entries of outcome, found by engine.
    void setEntries(const SearchOutcome& outcome, const SearchEngine& engine);
    void clear();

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
    };
    const Line* line(int row) const;

    std::vector<Line> m_recent;
    std::vector<Line> m_entries;
};
