#pragma once

#include "Classification.h"

#include <vector>

// A small classification with the shapes the tree must handle:
//   10 "B class"      (top level; ids not in text order)
//   20 "A class"      (top level)
//     21 "A1"  -> 22 "A1.1" -> 23 "A1.1.1" -> 24 "A1.1.1.1"   (four levels below the top)
//     25 "  A0 padded  " (sorts before A1; blanks trimmed when shown)
//   30 NULL parent, 40 dangling parent (999), 50 <-> 51 looping parents
std::vector<TableRow> treeFixtureRows();
