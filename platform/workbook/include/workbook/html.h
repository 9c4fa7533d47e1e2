#pragma once
// A worksheet as one HTML table: merges as colspan and rowspan, each cell's
// font, alignment, fill and borders as an inline style, column widths in
// pixels, formulas by their results.
#include <string>

#include "workbook/workbook.h"

namespace wb {

std::string SheetHtml(const Worksheet& sheet);

// The text a cell shows: a number in its shortest form, a formula's result
// (a formula that is one quoted text, its text), TRUE/FALSE.
std::string CellDisplayText(const Cell& cell);

}  // namespace wb
