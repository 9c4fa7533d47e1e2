#pragma once
// The canvas of the spreadsheet form designer: one form of one command
// shown as a grid of form units under its section bars, with the selected
// items' handles, scrolled a whole unit at a time.
#include <memory>
#include <vector>

#include "spreadsheet/cell.h"
#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/undoreplay.h"
#include "ui/wnd.h"

class CMenu;
namespace exsht {
class SheetSite;
}

class CSheetCmd;
class CWorkSheet;
class CBaloonWnd;
class CLayoutCtrl;

// The window is the sink of its form's undo and redo: the selection, the
// repainting and the command tree's marks follow each written-back step.
class CSheetWnd : public CWnd, public IUndoReplaySink {
  public:
    CSheetWnd();
    ~CSheetWnd() override;

    // Always TRUE. Leaves header-edit mode, drops the selection; with a
    // form the scroll ranges are recomputed and its history emptied,
    // without one both scroll positions go back to 0.
    BOOL SetSheet(CSheetCmd* cmd, CWorkSheet* sheet);
    BOOL SetCellSize(DWORD size);
    void UpdateScrollRanges() override;
    void FitRecordArea() override;
    // The scroll offset in pixels; with `header` in header-edit mode the
    // header rows and their bar count too.
    CPoint* GetScrollOffset(CPoint& pt, BOOL header = FALSE) const;
    void SnapPoint(int x, int y, CPoint& pt, BOOL nearest) const;
    RECT* CellToPixels(RECT& rc) const;
    void InvalidateSelection(BOOL clear) override;
    BOOL FindSelected(int item, int& index, BOOL sum) const;
    BOOL SelectItem(int item, BOOL sum);
    // Any cell of the current list overlapping rc (form units); touching
    // does not count.
    BOOL HitsCell(const CRect& rc) const;
    // Header-edit mode on or off; the selection stays.
    void OnEditHeader();

    // Paints the window's content inside `update` (client pixels).
    void Paint(CDC* dc, const CRect& update);
    // Painting steps; `origin` is where the item's section starts on the
    // client, `clip` the update in section pixels. FALSE for an item
    // without a command column (its bare frame).
    BOOL DrawItem(CDC* dc, const CSheetCell& item, const CRect& clip, CPoint origin);
    void DrawHandles(CDC* dc, const CRect& rc, BOOL primary);

    // ---- mouse, keys and dropped columns (sheetinput.cpp)
    void SetSite(exsht::SheetSite* site) { m_pSite = site; }
    exsht::SheetSite* Site() const { return m_pSite; }
    // The column drop the command tree drives: column indexes of the
    // command; those already on the form are taken out of `columns`.
    BOOL BeginDropColumns(std::vector<int>& columns);
    BOOL DragOverColumns(CPoint screen);
    BOOL DropColumns(BOOL drop);
    // One whole drop of the columns at a client point; FALSE when nothing
    // was placed.
    BOOL DropColumnsAt(std::vector<int> columns, CPoint client);
    // The primary's rectangle (pixels) resized by the drag with the
    // grabbed handle; never smaller than one unit.
    void CalcResizeRect(const CRect& rc, int dx, int dy, CRect& out, CSize cell) const;
    static BOOL HitHandle(const CRect& rc, int x, int y, int* handle);
    // Context menu 104 (with a selection) or 215, loaded and grayed as it
    // would be shown; FALSE without a form.
    BOOL PrepareContextMenu(CMenu& menu);
    // Ends a drag without changing the form (Escape).
    void CancelDrag();

    // ---- commands and selection queries (sheetcommands.cpp)
    BOOL HasSelection() const { return m_pWorkSheet && !m_arrSelect.empty(); }
    BOOL Delete() { return DeleteSelection(); }
    int GetSelectedCount() const { return static_cast<int>(m_arrSelect.size()); }
    void SelectAll();
    BOOL OpenItemProperty();
    BOOL CanPlaceSelection(CPoint point);
    BOOL RemoveColumns(const std::vector<DWORD>& keys);
    BOOL CheckOverlap();
    BOOL DeleteSelection();
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void SameWidth();
    void SameHeight();
    void SameSize();
    // The form's history through this window.
    BOOL Undo();
    BOOL Redo();
    void OnFormatFont();
    void OnFormatAlignment();
    void OnFormatNumber();
    void OnFormatBorder();
    void OnFormatPattern();
    void OnItemProperty();
    void OnAddSubtotal();
    void OnTest();
    void OnPageSetup();
    void OnProperties();
    void OnClose();
    void OnRegister();
    void OnBorderHeader();
    void OnBorderDetail();
    void OnBorderTotal();
    void OnMacroSetting();

    // IUndoReplaySink
    void SelectItem(DWORD item, BOOL sum) override { SelectItem(static_cast<int>(item), sum); }
    void InvalidateItem(DWORD item, BOOL sum) override;
    void CountColumnUse(DWORD item, BOOL use) override;
    void InvalidateAll() override {
        if (m_hWnd) Invalidate(TRUE);
    }

    // The drag's outlines, guides and bar, and the drop mark, in sheet
    // pixels: painted over the form in the next paint.
    struct Overlay {
        std::vector<CRect> outlines;
        std::vector<std::pair<CPoint, CPoint>> guides;
        CRect bar;
        bool operator==(const Overlay&) const = default;
    };
    const Overlay& DragOverlay() const { return m_overlay; }
    BOOL DropMarkShown() const { return m_bDropShown; }

    // Drag state.
    BOOL m_bCaptured = FALSE;
    BOOL m_bResizing = FALSE;
    int m_nHandle = -1;
    int m_nBarDrag = 0;
    CPoint m_ptStart;
    CPoint m_ptLast;
    BOOL m_bFeedback = FALSE;
    UINT_PTR m_nScrollTimer = 0;
    UINT m_nScrollInterval = 0;
    BOOL m_bTimerMove = FALSE;
    int m_nPressedKey = -1;
    BOOL m_bPressedSum = FALSE;
    std::vector<CCmdColumn> m_arrDropColumns;
    CCmdColumn m_colDrop;
    CRect m_rcDropMark;

    CSheetCmd* m_pSheetCmd = nullptr;
    CWorkSheet* m_pWorkSheet = nullptr;
    // Owned copies; element 0 the primary item. Rectangles in detail
    // pixels; a sum's moved down by the record rows and marked m_bSum.
    std::vector<std::unique_ptr<CSheetCell>> m_arrSelect;
    DWORD m_dwCellSize = 0;
    BOOL m_bHeaderEdit = FALSE;
    std::unique_ptr<CBaloonWnd> m_pBalloon;

  protected:
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCmdMsg(UINT id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

  private:
    CSize Cell() const;
    CLayoutCtrl* Layout() const;
    void Scroll(int bar, UINT code, UINT pos);
    void DrawBars(CDC* dc, CPoint offset, int columns, const int* rows, int count);
    // Where a selection element is painted, in client pixels (with its
    // grand-total copy for a sum that has one).
    CRect ElementArea(const CSheetCell& item) const;
    void InvalidateElement(const CSheetCell& item);
    std::unique_ptr<CSheetCell> CopyOf(const CSheetCell& item, BOOL sum) const;
    BOOL PressItem(const CSheetCell& item, BOOL sum, const CRect& rc, CPoint pt, UINT flags,
                   BOOL right);
    void ButtonDown(UINT flags, int x, int y, BOOL right);
    void ButtonUp(UINT flags, int x, int y);
    void ApplyLimits(CPoint& p);
    void DrawDragFeedback(int dx, int dy);
    void SetOverlay(const Overlay& overlay);
    void ShowDropMark(BOOL show);
    void PaintOverlay(CDC* dc, CPoint offset);
    void KillScrollTimer();
    template <class Part>
    void FormatCommand(Part CCellStyle::*part, BOOL (exsht::SheetSite::*dialog)(Part&),
                       BOOL (CWorkSheet::*setCell)(DWORD, const Part&),
                       BOOL (CWorkSheet::*setSum)(DWORD, const Part&));
    void Arrange(UINT command);
    void EditBorderSet(CBorderSet CSheetOption::*set);
    void InvalidateSum(const CSheetSum& sum);

    exsht::SheetSite* m_pSite = nullptr;
    Overlay m_overlay;
    BOOL m_bDropShown = FALSE;
};
