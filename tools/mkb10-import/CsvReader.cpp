#include "CsvReader.h"

#include <QStringDecoder>

namespace {

[[noreturn]] void fail(int line, const QString& what)
{
    throw ImportError(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text) {}

    std::vector<CsvRecord> records()
    {
        std::vector<CsvRecord> out;
        while (m_pos < m_text.size()) {
            CsvRecord record{m_line, {}};
            readRecord(record.fields);
            if (!(record.fields.size() == 1 && record.fields.first().isEmpty()))
                out.push_back(std::move(record));
        }
        return out;
    }

private:
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Consumes a line end if one is here; true when it did.
    bool lineEnd()
    {
        if (peek() == u'\r') {
            ++m_pos;
            if (peek() == u'\n')
                ++m_pos;
        } else if (peek() == u'\n') {
            ++m_pos;
        } else {
            return false;
        }
        ++m_line;
        return true;
    }

    void readRecord(QStringList& fields)
    {
        for (;;) {
            fields.append(peek() == u'"' ? quotedField() : plainField());
            if (atEnd() || lineEnd())
                return;
            ++m_pos; // the ';'
        }
    }

    QString plainField()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != u';' && peek() != u'\r' && peek() != u'\n') {
            if (peek() == u'"')
                fail(m_line, QStringLiteral("quote inside an unquoted field"));
            refuseNul();
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start).toString();
    }

    QString quotedField()
    {
        const int startLine = m_line;
        ++m_pos;
        QString value;
        for (;;) {
            if (atEnd())
                fail(startLine, QStringLiteral("unbalanced quote"));
            const QChar c = m_text[m_pos];
            if (c == u'"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'"') {
                    value += u'"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (c == u'\r' || c == u'\n') {
                // Refused once the field closes; counted until then, so that a quote left open is
                // reported on the line where it opens, and a NUL before the close on its own line.
                lineEnd();
                continue;
            }
            refuseNul();
            value += c;
            ++m_pos;
        }
        if (!atEnd() && peek() != u';' && peek() != u'\r' && peek() != u'\n') {
            // A field that closes on a later line with text after it is, most likely, a quote left
            // open where it started, closed by the opening quote of a field further on.
            if (m_line != startLine)
                fail(startLine, QStringLiteral("unbalanced quote"));
            fail(m_line, QStringLiteral("text after the closing quote of a field"));
        }
        // Every record is one line: a name cut in two would show cut short in the program's list.
        if (m_line != startLine)
            fail(startLine, QStringLiteral("line break inside a quoted field (the field starts on this line)"));
        return value;
    }

    // The database would store a NUL as it is, cutting the text short for most readers.
    void refuseNul() const
    {
        if (m_text[m_pos].isNull())
            fail(m_line, QStringLiteral("NUL character in a field"));
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

std::vector<CsvRecord> readCsv(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(view);
    if (decoder.hasError()) {
        int line = 1;
        for (QByteArrayView rest = view; !rest.isEmpty(); ++line) {
            const qsizetype eol = rest.indexOf('\n');
            const QByteArrayView one = eol < 0 ? rest : rest.first(eol);
            QStringDecoder lineDecoder(QStringDecoder::Utf8);
            const QString decoded = lineDecoder.decode(one);
            if (lineDecoder.hasError())
                break;
            rest = eol < 0 ? QByteArrayView() : rest.sliced(eol + 1);
        }
        fail(line, QStringLiteral("text is not UTF-8"));
    }
    return Parser(text).records();
}
