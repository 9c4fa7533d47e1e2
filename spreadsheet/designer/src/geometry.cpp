/*
 * Layout arithmetic for the sheet designer: cell sizes from packed dialog base units, ruler and
 * sheet rectangles, section rows, grid snapping, scroll positions and maxima, area fitting,
 * selection handles and balloon placement. The functions keep no shared state and depend only on
 * their arguments and this file's constants, so callers recompute them whenever base units, cell
 * size or scroll position change.
 */
#include "spreadsheet/designer/geometry.h"

#include <algorithm>

#include "ui/constants.h"
#include "workbook/workbook.h"

namespace exsht {

namespace {
// Page steps of the scroll bars, in grid units.
constexpr int kPageUnits = 5;
// Spare columns kept right of the rightmost cell, and the narrowest area.
constexpr int kSpareColumns = 10;
constexpr int kMinAreaColumns = 100;
// The balloon's distance from the point and the rectangle it avoids.
constexpr int kBalloonShift = 20;
constexpr int kBalloonGap = 5;
}  // namespace

// With notMergeCell the width is ten base widths, otherwise one base width: base 8x16 gives 80x16
// or 8x16.
DWORD CellSizeFor(DWORD baseUnits, BOOL notMergeCell) {
    const CSize base = UnpackSize(baseUnits);
    return PackSize(notMergeCell ? base.cx * 10 : base.cx, base.cy);
}

// Trailing digits are cut from the name of cell (n-1, 0), so a one-based ruler index keeps only
// the non-digit part of that name.
std::string RulerLabel(int n) {
    std::string name = wb::CellName(n - 1, 0);
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    return name;
}

// With extent 12, n 20 gives 8, n 15 gives 6 and n 7 gives 3.
int TickLength(int n, int extent) {
    if (n % 10 == 0) return extent * 2 / 3;
    if (n % 5 == 0) return extent / 2;
    return extent / 4;
}

CRect SheetArea(const CRect& client, CSize base) {
    return CRect(2 * base.cx, base.cy, client.right, client.bottom);
}

CRect ColumnRulerRect(const CRect& client, CSize base, int vbarWidth) {
    return CRect(2 * base.cx, 3, client.right - vbarWidth, base.cy - 3);
}

CRect RowRulerRect(const CRect& client, CSize base, int hbarHeight) {
    return CRect(3, 2 * base.cy, 2 * base.cx - 3, client.bottom - hbarHeight);
}

// Each section is a bar row followed by its own rows, and the header fields are set only with
// headerEdit. Example: header edit with 2 header, 3 record and 1 sum rows gives bars 0, 3, 7, 9
// and origins 1, 4, 8, 10.
SectionRows LayOutSections(BOOL headerEdit, int headerRows, int recordRows, int sumRows) {
    SectionRows s;
    int row = 0;
    if (headerEdit) {
        s.headerBar = row;
        s.headerOrigin = row + 1;
        row += headerRows + 1;
    }
    s.detailBar = row;
    s.detailOrigin = row + 1;
    row += recordRows + 1;
    s.sumBar = row;
    s.sumOrigin = row + 1;
    row += sumRows + 1;
    s.grandBar = row;
    s.grandOrigin = row + 1;
    return s;
}

CPoint SnapToGrid(CPoint client, CSize cell, BOOL nearest, CPoint offset) {
    auto snap = [nearest](int v, int unit) {
        if (unit <= 0) return v;
        int q = v / unit;
        // Rounds up only past half a unit: with unit 10, 17 snaps to 20 but 15 snaps to 10;
        // without nearest every value snaps down.
        if (nearest && v - q * unit > unit / 2) ++q;
        return q * unit;
    };
    return CPoint(snap(client.x, cell.cx) + offset.x, snap(client.y, cell.cy) + offset.y);
}

// Line steps stop at 0 and at max, and page steps clamp, so pos 3 pages up to 0 and pos 8 with max
// 10 pages down to 10; unknown codes keep pos.
int ScrollTarget(UINT code, int pos, int max, int thumb) {
    switch (code) {
        case SB_LINEUP:
            return pos > 0 ? pos - 1 : pos;
        case SB_LINEDOWN:
            return pos != max ? pos + 1 : pos;
        case SB_PAGEUP:
            return std::max(pos - kPageUnits, 0);
        case SB_PAGEDOWN:
            return pos + kPageUnits > max ? max : pos + kPageUnits;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return thumb;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return max;
        default:
            return pos;
    }
}

ScrollMaxima ComputeScrollMaxima(CSize totals, CSize area, CSize cell, int vbarWidth,
                                 int hbarHeight) {
    if (cell.cx <= 0 || cell.cy <= 0) return {};
    int visibleCols = area.cx / cell.cx;
    int visibleRows = area.cy / cell.cy;
    // A horizontal bar is assumed only when columns overflow, and a vertical one only when rows
    // then still overflow. Example: area 400x300, cell 80x16, totals 10x20, bars 16: 5 columns and
    // 18 rows fit, then 17 rows, then 4 columns, giving maxima 6 and 3.
    if (totals.cx > visibleCols) {
        visibleRows = (area.cy - hbarHeight) / cell.cy;
        if (totals.cy > visibleRows) visibleCols = (area.cx - vbarWidth) / cell.cx;
    }
    return {std::max(0, totals.cx - visibleCols), std::max(0, totals.cy - visibleRows)};
}

// Returns TRUE when area changed. A grown width gains kSpareColumns, and an oversized width
// shrinks but not below kMinAreaColumns, so extent 30 turns width 200 into 100.
BOOL FitArea(CSize extent, CSize& area) {
    if (area.cx < extent.cx || area.cy < extent.cy) {
        if (area.cx < extent.cx) area.cx = extent.cx + kSpareColumns;
        if (area.cy < extent.cy) area.cy = extent.cy;
        return TRUE;
    }
    if (area.cx > kMinAreaColumns && extent.cx + kSpareColumns < area.cx) {
        area.cx = std::max(extent.cx + kSpareColumns, kMinAreaColumns);
        return TRUE;
    }
    return FALSE;
}

// Indices 0 to 2 are the left, middle and right handles on the top edge, and 3 to 5 the same
// handles on the bottom edge.
std::array<CRect, 6> HandleRects(const CRect& item) {
    const CRect tl(item.left, item.top, item.left + kHandleSize, item.top + kHandleSize);
    const int midX = (item.Width() - kHandleSize) / 2;
    const int endX = item.Width() - kHandleSize;
    const int endY = item.Height() - kHandleSize;
    std::array<CRect, 6> r;
    for (int i = 0; i < 6; ++i) {
        r[static_cast<std::size_t>(i)] = tl;
        const int dx = i % 3 == 0 ? 0 : (i % 3 == 1 ? midX : endX);
        r[static_cast<std::size_t>(i)].OffsetRect(dx, i < 3 ? 0 : endY);
    }
    return r;
}

CRect PlaceBalloon(CSize text, const CRect& avoid, CPoint at, int parentRight) {
    CRect r(at.x, at.y, at.x + text.cx, at.y + text.cy);
    CRect overlap;
    if (overlap.IntersectRect(r, avoid)) {
        const int dx = overlap.Width();
        // The balloon moves by the overlap width to the right when avoid ends left of the
        // balloon's right edge, otherwise to the left; the top is then set below avoid whatever
        // the overlap.
        r.OffsetRect(avoid.right < r.right ? dx : -dx, 0);
    }
    r.top = avoid.bottom + kBalloonGap;
    r.bottom = r.top + text.cy;
    if (r.left < 0) r.OffsetRect(-r.left, 0);
    if (r.top < 0) r.OffsetRect(0, -r.top);
    r.OffsetRect(kBalloonShift, kBalloonShift);
    // Kept inside after the shift: shifted last, a balloon at the right
    // border would hang out of the parent by the shift.
    if (r.right > parentRight) r.OffsetRect(std::max(parentRight - r.right, -r.left), 0);
    return r;
}

}  // namespace exsht
