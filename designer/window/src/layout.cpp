/*
 * Computes the designer window's pane rectangles from the client size, tree width and table
 * height, and hit-tests the splitter bars and tree tabs. It also seeds, resizes and splits the
 * stored PaneAreas as the window is sized and the bars are dragged, and packs a rectangle's size
 * into a LONG. PaneAreas keeps two table heights, chosen by sizeSelector.
 */
#include "designer/window/layout.h"

#include "ui/system.h"

namespace designer::window {

int TableHeight(const PaneAreas& areas) {
    // A nonzero sizeSelector picks entry 1 and zero picks entry 0; SetTableHeight writes through
    // the same choice.
    return areas.tableHeights[areas.sizeSelector != 0 ? 1 : 0];
}

void SetTableHeight(PaneAreas& areas, int height) {
    areas.tableHeights[areas.sizeSelector != 0 ? 1 : 0] = height;
}

Layout ComputeLayout(const LayoutInput& in) {
    const int cx = in.client.cx;
    const int cy = in.client.cy;
    const int w = in.treeWidth;
    const int h = in.tableHeight;
    // The horizontal scroll bar height serves as the height of the tree's tab strip and of the
    // info tabs.
    const int y = GetSystemMetrics(SM_CYHSCROLL);
    Layout out;
    // The tree is hidden only when hideTree is set and the view style is 1.
    out.treeShown = !(in.hideTree && in.viewStyle == 1);
    const int left = out.treeShown ? w + kBarWidth : 0;
    if (out.treeShown) {
        out.tree = CRect(0, 0, w, cy);
        out.verticalBar = CRect(w, 0, w + kBarWidth, cy);
        out.tabStrip = CRect(0, cy - y, w, cy);
        out.leftTab = CRect(0, cy - y, w / 2, cy);
        out.rightTab = CRect(w / 2, cy - y, w, cy);
        out.treePane = CRect(0, 0, w, cy - y);
    }
    out.table = CRect(left, 0, cx, h);
    out.horizontalBar = CRect(left, h, cx, h + kBarWidth);
    out.setting = CRect(left, h + kBarWidth, cx, cy);
    out.infoTabs = CRect(left, 0, cx + 10, y + 1);
    out.infoPane = CRect(left, y + 1, cx, h);
    return out;
}

Hit HitTest(const Layout& layout, CPoint point) {
    // The horizontal bar is tested first and even with the tree hidden; the vertical bar and tabs
    // only count while the tree is shown.
    if (layout.horizontalBar.PtInRect(point)) return Hit::HorizontalBar;
    if (!layout.treeShown) return Hit::None;
    if (layout.verticalBar.PtInRect(point)) return Hit::VerticalBar;
    if (layout.leftTab.PtInRect(point)) return Hit::LeftTab;
    if (layout.rightTab.PtInRect(point)) return Hit::RightTab;
    return Hit::None;
}

void SeedAreas(PaneAreas& areas, CSize client, bool hideTree) {
    areas.tree.right = hideTree ? 0 : client.cx / 3;
    areas.table = CRect(areas.tree.right + kBarWidth, 0, client.cx, client.cy / 2);
    areas.setting = CRect(areas.table.left, client.cy / 2 + kBarWidth, client.cx, client.cy);
}

void SizeAreas(PaneAreas& areas, CSize client) {
    const int cx = client.cx;
    const int cy = client.cy;
    // An area of at most 1x1 is treated as never laid out. For example, a client of 800x600 gives
    // a tree 200 wide and a table from 200+kBarWidth to 800 with its bottom at 360.
    if (areas.tree.Width() <= 1 && areas.tree.Height() <= 1) {
        areas.treeWidth = cx / 4;
        areas.tree.right = areas.treeWidth;
        areas.table = CRect(areas.treeWidth + kBarWidth, areas.table.top, cx, (cy / 5) * 3);
        areas.setting = CRect(areas.table.left, areas.table.bottom + kBarWidth, cx, cy);
        areas.tableHeights[0] = areas.tableHeights[1] = areas.table.bottom;
    }
    areas.tree.bottom = cy;
    areas.table.right = cx;
    areas.setting.right = cx;
    areas.setting.bottom = cy;
    // If the window shrank above the setting area, that area collapses to zero height at the
    // bottom and the table ends one bar above it. A height of 0 skips this step.
    if (cy != 0 && cy < areas.setting.top) {
        areas.setting.top = cy;
        areas.table.bottom = cy - kBarWidth;
    }
}

// A negative position clamps to 0, and one past the extent clamps to extent - kBarWidth; a
// position exactly at extent is kept. For example, extent 600 and position 700 give 600 -
// kBarWidth.
int ClampBar(int position, int extent) {
    if (position < 0) return 0;
    if (position > extent) return extent - kBarWidth;
    return position;
}

void SplitAreas(PaneAreas& areas, bool horizontal, CPoint point, CSize client) {
    if (horizontal) {
        const int y = ClampBar(point.y, client.cy);
        SetTableHeight(areas, y);
        areas.table.bottom = y;
        areas.setting.top = y + kBarWidth;
    } else {
        const int x = ClampBar(point.x, client.cx);
        areas.treeWidth = x;
        areas.tree.right = x;
        areas.table.left = x + kBarWidth;
        areas.setting.left = x + kBarWidth;
    }
}

LONG PackSize(const CRect& r) {
    // Each dimension keeps only its low 16 bits, with width in the high word. A 300x200 rectangle
    // packs as 0x012C00C8.
    const auto width = static_cast<ULONG>(static_cast<WORD>(r.Width()));
    const auto height = static_cast<ULONG>(static_cast<WORD>(r.Height()));
    return static_cast<LONG>(width << 16 | height);
}

}  // namespace designer::window
