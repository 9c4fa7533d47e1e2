/*
 * Adds multiple selection to a tree control whose own selection is a single caret item. The caret
 * is the control's selected item, and the chosen set is each item's TVIS_SELECTED bit. The button
 * handlers feed SelectByClick, which makes a plain, Ctrl-toggle or Shift-range selection around
 * anchor_ and then sends one TVN_SELCHANGED of its own. A press on an item that is already
 * selected waits in pending_ until button-up, so a drag can start without losing the selection.
 * Selection queries walk visible items only.
 */
#include "designer/panes/treectrlex.h"

#include <cstdlib>

#include "ui/system.h"

namespace designer::panes {

BOOL CTreeCtrlEx::Create(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(exStyle, style | WS_CHILD, rect, parent, id);
}

// Walks visible items only, so items under collapsed nodes never count; the collapse handler
// clears their bits to keep this true.
int CTreeCtrlEx::GetSelectedCount() const {
    int n = 0;
    for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i)) {
        if (IsSelected(i)) ++n;
    }
    return n;
}

HTREEITEM CTreeCtrlEx::GetFirstSelectedItem() const {
    for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i)) {
        if (IsSelected(i)) return i;
    }
    return nullptr;
}

HTREEITEM CTreeCtrlEx::GetNextSelectedItem(HTREEITEM item) const {
    for (HTREEITEM i = GetNextVisibleItem(item); i; i = GetNextVisibleItem(i)) {
        if (IsSelected(i)) return i;
    }
    return nullptr;
}

HTREEITEM CTreeCtrlEx::GetPrevSelectedItem(HTREEITEM item) const {
    for (HTREEITEM i = GetPrevVisibleItem(item); i; i = GetPrevVisibleItem(i)) {
        if (IsSelected(i)) return i;
    }
    return nullptr;
}

// Whichever end comes first in visible order begins the range. With visible A, B, C, D, first C
// and last A, the items A to C are selected, D is cleared and the caret goes to A. Returns FALSE,
// changing nothing, when neither end is visible.
BOOL CTreeCtrlEx::SelectRange(HTREEITEM first, HTREEITEM last) {
    HTREEITEM begin = GetRootItem();
    while (begin && begin != first && begin != last) begin = GetNextVisibleItem(begin);
    if (!begin) return FALSE;
    const HTREEITEM end = begin == first ? last : first;
    // The caret first: moving it takes the flag from the node it leaves.
    SelectItem(last);
    bool inside = false;
    for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i)) {
        if (i == begin) inside = true;
        SetItemState(i, inside ? TVIS_SELECTED : 0, TVIS_SELECTED);
        if (i == end) inside = false;
    }
    return TRUE;
}

void CTreeCtrlEx::ClearSelectedStates(BOOL keepCaret) {
    if (!keepCaret) SelectItem(nullptr);
    for (HTREEITEM i = GetRootItem(); i; i = GetNextVisibleItem(i)) {
        SetItemState(i, 0, TVIS_SELECTED);
    }
}

// Clicking the caret again removes it unless noToggle is set, which returns FALSE instead;
// otherwise the old caret keeps its selected bit.
BOOL CTreeCtrlEx::MoveFocusKeepingSelection(HTREEITEM item, BOOL noToggle) {
    HTREEITEM caret = GetSelectedItem();
    if (item == caret) {
        if (noToggle) return FALSE;
        SelectItem(nullptr);
        return TRUE;
    }
    const bool caretWasSelected = caret && IsSelected(caret);
    SelectItem(item);
    anchor_ = item;
    if (caretWasSelected) SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
    return TRUE;
}

// Pre-order walk over all items, expanded or not, from start (the root when null) on through the
// rest of the tree.
HTREEITEM CTreeCtrlEx::FindItemWithData(std::uintptr_t data, HTREEITEM start) const {
    HTREEITEM i = start ? start : GetRootItem();
    while (i) {
        if (GetItemData(i) == data) return i;
        if (HTREEITEM child = GetChildItem(i)) {
            i = child;
            continue;
        }
        // The next sibling of the node or of its nearest ancestor with one.
        HTREEITEM next = nullptr;
        for (HTREEITEM up = i; up && !next; up = GetParentItem(up)) next = GetNextSiblingItem(up);
        i = next;
    }
    return nullptr;
}

// old is taken before any change; Shift with no caret and no anchor selects item alone.
void CTreeCtrlEx::SelectByClick(UINT flags, HTREEITEM item) {
    if (!item || !Contains(item)) return;
    HTREEITEM caret = GetSelectedItem();
    const TVITEM old = ItemOf(caret);
    if (anchor_ && !Contains(anchor_)) anchor_ = nullptr;
    reporting_ = FALSE;
    if (flags & MK_SHIFT) {
        if (!anchor_) anchor_ = caret;
        SelectRange(anchor_ ? anchor_ : item, item);
    } else if (flags & MK_CONTROL) {
        // Both bits are read before SelectItem, which changes them; the item's bit ends opposite
        // to what it was.
        const bool itemWasSelected = IsSelected(item);
        const bool caretWasSelected = caret && IsSelected(caret);
        SelectItem(item);
        if (caret && caretWasSelected) SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
        SetItemState(item, itemWasSelected ? 0 : TVIS_SELECTED, TVIS_SELECTED);
        if (!anchor_) anchor_ = item;
    } else {
        ClearSelectedStates(FALSE);
        SelectItem(item);
        SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        anchor_ = item;
    }
    reporting_ = TRUE;
    NMTREEVIEW nm;
    nm.hdr.code = TVN_SELCHANGED;
    nm.itemOld = old;
    nm.itemNew = ItemOf(pressed_ ? pressed_ : item);
    Notify(&nm.hdr);
}

void CTreeCtrlEx::OnLButtonDown(UINT flags, CPoint point) {
    UINT part = 0;
    HTREEITEM item = HitTest(point, &part);
    if (item && !(flags & (MK_SHIFT | MK_CONTROL)) && (GetStyle() & TVS_EDITLABELS) &&
        (part & TVHT_ONITEMLABEL) && item == GetSelectedItem()) {
        ClearSelectedStates(FALSE);
        SelectItem(item);
        EditLabel(item);
        return;
    }
    if (!item || !(part & TVHT_ONITEM)) {
        Default();
        return;
    }
    SetFocus();
    pressed_ = item;
    pressPoint_ = point;
    // A press on a selected item waits for button-up so that a drag keeps the whole selection.
    if (IsSelected(item)) {
        pending_ = TRUE;
    } else {
        SelectByClick(flags, item);
        pending_ = FALSE;
    }
}

void CTreeCtrlEx::OnMouseMove(UINT flags, CPoint point) {
    if (pressed_ && !Contains(pressed_)) pressed_ = nullptr;
    // Past the drag threshold on either axis; clearing pressed_ lets one press begin at most one
    // drag.
    if (pressed_ && (std::abs(point.x - pressPoint_.x) > GetSystemMetrics(SM_CXDRAG) ||
                     std::abs(point.y - pressPoint_.y) > GetSystemMetrics(SM_CYDRAG))) {
        pending_ = FALSE;
        NMTREEVIEW nm;
        nm.hdr.code = TVN_BEGINDRAG;
        nm.itemNew = ItemOf(pressed_);
        nm.ptDrag = point;
        pressed_ = nullptr;
        Notify(&nm.hdr);
    }
    (void)flags;
    Default();
}

void CTreeCtrlEx::OnLButtonUp(UINT flags, CPoint) {
    if (pressed_ && !Contains(pressed_)) pressed_ = nullptr;
    if (pending_) {
        SelectByClick(flags, pressed_);
        pending_ = FALSE;
    }
    pressed_ = nullptr;
    Default();
}

void CTreeCtrlEx::OnRButtonDown(UINT, CPoint point) {
    UINT part = 0;
    HTREEITEM item = HitTest(point, &part);
    // With two or more items selected the caret stays put, so a right-click keeps the multiple
    // selection.
    if (item && (part & TVHT_ONITEM) && GetSelectedCount() < 2) SelectItem(item);
    Default();
}

void CTreeCtrlEx::OnKeyDown(UINT vk, UINT, UINT) {
    if (vk != VK_UP && vk != VK_DOWN) {
        Default();
        return;
    }
    HTREEITEM caret = GetSelectedItem();
    if (GetKeyState(VK_SHIFT) < 0) {
        HTREEITEM next =
            caret ? (vk == VK_UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret)) : nullptr;
        if (next) {
            // Shift+arrow moves the caret itself and never calls Default; TVN_KEYDOWN goes out
            // even at an end.
            const bool wasUnselected = !IsSelected(next);
            SelectItem(next);
            // Moving out of the selection grows it; moving back into it
            // leaves the node behind unselected.
            if (wasUnselected) SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
        }
        NMTVKEYDOWN nm;
        nm.hdr.code = TVN_KEYDOWN;
        nm.wVKey = static_cast<WORD>(vk);
        Notify(&nm.hdr);
        return;
    }
    // Plain arrows reduce the selection to the caret; at an end, or with no caret, Default is
    // skipped.
    ClearSelectedStates(TRUE);
    HTREEITEM next =
        caret ? (vk == VK_UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret)) : nullptr;
    if (!next) return;
    Default();
}

BOOL CTreeCtrlEx::OnReflectNotify(NMHDR* hdr, LRESULT* result) {
    switch (hdr->code) {
        case TVN_ITEMEXPANDING: {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
            if (nm->action == TVE_COLLAPSE) {
                // What the collapse hides leaves the selection.
                HTREEITEM item = nm->itemNew.hItem;
                std::vector<HTREEITEM> stack = Children(item);
                while (!stack.empty()) {
                    HTREEITEM i = stack.back();
                    stack.pop_back();
                    SetItemState(i, 0, TVIS_SELECTED);
                    for (HTREEITEM k : Children(i)) stack.push_back(k);
                }
            }
            return FALSE;
        }
        case TVN_SELCHANGED:
            *result = 0;
            // Inside SelectByClick reporting_ is FALSE and the control's own notice is claimed
            // here, so only SelectByClick's single notice goes out.
            return !reporting_;
        case NM_SETFOCUS:
        case NM_KILLFOCUS:
            Invalidate();
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace designer::panes
