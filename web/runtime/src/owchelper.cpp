// The spreadsheet helper: the form's cells, sums and header cells placed on
// the grid of their column edges, one block per record (RepeatX blocks side
// by side), sums by page and by group, grand totals, merges, styles and
// borders, on our own worksheet.
#include "owchelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "com/safearray.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "dbcommon/literals.h"
#include "frame/registry.h"
#include "web/runtime/connection.h"
#include "web/runtime/messages.h"
#include "workbook/html.h"
#include "workbook/xlsx.h"

namespace web::runtime {

// -- the translation tables --

namespace {

struct Pair {
    int from;
    int to;
};

// Searches the table in order, and the first entry whose stored value matches wins. No match
// returns nullopt, and callers take that as the setting being absent.
std::optional<int> Lookup(std::initializer_list<Pair> table, int stored) {
    for (const Pair& p : table) {
        if (p.from == stored) return p.to;
    }
    return std::nullopt;
}

// The spreadsheet application's constants the sheet keeps as they are.
constexpr int xlLeft = -4131, xlCenter = -4108, xlRight = -4152, xlTop = -4160;
constexpr int xlUnderlineSingle = 2, xlUnderlineDouble = -4119, xlUnderlineSingleAccounting = 4,
              xlUnderlineDoubleAccounting = 5;
constexpr int xlContinuous = 1, xlDouble = -4119, xlDash = -4115, xlDot = -4118, xlDashDot = 4,
              xlSlantDashDot = 13, xlDashDotDot = 5;
constexpr int xlThin = 2, xlMedium = -4138, xlThick = 4;

}  // namespace

// Only left, center and right pass. Since ApplyCellStyle assigns the result, any other stored
// value clears the cell's horizontal alignment.
std::optional<int> HorizontalAlignmentOf(int stored) {
    return Lookup({{xlLeft, xlLeft}, {xlCenter, xlCenter}, {xlRight, xlRight}}, stored);
}

// Only center and top pass; every other stored vertical alignment clears it.
std::optional<int> VerticalAlignmentOf(int stored) {
    return Lookup({{xlCenter, xlCenter}, {xlTop, xlTop}}, stored);
}

std::optional<int> UnderlineOf(int stored) {
    return Lookup({{xlUnderlineSingle, xlUnderlineSingle},
                   {xlUnderlineDouble, xlUnderlineDouble},
                   {xlUnderlineSingleAccounting, xlUnderlineSingleAccounting},
                   {xlUnderlineDoubleAccounting, xlUnderlineDoubleAccounting}},
                  stored);
}

// A double line is drawn as a continuous one and a slanted dash-dot as a
// dash-dot: the helper's sheet never had those two.
std::optional<int> LineStyleOf(int stored) {
    return Lookup({{xlContinuous, xlContinuous},
                   {xlDouble, xlContinuous},
                   {xlDash, xlDash},
                   {xlDot, xlDot},
                   {xlDashDot, xlDashDot},
                   {xlSlantDashDot, xlDashDot},
                   {xlDashDotDot, xlDashDotDot}},
                  stored);
}

std::optional<int> BorderWeightOf(int stored) {
    return Lookup({{xlThin, xlThin}, {xlMedium, xlMedium}, {xlThick, xlThick}}, stored);
}

// Turns a border position into the index into a style's stored borders. A position outside 0 to
// kBorderPositions − 1 gives -1, which callers skip.
int BorderIndexOf(int position) {
    static constexpr int kIndex[kBorderPositions] = {
        wb::kEdgeLeft, wb::kEdgeBottom,       wb::kEdgeLeft,       wb::kEdgeRight,
        wb::kEdgeTop,  wb::kInsideHorizontal, wb::kInsideVertical,
    };
    return position >= 0 && position < kBorderPositions ? kIndex[position] : -1;
}

namespace {

// The line a stored border draws, or nothing.
std::optional<wb::Border> DrawnBorder(const SheetBorder& b) {
    // A border without a line style, or with one LineStyleOf cannot translate, draws nothing. The
    // colour is passed on as stored, and a weight that cannot be translated becomes empty.
    if (!b.lineStyle) return std::nullopt;
    std::optional<int> line = LineStyleOf(*b.lineStyle);
    if (!line) return std::nullopt;
    wb::Border out;
    out.lineStyle = line;
    out.color = b.color;
    if (b.weight) out.weight = BorderWeightOf(*b.weight);
    return out;
}

}  // namespace

// Walks positions up to the smaller of the stored border count and kBorderPositions. Each position
// draws the stored border at its index; an index with no border or no drawable line is skipped,
// and later positions are still tried.
std::vector<BorderDraw> CellBorderDraws(const SheetStyle& style) {
    std::vector<BorderDraw> draws;
    const int count = std::min<int>(static_cast<int>(style.borders.size()), kBorderPositions);
    for (int e = 0; e < count; ++e) {
        const int m = BorderIndexOf(e);
        if (m < 0 || m >= static_cast<int>(style.borders.size()) || !style.borders[m]) continue;
        if (std::optional<wb::Border> b = DrawnBorder(*style.borders[m])) {
            draws.push_back({e, m, *b});
        }
    }
    return draws;
}

// Starts at position 1 and stops at the first index that has no stored border. Positions after
// that gap are not drawn, unlike in CellBorderDraws.
std::vector<BorderDraw> AreaBorderDraws(const std::vector<std::optional<SheetBorder>>& borders) {
    std::vector<BorderDraw> draws;
    for (int e = 1; e < kBorderPositions; ++e) {
        const int m = BorderIndexOf(e);
        if (m < 0) continue;
        if (m >= static_cast<int>(borders.size()) || !borders[m]) break;
        if (std::optional<wb::Border> b = DrawnBorder(*borders[m])) draws.push_back({e, m, *b});
    }
    return draws;
}

// The helper's addresses stop at column IV, as its sheet did.
constexpr int kLastHelperColumn = 255;

std::string HelperCellAddress(int col, int row) {
    // Out-of-range cells get an empty address, which then appears as an empty reference inside the
    // sum formulas.
    if (col < 0 || col > kLastHelperColumn || row < 0) return {};
    return wb::CellName(col, row);
}

// -- the layout --

namespace {

// Sum types 10 to 14 give the formula prefixes. Any other type gives "", so the written text
// starts with "(" and SetFormText stores it as plain text, not a formula.
std::string SumFunction(LONG type) {
    switch (type) {
        case 10:
            return "=SUM";
        case 11:
            return "=AVERAGE";
        case 12:
            return "=MAX";
        case 13:
            return "=MIN";
        case 14:
            return "=COUNT";
        default:
            return {};
    }
}

// A grid position and span.
struct Placed {
    int col = 0, row = 0, cols = 1, rows = 1;
};

// In range form (recordY ≤ 1) a sum uses first and last as a contiguous range. In list form it
// uses list and count, an argument list that AddToList keeps to at most 30 entries.
struct Collector {
    std::string first, last, list;
    int count = 0;
};

// One sheet being laid out.
class Layout {
  public:
    // Keeps references only: form and sheet must outlive Run.
    Layout(const SheetForm& form, wb::Worksheet& sheet) : form_(form), sheet_(sheet) {}

    bool Run(LONG count, const SheetRows& rows);

  private:
    void Collect();
    void LayOut();
    void SetColumnWidths(int first);
    void WriteHeader(int x, int y, const std::vector<std::string>& values);
    void WriteRecord(int x, int y, const std::vector<std::string>& values);
    void AccumulateSumCells(int x, int y);
    bool IsGroupChanged(const std::vector<std::string>& values) const;
    bool WriteSums(int x, int y, bool subtotal);
    bool WriteGrandTotals(int x, int y);
    void MergeRecordCells(int x, int y);
    void MergeSums(int x, int y);
    // Form texts: "=" starts a formula. Row values: numbers by the one number
    // grammar, everything else text; never a formula.
    void SetFormText(int c, int r, const std::string& text);
    void SetDataText(int c, int r, const std::string& text);
    void ApplyCellStyle(int c, int r, const SheetStyle& style);
    void ApplyCellBorders(const wb::CellRect& rc, const SheetStyle& style);
    enum class Area { kHeader, kDetail, kTotal };
    void ApplyAreaBorders(int x, int y, Area kind);
    void Merge(int c, int r, const Placed& p, const SheetStyle* style);
    const std::string& ValueAt(const std::vector<std::string>& values, int index) const;
    // Adds an address to a list-form collector, moving 30 addresses into an
    // interim cell at (interimCol, row) first.
    void AddToList(Collector& c, const std::string& function, const std::string& address,
                   int interimCol, int row);
    int RightmostColumn() const;

    const SheetForm& form_;
    wb::Worksheet& sheet_;
    // The sorted, distinct left and right x values of every item. The position of an edge in this
    // list is its grid column.
    std::vector<LONG> edges_;
    // The largest bottom of any item. It is the header's height when headerY is 1 or less.
    int formHeight_ = 0;
    // Grid positions relative to a block's origin, parallel to the cells, sums and header cells of
    // the form.
    std::vector<Placed> cellPos_, sumPos_, headerPos_;
    std::vector<int> cellIndex_, headerIndex_;
    // The last record's value per cell, read by the suppress rule and the group-change test.
    std::vector<std::string> previous_;
    std::vector<int> attached_;  // per record cell: its sum, or -1
    std::vector<int> itemCell_;  // per sum: the record cell it sums, or -1
    // ranges_ collects the summed cells of the current group or page, per sum. totals_ collects
    // each sum cell written, for the grand total.
    std::vector<Collector> ranges_, totals_;
    // The rightmost column offset of the record cells. Repeated blocks start blockWidth_ + 1
    // columns apart, so one column lies between them.
    int blockWidth_ = 0;
    int repeat_ = 1;
    // ValueAt returns this by reference when a record has no value at the asked index.
    const std::string empty_;
};

int EdgePosition(const std::vector<LONG>& edges, LONG edge) {
    // For an edge that is in the list, this is its index, that is, its grid column.
    return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin());
}

// Sizes the per-record state and links each sum to two cells. attached_ marks the cell whose
// change or position triggers the sum: its parent cell, or for a sum without a parent, the cell it
// sums. itemCell_ marks the cell whose addresses it collects. If two sums are attached to one
// cell, the later one wins.
void Layout::Collect() {
    previous_.assign(form_.cells.size(), std::string());
    attached_.assign(form_.cells.size(), -1);
    itemCell_.assign(form_.sums.size(), -1);
    ranges_.assign(form_.sums.size(), Collector());
    totals_.assign(form_.sums.size(), Collector());
    auto findCell = [&](ULONG item) {
        for (std::size_t i = 0; i < form_.cells.size(); ++i) {
            if (form_.cells[i].item == item) return static_cast<int>(i);
        }
        return -1;
    };
    for (std::size_t s = 0; s < form_.sums.size(); ++s) {
        const SheetItem& sum = form_.sums[s];
        const int p = findCell(sum.parent);
        const int t = findCell(sum.item);
        if (p >= 0) {
            attached_[p] = static_cast<int>(s);
        } else if (sum.parent == kNoParent && t >= 0) {
            attached_[t] = static_cast<int>(s);
        }
        itemCell_[s] = t;
    }
}

// Builds the grid and places every item on it. A cell's column is the index of its left edge, and
// its span runs to its right edge. For example, cells [0,10] and [10,25] give edges {0,10,25} and
// columns 0 and 1, while a cell [0,25] spans 2 columns.
void Layout::LayOut() {
    auto add = [&](const SheetItem& i) {
        for (LONG e : {i.left, i.right}) {
            auto at = std::lower_bound(edges_.begin(), edges_.end(), e);
            if (at == edges_.end() || *at != e) edges_.insert(at, e);
        }
        formHeight_ = std::max<int>(formHeight_, i.bottom);
    };
    for (const auto* list : {&form_.cells, &form_.sums, &form_.headerCells}) {
        for (const SheetItem& i : *list) add(i);
    }
    auto place = [&](const std::vector<SheetItem>& items, std::vector<Placed>& out) {
        out.clear();
        for (const SheetItem& i : items) {
            const int left = EdgePosition(edges_, i.left);
            const int right = EdgePosition(edges_, i.right);
            // Rows take top and bottom as they are, so the form's vertical unit is one sheet row;
            // spans are at least 1.
            out.push_back({left, static_cast<int>(i.top), std::max(1, right - left),
                           std::max<int>(1, i.bottom - i.top)});
        }
    };
    place(form_.cells, cellPos_);
    place(form_.sums, sumPos_);
    place(form_.headerCells, headerPos_);
    // The value index of each cell: its column's place among the displayed
    // columns, 0 when none has its ID.
    auto indexOf = [&](ULONG item) {
        for (std::size_t c = 0; c < form_.columns.size(); ++c) {
            if (form_.columns[c].first == item) return static_cast<int>(c);
        }
        return 0;
    };
    for (const SheetItem& i : form_.cells) cellIndex_.push_back(indexOf(i.item));
    for (const SheetItem& i : form_.headerCells) headerIndex_.push_back(indexOf(i.item));
}

void Layout::SetColumnWidths(int first) {
    for (std::size_t k = 1; k < edges_.size(); ++k) {
        // The form's widths are pixels: (edges) × 8 + 5. The sheet keeps
        // character widths of a 7-pixel digit with 5 pixels of margin.
        const double pixels = static_cast<double>(edges_[k] - edges_[k - 1]) * 8 + 5;
        // For example, an edge gap of 10 gives 10 × 8 + 5 = 85 pixels, so a width of (85 − 5) / 7
        // ≈ 11.43 characters.
        sheet_.SetColumnWidth(first + static_cast<int>(k) - 1, (pixels - 5) / 7);
    }
}

const std::string& Layout::ValueAt(const std::vector<std::string>& values, int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[index] : empty_;
}

// A value that must stay text in a cell formatted as text: ="...", its
// quotes doubled so the formula stays one text.
std::string TextFormula(const std::string& value) {
    // For example, a"b becomes ="a""b".
    std::string out = "=\"";
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// With header cells, labels show their text and other cells show the first record's value. Without
// header cells, each record cell gets its column's heading, matched by ID. The record cells'
// shapes are then merged at the header's origin either way.
void Layout::WriteHeader(int x, int y, const std::vector<std::string>& values) {
    if (!form_.headerCells.empty()) {
        for (std::size_t i = 0; i < form_.headerCells.size(); ++i) {
            const SheetItem& cell = form_.headerCells[i];
            const int c = x + headerPos_[i].col, r = y + headerPos_[i].row;
            std::string value =
                cell.item >= kLabelItem ? cell.label : ValueAt(values, headerIndex_[i]);
            // A value in a cell with number format "@" is written as a text formula, so a value
            // like 007 keeps its zeros instead of becoming the number 7.
            if (!value.empty() && cell.style.numberFormat == "@") {
                SetFormText(c, r, TextFormula(value));
            } else if (cell.item >= kLabelItem) {
                SetFormText(c, r, value);
            } else {
                SetDataText(c, r, value);
            }
            ApplyCellStyle(c, r, cell.style);
        }
    } else {
        for (std::size_t i = 0; i < form_.cells.size(); ++i) {
            const SheetItem& cell = form_.cells[i];
            const int c = x + cellPos_[i].col, r = y + cellPos_[i].row;
            ApplyCellStyle(c, r, cell.style);
            std::string heading;
            for (const auto& [id, name] : form_.columns) {
                if (id == cell.item) {
                    heading = name;
                    break;
                }
            }
            SetDataText(c, r, heading);
        }
    }
    MergeRecordCells(x, y);
}

void Layout::WriteRecord(int x, int y, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < form_.cells.size(); ++i) {
        const SheetItem& cell = form_.cells[i];
        const int c = x + cellPos_[i].col, r = y + cellPos_[i].row;
        const std::string& value = ValueAt(values, cellIndex_[i]);
        const bool label = cell.item >= kLabelItem;
        // A suppressed cell is blanked when its value equals the previous record's. For example,
        // values A, A, B show as "A", "", "B".
        std::string text = label                                    ? cell.label
                           : cell.suppress && value == previous_[i] ? std::string()
                                                                    : value;
        if (!text.empty() && cell.style.numberFormat == "@") {
            SetFormText(c, r, TextFormula(text));
        } else if (label) {
            SetFormText(c, r, text);
        } else {
            SetDataText(c, r, text);
        }
        ApplyCellStyle(c, r, cell.style);
        // The true value is kept even when blank text was written, so a whole run of equal values
        // shows only once.
        previous_[i] = value;
    }
    AccumulateSumCells(x, y);
    MergeRecordCells(x, y);
}

void Layout::AddToList(Collector& c, const std::string& function, const std::string& address,
                       int interimCol, int row) {
    // When the list already holds 30 addresses, they are written as one formula into the interim
    // cell, and that cell's address starts the new list. The next address then makes a count of 2.
    if (c.count >= 30) {
        SetFormText(interimCol, row, function + "(" + c.list + ")");
        c.list = HelperCellAddress(interimCol, row);
        c.count = 1;
    }
    if (!c.list.empty()) c.list += ',';
    c.list += address;
    ++c.count;
}

// Records the summed cell's address of this record for every sum. With one-row records the column
// is contiguous and a first:last range is enough. Taller records would pull the rows in between
// into such a range, so they use the list form.
void Layout::AccumulateSumCells(int x, int y) {
    for (std::size_t s = 0; s < form_.sums.size(); ++s) {
        const int t = itemCell_[s];
        if (t < 0) continue;
        const int c = x + cellPos_[t].col, r = y + cellPos_[t].row;
        const std::string address = HelperCellAddress(c, r);
        Collector& range = ranges_[s];
        if (form_.recordY <= 1) {
            if (range.first.empty()) range.first = address;
            range.last = address;
        } else {
            AddToList(range, SumFunction(form_.sums[s].sumType), address,
                      c + blockWidth_ + sumPos_[s].col, r);
        }
    }
}

// A group changes when any cell that carries a subtotal (a sum with a parent) differs from the
// previous record's value.
bool Layout::IsGroupChanged(const std::vector<std::string>& values) const {
    for (std::size_t i = 0; i < form_.cells.size(); ++i) {
        const int s = attached_[i];
        if (s < 0 || form_.sums[s].parent == kNoParent) continue;
        if (ValueAt(values, cellIndex_[i]) != previous_[i]) return true;
    }
    return false;
}

void Layout::MergeSums(int x, int y) {
    for (std::size_t s = 0; s < form_.sums.size(); ++s) {
        Merge(x + sumPos_[s].col, y + sumPos_[s].row, sumPos_[s], nullptr);
    }
}

// subtotal selects sums that have a parent (group sums) or sums without one (page and final sums).
// Each written sum clears its collector, so the next group starts empty. A grand-total sum also
// adds its own cell to totals_. For example, sum type 11 with the list "X,Y" writes =AVERAGE(X,Y).
bool Layout::WriteSums(int x, int y, bool subtotal) {
    bool wrote = false;
    for (std::size_t i = 0; i < form_.cells.size(); ++i) {
        const int s = attached_[i];
        if (s < 0) continue;
        const SheetItem& sum = form_.sums[s];
        if ((sum.parent != kNoParent) != subtotal) continue;
        const int c = x + sumPos_[s].col, r = y + sumPos_[s].row;
        ApplyCellStyle(c, r, sum.style);
        const std::string f = SumFunction(sum.sumType);
        Collector& range = ranges_[s];
        const std::string formula = form_.recordY > 1
                                        ? f + "(" + range.list + ")"
                                        : f + "(" + range.first + ":" + range.last + ")";
        SetFormText(c, r, formula);
        range = Collector();
        wrote = true;
        if (sum.grandTotal) {
            AddToList(totals_[s], f, HelperCellAddress(c, r), c + blockWidth_ + sumPos_[s].col, r);
        }
    }
    if (wrote) {
        // The label goes in the block's origin cell, and only when at least one sum was written.
        SetFormText(x, y, form_.subTotalLabel);
        ApplyAreaBorders(x, y, Area::kTotal);
        MergeSums(x, y);
    }
    return wrote;
}

// Grand totals apply the sum function to the sum cells already written, page and group ones alike,
// not to the record cells.
bool Layout::WriteGrandTotals(int x, int y) {
    bool wrote = false;
    for (std::size_t i = 0; i < form_.cells.size(); ++i) {
        const int s = attached_[i];
        if (s < 0 || !form_.sums[s].grandTotal) continue;
        const int c = x + sumPos_[s].col, r = y + sumPos_[s].row;
        ApplyCellStyle(c, r, form_.sums[s].style);
        SetFormText(c, r, SumFunction(form_.sums[s].sumType) + "(" + totals_[s].list + ")");
        wrote = true;
    }
    if (wrote) {
        SetFormText(x, y, form_.grandTotalLabel);
        ApplyAreaBorders(x, y, Area::kTotal);
        MergeSums(x, y);
    }
    return wrote;
}

void Layout::Merge(int c, int r, const Placed& p, const SheetStyle* style) {
    // Covers p.cols × p.rows cells from (c, r).
    const wb::CellRect rc{c, r, c + p.cols - 1, r + p.rows - 1};
    // A single cell needs no merge; an overlap with an earlier merge (a
    // header laid over the record's shapes) keeps the earlier one.
    if (rc.left != rc.right || rc.top != rc.bottom) sheet_.Merge(rc);
    if (style) ApplyCellBorders(rc, *style);
}

void Layout::MergeRecordCells(int x, int y) {
    for (std::size_t i = 0; i < form_.cells.size(); ++i) {
        Merge(x + cellPos_[i].col, y + cellPos_[i].row, cellPos_[i], &form_.cells[i].style);
    }
}

void Layout::SetFormText(int c, int r, const std::string& text) {
    // Only text longer than "=" alone becomes a formula. Its cached value comes from
    // wb::EvaluateFormula, or 0 when that gives none.
    if (text.size() > 1 && text.front() == '=') {
        sheet_.SetFormula(c, r, text, wb::EvaluateFormula(sheet_, text).value_or(0));
    } else {
        SetDataText(c, r, text);
    }
}

// Empty text clears the cell. Text the number grammar accepts is stored as a number when
// from_chars parses all of it and the result is finite; everything else is stored as text.
void Layout::SetDataText(int c, int r, const std::string& text) {
    if (text.empty()) {
        sheet_.ClearValue(c, r);
        return;
    }
    if (sql::IsNumber(text)) {
        std::string_view digits = text;
        // std::from_chars does not take a leading '+', so "+12.5" is parsed as "12.5".
        if (digits.front() == '+') digits.remove_prefix(1);
        double number = 0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() &&
            std::isfinite(number)) {
            sheet_.SetNumber(c, r, number);
            return;
        }
    }
    sheet_.SetText(c, r, text);
}

void Layout::ApplyCellStyle(int c, int r, const SheetStyle& s) {
    // Starts from the cell's current style, so only the stored attributes change and earlier
    // settings stay. An alignment or underline that cannot be translated clears that attribute.
    wb::Style style = sheet_.StyleAt(c, r);
    if (s.horizontal) style.alignment.horizontal = HorizontalAlignmentOf(*s.horizontal);
    if (s.vertical) style.alignment.vertical = VerticalAlignmentOf(*s.vertical);
    if (s.bold) style.font.bold = s.bold;
    if (s.fontColor) style.font.color = s.fontColor;
    if (s.italic) style.font.italic = s.italic;
    if (s.fontName) style.font.name = s.fontName;
    if (s.fontSize) style.font.size = *s.fontSize;
    if (s.underline) style.font.underline = UnderlineOf(*s.underline);
    // A format stored as "G/標準" leaves the cell's number format unchanged.
    if (!s.numberFormat.empty() && s.numberFormat != "G/標準") style.numberFormat = s.numberFormat;
    if (s.fill) style.interior.color = s.fill;
    sheet_.SetStyle(c, r, style);
}

// The fill covers the whole merged rectangle before its borders are drawn.
void Layout::ApplyCellBorders(const wb::CellRect& rc, const SheetStyle& style) {
    if (style.fill) {
        sheet_.ChangeStyles(rc, [&](wb::Style& s) { s.interior.color = style.fill; });
    }
    for (const BorderDraw& d : CellBorderDraws(style)) sheet_.SetRangeBorder(rc, d.index, d.border);
}

void Layout::ApplyAreaBorders(int x, int y, Area kind) {
    // A border pattern of 0 turns off every area border.
    if (form_.borderPattern == 0) return;
    int h = 1;
    const std::vector<std::optional<SheetBorder>>* borders = &form_.detailBorders;
    switch (kind) {
        case Area::kHeader:
            // The rows the header occupies.
            h = form_.headerY > 1 ? form_.headerY : formHeight_;
            borders = &form_.headerBorders;
            break;
        case Area::kDetail:
            h = form_.recordY;
            break;
        case Area::kTotal:
            h = form_.sumY;
            borders = &form_.totalBorders;
            break;
    }
    // The rectangle is blockWidth_ + 1 columns wide and at least one row high, starting at (x, y).
    const wb::CellRect rc{x, y, x + blockWidth_, y + std::max(1, h) - 1};
    if (!wb::IsValidRect(rc)) return;
    for (const BorderDraw& d : AreaBorderDraws(*borders))
        sheet_.SetRangeBorder(rc, d.index, d.border);
}

// Finds the last sheet column the layout could use, across all blocks and the interim cells, so
// that Run can refuse before writing anything. For example, start 2, repeat 3, block width 4 and
// right offset 6 give 2 + 2 × 5 + 6 = 18.
int Layout::RightmostColumn() const {
    int right = 0;
    for (const auto* list : {&cellPos_, &sumPos_, &headerPos_}) {
        for (const Placed& p : *list) right = std::max(right, p.col + p.cols - 1);
    }
    // Interim cells of list-form sums and grand totals lie a block further.
    for (std::size_t s = 0; s < form_.sums.size(); ++s) {
        const bool lists = form_.recordY > 1 || form_.sums[s].grandTotal;
        if (!lists) continue;
        const int t = itemCell_[s];
        right = std::max(right, (t >= 0 ? cellPos_[t].col : 0) + blockWidth_ + sumPos_[s].col);
        right = std::max(right, sumPos_[s].col + blockWidth_ + sumPos_[s].col);
    }
    // long long keeps a large start column or repeat count from overflowing before the comparison.
    const long long last = static_cast<long long>(form_.startColumn) +
                           static_cast<long long>(repeat_ - 1) * (blockWidth_ + 1) + right;
    // Anything past column IV is clamped to one past it, which is enough for Run's test to reject
    // it.
    return last > kLastHelperColumn ? kLastHelperColumn + 1 : static_cast<int>(last);
}

// Collect and LayOut must run first, because block width and the column test use their results.
// Headers go above the first record in each block. Subtotals and page sums come before the record
// that follows them. Records fill repeat_ blocks side by side before y moves down.
bool Layout::Run(LONG count, const SheetRows& rows) {
    Collect();
    LayOut();
    blockWidth_ = 0;
    for (const Placed& p : cellPos_) blockWidth_ = std::max(blockWidth_, p.col + p.cols - 1);
    // repeatX is limited to between 1 and 256 blocks.
    repeat_ = std::max<LONG>(1, std::min<LONG>(form_.repeatX, kLastHelperColumn + 1));
    // A negative start, or a layout wider than column IV, returns false with nothing written to
    // the sheet.
    if (form_.startColumn < 0 || form_.startRow < 0 || RightmostColumn() > kLastHelperColumn) {
        return false;
    }
    const int startColumn = static_cast<int>(form_.startColumn);
    int x = startColumn, y = static_cast<int>(form_.startRow);
    const int headerHeight = form_.headerY > 1 ? form_.headerY : formHeight_;
    if (!form_.notMergeCell) {
        // notMergeCell leaves all column widths as the sheet had them.
        for (int k = 0; k < repeat_; ++k) SetColumnWidths(startColumn + k * (blockWidth_ + 1));
    }
    bool headerPending = true;
    std::vector<std::string> values;
    for (LONG i = 0; i < count; ++i) {
        values.clear();
        rows(i, values);
        // The header is written for every block with the first record's values. With no records,
        // no header is written.
        if (form_.dispColumn && headerPending) {
            for (int k = 0; k < repeat_; ++k) {
                const int bx = startColumn + k * (blockWidth_ + 1);
                ApplyAreaBorders(bx, y, Area::kHeader);
                WriteHeader(bx, y, values);
            }
            y += headerHeight;
            headerPending = false;
        }
        if (i > 0 && IsGroupChanged(values) && WriteSums(x, y, true)) y += form_.sumY;
        // With rowsOfPage 20, page sums are written before records 20, 40 and so on.
        if (form_.rowsOfPage != 0 && i > 0 && i % form_.rowsOfPage == 0 && WriteSums(x, y, false)) {
            y += form_.sumY;
        }
        ApplyAreaBorders(x, y, Area::kDetail);
        WriteRecord(x, y, values);
        // For example, with repeat 2, record 0 goes at the start column and record 1 a block to
        // the right. Then x wraps back and y moves down by recordY.
        if ((i + 1) % repeat_ == 0) {
            x = startColumn;
            y += form_.recordY;
        } else {
            x += blockWidth_ + 1;
        }
    }
    // With no rows there is nothing to total.
    if (count > 0) {
        // Final page sums and the open group's subtotals share one origin, so y moves once if
        // either was written.
        const bool a = WriteSums(x, y, false);
        const bool b = WriteSums(x, y, true);
        if (a || b) y += form_.sumY;
        if (WriteGrandTotals(x, y)) ApplyAreaBorders(x, y, Area::kTotal);
    }
    return true;
}

}  // namespace

bool LayOutSheetForm(const SheetForm& form, LONG count, const SheetRows& rows,
                     wb::Worksheet& sheet) {
    // Each call uses a new Layout, so no state carries over between sheets. rows is asked for
    // record i's values in order 0 to count − 1.
    return Layout(form, sheet).Run(count, rows);
}

// -- reading the form --

namespace {

template <class I>
ComPtr<I> As(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

// Empty and null mean unset. Anything else is converted to a 32-bit integer, and a value that
// cannot be converted is also unset. For example, the text "12" gives 12.
std::optional<std::int32_t> StoredLong(const VARIANT& v) {
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return std::nullopt;
    VARIANT n;
    if (FAILED(VariantChangeType(&n, &v, 0, VT_I4))) return std::nullopt;
    return n.lVal;
}

// Any nonzero number reads as true.
std::optional<bool> StoredBool(const VARIANT& v) {
    std::optional<std::int32_t> n = StoredLong(v);
    if (!n) return std::nullopt;
    return *n != 0;
}

std::optional<std::string> StoredText(const VARIANT& v) {
    if (v.vt == VT_BSTR) return v.bstrVal.str();
    return std::nullopt;
}

template <class I, class Get>
void ReadVariant(I* object, Get get, VARIANT& out) {
    VariantClear(&out);
    if (object) (object->*get)(&out);
}

// A slot that is not a border object gives nullopt, and no border is drawn there.
std::optional<SheetBorder> ReadBorder(IDispatch* d) {
    ComPtr<IExcelBorders> b = As<IExcelBorders>(d);
    if (!b) return std::nullopt;
    SheetBorder out;
    VARIANT v;
    ReadVariant(b.get(), &IExcelBorders::get_Color, v);
    out.color = StoredLong(v);
    ReadVariant(b.get(), &IExcelBorders::get_LineStyle, v);
    out.lineStyle = StoredLong(v);
    ReadVariant(b.get(), &IExcelBorders::get_Weight, v);
    out.weight = StoredLong(v);
    return out;
}

}  // namespace

// Each group of settings is read only when its getter succeeds and returns an object. Borders keep
// one slot per index up to wb::kBorderEntries, even empty ones, so BorderIndexOf's indices still
// point at the right stored border.
SheetStyle ReadSheetStyle(IExcelStyle* style) {
    SheetStyle out;
    if (!style) return out;
    VARIANT v;
    ComPtr<IDispatch> d;
    if (SUCCEEDED(style->GetAlignment(d.put())) && d) {
        ComPtr<IExcelAlignment> a = As<IExcelAlignment>(d.get());
        ReadVariant(a.get(), &IExcelAlignment::get_HorizontalAlignment, v);
        out.horizontal = StoredLong(v);
        ReadVariant(a.get(), &IExcelAlignment::get_VerticalAlignment, v);
        out.vertical = StoredLong(v);
    }
    if (SUCCEEDED(style->GetFont(d.put())) && d) {
        ComPtr<IExcelFont> f = As<IExcelFont>(d.get());
        ReadVariant(f.get(), &IExcelFont::get_Bold, v);
        out.bold = StoredBool(v);
        ReadVariant(f.get(), &IExcelFont::get_Color, v);
        out.fontColor = StoredLong(v);
        ReadVariant(f.get(), &IExcelFont::get_Italic, v);
        out.italic = StoredBool(v);
        ReadVariant(f.get(), &IExcelFont::get_Name, v);
        out.fontName = StoredText(v);
        ReadVariant(f.get(), &IExcelFont::get_Size, v);
        out.fontSize = StoredLong(v);
        ReadVariant(f.get(), &IExcelFont::get_Underline, v);
        out.underline = StoredLong(v);
    }
    if (SUCCEEDED(style->GetFormatNumber(d.put())) && d) {
        ComPtr<IExcelFormatNumber> n = As<IExcelFormatNumber>(d.get());
        ReadVariant(n.get(), &IExcelFormatNumber::get_FormatNumber, v);
        out.numberFormat = StoredText(v).value_or("");
    }
    if (SUCCEEDED(style->GetPattern(d.put())) && d) {
        ComPtr<IExcelPattern> p = As<IExcelPattern>(d.get());
        ReadVariant(p.get(), &IExcelPattern::get_Color, v);
        out.fill = StoredLong(v);
    }
    LONG count = 0;
    style->get_BorderCount(&count);
    // count is limited to between 0 and wb::kBorderEntries.
    for (LONG i = 0; i < std::clamp<LONG>(count, 0, wb::kBorderEntries); ++i) {
        ComPtr<IDispatch> b;
        style->GetBorderItem(i, b.put());
        out.borders.push_back(ReadBorder(b.get()));
    }
    return out;
}

namespace {

template <class Item>
SheetItem ReadItem(Item* i) {
    SheetItem out;
    i->GetRect(&out.left, &out.top, &out.right, &out.bottom);
    i->get_Item(&out.item);
    BSTR label;
    i->get_Label(&label);
    out.label = label.str();
    LONG suppress = 0;
    i->get_Suppress(&suppress);
    out.suppress = suppress != 0;
    ComPtr<IDispatch> style;
    if (SUCCEEDED(i->GetStyle(style.put()))) {
        out.style = ReadSheetStyle(As<IExcelStyle>(style.get()).get());
    }
    return out;
}

// Always returns wb::kBorderEntries slots. A failed getter leaves an empty slot at its index.
std::vector<std::optional<SheetBorder>> ReadOptionBorders(
    IExcelOption* option, HRESULT (IExcelOption::*get)(LONG, IDispatch**)) {
    std::vector<std::optional<SheetBorder>> out;
    for (LONG i = 0; i < wb::kBorderEntries; ++i) {
        ComPtr<IDispatch> b;
        if (FAILED((option->*get)(i, b.put()))) b = nullptr;
        out.push_back(ReadBorder(b.get()));
    }
    return out;
}

// Copies everything the layout needs out of the COM form: cells, sums, header cells, area sizes,
// book settings, options and the command's columns. Items that do not answer the expected
// interface are dropped, so a list can be shorter than its count.
SheetForm ReadForm(IExcelFormInfo* form, ICommandInfo* command) {
    SheetForm out;
    LONG n = 0;
    form->GetCellNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        form->GetCellItem(i, d.put());
        if (ComPtr<IExcelCell> c = As<IExcelCell>(d.get())) out.cells.push_back(ReadItem(c.get()));
    }
    form->GetSumNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        form->GetSumItem(i, d.put());
        if (ComPtr<IExcelSum> s = As<IExcelSum>(d.get())) {
            SheetItem item = ReadItem(s.get());
            s->get_Parent(&item.parent);
            s->get_SumType(&item.sumType);
            LONG grand = 0;
            s->get_GrandTotal(&grand);
            item.grandTotal = grand != 0;
            out.sums.push_back(std::move(item));
        }
    }
    form->GetHeaderCellNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        form->GetHeaderCellItem(i, d.put());
        if (ComPtr<IExcelCell> c = As<IExcelCell>(d.get())) {
            out.headerCells.push_back(ReadItem(c.get()));
        }
    }
    form->GetRecordArea(&out.recordX, &out.recordY);
    form->GetSumArea(&out.sumX, &out.sumY);
    form->GetHeaderArea(&out.headerX, &out.headerY);
    ComPtr<IDispatch> d;
    // Without book information, the book and option settings keep SheetForm's defaults.
    if (SUCCEEDED(form->GetBookinfoItem(d.put())) && d) {
        ComPtr<IExcelBookinfo> book = As<IExcelBookinfo>(d.get());
        LONG v = 0;
        book->get_DispColumn(&v);
        out.dispColumn = v != 0;
        book->get_NotMergeCell(&v);
        out.notMergeCell = v != 0;
        book->get_StartColumn(&out.startColumn);
        book->get_StartRow(&out.startRow);
        book->get_RepeatX(&out.repeatX);
        ComPtr<IDispatch> o;
        if (SUCCEEDED(book->GetOption(o.put())) && o) {
            ComPtr<IExcelOption> option = As<IExcelOption>(o.get());
            option->get_RowsOfPage(&out.rowsOfPage);
            option->get_BorderPattern(&out.borderPattern);
            BSTR label;
            option->get_SubTotal(&label);
            out.subTotalLabel = label.str();
            option->get_GrandTotal(&label);
            out.grandTotalLabel = label.str();
            out.headerBorders = ReadOptionBorders(option.get(), &IExcelOption::GetHeaderBorder);
            out.detailBorders = ReadOptionBorders(option.get(), &IExcelOption::GetDetailBorder);
            out.totalBorders = ReadOptionBorders(option.get(), &IExcelOption::GetTotalBorder);
        }
    }
    LONG columns = 0;
    // The columns' order here is the value index that LayOut gives each cell.
    command->GetColumnNum(1, &columns);
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> c;
        command->GetColumn(i, 1, c.put());
        if (ComPtr<IColumnInfo> column = As<IColumnInfo>(c.get())) {
            ULONG id = 0;
            column->get_ID(&id);
            BSTR heading;
            column->get_ColumnItem(&heading);
            out.columns.emplace_back(id, heading.str());
        }
    }
    return out;
}

// A record that fails, is not marked ok, or is not an array adds no values. Its cells then read as
// empty through ValueAt.
void ReadRecordTexts(IQueryData* results, LONG i, std::vector<std::string>& values) {
    VARIANT record;
    RECORD_KIND kind = RECORD_NORMAL;
    LONG ok = 0;
    if (FAILED(results->GetRecord(i, &record, &kind, &ok)) || !ok) return;
    SAFEARRAY* array = (record.vt & VT_ARRAY) ? record.parray : nullptr;
    LONG upper = -1;
    if (!array || FAILED(SafeArrayGetUBound(array, 1, &upper))) return;
    for (LONG k = 0; k <= upper; ++k) {
        BSTR text;
        SafeArrayGetElement(array, &k, &text);
        values.push_back(text.str());
    }
}

// The helper's own code for a connection without a data object: the
// table's unused 10033 (1018 already answers with 0x80042722).
constexpr HRESULT kNoDataObject = MakeHResult(0x80042731);
constexpr HRESULT kEmptyResultSet = MakeHResult(0x8004272B);

}  // namespace

// One book with a single sheet named Sheet1. sheet_ points into book_ and stays valid as long as
// the helper does.
COWCHelper::COWCHelper() : sheet_(&book_.AddSheet("Sheet1")) {}

// Finds the named form, gets the result rows through the connection's data object, and lays them
// out on this helper's sheet. A missing command or form returns S_OK with *plRet unchanged, so the
// caller's -1 stands.
HRESULT COWCHelper::OutputExcelForm(const BSTR& bstrFormname, IDispatch* pCommandInfo,
                                    IDispatch* pConnection, LONG* plRet) {
    ComPtr<ICommandInfo> command = As<ICommandInfo>(pCommandInfo);
    if (!command) return S_OK;
    ComPtr<IDispatch> f;
    command->GetExcelFormFromName(bstrFormname, f.put());
    ComPtr<IExcelFormInfo> form = As<IExcelFormInfo>(f.get());
    if (!form) return S_OK;
    ComPtr<IConnection> connection = As<IConnection>(pConnection);
    ComPtr<IDispatch> d;
    if (connection) connection->GetQueryData(d.put());
    ComPtr<IVantorData> data = As<IVantorData>(d.get());
    if (!data) return ReportMessage(kMsgUnidentified, kNoDataObject, kOwcHelperProgId);
    ComPtr<IDispatch> r;
    data->GetQueryData(r.put());
    ComPtr<IQueryData> results = As<IQueryData>(r.get());
    if (!results) return ReportMessage(kMsgEmptyResult, kEmptyResultSet, kOwcHelperProgId);
    // One helper builds one sheet: a second output would lay its rows over
    // the first.
    if (built_) return ReportMessage(kMsgWrongOrder, kOwcHelperProgId);
    const SheetForm sheetForm = ReadForm(form.get(), command.get());
    LONG count = 0;
    results->GetRecordNum(&count);
    const bool laid = LayOutSheetForm(
        sheetForm, count,
        [&](LONG i, std::vector<std::string>& values) {
            ReadRecordTexts(results.get(), i, values);
        },
        *sheet_);
    // A layout refused for a negative start or too great a width is reported with message 1009,
    // and *plRet is left unchanged.
    if (!laid) return ReportMessage(1009, kOwcHelperProgId);
    built_ = true;
    if (plRet) *plRet = 0;
    return S_OK;
}

HRESULT COWCHelper::GetHTMLData(BSTR* pbstrHTML) {
    if (!pbstrHTML) return E_POINTER;
    *pbstrHTML = BSTR(wb::SheetHtml(*sheet_));
    return S_OK;
}

bool COWCHelper::XlsxBytes(std::string& bytes, std::string& error) const {
    // Saves the whole book. On failure, error receives the reason and the call returns false.
    return wb::SaveXlsxBytes(book_, bytes, error);
}

}  // namespace web::runtime

using web::runtime::COWCHelper;
// Registers the class with the frame under the name OWCHelper.
FRAME_REGISTER_CLASS(COWCHelper, "OWCHelper");
