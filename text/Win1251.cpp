#include "Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Win1251 {

namespace {
constexpr const char* codecName = "windows-1251";

bool charEncodes(QChar c)
{
    if (c.unicode() < 0x80)
        return true;
    QStringEncoder encoder(codecName);
    const QChar one[1] = {c};
    QByteArray bytes = encoder.encode(QStringView(one, 1));
    return !encoder.hasError() && bytes.size() == 1;
}
} // namespace

QString decode(QByteArrayView bytes)
{
    // Opening a converter costs far more than decoding one entry's text: keep one per thread.
    thread_local QStringDecoder decoder(codecName);
    decoder.resetState();
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder(codecName);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // The converter marks unmappable characters with SUB; callers expect a visible '?'.
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += charEncodes(c) ? QStringEncoder(codecName).encode(QStringView(&c, 1)) : QByteArray("?");
    return out;
}

bool canEncode(QStringView text)
{
    for (QChar c : text)
        if (c.isSurrogate())
            return false;
    QStringEncoder encoder(codecName);
    QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

namespace {

// The closest representable text for one character (or surrogate pair); empty when none.
QString closestLetter(QStringView character)
{
    if (character.size() == 1 && charEncodes(character[0]))
        return character.toString();
    if (character.size() != 1 || character[0].isSurrogate())
        return {};
    QString base;
    for (QChar d : character.toString().normalized(QString::NormalizationForm_D))
        if (d.category() != QChar::Mark_NonSpacing)
            base += d;
    return (!base.isEmpty() && base != character && canEncode(base)) ? base : QString();
}

template<typename OnMissing> bool foldInto(QStringView text, QString& out, OnMissing onMissing)
{
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString letter = closestLetter(text.mid(i, length));
        i += length - 1;
        if (!letter.isEmpty())
            out += letter;
        else if (!onMissing(out))
            return false;
    }
    return true;
}

} // namespace

QString fold(QStringView text)
{
    if (canEncode(text))
        return text.toString();
    QString out;
    foldInto(text, out, [](QString& o) {
        o += u'?';
        return true;
    });
    return out;
}

std::optional<QString> foldExact(QStringView text)
{
    if (canEncode(text))
        return text.toString();
    QString out;
    if (!foldInto(text, out, [](QString&) { return false; }))
        return std::nullopt;
    return out;
}

} // namespace Win1251
