/*
 * Reads "term, tab, expansion" lines into a hash keyed by the folded term, and keeps a warning for
 * each malformed line. lookup folds its argument the same way, so every spelling that folds alike
 * finds the same entries, in file order.
 */
#include "AbbreviationDictionary.h"

#include "SearchFolding.h"
#include "TextHelpers.h"

#include <QFile>

AbbreviationDictionary AbbreviationDictionary::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(QString::fromUtf8(file.readAll()), path);
}

AbbreviationDictionary AbbreviationDictionary::fromText(QStringView text, const QString& sourceName)
{
    AbbreviationDictionary out;
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        ++lineNumber;
        // Accepts files with CRLF line endings.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = trimBlanks(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The line is split at its first tab. A second tab makes it malformed: "ОНМК\tинсульт\tx"
        // is skipped.
        const qsizetype tab = line.indexOf(u'\t');
        const QString term = tab < 0 ? QString() : trimBlanks(line.left(tab));
        const QString expansion = tab < 0 ? QString() : trimBlanks(line.mid(tab + 1));
        if (term.isEmpty() || expansion.isEmpty() || expansion.contains(u'\t')) {
            // The warning names the source (or "abbreviations" when none is given) and the line
            // number, counted from 1.
            out.m_warnings << QStringLiteral("%1:%2: expected \"term<TAB>expansion\", line skipped")
                                  .arg(sourceName.isEmpty() ? QStringLiteral("abbreviations") : sourceName)
                                  .arg(lineNumber);
            continue;
        }
        out.m_entries[SearchFolding::fold(term)].append({term, expansion});
    }
    return out;
}

QString AbbreviationDictionary::defaultPath(const QString& executableDir)
{
    return pathBeside(executableDir, QStringLiteral("data/abbreviations.tsv"));
}

QList<AbbreviationDictionary::Entry> AbbreviationDictionary::lookup(QStringView term) const
{
    // An unknown term gives an empty list.
    return m_entries.value(SearchFolding::fold(term));
}
