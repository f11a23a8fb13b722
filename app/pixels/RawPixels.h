#pragma once

#include <QByteArray>
#include <QImage>

// Pictures kept as raw pixels, so that showing one costs no decoding: a 16-byte header (width,
// height, bytes per line and QImage format, each a little-endian 32-bit number) and the rows.
namespace RawPixels {

// The image in the raw form (converted to 32-bit RGB first unless it has an alpha channel).
QByteArray encode(const QImage& image);

// The image the raw data holds, sharing data's bytes (which must outlive it); a null image when the
// data is not of that form.
QImage view(const uchar* data, qsizetype size);

} // namespace RawPixels
