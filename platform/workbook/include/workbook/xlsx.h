#pragma once
// Saving a workbook as an .xlsx package (libxlsxwriter): the application's
// values mapped to the format's through one table per enumeration, each
// distinct style written as one format, rows streamed in constant memory,
// temporaries in a private folder, the package read back whole, and the
// file replaced atomically: a failed save leaves what was at the path as it
// was.
#include <string>
#include <vector>

#include "workbook/workbook.h"

namespace wb {

struct SaveOptions {
    // Rows go to the package as they are written (libxlsxwriter's constant
    // memory mode); off, the library holds the whole sheet first. A book
    // with a table is always held whole: the library writes tables only so.
    bool streamRows = true;
};

// Saves `book` at `path`. False with a message naming the path and the
// cause when it cannot be written; `notice` (when given) receives, once, what
// was cut or dropped at the format's limits, or stays empty.
bool SaveXlsx(const Workbook& book, const std::string& path, std::string& error,
              std::string* notice = nullptr, const SaveOptions& options = {});

// The package's bytes, saved through a private temporary folder.
bool SaveXlsxBytes(const Workbook& book, std::string& bytes, std::string& error);

// The format's colour (RGB) of an application colour (BGR); of a palette
// index 1 to 56 of the application's default palette; of a theme colour of
// the default theme (1 to 12). Unset for anything else.
std::optional<std::uint32_t> RgbOfColor(std::int32_t bgr);
std::optional<std::uint32_t> RgbOfColorIndex(int index);
std::optional<std::uint32_t> RgbOfThemeColor(int theme);

// The application's codes the writer maps for each enumeration, in the order
// of its tables; the lists the style dialogs offer. Line styles start with
// the continuous line (1); "no line" (-4142) is the border's absence. Chart
// types are those the library can draw.
enum class StyleKind {
    kLineStyle,
    kWeight,
    kHorizontal,
    kVertical,
    kOrientation,
    kUnderline,
    kPattern,
    kChartType,
};
std::vector<int> StyleCodes(StyleKind kind);

}  // namespace wb
