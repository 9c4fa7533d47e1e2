#pragma once
// The spreadsheet the output control writes into when no spreadsheet
// application holds the book: workbooks of worksheets with typed cells,
// per-cell styles in the spreadsheet application's own values (line styles,
// weights, BGR colours, palette indexes, alignment codes, number-format
// texts), merges, column widths, hidden columns, page breaks, page setup,
// tables and the selection. Saved as .xlsx by workbook/xlsx.h. No Qt, no COM.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wb {

// The format's limits.
inline constexpr int kMaxColumns = 16384;  // A to XFD
inline constexpr int kMaxRows = 1048576;
inline constexpr std::size_t kMaxCellText = 32767;      // UTF-16 units a cell holds
inline constexpr std::size_t kMaxBreaks = 1023;         // manual breaks a sheet holds
inline constexpr std::size_t kMaxSheetNameLength = 31;  // characters

// The spreadsheet application's constants the model itself uses.
inline constexpr int kXlNone = -4142;
inline constexpr int kXlAutomatic = -4105;

// A rectangle of cells, 0-based and inclusive.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Columns() const { return right - left + 1; }
    int Rows() const { return bottom - top + 1; }
    bool Contains(int col, int row) const {
        return col >= left && col <= right && row >= top && row <= bottom;
    }
    bool Intersects(const CellRect& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};
// Inside the sheet and not upside down.
bool IsValidRect(const CellRect& rc);

// A cell or a range in A1 form, "$" allowed ("B2", "$A$1:$H$20"); false
// for anything else or a range outside the sheet.
bool ParseRange(std::string_view text, CellRect& rc);
// Column letters and row digits at the start of text ("$" allowed), taken
// off the text; false when none or beyond the sheet.
bool ParseColumnName(std::string_view& text, int& col);
bool ParseRowNumber(std::string_view& text, int& row);

// The A1 name of a cell (column letters A to XFD, row from 1); empty when
// the cell lies outside the sheet.
std::string CellName(int col, int row);

// Entries of a set of borders, in the order of the form's style records.
enum BorderEntry {
    kInsideHorizontal = 0,
    kInsideVertical = 1,
    kDiagonalDown = 2,
    kDiagonalUp = 3,
    kEdgeLeft = 4,
    kEdgeTop = 5,
    kEdgeBottom = 6,
    kEdgeRight = 7,
    kBorderEntries = 8,
};

// One border line: LineStyle, Weight, ColorIndex, Color (BGR) and
// ThemeColor, each unset when not given.
struct Border {
    std::optional<int> lineStyle;
    std::optional<int> weight;
    std::optional<int> colorIndex;
    std::optional<std::int32_t> color;
    std::optional<int> themeColor;
    friend bool operator==(const Border&, const Border&) = default;
};

struct Font {
    std::optional<std::string> name;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<int> underline;
    std::optional<bool> strikethrough;
    std::optional<bool> subscript;
    std::optional<bool> superscript;
    std::optional<bool> outline;
    std::optional<bool> shadow;
    std::optional<std::int32_t> color;
    std::optional<int> colorIndex;
    std::optional<int> themeColor;
    friend bool operator==(const Font&, const Font&) = default;
};

struct Alignment {
    std::optional<int> horizontal;
    std::optional<int> vertical;
    std::optional<int> orientation;
    std::optional<bool> wrapText;
    std::optional<int> indentLevel;
    std::optional<bool> shrinkToFit;
    friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct Interior {
    std::optional<std::int32_t> color;
    std::optional<int> colorIndex;
    std::optional<int> pattern;
    std::optional<std::int32_t> patternColor;
    std::optional<int> patternColorIndex;
    std::optional<int> themeColor;
    std::optional<double> tintAndShade;
    friend bool operator==(const Interior&, const Interior&) = default;
};

// A cell's whole style. A cell keeps only its own edges and diagonals: the
// inside borders of a range become the edges of its cells.
struct Style {
    std::array<Border, kBorderEntries> borders;
    Font font;
    Alignment alignment;
    std::optional<std::string> numberFormat;
    Interior interior;
    friend bool operator==(const Style&, const Style&) = default;
};

// The styles of a book, each stored once; id 0 is the default style.
class StylePool {
  public:
    StylePool();
    std::uint32_t Intern(const Style& style);
    const Style& Get(std::uint32_t id) const { return styles_[id]; }
    std::size_t Size() const { return styles_.size(); }

  private:
    std::vector<Style> styles_;
    std::unordered_map<std::string, std::uint32_t> ids_;
};

enum class CellType : std::uint8_t { kEmpty, kNumber, kText, kFormula, kBoolean };

// A formula keeps its text in `text` and its computed result in `number`,
// so that readers that do not recalculate show the value.
struct Cell {
    CellType type = CellType::kEmpty;
    std::uint32_t style = 0;
    double number = 0;
    std::string text;
};

// Page setup in the application's values: margins in points, paper codes,
// 1 portrait / 2 landscape, order 1 down then over / 2 over then down, first
// page -4105 automatic. Zoom and the fit-to-pages counts are unset where the
// application holds FALSE.
struct PageSetup {
    int paperSize = 9;
    bool blackAndWhite = false;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool draft = false;
    bool printGridlines = false;
    bool printHeadings = false;
    bool printNotes = false;
    std::string centerFooter, centerHeader, leftFooter, leftHeader, printArea, printTitleColumns,
        printTitleRows, rightFooter, rightHeader;
    double bottomMargin = 71, footerMargin = 37, headerMargin = 37, leftMargin = 57,
           rightMargin = 57, topMargin = 71;
    int firstPageNumber = kXlAutomatic;
    int order = 1;
    int orientation = 1;
    int printComments = kXlNone;
    std::optional<int> fitToPagesTall = 1;
    std::optional<int> fitToPagesWide = 1;
    std::optional<int> zoom = 100;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct Table {
    CellRect range;
    std::string name;
};

class Workbook;

class Worksheet {
  public:
    Worksheet(Workbook& book, std::string name);
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const std::string& Name() const { return name_; }
    Workbook& Book() const { return *book_; }

    // Values. Outside the sheet nothing is written and false comes back.
    // Text longer than a cell holds is cut at a character boundary and noted.
    bool SetNumber(int col, int row, double value);
    bool SetText(int col, int row, std::string_view text);
    bool SetFormula(int col, int row, std::string_view formula, double result);
    bool SetBoolean(int col, int row, bool value);
    void ClearValue(int col, int row);
    // Room for the first `columns` cells of a row about to be filled, taken
    // once rather than grown cell by cell.
    void ReserveRow(int row, int columns);
    // The cell, or null where nothing was ever written or styled.
    const Cell* Find(int col, int row) const;

    // Rows hold their cells from column 0 up to the last one used.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const std::vector<Cell>& Row(int row) const { return rows_[row]; }
    int ColumnCount() const { return columns_; }

    // Styles.
    const Style& StyleAt(int col, int row) const;
    void SetStyle(int col, int row, const Style& style);
    // A style of this sheet's book by its id in the book's pool.
    void SetStyleId(int col, int row, std::uint32_t id);
    // Puts one border entry on a range: an edge on the cells along it, an
    // inside line on both sides of every inner cell boundary, a diagonal on
    // every cell. Changes the given values only.
    void SetRangeBorder(const CellRect& rc, int entry, const Border& border);
    // Changes the style of every cell of rc through `change` (Style&), run
    // once per distinct old style.
    template <class Change>
    void ChangeStyles(const CellRect& rc, Change change);

    // Merges; a merge may not overlap another (false then).
    bool Merge(const CellRect& rc);
    const std::vector<CellRect>& Merges() const { return merges_; }

    // Column widths in the application's character units; hidden columns.
    void SetColumnWidth(int col, double width);
    std::optional<double> ColumnWidth(int col) const;
    void SetColumnHidden(int col, bool hidden);
    bool ColumnHidden(int col) const;
    const std::unordered_map<int, double>& Widths() const { return widths_; }
    const std::vector<bool>& Hidden() const { return hidden_; }

    // A manual page break above the row; beyond the format's count it is
    // dropped and noted. Breaks stay sorted and unique.
    void AddPageBreak(int row);
    const std::vector<int>& PageBreaks() const { return breaks_; }
    void ResetAllPageBreaks() { breaks_.clear(); }

    PageSetup& Setup() { return setup_; }
    const PageSetup& Setup() const { return setup_; }

    // A table over rc; refused (false, with the reason) over merged cells,
    // over another table, or with a name the book has.
    bool AddTable(const CellRect& rc, const std::string& name, std::string& error);
    const std::vector<Table>& Tables() const { return tables_; }

    void Select(const CellRect& rc) { selection_ = rc; }
    const CellRect& Selection() const { return selection_; }

    // Values gone; formats, merges and breaks gone with ClearFormats.
    void ClearContents();
    void ClearFormats();

    // What was cut or dropped at the format's limits.
    bool TextWasCut() const { return textCut_; }
    bool BreaksWereDropped() const { return breaksDropped_; }

  private:
    friend class Workbook;
    Cell* Touch(int col, int row);

    Workbook* book_;
    std::string name_;
    std::vector<std::vector<Cell>> rows_;
    int columns_ = 0;
    std::vector<CellRect> merges_;
    std::vector<std::vector<std::uint32_t>> mergeRows_;  // per row, the merges on it
    std::unordered_map<int, double> widths_;
    std::vector<bool> hidden_;
    std::vector<int> breaks_;
    PageSetup setup_;
    std::vector<Table> tables_;
    CellRect selection_;
    bool textCut_ = false;
    bool breaksDropped_ = false;
};

// A sheet name the format accepts: `[]:*?/\`, control characters and an
// apostrophe at either end become "_", cut to 31 characters, never empty
// ("Sheet").
std::string ValidSheetName(std::string_view name);
// Equality of sheet names: ASCII letters without regard to case.
bool SameSheetName(std::string_view a, std::string_view b);

// A chart on a sheet of its own, drawn from ranges of a worksheet of the
// book: one series per range of values, named by a cell, over the
// categories.
struct ChartSheet {
    std::string name;
    int type = 51;         // the application's chart type (51: clustered columns)
    std::string title;     // none when empty
    double titleSize = 0;  // points; 0 leaves the format's default
    std::string source;    // the worksheet's name
    CellRect categories;
    std::vector<CellRect> series;
    std::vector<CellRect> seriesNames;
};

class Workbook {
  public:
    explicit Workbook(std::string name);
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const std::string& Name() const { return name_; }
    // The path the book was saved under last; empty before.
    const std::string& FullName() const { return fullName_; }
    void SetFullName(std::string path, std::string name);

    // Adds a sheet under a valid name unique in the book ignoring case:
    // "%s(%d)" from 2 on where the name is taken. The new sheet's setup is
    // the defaults.
    Worksheet& AddSheet(std::string_view name);
    // Renames; false when another sheet has the valid form of the name.
    bool RenameSheet(Worksheet& sheet, std::string_view name);
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& Sheet(int index) const { return *sheets_[index]; }
    // Index of the sheet with this exact name, -1 when none.
    int FindSheet(std::string_view name) const;
    int IndexOf(const Worksheet& sheet) const;
    // The name a new sheet asked for as `name` gets.
    std::string UniqueSheetName(std::string_view name) const;

    // Chart sheets come after the worksheets in the saved book; their names
    // are unique among both.
    ChartSheet& AddChartSheet(std::string_view name);
    int ChartSheetCount() const { return static_cast<int>(charts_.size()); }
    const ChartSheet& ChartSheetAt(int index) const { return *charts_[index]; }

    int ActiveSheet() const { return active_; }
    void SetActiveSheet(int index) { active_ = index; }

    StylePool& Styles() { return styles_; }
    const StylePool& Styles() const { return styles_; }

  private:
    std::string name_;
    std::string fullName_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::vector<std::unique_ptr<ChartSheet>> charts_;
    int active_ = 0;
    StylePool styles_;
};

// The books of one user of the spreadsheet (the output control): new books
// are named "Book1", "Book2"... and the last one added or activated is the
// active one.
class WorkbookSet {
  public:
    Workbook& Add();
    int Count() const { return static_cast<int>(books_.size()); }
    Workbook& Book(int index) const { return *books_[index]; }
    // Index of the book with this exact name, -1 when none.
    int Find(std::string_view name) const;
    void Remove(int index);
    int Active() const { return active_; }
    void SetActive(int index) { active_ = index; }
    Workbook* ActiveBook() const { return active_ >= 0 ? books_[active_].get() : nullptr; }

  private:
    std::vector<std::unique_ptr<Workbook>> books_;
    int active_ = -1;
    int next_ = 1;
};

// The result of the formulas the output engine writes: SUM, AVERAGE, MAX,
// MIN and COUNT over cells and ranges of the sheet ("=SUM(B3:B9)",
// "=AVERAGE(C4,C7)"), or of another sheet of the book ("'売上(2)'!B3"),
// numbers and formula results counting. Unset for any other formula.
std::optional<double> EvaluateFormula(const Worksheet& sheet, std::string_view formula);
// The text of a formula that is one quoted text ("=\"007\"", a quote inside
// doubled); unset for any other formula.
std::optional<std::string> QuotedTextOfFormula(std::string_view formula);

// A copied rectangle: values, styles (held by value, so it pastes into any
// book) and the merges inside it, relative to its top left.
struct RangeCopy {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;  // row by row; style is an index into styles
    std::vector<Style> styles;
    std::vector<CellRect> merges;
};
RangeCopy CopyRange(const Worksheet& sheet, const CellRect& rc);
// Values, styles and merges at (col, row). False when the block leaves the
// sheet (nothing pasted).
bool PasteAll(Worksheet& sheet, const RangeCopy& copy, int col, int row);
// Styles only, onto target: repeated across and down where the target is a
// whole multiple of the copy in that direction, else once; a single cell
// takes the copy's size. Merges of the copy come along with each repeat.
bool PasteFormats(Worksheet& sheet, const RangeCopy& copy, const CellRect& target);

template <class Change>
void Worksheet::ChangeStyles(const CellRect& rc, Change change) {
    StylePool& pool = book_->Styles();
    std::unordered_map<std::uint32_t, std::uint32_t> done;
    for (int r = rc.top; r <= rc.bottom; ++r) {
        for (int c = rc.left; c <= rc.right; ++c) {
            Cell* cell = Touch(c, r);
            if (!cell) continue;
            auto it = done.find(cell->style);
            if (it == done.end()) {
                Style next = pool.Get(cell->style);
                change(next);
                it = done.emplace(cell->style, pool.Intern(next)).first;
            }
            cell->style = it->second;
        }
    }
}

}  // namespace wb
