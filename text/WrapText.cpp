#include "WrapText.h"

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

} // namespace

QString wrapText(const QString& line, const QString& breakStr, const QString& breakChars, int maxCol)
{
    // Positions are zero-based here; breakPos == -1 stands for "no break yet" and, after a cut,
    // breakPos == lineStart - 1 is the same "nothing on this line" state.
    const qsizetype length = line.size();
    const QStringView text(line);
    auto breakStrAt = [&](qsizetype pos) { return !breakStr.isEmpty() && text.mid(pos).startsWith(breakStr); };

    QString result;
    qsizetype lineStart = 0;
    qsizetype pos = 0;
    qsizetype breakPos = -1;
    int col = 1;
    QChar quote;
    bool existingBreak = false;

    while (pos < length) {
        const QChar current = text[pos];
        if (isQuote(current)) {
            if (quote.isNull())
                quote = current;
            else if (current == quote)
                quote = QChar();
        }
        if (quote.isNull()) {
            existingBreak = breakStrAt(pos);
            if (existingBreak) {
                pos += breakStr.size() - 1;
                breakPos = pos;
            } else if (breakChars.contains(current)) {
                breakPos = pos;
            }
        }
        ++pos;
        ++col;

        if (quote.isNull() && (existingBreak || (col > maxCol && breakPos > lineStart))) {
            result += text.mid(lineStart, breakPos - lineStart + 1);
            // Only decides whether a line break goes out; the next line still begins right after
            // the cut, so blanks passed over here lead it.
            while (pos < length) {
                if (breakChars.contains(text[pos])) {
                    ++pos;
                    existingBreak = false;
                } else if (breakStrAt(pos)) {
                    pos += breakStr.size();
                    existingBreak = true;
                } else {
                    break;
                }
            }
            if (pos < length && !existingBreak)
                result += breakStr;
            lineStart = breakPos + 1;
            pos = lineStart;
            col = 1;
            existingBreak = false;
        }
    }
    result += text.mid(lineStart);
    return result;
}
