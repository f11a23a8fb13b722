/*
 * Tells whether a code's three-character category is in a fixed list, using a binary search over a
 * table kept in ascending order.
 */
#include "CommonDiagnoses.h"

#include <algorithm>
#include <array>

namespace CommonDiagnoses {

namespace {

// Three-character categories, in code order (the look-up below relies on it).
constexpr std::array<QStringView, 148> categories = {
    u"A08", u"A09", u"B00", u"B01", u"B02", u"B07", u"B34", u"B35", u"B37", u"B86", u"D22", u"D23", u"D25", u"D50",
    u"E03", u"E04", u"E05", u"E06", u"E10", u"E11", u"E28", u"E55", u"E66", u"E78", u"F10", u"F17", u"F32", u"F41",
    u"F43", u"F45", u"G40", u"G43", u"G44", u"G47", u"G50", u"G51", u"G54", u"G56", u"G90", u"G93", u"H10", u"H25",
    u"H26", u"H35", u"H40", u"H52", u"H60", u"H61", u"H65", u"H66", u"H81", u"H90", u"I10", u"I11", u"I20", u"I25",
    u"I48", u"I49", u"I50", u"I63", u"I67", u"I69", u"I83", u"I84", u"I87", u"J00", u"J01", u"J02", u"J03", u"J04",
    u"J06", u"J11", u"J18", u"J20", u"J30", u"J31", u"J32", u"J35", u"J40", u"J42", u"J44", u"J45", u"K04", u"K21",
    u"K25", u"K26", u"K29", u"K30", u"K52", u"K58", u"K59", u"K76", u"K80", u"K81", u"K86", u"L02", u"L03", u"L20",
    u"L23", u"L30", u"L40", u"L50", u"L70", u"M10", u"M16", u"M17", u"M19", u"M25", u"M42", u"M47", u"M51", u"M53",
    u"M54", u"M62", u"M65", u"M75", u"M77", u"M79", u"M81", u"N11", u"N18", u"N20", u"N30", u"N39", u"N40", u"N41",
    u"N76", u"N80", u"N83", u"N92", u"N95", u"O24", u"R05", u"R10", u"R42", u"R50", u"R51", u"S00", u"S06", u"S13",
    u"S52", u"S62", u"S82", u"S83", u"S93", u"T14", u"Z00", u"Z01",
};

} // namespace

bool isCommon(QStringView code)
{
    // Anything shorter than a category, including an empty view, is never in the list.
    if (code.size() < 3)
        return false;
    // Only the category counts and case is ignored, so "j06.9" becomes "J06", which the list
    // holds.
    const QString category = code.left(3).toString().toUpper();
    // binary_search compares QStringView values character by character, so an entry added out of
    // order can be missed even though it is in the array.
    return std::binary_search(categories.begin(), categories.end(), QStringView(category));
}

} // namespace CommonDiagnoses
