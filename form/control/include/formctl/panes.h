#pragma once
// The places of the form control's panes in design mode: the command tree at
// the top left, the item list below it and the canvas on the right, with a
// bar of 5 pixels between the tree and the list and between them and the
// canvas; and the moves of the two bars.
#include "ui/types.h"

namespace formctl {

inline constexpr int kBarWidth = 5;

// The bar being dragged.
enum class Bar { Horizontal = 0, Vertical = 1 };

struct PaneLayout {
    CRect tree, list, form;
    // The height of the tree pane (the horizontal bar's position).
    int splitY = 0;

    // Design mode starts: a quarter of the width, half the height.
    void Init(int cx, int cy);
    // After a size or state change. canvasOnly: record mode, tab order or
    // test (the canvas covers the panes); formOpen: the list has a form's
    // items (else the tree takes the whole height). The bars keep their
    // places.
    void Calc(int cx, int cy, bool canvasOnly, bool formOpen);
    CRect HorizontalBar() const { return CRect(tree.left, tree.bottom, list.right, list.top); }
    CRect VerticalBar() const { return CRect(tree.right, tree.top, form.left, form.bottom); }
    // A bar dragged to the point, kept inside the client area.
    void MoveBar(Bar bar, CPoint point, const CRect& client);
};

}  // namespace formctl
