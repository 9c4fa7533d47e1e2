#pragma once
// The rules of the spreadsheet link that hold whatever application sits
// behind it: cell names, which style values are written in which order,
// the base style a cell's parts are compared with, the page setup of a new
// sheet, which open book a path names, column widths from boundaries, and
// what a typed text becomes. Each backend applies the writes these rules
// plan; none decides them again.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/variant.h"
#include "spreadsheet/book.h"
#include "spreadsheet/style.h"
#include "ui/types.h"

namespace sslink {

// The application version the link reports: theme colours, inside and
// diagonal borders, the large sheet.
inline constexpr int kLinkVersion = 16;

// The A1 name of a cell, columns A to XFD; FALSE outside the sheet.
BOOL GetCellName(int col, int row, std::string& name);

// The application's index of a border entry (0 to 7) at a version: 12, 11,
// 5, 6, 7, 8, 9, 10 from version 8 on; the older edge constants -4131,
// -4160, -4107, -4152 for entries 4 to 7 before; 0 where the version has no
// such border.
int BorderIndex(int entry, int version);
// The entry of an application border index, -1 for none.
int BorderEntryOf(int index);

// One value put to a style object of a cell or range.
enum class StyleObject { kBorder, kFont, kAlignment, kNumberFormat, kInterior };
enum class StyleProperty {
    kLineStyle,
    kWeight,
    kColorIndex,
    kColor,
    kThemeColor,
    kBackground,
    kBold,
    kFontStyle,
    kItalic,
    kName,
    kOutlineFont,
    kShadow,
    kSize,
    kStrikethrough,
    kSubscript,
    kSuperscript,
    kUnderline,
    kHorizontalAlignment,
    kVerticalAlignment,
    kOrientation,
    kWrapText,
    kIndentLevel,
    kShrinkToFit,
    kNumberFormat,
    kPattern,
    kPatternColor,
    kTintAndShade,
    kPatternThemeColor,
    kPatternTintAndShade,
};
struct StyleWrite {
    StyleObject object;
    int border;  // the application's border index, for a border
    StyleProperty property;
    VARIANT value;
};
using StyleWrites = std::vector<StyleWrite>;
// "Borders(9).Weight=2": a write as text, for logs and tests.
std::string Describe(const StyleWrite& write);

// True where the version writes theme values and the value is given and not 0.
bool WritesTheme(int version, const VARIANT& theme);

// The borders of a range: entries 0 to 7 (4 to 7 before version 8), no
// inside line a one-row or one-column range cannot have, with bSkipNone no
// border whose line style is none; per border the weight before the line
// style, a colour index of none writes no colour.
StyleWrites PlanRangeBorders(const CRect& rc, const CBorderSet& borders, BOOL bSkipNone,
                             int version);
// The borders of one cell: entries 2 to 7 (4 to 7 before version 8); an
// entry with nothing to write is left; the line style before the weight; the
// colour index written as it is.
StyleWrites PlanCellBorders(const CBorderSet& borders, int version);
// The twelve font values, each whether given or not.
StyleWrites PlanCellFont(const CCellFont& font);
StyleWrites PlanCellAlignment(const CAlignment& align, int version);
// "General" becomes the Japanese "G/標準", in the record too.
StyleWrites PlanCellNumberFormat(CFormatNumber& format);
StyleWrites PlanCellPattern(const CPattern& pattern, int version);
// A form cell's style beside the base style: nothing when they are equal,
// else each differing part (alignment, number format, font, interior); the
// borders are the caller's. `equal` tells a cell equal to the base apart
// from one with nothing to write.
StyleWrites PlanApplyCellStyle(const CCellStyle& style, const CCellStyle& base, int version,
                               bool* equal = nullptr);

// The page setup of a sheet no printer has touched (margins in points).
void DefaultPageSetup(CSheetFmt& fmt, int version);

// Whether an open book's full name answers to a book path: a bare name (no
// folder) matches the file name without folder and extension, anything else
// the whole full name; with or without regard to case.
bool BookPathMatches(std::string_view path, std::string_view fullName, bool ignoreCase);

// The widths of consecutive columns from n + 1 ascending boundaries, the
// first column `firstCol`; stops at the sheet's last column.
std::vector<std::pair<int, double>> PlanColumnWidths(const std::vector<DWORD>& bounds,
                                                     int firstCol);

// What a text put into a cell becomes.
struct TypedInput {
    enum Kind { kText, kNumber, kDate, kFormula };
    Kind kind = kText;
    std::string text;   // the text, or the formula
    double number = 0;  // the number, or the date's serial day
};
// The engine's own texts: "=" starts a formula, "'" text as it follows,
// numbers by the one number grammar, yyyy/mm/dd dates; anything else text.
TypedInput ParseEntry(std::string_view text);
// Values of result rows: numbers and dates as above, everything else text as
// it is; never a formula, tabs and line breaks kept.
TypedInput ParseData(std::string_view text);
// The number format a date gets in a cell without one.
inline constexpr const char* kDateFormat = "yyyy/mm/dd";

// Macro entries of a form: string 205 at the head (compared by bytes)
// marks a pivot layout, anything else names a macro.
inline constexpr const char* kPivotLayoutHead = "Vantorピボットテーブル";
bool IsPivotLayout(std::string_view entry);

// A pivot layout as the macro settings write it: lines at LF, fields at TAB,
// runs of either counting as one (tokenised), so no empty line or field.
struct PivotLayout {
    std::string name;
    std::vector<std::string> rowFields, columnFields, dataFields;
    // In the order the table takes them: the reverse of the text's.
    std::vector<std::string> pageFields;
    bool chart = false;
    int chartType = 0;
    std::string chartTitle;
};
PivotLayout ParsePivotLayout(std::string_view text);

}  // namespace sslink
