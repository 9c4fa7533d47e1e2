#pragma once
// The spreadsheet helper: a command's spreadsheet form, read once into plain
// values, laid out with the rows of the last query on our own worksheet
// (platform/workbook), which answers as HTML and as an .xlsx package.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/errorinfo.h"
#include "frame/object.h"
#include "web/runtime/messages.h"
#include "web/runtime/owchelper.h"
#include "workbook/workbook.h"

struct IExcelStyle;
struct IExcelBorders;

namespace web::runtime {

// The spreadsheet application's constants a form stores, as the sheet keeps
// them: each map gives the sheet's value, or nothing where the sheet keeps
// its default (alignment, underline, weight) or draws no line.
QORWEB_RUNTIME_API std::optional<int> HorizontalAlignmentOf(int stored);
QORWEB_RUNTIME_API std::optional<int> VerticalAlignmentOf(int stored);
QORWEB_RUNTIME_API std::optional<int> UnderlineOf(int stored);
QORWEB_RUNTIME_API std::optional<int> LineStyleOf(int stored);
QORWEB_RUNTIME_API std::optional<int> BorderWeightOf(int stored);
// The border positions of a range, 0 to 6, and the border of a style or an
// option each draws (an index of wb::BorderEntry).
inline constexpr int kBorderPositions = 7;
QORWEB_RUNTIME_API int BorderIndexOf(int position);

// One border of a style or an option, as stored.
struct SheetBorder {
    std::optional<std::int32_t> color;
    std::optional<int> lineStyle;
    std::optional<int> weight;
};

// A cell's style as the form stores it; unset where the form holds nothing.
struct SheetStyle {
    std::optional<int> horizontal, vertical;
    std::optional<bool> bold, italic;
    std::optional<std::int32_t> fontColor;
    std::optional<std::string> fontName;
    std::optional<int> fontSize;
    std::optional<int> underline;
    std::string numberFormat;
    std::optional<std::int32_t> fill;
    // BorderCount entries; a missing one draws nothing.
    std::vector<std::optional<SheetBorder>> borders;
};

// A placed item: its rectangle (edges across, rows down; bottom exclusive).
struct SheetItem {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    ULONG item = 0;
    std::string label;
    bool suppress = false;
    SheetStyle style;
    // Sums only.
    ULONG parent = 0xFFFFFFFFu;
    LONG sumType = 0;
    bool grandTotal = false;
};

inline constexpr ULONG kLabelItem = 65535;
inline constexpr ULONG kNoParent = 0xFFFFFFFFu;

struct SheetForm {
    std::vector<SheetItem> cells, sums, headerCells;
    LONG recordX = 0, recordY = 1, sumX = 0, sumY = 1, headerX = 0, headerY = 0;
    // Book information.
    bool dispColumn = false;
    bool notMergeCell = false;
    LONG startColumn = 0, startRow = 0;
    LONG repeatX = 1;
    // Options.
    LONG rowsOfPage = 0;
    LONG borderPattern = 0;
    std::string subTotalLabel, grandTotalLabel;
    // By border index; a missing one ends an area's border loop.
    std::vector<std::optional<SheetBorder>> headerBorders, detailBorders, totalBorders;
    // The command's displayed columns: ID and heading, in order.
    std::vector<std::pair<ULONG, std::string>> columns;
};

// Reads row i's texts in the order of the displayed columns.
using SheetRows = std::function<void(LONG i, std::vector<std::string>& values)>;

// One border drawn: the position, the border index it came from, the edge
// of the sheet it went to and what was set.
struct BorderDraw {
    int position;
    int index;
    wb::Border border;
};

// Lays the form and `count` rows out on the sheet. False, with nothing
// written, when the form reaches past the last column a cell address names
// (IV).
QORWEB_RUNTIME_API bool LayOutSheetForm(const SheetForm& form, LONG count, const SheetRows& rows,
                                        wb::Worksheet& sheet);

// What ApplyCellBorders and ApplyAreaBorders draw, in order: for a style,
// positions from 0 up to the smaller of its border count and the positions;
// for an area, from 1, stopping at the first missing border.
QORWEB_RUNTIME_API std::vector<BorderDraw> CellBorderDraws(const SheetStyle& style);
QORWEB_RUNTIME_API std::vector<BorderDraw> AreaBorderDraws(
    const std::vector<std::optional<SheetBorder>>& borders);

// The A1 address of a sheet cell in the helper's range (columns 0 to 255);
// empty outside it.
QORWEB_RUNTIME_API std::string HelperCellAddress(int col, int row);

class COWCHelper final
    : public frame::Object<COWCHelper, IOWCHelper, frame::ErrorInfo<IOWCHelper>> {
  public:
    static constexpr const CLSID& kClsid = CLSID_OWCHelper;
    static constexpr const char* kProgId = kOwcHelperProgId;

    COWCHelper();

    FRAME_OVERRIDES(IOWCHELPER_MEMBERS)

    const wb::Worksheet& Sheet() const { return *sheet_; }
    // The sheet saved as an .xlsx package; false with the writer's reason.
    bool XlsxBytes(std::string& bytes, std::string& error) const;

  private:
    wb::Workbook book_{"Book1"};
    wb::Worksheet* sheet_;
    // Set once an output was laid out; a helper builds one sheet.
    bool built_ = false;
};

// Reads a style of the form into plain values.
SheetStyle ReadSheetStyle(IExcelStyle* style);

}  // namespace web::runtime
