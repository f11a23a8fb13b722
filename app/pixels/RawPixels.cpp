/*
 * Writes an image as a 16-byte little-endian header followed by its rows, and reads that form back
 * into a QImage that points straight into the given bytes. Only the two 32-bit formats are written
 * or accepted, and view rejects any header whose sizes don't match the data exactly.
 */
#include "RawPixels.h"

#include <QtEndian>

namespace {

constexpr int headerSize = 16;

// Field index 0 to 3 are width, height, bytes per line and format, each four bytes from the start
// of data.
quint32 field(const uchar* data, int index)
{
    return qFromLittleEndian<quint32>(data + 4 * index);
}

} // namespace

namespace RawPixels {

QByteArray encode(const QImage& source)
{
    // Conversion leaves only the two formats that view accepts.
    const QImage image =
        source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QByteArray raw(headerSize, '\0');
    auto* header = reinterpret_cast<uchar*>(raw.data());
    qToLittleEndian<quint32>(quint32(image.width()), header);
    qToLittleEndian<quint32>(quint32(image.height()), header + 4);
    qToLittleEndian<quint32>(quint32(image.bytesPerLine()), header + 8);
    qToLittleEndian<quint32>(quint32(image.format()), header + 12);
    // Rows are appended with their padding, so the payload is bytesPerLine times height; 100 rows
    // of 400 bytes give 40000 bytes after the header.
    raw.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return raw;
}

QImage view(const uchar* data, qsizetype size)
{
    if (!data || size < headerSize)
        return {};
    const quint32 width = field(data, 0);
    const quint32 height = field(data, 1);
    const quint32 bytesPerLine = field(data, 2);
    const auto format = QImage::Format(field(data, 3));
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return {};
    // The payload must match the header exactly: width 10, height 2 and bytesPerLine 40 need size
    // 16 + 80 = 96, and fewer than 4 bytes per pixel is refused.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytesPerLine < 4 * width ||
        qsizetype(bytesPerLine) * height != size - headerSize)
        return {};
    // The QImage constructor for const data does not copy, so data must outlive the image and
    // every copy of it.
    return QImage(data + headerSize, int(width), int(height), int(bytesPerLine), format);
}

} // namespace RawPixels
