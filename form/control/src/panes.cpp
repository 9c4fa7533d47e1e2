// The pane places of design mode and the moves of the bars between them.
#include "formctl/panes.h"

namespace formctl {

// Places the panes for a client of cx by cy: the tree takes the left quarter and top half, the
// list the rest of that column below a bar, and the form the whole height right of the vertical
// bar. For example, 800 by 600 gives a tree of 0,0,200,300, a splitY of 300, a list from 300 +
// kBarWidth down to 600, and a form from 200 + kBarWidth to 800.
void PaneLayout::Init(int cx, int cy) {
    tree = CRect(0, 0, cx / 4, cy / 2);
    splitY = tree.Height();
    list = CRect(0, splitY + kBarWidth, cx / 4, cy);
    form = CRect(tree.right + kBarWidth, 0, cx, cy);
}

// Keeps the column width set in tree.right and only recomputes heights and the form's edges; when
// canvasOnly is set, the tree and list are left untouched and the form starts at 0.
void PaneLayout::Calc(int cx, int cy, bool canvasOnly, bool formOpen) {
    if (canvasOnly) {
        form.left = 0;
    } else {
        if (formOpen) {
            tree.bottom = splitY;
            list.top = splitY + kBarWidth;
            list.bottom = cy;
        } else {
            tree.bottom = cy;
            // With no open form the tree takes the full height, and the list's bottom is set above
            // its top so it has no area; splitY is kept, so the next Calc with a form restores the
            // split.
            list.bottom = 0;
        }
        form.left = tree.right + kBarWidth;
    }
    form.top = 0;
    form.right = cx;
    form.bottom = cy;
}

void PaneLayout::MoveBar(Bar bar, CPoint point, const CRect& client) {
    if (bar == Bar::Vertical) {
        int x = point.x;
        if (x < 0) x = 0;
        // A point right of the client is pulled back to one bar width inside its right edge; a
        // point at or left of that edge is used as it is.
        if (x > client.right) x = client.right - kBarWidth;
        tree.right = list.right = x;
        form.left = x + kBarWidth;
    } else {
        int y = point.y;
        if (y < 0) y = 0;
        if (y > client.bottom) y = client.bottom - kBarWidth;
        tree.bottom = y;
        // splitY follows the dragged bar, so Calc reapplies this split later.
        splitY = tree.Height();
        list.top = y + kBarWidth;
    }
}

}  // namespace formctl
