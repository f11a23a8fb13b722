// Build step: encode-raw-pixels IN.png OUT.raw writes the picture as raw pixels (RawPixels.h).
#include "RawPixels.h"

#include <QFile>
#include <QImage>

#include <cstdio>

// Exit status is 2 for wrong usage, 1 when the PNG cannot be read or the output cannot be written,
// 0 on success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: encode-raw-pixels IN.png OUT.raw\n");
        return 2;
    }
    // The PNG format is forced instead of being guessed from the file's name.
    const QImage image(QString::fromLocal8Bit(argv[1]), "PNG");
    if (image.isNull()) {
        std::fprintf(stderr, "encode-raw-pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    // Failure to open, to write or to flush counts the same.
    if (!out.open(QIODevice::WriteOnly) || out.write(RawPixels::encode(image)) < 0 || !out.flush()) {
        std::fprintf(stderr, "encode-raw-pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
