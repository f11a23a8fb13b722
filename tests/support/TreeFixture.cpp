/*
 * Returns the rows described in the header. They are deliberately out of id and tree order, so the
 * tree cannot rely on the order the table returns them in.
 */
#include "TreeFixture.h"

std::vector<TableRow> treeFixtureRows()
{
    // Each row gives an id, a parent id (nullopt for a NULL parent), a name, and an empty fourth
    // field.
    return {
        {10, 0, QStringLiteral("B class"), QString()},
        {24, 23, QStringLiteral("A1.1.1.1 deepest"), QString()},
        {20, 0, QStringLiteral("A class"), QString()},
        {22, 21, QStringLiteral("A1.1 second"), QString()},
        {21, 20, QStringLiteral("A1 first"), QString()},
        {23, 22, QStringLiteral("A1.1.1 third"), QString()},
        {25, 20, QStringLiteral("  A0 padded\t "), QString()},
        {11, 10, QStringLiteral("B1 only child"), QString()},
        {30, std::nullopt, QStringLiteral("C no parent"), QString()},
        {40, 999, QStringLiteral("D dangling"), QString()},
        {50, 51, QStringLiteral("E loop one"), QString()},
        {51, 50, QStringLiteral("E loop two"), QString()},
    };
}
