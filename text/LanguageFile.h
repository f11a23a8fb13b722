#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// How a language file's bytes become its numbered lines.
namespace LanguageFile {

// By the byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE; the mark itself dropped); without one, UTF-8
// when the bytes are valid UTF-8, otherwise Windows-1251. A NUL ends the text.
QString decode(QByteArrayView bytes);

// Lines end at CR LF, lone CR or lone LF; a break at the very end adds no empty line.
QStringList splitLines(QStringView text);

// Every "|||" becomes CR LF, left to right without overlap.
QString expandLineBreaks(QString line);

} // namespace LanguageFile
