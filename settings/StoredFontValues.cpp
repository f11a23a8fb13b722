/*
 * Holds the identifier tables for character set, colour, pitch and quality, and converts between
 * them and Qt values. lookUp matches an identifier in any letter case. identOrNumber also accepts
 * a plain number below a limit. A stored colour holds red in its low byte, then green, then blue.
 * A high byte of 0xFF marks a system colour, and systemRoles maps it onto the current palette, so
 * that colour follows the desktop.
 */
#include "StoredFontValues.h"

#include "SettingsValues.h"

#include <array>

namespace {

// One identifier and the number it stands for.
struct Ident
{
    const char* name;
    int value;
};

// The high byte that marks a system colour. As an int it is negative.
constexpr int SystemColor = int(0xFF000000);
// ColorNone and ColorDefault both read back as an invalid QColor, that is, the window text colour.
constexpr int ColorNone = 0x1FFFFFFF;
constexpr int ColorDefault = 0x20000000;

// The character sets are only checked on reading and never reach the font.
constexpr std::array charsets{
    Ident{"ANSI_CHARSET", 0},      Ident{"DEFAULT_CHARSET", 1},    Ident{"SYMBOL_CHARSET", 2},
    Ident{"MAC_CHARSET", 77},      Ident{"SHIFTJIS_CHARSET", 128}, Ident{"HANGEUL_CHARSET", 129},
    Ident{"JOHAB_CHARSET", 130},   Ident{"GB2312_CHARSET", 134},   Ident{"CHINESEBIG5_CHARSET", 136},
    Ident{"GREEK_CHARSET", 161},   Ident{"TURKISH_CHARSET", 162},  Ident{"VIETNAMESE_CHARSET", 163},
    Ident{"HEBREW_CHARSET", 177},  Ident{"ARABIC_CHARSET", 178},   Ident{"BALTIC_CHARSET", 186},
    Ident{"RUSSIAN_CHARSET", 204}, Ident{"THAI_CHARSET", 222},     Ident{"EASTEUROPE_CHARSET", 238},
    Ident{"OEM_CHARSET", 255},
};

// The values are in 0x00BBGGRR order, so clRed is 0x0000FF. System colour 25 has no identifier
// here and is stored as a number.
constexpr std::array colors{
    Ident{"clBlack", 0x000000},
    Ident{"clMaroon", 0x000080},
    Ident{"clGreen", 0x008000},
    Ident{"clOlive", 0x008080},
    Ident{"clNavy", 0x800000},
    Ident{"clPurple", 0x800080},
    Ident{"clTeal", 0x808000},
    Ident{"clGray", 0x808080},
    Ident{"clSilver", 0xC0C0C0},
    Ident{"clRed", 0x0000FF},
    Ident{"clLime", 0x00FF00},
    Ident{"clYellow", 0x00FFFF},
    Ident{"clBlue", 0xFF0000},
    Ident{"clFuchsia", 0xFF00FF},
    Ident{"clAqua", 0xFFFF00},
    Ident{"clWhite", 0xFFFFFF},
    Ident{"clMoneyGreen", 0xC0DCC0},
    Ident{"clSkyBlue", 0xF0CAA6},
    Ident{"clCream", 0xF0FBFF},
    Ident{"clMedGray", 0xA4A0A0},
    Ident{"clNone", ColorNone},
    Ident{"clDefault", ColorDefault},
    Ident{"clScrollBar", SystemColor | 0},
    Ident{"clBackground", SystemColor | 1},
    Ident{"clActiveCaption", SystemColor | 2},
    Ident{"clInactiveCaption", SystemColor | 3},
    Ident{"clMenu", SystemColor | 4},
    Ident{"clWindow", SystemColor | 5},
    Ident{"clWindowFrame", SystemColor | 6},
    Ident{"clMenuText", SystemColor | 7},
    Ident{"clWindowText", SystemColor | 8},
    Ident{"clCaptionText", SystemColor | 9},
    Ident{"clActiveBorder", SystemColor | 10},
    Ident{"clInactiveBorder", SystemColor | 11},
    Ident{"clAppWorkSpace", SystemColor | 12},
    Ident{"clHighlight", SystemColor | 13},
    Ident{"clHighlightText", SystemColor | 14},
    Ident{"clBtnFace", SystemColor | 15},
    Ident{"clBtnShadow", SystemColor | 16},
    Ident{"clGrayText", SystemColor | 17},
    Ident{"clBtnText", SystemColor | 18},
    Ident{"clInactiveCaptionText", SystemColor | 19},
    Ident{"clBtnHighlight", SystemColor | 20},
    Ident{"cl3DDkShadow", SystemColor | 21},
    Ident{"cl3DLight", SystemColor | 22},
    Ident{"clInfoText", SystemColor | 23},
    Ident{"clInfoBk", SystemColor | 24},
    Ident{"clHotLight", SystemColor | 26},
    Ident{"clGradientActiveCaption", SystemColor | 27},
    Ident{"clGradientInactiveCaption", SystemColor | 28},
    Ident{"clMenuHighlight", SystemColor | 29},
    Ident{"clMenuBar", SystemColor | 30},
};

// The palette roles nearest to the system colours, by index.
constexpr std::array<QPalette::ColorRole, 31> systemRoles{
    QPalette::Button,
    QPalette::Window,
    QPalette::Highlight,
    QPalette::Mid,
    QPalette::Window,
    QPalette::Base,
    QPalette::Shadow,
    QPalette::WindowText,
    QPalette::WindowText,
    QPalette::HighlightedText,
    QPalette::Window,
    QPalette::Window,
    QPalette::Dark,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Dark,
    QPalette::PlaceholderText,
    QPalette::ButtonText,
    QPalette::WindowText,
    QPalette::Light,
    QPalette::Shadow,
    QPalette::Midlight,
    QPalette::ToolTipText,
    QPalette::ToolTipBase,
    QPalette::ToolTipBase,
    QPalette::Link,
    QPalette::Highlight,
    QPalette::Mid,
    QPalette::Highlight,
    QPalette::Window,
};

// A linear scan that returns the first identifier matching in any letter case.
template <std::size_t N> std::optional<int> lookUp(const std::array<Ident, N>& table, QStringView text)
{
    for (const Ident& ident : table)
        if (text.compare(QLatin1String(ident.name), Qt::CaseInsensitive) == 0)
            return ident.value;
    return std::nullopt;
}

template <std::size_t N>
std::optional<int> identOrNumber(const std::array<Ident, N>& table, QStringView text, int count)
{
    // An identifier wins over a number. A number must lie in [0, count), so for character sets
    // "300" is refused.
    if (const auto value = lookUp(table, text))
        return value;
    const auto number = integerFromText(text);
    if (number && *number >= 0 && *number < count)
        return number;
    return std::nullopt;
}

constexpr std::array pitches{Ident{"fpDefault", 0}, Ident{"fpVariable", 1}, Ident{"fpFixed", 2}};

constexpr std::array qualities{
    Ident{"fqDefault", 0},          Ident{"fqDraft", 1},       Ident{"fqProof", 2},
    Ident{"fqNonAntialiased", 3},   Ident{"fqAntialiased", 4}, Ident{"fqClearType", 5},
    Ident{"fqClearTypeNatural", 6},
};

} // namespace

std::optional<int> charsetFromText(QStringView text)
{
    return identOrNumber(charsets, text, 256);
}

std::optional<int> storedColorFromText(QStringView text)
{
    if (const auto value = lookUp(colors, text))
        return value;
    // A colour number has no range check. "-16777208" and "4278190088" both read as 0xFF000008,
    // which is clWindowText.
    return integerFromText(text);
}

// Reverse lookup on exact value. writeStoredFont falls back to the number when this returns an
// empty text.
QString storedColorIdent(int storedColor)
{
    for (const Ident& ident : colors)
        if (ident.value == storedColor)
            return QLatin1String(ident.name);
    return QString();
}

QColor colorFromStored(int storedColor, const QPalette& palette)
{
    const auto value = quint32(storedColor);
    // For example, clHighlight, 0xFF00000D, has index 13 and takes the palette's Highlight colour.
    // An index past the table, or window text itself, gives the invalid colour that stands for
    // window text.
    if ((value >> 24) == 0xFF) {
        const quint32 index = value & 0xFFFFFF;
        if (storedColor == StoredColorWindowText || index >= systemRoles.size())
            return QColor();
        return palette.color(QPalette::Active, systemRoles[index]);
    }
    if (storedColor == ColorNone || storedColor == ColorDefault)
        return QColor();
    // Any other high byte is ignored, and only the three low bytes make the colour: 0x0000FF is
    // red 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int storedFromColor(const QColor& color, const QPalette& palette)
{
    // A colour equal to the current window text is stored as clWindowText, so after saving it
    // follows the desktop rather than staying fixed. Alpha is not kept.
    if (!color.isValid() || color.rgb() == palette.color(QPalette::Active, QPalette::WindowText).rgb())
        return StoredColorWindowText;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

std::optional<FontPitch> pitchFromText(QStringView text)
{
    const auto value = identOrNumber(pitches, text, int(pitches.size()));
    // The range check in identOrNumber keeps the cast within the three enum values, which follow
    // the table's order.
    return value ? std::optional<FontPitch>(FontPitch(*value)) : std::nullopt;
}

QString pitchText(FontPitch pitch)
{
    // Indexes the table by enum value, which relies on the table order matching FontPitch.
    return QLatin1String(pitches[std::size_t(pitch)].name);
}

std::optional<QFont::StyleStrategy> qualityFromText(QStringView text)
{
    const auto value = identOrNumber(qualities, text, int(qualities.size()));
    if (!value)
        return std::nullopt;
    // Several qualities collapse onto one strategy, so a round trip is lossy. fqDraft comes back
    // as fqDefault, and fqClearType comes back as fqAntialiased.
    switch (*value) {
    case 2:
        return QFont::PreferQuality;
    case 3:
        return QFont::NoAntialias;
    case 4:
    case 5:
    case 6:
        return QFont::PreferAntialias;
    default:
        return QFont::PreferDefault;
    }
}

QString qualityText(QFont::StyleStrategy strategy)
{
    // NoAntialias is tested first, so a strategy with both antialias bits is written as
    // fqNonAntialiased.
    if (strategy & QFont::NoAntialias)
        return QStringLiteral("fqNonAntialiased");
    if (strategy & QFont::PreferAntialias)
        return QStringLiteral("fqAntialiased");
    if (strategy & QFont::PreferQuality)
        return QStringLiteral("fqProof");
    return QStringLiteral("fqDefault");
}
