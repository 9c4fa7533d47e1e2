// Painting the whole control in its fixed order.
#include <cstdlib>

#include "shared/graphic.h"
#include "sheet/sheetctrl.h"
#include "ui/system.h"

namespace {
// A cell font smaller than this is replaced by the default at the next paint.
constexpr LONG kSmallestCellFont = 5;
constexpr LONG kNormalWeight = 400;
}  // namespace

void CVantorSheetCtrl::OnDraw(CDC* dc, const CRect&, const CRect&) {
    if (m_hWnd && !IsWindowEnabled()) return;
    Lock lock(lock_);
    dc->SetMapMode(MM_TEXT);
    CGraphic g(dc);
    const int gw = GetRowGuideWidth(), gh = GetColGuideHeight();
    CRect cells = cellArea_.GetCellsRect();
    if (cells.IsRectEmpty()) cells = CRect(gw, gh, gw, gh);
    // The header cells shown, and what no header cell, box or cell covers.
    const CPoint co = colGuide_.GetOrigin(), ro = rowGuide_.GetOrigin();
    // Width the column headers take: the frozen columns plus the visible ones from the first
    // shown, 0 when there are none. With a frozen width of 50 and three visible columns of 20
    // each, it is 110, so the shadow strip starts at co.x + 110.
    const int colLength =
        colScroll_.GetVisibleCount() + colScroll_.GetFrozenCount() > 0
            ? colSizes_.GetFrozenTrackSize() +
                  colSizes_.SumTrackSizesFrom(colScroll_.GetFirst(), colScroll_.GetVisibleCount())
            : 0;
    // Same for the row headers, but also 0 when the grid has no rows.
    const int rowLength =
        rowScroll_.GetVisibleCount() > 0 && GetRowCount() > 0
            ? rowSizes_.GetFrozenTrackSize() +
                  rowSizes_.SumTrackSizesFrom(rowScroll_.GetFirst(), rowScroll_.GetVisibleCount())
            : 0;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const CRect uncovered[] = {
        {co.x + colLength, 0, client_.cx, gh},
        {0, ro.y + rowLength, gw, client_.cy},
        {cells.right, cells.top, client_.cx, cells.bottom},
        {cells.left, cells.bottom, cells.right, client_.cy},
        {cells.right, cells.bottom, client_.cx, client_.cy},
    };
    // Only non-empty strips inside the clip region are filled.
    for (const CRect& r : uncovered) {
        if (!r.IsRectEmpty() && dc->RectVisible(&r)) g.FillSolidRect(&r, shadow);
    }
    corner_.Draw(g);
    colGuide_.Draw(g, guideFont_.GetLogFont(), guideFocusFont_.GetLogFont());
    rowGuide_.Draw(g, guideFont_.GetLogFont(), guideFocusFont_.GetLogFont());
    // lfHeight may be negative, hence abs. A height of 0 or -3 is swapped for the default before
    // it is selected.
    if (std::abs(cellFont_.GetLogFont().lfHeight) < kSmallestCellFont)
        cellFont_.InitializeFont(sheet::DefaultFont(kNormalWeight), nullptr);
    g.SelectFont(&cellFont_.GetLogFont());
    cellArea_.Paint(g, selection_);
    // The popup is drawn last, so it lies over the cells.
    popup_.Draw(g);
}
