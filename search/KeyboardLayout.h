#pragma once

#include <QString>
#include <QStringView>

// Text typed with the wrong keyboard layout active: the same keys read in the US layout or in the
// Russian (ЙЦУКЕН) one. Characters without a counterpart stay as they are.
namespace KeyboardLayout {

// "rfhbtc" -> "кариес", "[jkthf" -> "холера".
QString latinToRussian(QStringView text);
// "ыршпуддф" -> "shigella".
QString russianToLatin(QStringView text);

// The Latin letter on the key that gives this Cyrillic letter in the Russian layout ("ы" -> 'S');
// a null QChar when the key holds no Latin letter. Upper case.
QChar latinKeyOf(QChar cyrillic);

bool hasLatinLetter(QStringView text);
bool hasCyrillicLetter(QStringView text);

} // namespace KeyboardLayout
