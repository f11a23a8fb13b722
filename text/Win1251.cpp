/*
 * Converts between UTF-16 and the Windows-1251 code page through Qt's named converter. decode maps
 * bytes through a 256-entry table built once from that converter. encode and canEncode call the
 * converter on the whole text; encode goes character by character only when it meets a character
 * the page cannot hold. fold and foldExact share foldInto, which replaces each missing character
 * with its accent-free base letter; the two differ only where no base letter exists.
 */
#include "Win1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace Win1251 {

namespace {
constexpr const char* codecName = "windows-1251";

bool charEncodes(QChar c)
{
    // ASCII is taken as encodable without calling the converter.
    if (c.unicode() < 0x80)
        return true;
    QStringEncoder encoder(codecName);
    const QChar one[1] = {c};
    QByteArray bytes = encoder.encode(QStringView(one, 1));
    // Exactly one byte is required, so a character that would come out as several bytes does not
    // count.
    return !encoder.hasError() && bytes.size() == 1;
}
} // namespace

QString decode(QByteArrayView bytes)
{
    // A single-byte page: a table built once from the converter decodes far faster than the
    // converter itself does entry by entry.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QStringDecoder decoder(codecName);
        for (int byte = 0; byte < 256; ++byte) {
            const char one = char(byte);
            // Each byte is decoded alone from a fresh state, so no table entry depends on the
            // previous one.
            decoder.resetState();
            const QString decoded = decoder.decode(QByteArrayView(&one, 1));
            // A byte that does not become exactly one UTF-16 unit decodes as U+FFFD.
            t[std::size_t(byte)] = decoded.size() == 1 ? decoded[0].unicode() : char16_t(0xfffd);
        }
        return t;
    }();
    // The output has one UTF-16 unit per input byte, so it has the input's length.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        to[i] = table[static_cast<unsigned char>(bytes[i])];
    return out;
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
    // Canonical decomposition splits an accented letter into its base and combining marks, and
    // dropping the non-spacing marks leaves the base: "é" gives "e".
    for (QChar d : character.toString().normalized(QString::NormalizationForm_D))
        if (d.category() != QChar::Mark_NonSpacing)
            base += d;
    // The base must differ from the input and fit the page as a whole; otherwise there is no close
    // letter.
    return (!base.isEmpty() && base != character && canEncode(base)) ? base : QString();
}

template <typename OnMissing> bool foldInto(QStringView text, QString& out, OnMissing onMissing)
{
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString letter = closestLetter(text.mid(i, length));
        // Skips the low surrogate of a pair, since the loop adds one more.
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
    // Each character without a close letter becomes '?', and folding goes on.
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
    // Returning false stops foldInto at the first character without a close letter.
    if (!foldInto(text, out, [](QString&) { return false; }))
        return std::nullopt;
    return out;
}

} // namespace Win1251
