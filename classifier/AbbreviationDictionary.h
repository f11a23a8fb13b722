#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Abbreviations and common names with what they stand for ("ОНМК" -> "инсульт"), read from a
// UTF-8 file of lines "term<TAB>expansion"; blank lines and lines starting with '#' are comments.
// A term may have several lines. Terms are looked up without regard to case or to "ё"/"е".
class AbbreviationDictionary
{
public:
    struct Entry
    {
        QString term;      // as the file writes it
        QString expansion;
    };

    // A missing or unreadable file gives an empty dictionary; a malformed line is skipped and
    // named in warnings().
    static AbbreviationDictionary load(const QString& path);
    static AbbreviationDictionary fromText(QStringView text, const QString& sourceName = {});

    // <executableDir>/data/abbreviations.tsv
    static QString defaultPath(const QString& executableDir);

    // The entries for a term (any case), in file order.
    QList<Entry> lookup(QStringView term) const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    const QStringList& warnings() const { return m_warnings; }

private:
    QHash<QString, QList<Entry>> m_entries; // by folded term
    QStringList m_warnings;
};
