#pragma once
// The designer canvas's arithmetic without a window: grid cells and rulers,
// the rows of the form's sections, snapping, scroll steps and ranges, the
// handles of a selected item and the place of the size balloon.
#include <array>
#include <string>

#include "ui/types.h"

namespace exsht {

// A size as the window layer packs it: width in the low word, height in the
// high word.
constexpr DWORD PackSize(int cx, int cy) {
    return (static_cast<DWORD>(cy & 0xFFFF) << 16) | static_cast<DWORD>(cx & 0xFFFF);
}
constexpr CSize UnpackSize(DWORD packed) {
    return CSize(LOWORD(packed), HIWORD(packed));
}

// One grid cell: a character of the dialog font, or ten across when each
// cell of the form is one spreadsheet column.
DWORD CellSizeFor(DWORD baseUnits, BOOL notMergeCell);

// The column ruler's letters of column n (from 1): the A1 column name;
// empty beyond the sheet's last column.
std::string RulerLabel(int n);
// The length of the tick after column or row n on a ruler `extent` pixels
// deep: two thirds every 10th, half every 5th, a quarter otherwise.
int TickLength(int n, int extent);

// The pane's areas, in its client coordinates, for base units bw x bh.
CRect SheetArea(const CRect& client, CSize base);
CRect ColumnRulerRect(const CRect& client, CSize base, int vbarWidth);
CRect RowRulerRect(const CRect& client, CSize base, int hbarHeight);

// Sheet rows of the bars and item origins; -1 for the header's in normal
// mode. R, S, H' as the form reports them with its header mode off.
struct SectionRows {
    int headerBar = -1;
    int headerOrigin = -1;
    int detailBar = 0;
    int detailOrigin = 1;
    int sumBar = 0;
    int sumOrigin = 0;
    int grandBar = 0;
    int grandOrigin = 0;
};
SectionRows LayOutSections(BOOL headerEdit, int headerRows, int recordRows, int sumRows);

// A client point on the grid, in sheet pixels: truncated, or to the nearest
// line with `nearest`; then moved by the scroll offset.
CPoint SnapToGrid(CPoint client, CSize cell, BOOL nearest, CPoint offset);

// The position a scroll bar request leads to from pos, within 0 .. max;
// page steps are 5 units. Codes without a move leave pos.
int ScrollTarget(UINT code, int pos, int max, int thumb);

// The scroll maxima for a sheet of totals (columns, rows) in an area of
// `area` pixels: a bar that shows takes its room from the other direction.
struct ScrollMaxima {
    int horz = 0;
    int vert = 0;
};
ScrollMaxima ComputeScrollMaxima(CSize totals, CSize area, CSize cell, int vbarWidth,
                                 int hbarHeight);

// The record area kept to the detail cells' extent: 10 spare columns when
// it grows, never narrower than 100 columns, never fewer rows than needed.
// FALSE when the area stays as it is.
BOOL FitArea(CSize extent, CSize& area);

// The six 8 x 8 handles of an item: top left, centre and right, then the
// bottom ones.
inline constexpr int kHandleSize = 8;
std::array<CRect, 6> HandleRects(const CRect& item);

// The size balloon's rectangle for text of `text` pixels near (x, y),
// avoiding `avoid`, within a parent client `parentRight` pixels wide.
CRect PlaceBalloon(CSize text, const CRect& avoid, CPoint at, int parentRight);

}  // namespace exsht
