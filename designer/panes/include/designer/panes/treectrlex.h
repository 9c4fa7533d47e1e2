#pragma once
// A tree in which several nodes can be selected at once: click, Ctrl+click,
// Shift+click and Shift+arrows. The selection lives in the nodes' selected
// flags, apart from the caret; a press on a selected node waits for the
// release before it changes the selection, so that moving away drags the
// whole selection.
#include <cstdint>

#include "ui/treectrl.h"

namespace designer::panes {

class CTreeCtrlEx : public CTreeCtrl {
  public:
    BOOL Create(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id);
    using CTreeCtrl::Create;

    // The selected nodes in visible order.
    int GetSelectedCount() const;
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    HTREEITEM GetPrevSelectedItem(HTREEITEM item) const;
    // Selects exactly the visible nodes from first to last (either order)
    // and moves the caret to last; FALSE when neither is shown.
    BOOL SelectRange(HTREEITEM first, HTREEITEM last);
    // Clears the selected flag of every visible node; without keepCaret the
    // caret goes first.
    void ClearSelectedStates(BOOL keepCaret);
    BOOL MoveFocusKeepingSelection(HTREEITEM item, BOOL noToggle);
    // Depth first from start (the first top node for null): its children,
    // its next siblings and those of its ancestors.
    HTREEITEM FindItemWithData(std::uintptr_t data, HTREEITEM start) const;

    HTREEITEM PressedItem() const { return pressed_; }
    HTREEITEM Anchor() const { return anchor_; }

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

  protected:
    BOOL OnReflectNotify(NMHDR* hdr, LRESULT* result) override;
    // The selection rules of a click with the mouse key state.
    void SelectByClick(UINT flags, HTREEITEM item);

  private:
    bool IsSelected(HTREEITEM item) const { return GetItemState(item, TVIS_SELECTED) != 0; }

    BOOL pending_ = FALSE;
    CPoint pressPoint_;
    HTREEITEM pressed_ = nullptr;
    HTREEITEM anchor_ = nullptr;
    BOOL reporting_ = TRUE;
};

}  // namespace designer::panes
