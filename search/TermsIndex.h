#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Terms as doctors write them (diagnoses, eponyms, abbreviations, colloquial names, shorthand)
// with the codes of the classification they stand for, read from a UTF-8 file of lines
// "term<TAB>code[, code...]": the code a coder would choose first, then the others. Blank lines
// and lines starting with '#' are comments. The search matches a term's words in any grammatical
// form (see SearchEngine); this class only reads and holds the file.
class TermsIndex
{
public:
    struct Entry
    {
        QString term;      // as the file writes it
        QStringList codes; // upper case, in the file's order
    };

    // A missing or unreadable file gives an empty index; a malformed line is skipped and named
    // in warnings().
    static TermsIndex load(const QString& path);
    static TermsIndex fromText(QStringView text, const QString& sourceName = {});

    // <executableDir>/data/terms.tsv
    static QString defaultPath(const QString& executableDir);

    const std::vector<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    const QStringList& warnings() const { return m_warnings; }

    // Whether text reads as one code of the classification: "A00", "A00.1", "S42.30", "A00-A09".
    static bool isCode(QStringView text);

private:
    std::vector<Entry> m_entries;
    QStringList m_warnings;
};
