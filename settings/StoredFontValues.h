#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

// The identifiers under which the stored tree font keeps its character set, colour, pitch and
// quality, with the numbers they stand for. Identifiers are matched in any letter case; a number
// is accepted wherever an identifier is.

// A character set: "DEFAULT_CHARSET", "RUSSIAN_CHARSET"... or 0 to 255. Qt fonts have no
// character set, so the value is only checked.
std::optional<int> charsetFromText(QStringView text);

// A stored colour is 0x00BBGGRR, or 0xFF0000nn for the system colour nn. Identifiers are the
// standard colours ("clRed") and the system ones ("clWindowText").
std::optional<int> storedColorFromText(QStringView text);
// The identifier of a stored colour, or an empty text for one that has none.
QString storedColorIdent(int storedColor);

inline constexpr int StoredColorWindowText = int(0xFF000008);

// Between a stored colour and the tree's colour, where an invalid QColor stands for the palette's
// window text colour, which follows the desktop's colours.
QColor colorFromStored(int storedColor, const QPalette& palette);
int storedFromColor(const QColor& color, const QPalette& palette);

// "fpDefault", "fpVariable", "fpFixed".
enum class FontPitch { Default, Variable, Fixed };
std::optional<FontPitch> pitchFromText(QStringView text);
QString pitchText(FontPitch pitch);

// "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
// "fqClearTypeNatural", mapped onto the nearest style strategy.
std::optional<QFont::StyleStrategy> qualityFromText(QStringView text);
QString qualityText(QFont::StyleStrategy strategy);
