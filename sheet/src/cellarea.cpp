/*
 * Lays out the grid's cells in pixels and maps between cell indexes and positions, using two
 * scroll states (columns and rows) and two size tables that are shared with the caller. Each axis
 * has a frozen part drawn at the origin, followed by the shown part of the scrolling entries,
 * which starts at the scroll state's first index. Record kinds are given background colours here.
 * A setting read from the registry on first use can replace every custom colour with system
 * colours. Two helpers for cell text are also here: grouping digits of numbers, and slicing one
 * line out of a cell's text.
 */
#include "sheet/cellarea.h"

#include <algorithm>

#include "settings/registry.h"
#include "ui/dc.h"
#include "ui/system.h"

namespace sheet {
namespace {
// -1 until the first cell area of the process reads it.
int ignoreColor = -1;

void ReadIgnoreColor() {
    // Set before the read so that a missing key or failed query leaves 0. The constructor's -1
    // test then never reads the registry again.
    ignoreColor = 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kIgnoreColorKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    // Four bytes, whatever the value's type says.
    DWORD value = 0;
    // If the stored value is longer than this, the query fails and ignoreColor stays 0.
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueEx(key, kIgnoreColorValue, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                        &size) == ERROR_SUCCESS) {
        ignoreColor = static_cast<int>(value);
    }
    RegCloseKey(key);
}
}  // namespace

int GetIgnoreColor() {
    return ignoreColor;
}
}  // namespace sheet

// Most colours start as system colours; only the warning colour starts as a fixed red.
CSsCellArea::CSsCellArea(CSsScroll* colScroll, CSsScroll* rowScroll, CSsCellSize* colSizes,
                         CSsCellSize* rowSizes, CItemInfoArray* items)
    : colScroll_(colScroll),
      rowScroll_(rowScroll),
      colSizes_(colSizes),
      rowSizes_(rowSizes),
      items_(items),
      gridColor_(GetSysColor(COLOR_BTNFACE)),
      textColor_(GetSysColor(COLOR_WINDOWTEXT)),
      sheetBackColor_(GetSysColor(COLOR_WINDOW)),
      normalColor_(GetSysColor(COLOR_WINDOW)),
      insertColor_(GetSysColor(COLOR_WINDOW)),
      deleteColor_(GetSysColor(COLOR_WINDOW)),
      updateColor_(GetSysColor(COLOR_WINDOW)),
      warningColor_(RGB(255, 0, 0)) {
    // Only the first cell area created triggers the read; later ones reuse the cached value.
    if (sheet::ignoreColor == -1) sheet::ReadIgnoreColor();
}

// When the ignore setting is nonzero, every setter stores the system colour and discards the
// colour it was given.
COLORREF CSsCellArea::Stored(COLORREF c, int sysColor) const {
    return sheet::ignoreColor != 0 ? GetSysColor(sysColor) : c;
}

void CSsCellArea::SetTextColor(COLORREF c) {
    textColor_ = Stored(c, COLOR_WINDOWTEXT);
}
void CSsCellArea::SetSheetBackColor(COLORREF c) {
    sheetBackColor_ = Stored(c, COLOR_WINDOW);
}
void CSsCellArea::SetNormalRecordColor(COLORREF c) {
    normalColor_ = Stored(c, COLOR_WINDOW);
}
void CSsCellArea::SetInsertRecordColor(COLORREF c) {
    insertColor_ = Stored(c, COLOR_WINDOW);
}
void CSsCellArea::SetDeleteRecordColor(COLORREF c) {
    deleteColor_ = Stored(c, COLOR_WINDOW);
}
void CSsCellArea::SetUpdateRecordColor(COLORREF c) {
    updateColor_ = Stored(c, COLOR_WINDOW);
}
void CSsCellArea::SetWarningRecordColor(COLORREF c) {
    // Like the record colours, the warning colour falls back to the window colour.
    warningColor_ = Stored(c, COLOR_WINDOW);
}

// Tested in this order: the delete bit wins over everything, insert and update must match exactly,
// and the warning bit is checked last. For example, a kind with both the delete and warning bits
// gives the delete colour, and insert combined with another bit falls through to the later tests.
COLORREF CSsCellArea::GetRecordColor(LONG kind) const {
    if (sheet::ignoreColor != 0) return GetSysColor(COLOR_WINDOW);
    if (kind & RECORD_DELETE) return deleteColor_;
    if (kind == RECORD_INSERT) return insertColor_;
    if (kind == RECORD_UPDATE) return updateColor_;
    if (kind & RECORD_WARNING) return warningColor_;
    return normalColor_;
}

// The first index with a size: the frozen ones, then from the first shown.
CSsPos CSsCellArea::FirstShown(const CSsScroll* scroll, const CSsCellSize* sizes) const {
    // Zero-size entries are hidden, so they are skipped. With no shown entry at all the result is
    // index 0.
    for (int i = 0; i < scroll->GetFrozenCount(); ++i) {
        if (sizes->GetSize(i) > 0) return {i, 0};
    }
    for (int i = scroll->GetFirst(); i < scroll->GetCount(); ++i) {
        if (sizes->GetSize(i) > 0) return {i, 0};
    }
    return {0, 0};
}

CSsPos CSsCellArea::GetTopLeftCell() const {
    // FirstShown puts the index in the first coordinate, so GetCol reads the row index too.
    return {FirstShown(colScroll_, colSizes_).GetCol(), FirstShown(rowScroll_, rowSizes_).GetCol()};
}

CSsPos CSsCellArea::GetBottomRightCell() const {
    // With no visible entries this gives first - 1 on that axis.
    return {colScroll_->GetFirst() + colScroll_->GetVisibleCount() - 1,
            rowScroll_->GetFirst() + rowScroll_->GetVisibleCount() - 1};
}

// Walks the frozen entries and then the visible scrolling ones, keeping the running left edge in
// 64 bits. A hit covers [left, left + size), and hidden entries neither match nor move the edge. A
// coordinate before the origin or past the last visible entry gives -1.
int CSsCellArea::IndexAt(int coord, int origin, const CSsScroll* scroll,
                         const CSsCellSize* sizes) const {
    long long left = origin;
    auto at = [&](int i) {
        const int s = sizes->GetSize(i);
        const bool hit = s > 0 && left <= coord && coord < left + s;
        left += s;
        return hit;
    };
    for (int i = 0; i < scroll->GetFrozenCount(); ++i) {
        if (at(i)) return i;
    }
    const int first = scroll->GetFirst();
    for (int i = first; i < first + scroll->GetVisibleCount(); ++i) {
        if (at(i)) return i;
    }
    return -1;
}

int CSsCellArea::ColumnAt(int x) const {
    return IndexAt(x, origin_.x, colScroll_, colSizes_);
}

int CSsCellArea::RowAt(int y) const {
    return IndexAt(y, origin_.y, rowScroll_, rowSizes_);
}

// A coordinate before the origin maps to the entry just before the first shown one, but only when
// nothing is frozen and there is such an entry; otherwise it maps to 0. Past the frozen width plus
// the visible width, it maps to the last visible index. In between, it uses the plain hit test.
CSsPos CSsCellArea::CellAtClamped(CPoint pt) const {
    auto clamp = [](int coord, int origin, const CSsScroll* scroll, const CSsCellSize* sizes,
                    int shownIndex) {
        const int first = scroll->GetFirst();
        if (coord < origin) return scroll->GetFrozenCount() == 0 && first > 0 ? first - 1 : 0;
        const int last = first + scroll->GetVisibleCount() - 1;
        const long long width =
            static_cast<long long>(sizes->GetFrozenSize()) + sizes->SumSizes(first, last);
        if (coord < origin + width) return shownIndex;
        return last;
    };
    return {clamp(pt.x, origin_.x, colScroll_, colSizes_, ColumnAt(pt.x)),
            clamp(pt.y, origin_.y, rowScroll_, rowSizes_, RowAt(pt.y))};
}

// Gives the leading pixel edge of entry i. A frozen entry before first adds the track sizes of the
// entries before it. Any other entry before first is scrolled out: it is pinned to the start of
// the scrolling part, and scrolledOut is set so the caller can give it zero extent. From first on,
// the edge is the frozen width plus the track sizes of the entries from first up to i.
int CSsCellArea::NearEdge(int i, int origin, const CSsScroll* scroll, const CSsCellSize* sizes,
                          bool* scrolledOut) const {
    const int first = scroll->GetFirst();
    *scrolledOut = false;
    if (i < first) {
        if (scroll->IsFrozen(i)) return origin + sizes->SumTrackSizesFrom(0, i);
        *scrolledOut = true;
        return origin + sizes->GetFrozenSize();
    }
    return sheet::ClampPixels(static_cast<long long>(origin) + sizes->GetFrozenSize() +
                              sizes->SumTrackSizesFrom(first, i - first));
}

CRect CSsCellArea::GetCellRect(const CSsPos& cell) const {
    // No records means an empty rectangle for every cell, whichever column is asked for.
    if (rowScroll_->GetCount() == 0) return CRect();
    bool colOut = false, rowOut = false;
    const int left = NearEdge(cell.GetCol(), origin_.x, colScroll_, colSizes_, &colOut);
    const int top = NearEdge(cell.GetRow(), origin_.y, rowScroll_, rowSizes_, &rowOut);
    // A scrolled-out cell collapses to a zero-width or zero-height rectangle at the edge where the
    // scrolling part starts.
    return CRect(left, top, colOut ? left : left + colSizes_->GetSize(cell.GetCol()),
                 rowOut ? top : top + rowSizes_->GetSize(cell.GetRow()));
}

CRect CSsCellArea::GetCellsRect() const {
    if (rowScroll_->GetCount() == 0 || colScroll_->GetCount() == 0) return CRect();
    // Spans from the origin to the bottom-right corner of the last visible cell.
    return CRect(origin_, GetCellRect(GetBottomRightCell()).BottomRight());
}

BOOL CSsCellArea::IsCellVisible(const CSsPos& cell) const {
    return colScroll_->IsShown(cell.GetCol()) && rowScroll_->IsShown(cell.GetRow());
}

// Clips the range to the shown cells and fails when the range lies wholly outside them. For
// example, with shown cells (2,0) to (10,20), a range from (0,5) to (4,30) is clipped to
// (2,5)–(4,20).
BOOL CSsCellArea::GetRangeRect(const CSsPos& from, const CSsPos& to, CRect& rect) const {
    const CSsPos tl = GetTopLeftCell(), br = GetBottomRightCell();
    int c1 = from.GetCol(), r1 = from.GetRow(), c2 = to.GetCol(), r2 = to.GetRow();
    if (c1 < tl.GetCol()) c1 = tl.GetCol();
    if (c1 > br.GetCol()) return FALSE;
    if (r1 < tl.GetRow()) r1 = tl.GetRow();
    if (r1 > br.GetRow()) return FALSE;
    if (c2 < tl.GetCol()) return FALSE;
    if (c2 > br.GetCol()) c2 = br.GetCol();
    if (r2 < tl.GetRow()) return FALSE;
    if (r2 > br.GetRow()) r2 = br.GetRow();
    rect = Span(GetCellRect({c1, r1}), GetCellRect({c2, r2}));
    return TRUE;
}

CRect CSsCellArea::Span(const CRect& a, const CRect& b) {
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// Inserts a comma every three integer digits of an optional sign, digits and optional fraction.
// Anything else, including ".5" or "1e3", comes back unchanged. Tracing "-1234567.89": start=1 and
// n=7; commas go before k=1 and k=4, giving "-1,234,567.89".
std::string CSsCellArea::FormatGrouped(std::string_view value) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
    const std::size_t start = i;
    while (i < value.size() && digit(value[i])) ++i;
    const std::size_t end = i;
    if (end == start) return std::string(value);
    if (i < value.size() && value[i] == '.') {
        ++i;
        while (i < value.size() && digit(value[i])) ++i;
    }
    if (i != value.size()) return std::string(value);

    std::string out(value.substr(0, start));
    const std::size_t n = end - start;
    for (std::size_t k = 0; k < n; ++k) {
        // (n - k) counts the digits still to come, so a comma goes in wherever a multiple of three
        // remain.
        if (k > 0 && (n - k) % 3 == 0) out += ',';
        out += value[start + k];
    }
    out += value.substr(end);
    return out;
}

std::string_view CCellLineData::Text(std::string_view text) const {
    // Checks the offset first, then the length against the space left after it, so no sum can
    // overflow. Any part out of range gives an empty line.
    if (offset_ < 0 || length_ <= 0 || static_cast<std::size_t>(offset_) > text.size() ||
        static_cast<std::size_t>(length_) > text.size() - offset_) {
        return {};
    }
    return text.substr(offset_, length_);
}

int CCellLineData::GetWidth(CDC& dc, std::string_view text) const {
    const std::string_view line = Text(text);
    // An empty line is measured as 0 without asking the device context.
    return line.empty() ? 0 : dc.GetTextExtent(line).cx;
}
