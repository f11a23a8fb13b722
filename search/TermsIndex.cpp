/*
 * Reads the terms file into a list of entries, one per accepted line, and records a warning for
 * each line it skips. load reads the whole file as UTF-8 and passes it to fromText, which does all
 * the parsing; a file that cannot be opened gives an empty index with no warnings. Each line is
 * split at its first tab into a term and codes separated by commas or blanks, and every code must
 * pass isCode. A term whose folded form repeats an earlier one is dropped, and the first entry
 * stays.
 */
#include "TermsIndex.h"

#include "SearchFolding.h"
#include "TextHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

TermsIndex TermsIndex::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(QString::fromUtf8(file.readAll()), path);
}

bool TermsIndex::isCode(QStringView text)
{
    // Upper-case letter, two digits, an optional one- or two-digit part after a dot, and an
    // optional range end of the same shape. "A00.123" and lower-case "a00" fail.
    static const QRegularExpression code(QStringLiteral("^[A-Z]\\d\\d(\\.\\d{1,2})?(-[A-Z]\\d\\d(\\.\\d{1,2})?)?$"));
    return code.match(text).hasMatch();
}

TermsIndex TermsIndex::fromText(QStringView text, const QString& sourceName)
{
    TermsIndex out;
    // This is the name warnings begin with when the caller passes none.
    const QString source = sourceName.isEmpty() ? QStringLiteral("terms") : sourceName;
    // Compiled once: one a line cost the loading thread a tenth of a second.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QSet<QString> seen;
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        ++lineNumber;
        // Lines ending in CRLF keep their '\r' after the split on '\n'; it is cut off here.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = trimBlanks(line);
        // The test runs on the trimmed line, so an indented '#' also marks a comment.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Only the first tab separates the term from the codes; any later tab stays in codeList
        // and invalidates the line below.
        const qsizetype tab = line.indexOf(u'\t');
        const QString term = tab < 0 ? QString() : trimBlanks(line.left(tab));
        const QString codeList = tab < 0 ? QString() : trimBlanks(line.mid(tab + 1));
        QStringList codes;
        bool valid = !term.isEmpty() && !codeList.isEmpty() && !codeList.contains(u'\t');
        // One bad code is enough to reject the whole line. Example: "грипп\tJ11, j10" is skipped
        // because "j10" fails isCode.
        for (const QString& code : codeList.split(separators, Qt::SkipEmptyParts)) {
            valid = valid && isCode(code);
            codes << code;
        }
        // codes is empty when codeList holds only separators, such as ", ,".
        if (!valid || codes.isEmpty()) {
            out.m_warnings << QStringLiteral("%1:%2: expected \"term<TAB>code[, code...]\", line skipped")
                                  .arg(source)
                                  .arg(lineNumber);
            continue;
        }
        // Terms that fold alike count as duplicates, even when written differently.
        const QString key = SearchFolding::fold(term);
        if (seen.contains(key)) {
            out.m_warnings << QStringLiteral("%1:%2: the term \"%3\" is already listed, line skipped")
                                  .arg(source)
                                  .arg(lineNumber)
                                  .arg(term);
            continue;
        }
        seen.insert(key);
        out.m_entries.push_back({term, codes});
    }
    return out;
}

QString TermsIndex::defaultPath(const QString& executableDir)
{
    return pathBeside(executableDir, QStringLiteral("data/terms.tsv"));
}
