#pragma once
// The canvas of the spreadsheet form designer: one form of one command
// shown as a grid of form units under its section bars, with the selected
// items' handles, scrolled a whole unit at a time.
#include <memory>
#include <vector>

#include "spreadsheet/cell.h"
#include "ui/wnd.h"

class CSheetCmd;
class CWorkSheet;
class CBaloonWnd;
class CLayoutCtrl;

class CSheetWnd : public CWnd {
  public:
    CSheetWnd();
    ~CSheetWnd() override;

    // Always TRUE. Leaves header-edit mode, drops the selection; with a
    // form the scroll ranges are recomputed and its history emptied,
    // without one both scroll positions go back to 0.
    BOOL SetSheet(CSheetCmd* cmd, CWorkSheet* sheet);
    BOOL SetCellSize(DWORD size);
    void UpdateScrollRanges();
    void FitRecordArea();
    // The scroll offset in pixels; with `header` in header-edit mode the
    // header rows and their bar count too.
    CPoint* GetScrollOffset(CPoint& pt, BOOL header = FALSE) const;
    void SnapPoint(int x, int y, CPoint& pt, BOOL nearest) const;
    RECT* CellToPixels(RECT& rc) const;
    void InvalidateSelection(BOOL clear);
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
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

  private:
    CSize Cell() const;
    CLayoutCtrl* Layout() const;
    void Scroll(int bar, UINT code, UINT pos);
    void DrawBars(CDC* dc, CPoint offset, int columns, const int* rows, int count);
};
