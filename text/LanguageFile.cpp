/*
 * Turns a language file's raw bytes into text, then into lines. decode picks an encoding from a
 * leading byte-order mark. Without a mark it tries strict UTF-8 and falls back to Windows-1251,
 * and it cuts the text at the first NUL. splitLines and expandLineBreaks then work on the decoded
 * text.
 */
#include "LanguageFile.h"

#include "Win1251.h"

#include <QStringDecoder>

namespace LanguageFile {

namespace {

QString decodeAs(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    // The mark has been cut off already; a second one is text (U+FEFF at the start of the first line).
    QStringDecoder decoder(encoding, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QString decodeWithoutMark(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A single invalid UTF-8 sequence sends the whole file to Windows-1251. Pure ASCII decodes the
    // same either way.
    if (!utf8.hasError())
        return text;
    return Win1251::decode(bytes);
}

QString decodeBytes(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeAs(QStringDecoder::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeAs(QStringDecoder::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeAs(QStringDecoder::Utf16BE, bytes.sliced(2));
    return decodeWithoutMark(bytes);
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text = decodeBytes(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // A CR directly followed by LF ends one line, not two; "a\r\rb" still gives three lines,
        // the middle one empty.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // With no text after the last break no line is added, so an empty text gives an empty list.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QString expandLineBreaks(QString line)
{
    return line.replace(QStringLiteral("|||"), QStringLiteral("\r\n"));
}

} // namespace LanguageFile
