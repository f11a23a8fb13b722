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

QString fold(QStringView text)
{
    if (canEncode(text))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isSurrogate() || !charEncodes(c)) {
            if (c.isLowSurrogate())
                continue; // the pair was replaced at its high half
            QString base;
            for (QChar d : QString(c).normalized(QString::NormalizationForm_D))
                if (d.category() != QChar::Mark_NonSpacing)
                    base += d;
            out += (!base.isEmpty() && base != QString(c) && canEncode(base)) ? base : QStringLiteral("?");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Win1251
