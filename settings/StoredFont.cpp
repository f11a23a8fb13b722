/*
 * Reads and writes the tree font as a group of values under one key, one value per property.
 * readStoredFont walks the properties in a fixed order through FontReader. FontReader converts
 * each text and applies it to the StoredFont, and the walk stops at the first bad value.
 * writeStoredFont writes every property back. It turns the point size into a negative pixel height
 * at the given density, and it leaves the character set, colour, pitch and quality texts to the
 * converters in StoredFontValues.
 */
#include "StoredFont.h"

#include "SettingsStore.h"
#include "SettingsValues.h"
#include "StoredFontValues.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <optional>

namespace {

// The largest size the classic font dialog offers; anything beyond it in the store is damage,
// and a font that large would stall the tree's drawing.
constexpr int MaxPointSize = 1638;

// The strategy bits that the Quality value stands for. Reading Quality replaces only these and
// keeps any other strategy bits the font already had.
constexpr QFont::StyleStrategy QualityStrategies =
    QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferQuality | QFont::NoAntialias | QFont::PreferAntialias);

// Reads one value: true to go on (missing, or read and applied), false to stop.
class FontReader
{
public:
    // The '/' is appended once here, so each name joins as "key/Style/fsBold".
    FontReader(const SettingsStore& store, const QString& key) : m_store(store), m_key(key + u'/') {}

    template <typename Convert, typename Apply> bool read(const QString& name, Convert convert, Apply apply) const
    {
        const QString path = m_key + name;
        // A missing value lets the chain go on and leaves the attribute as it was.
        if (!m_store.valueExists(path))
            return true;
        const auto text = m_store.readString(path);
        // readString gives nothing for a value that is not text or is too long, and that ends the
        // whole read.
        if (!text)
            return false;
        const auto value = convert(QStringView(*text));
        if (!value)
            return false;
        apply(*value);
        return true;
    }

private:
    const SettingsStore& m_store;
    QString m_key;
};

// Height is in pixels, and its sign is ignored. For example, -16 at 96 pixels per inch gives 16 *
// 72 / 96 = 12 points. More than MaxPointSize is refused.
std::optional<int> pointSizeFromHeight(int height, int pixelsPerInch)
{
    const double points = std::abs(double(height)) * 72.0 / pixelsPerInch;
    if (points > MaxPointSize)
        return std::nullopt;
    return int(std::lround(points));
}

} // namespace

bool readStoredFont(const SettingsStore& store, const QString& key, StoredFont& stored, int pixelsPerInch)
{
    const FontReader reader(store, key);
    QFont& font = stored.font;
    const QPalette palette = QGuiApplication::palette();
    auto integer = [](QStringView text) { return integerFromText(text); };
    auto boolean = [](QStringView text) { return booleanFromText(text); };

    // The steps are joined with &&, so they run in this order and stop at the first false. Charset
    // and Orientation are only checked, since their apply does nothing, but a bad one still stops
    // the read. Size comes after Height, so a positive Size overrides the size taken from Height.
    return reader.read(QStringLiteral("Charset"), charsetFromText, [](int) {}) &&
           reader.read(QStringLiteral("Color"), storedColorFromText,
                       [&](int color) { stored.color = colorFromStored(color, palette); }) &&
           reader.read(
               QStringLiteral("Height"),
               [&](QStringView text) {
                   const auto height = integerFromText(text);
                   return height ? pointSizeFromHeight(*height, pixelsPerInch) : std::nullopt;
               },
               [&](int points) {
                   // Height 0 asks for the default size: the font keeps its own.
                   if (points > 0)
                       font.setPointSize(points);
               }) &&
           reader.read(
               QStringLiteral("Name"), [](QStringView text) { return std::optional(text.toString()); },
               [&](const QString& family) { font.setFamily(family); }) &&
           reader.read(QStringLiteral("Orientation"), integer, [](int) {}) &&
           reader.read(QStringLiteral("Pitch"), pitchFromText,
                       [&](FontPitch pitch) { font.setFixedPitch(pitch == FontPitch::Fixed); }) &&
           reader.read(
               QStringLiteral("Size"),
               [](QStringView text) {
                   const auto size = integerFromText(text);
                   // Negative sizes within the range are accepted here but not applied below.
                   return size && *size >= -MaxPointSize && *size <= MaxPointSize ? size : std::nullopt;
               },
               [&](int size) {
                   if (size > 0)
                       font.setPointSize(size);
               }) &&
           reader.read(QStringLiteral("Style/fsBold"), boolean, [&](bool on) { font.setBold(on); }) &&
           reader.read(QStringLiteral("Style/fsItalic"), boolean, [&](bool on) { font.setItalic(on); }) &&
           reader.read(QStringLiteral("Style/fsUnderline"), boolean, [&](bool on) { font.setUnderline(on); }) &&
           reader.read(QStringLiteral("Style/fsStrikeOut"), boolean, [&](bool on) { font.setStrikeOut(on); }) &&
           reader.read(QStringLiteral("Quality"), qualityFromText, [&](QFont::StyleStrategy strategy) {
               // Clears the old quality bits before adding the new one, so two quality values
               // never stack.
               font.setStyleStrategy(QFont::StyleStrategy((font.styleStrategy() & ~QualityStrategies) | strategy));
           });
}

void writeStoredFont(SettingsStore& store, const QString& key, const StoredFont& stored, int pixelsPerInch)
{
    const QString prefix = key + u'/';
    const QFont& font = stored.font;

    // pointSize() is -1 for a font sized in pixels, which the else branch handles. For example, 12
    // points at 96 pixels per inch gives height -16. A 20-pixel font gives height -20 and size 15.
    int size = font.pointSize();
    int height = 0;
    if (size > 0) {
        height = -int(std::lround(double(size) * pixelsPerInch / 72.0));
    } else {
        // A font sized in pixels.
        height = -font.pixelSize();
        size = int(std::lround(double(font.pixelSize()) * 72.0 / pixelsPerInch));
    }

    // Charset is always written as DEFAULT_CHARSET, and Orientation always as 0.
    store.writeString(prefix + QStringLiteral("Charset"), QStringLiteral("DEFAULT_CHARSET"));
    const int color = storedFromColor(stored.color, QGuiApplication::palette());
    // The colour is written as an identifier when one matches it exactly and as a number
    // otherwise. An invalid colour becomes clWindowText.
    if (const QString ident = storedColorIdent(color); !ident.isEmpty())
        store.writeString(prefix + QStringLiteral("Color"), ident);
    else
        store.writeInteger(prefix + QStringLiteral("Color"), color);
    store.writeInteger(prefix + QStringLiteral("Height"), height);
    store.writeString(prefix + QStringLiteral("Name"), font.family());
    store.writeInteger(prefix + QStringLiteral("Orientation"), 0);
    store.writeString(prefix + QStringLiteral("Pitch"),
                      pitchText(font.fixedPitch() ? FontPitch::Fixed : FontPitch::Default));
    store.writeInteger(prefix + QStringLiteral("Size"), size);
    store.writeBoolean(prefix + QStringLiteral("Style/fsBold"), font.bold());
    store.writeBoolean(prefix + QStringLiteral("Style/fsItalic"), font.italic());
    store.writeBoolean(prefix + QStringLiteral("Style/fsUnderline"), font.underline());
    store.writeBoolean(prefix + QStringLiteral("Style/fsStrikeOut"), font.strikeOut());
    store.writeString(prefix + QStringLiteral("Quality"), qualityText(font.styleStrategy()));
}
