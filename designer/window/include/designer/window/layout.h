#pragma once
// The geometry of the designer control's window, without a display: where
// the tree area, the two splitter bars, the tree's tab strip, the table area
// and the setting area lie for a client size and the control's layout state,
// what a point over them hits, and how sizing and dragging move the three
// area rectangles the size properties are made of.
#include "designer/vantorctrl.h"
#include "ui/types.h"

namespace designer::window {

// The width of both splitter bars.
inline constexpr int kBarWidth = 5;

// What the layout is computed from.
struct LayoutInput {
    CSize client;
    int treeWidth = 200;    // W
    int tableHeight = 400;  // H
    bool hideTree = false;
    SHORT viewStyle = 0;
};

struct Layout {
    // False in view style 1 with the tree hidden: no tree area, no vertical
    // bar and no tab strip; the right-hand areas start at x = 0.
    bool treeShown = true;
    CRect tree;
    CRect verticalBar;
    CRect tabStrip;
    CRect leftTab;
    CRect rightTab;
    // Where the tree panes go: the tree area above the tab strip.
    CRect treePane;
    CRect table;
    CRect horizontalBar;
    CRect setting;
    // View style 0 with a table chosen in the command tree: the tab control
    // of the table information and the pane under it.
    CRect infoTabs;
    CRect infoPane;
};

// The table area's height of the control: the maximised one while the
// window-size selector is set.
int TableHeight(const PaneAreas& areas);
void SetTableHeight(PaneAreas& areas, int height);

Layout ComputeLayout(const LayoutInput& in);

enum class Hit { None, VerticalBar, HorizontalBar, LeftTab, RightTab };
Hit HitTest(const Layout& layout, CPoint point);

// The rectangles seeded from the client size at creation.
void SeedAreas(PaneAreas& areas, CSize client, bool hideTree);
// A size change: rectangles never seeded take a quarter of the width for the
// tree and three fifths of the height for the table area; every rectangle
// follows the new size, and the setting area's top never lies below it.
void SizeAreas(PaneAreas& areas, CSize client);
// A dragged bar's position: below 0 gives 0, beyond the extent gives the
// extent less the bar's width.
int ClampBar(int position, int extent);
// A bar dropped at the point: the tree width or the table height, and the
// rectangles beside the bar.
void SplitAreas(PaneAreas& areas, bool horizontal, CPoint point, CSize client);
// A rectangle as a size property holds it: width in the high word, height
// in the low word.
LONG PackSize(const CRect& r);

}  // namespace designer::window
