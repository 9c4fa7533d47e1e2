#pragma once
// The lists beside the canvas while a form is designed: the query's items
// for a record form (CDataSourceList) and the command's condition variables
// for a condition form (CVariableValueList). Rows already on the form are
// marked and cannot be dragged again; the selected rows are dragged onto the
// canvas as one gesture, an outline of the headings and controls to be made
// following the mouse on the form's grid, and the release places a heading
// and a bound edit per row as one undo step.
#include <memory>
#include <vector>

#include "ui/listctrl.h"
#include "ui/wnd.h"

class CVantorFormCtrl;
class CFormWnd;
class CDC;

namespace formctl {
inline constexpr UINT kListControlId = 1004;
inline constexpr UINT kDataSourceListId = 1001;
inline constexpr UINT kVariableListId = 1003;
inline constexpr UINT kMenuItemList = 328;
inline constexpr UINT kCmdEditChoices = 34043;
inline constexpr UINT kCmdRemoveFromForm = 34036;
// Sent to the control when rows were dropped: the placed marks change.
inline constexpr UINT kMsgRefreshMarks = 0x83FD;
// Cursors of a row drag: over the list or outside the form, and over it.
inline constexpr UINT kCursorRowsOff = 329;
inline constexpr UINT kCursorRowOff = 331;
inline constexpr UINT kCursorRowsOn = 334;
inline constexpr UINT kCursorRowOn = 336;
// The module's row pictures, cursors and list menu.
void AddItemListResources();
}  // namespace formctl

// The outline of the dragged rows, drawn inverted on the form window.
class CDragItem {
  public:
    void SetPosition(int x, int y) { m_Position = CPoint(x, y); }
    CPoint GetPosition() const { return m_Position; }
    void SetGaps(int x, int y) {
        m_nGapX = x;
        m_nGapY = y;
    }
    void SetHeadingOffset(int offset) { m_nHeadingOffset = offset; }
    void AddItem(CSize heading, CSize control, int index);
    int GetHeadingWidth() const { return m_nHeadingWidth; }
    int GetLastIndex() const { return m_nLastIndex; }
    int GetCount() const { return static_cast<int>(m_HeadingSizes.size()); }
    // Every row's heading and control; drawn twice at one place it is gone.
    void Draw(CDC* pDC) const;

  private:
    CPoint m_Position;
    int m_nGapX = 0;
    int m_nGapY = 0;
    int m_nHeadingWidth = 0;
    int m_nHeadingOffset = 0;
    int m_nLastIndex = 0;
    std::vector<CSize> m_HeadingSizes;
    std::vector<CSize> m_ControlSizes;
};

class CListWnd : public CWnd {
  public:
    explicit CListWnd(CVantorFormCtrl& ctrl) : m_Ctrl(ctrl) {}
    void SetDropTarget(CFormWnd* pTarget) { m_pDropTarget = pTarget; }
    CListCtrl& List() { return m_List; }
    void GetSelectedRows(std::vector<int>* pRows) const;
    BOOL IsPointOnRow(int x, int y, int row) const;
    // Every row gone, the window disabled.
    void Clear();
    // The rows' images from their class and whether they are on the form;
    // the row count.
    int UpdateUsedMarks();
    // The outline of a running drag; null otherwise.
    const CDragItem* Outline() const { return m_pOutline.get(); }
    BOOL IsDragging() const { return !m_Rows.empty(); }
    // Ends a drag: the outline erased from the screen when erase.
    void EndRowDrag(BOOL bErase);

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnCancelMode() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Whether a right click at a client point shows menu 328.
    BOOL HitPlacedRow(CPoint point, const std::vector<int>& rows) const;
    BOOL AnyRowPlaced(const std::vector<int>& rows) const;

  protected:
    virtual void InsertColumns() = 0;
    virtual BOOL IsRowPlaced(int row) const = 0;
    virtual int RowClass(int row) const = 0;
    virtual void BuildDragOutline() = 0;
    virtual void DropRows(CPoint at, const std::vector<int>& rows) = 0;
    void SetRowImage(int row, int typeClass, BOOL placed);
    // The first column to its contents, the others to their headers.
    void SizeColumns();
    void BeginRowDrag();

    CVantorFormCtrl& m_Ctrl;
    CFormWnd* m_pDropTarget = nullptr;
    CListCtrl m_List;
    std::vector<int> m_Rows;
    std::unique_ptr<CDragItem> m_pOutline;

  private:
    // The drop point in form pixels for a client point, snapped to the
    // form's grid; FALSE when the point is not over the form window.
    BOOL FormPointAt(CPoint client, CPoint* pForm) const;
    void DrawOutline();
    void SetDragCursor(BOOL onForm);
    BOOL m_bDrawn = FALSE;
};

class CDataSourceList final : public CListWnd {
  public:
    using CListWnd::CListWnd;
    void SetItems();

  protected:
    void InsertColumns() override;
    BOOL IsRowPlaced(int row) const override;
    int RowClass(int row) const override;
    void BuildDragOutline() override;
    void DropRows(CPoint at, const std::vector<int>& rows) override;
};

class CVariableValueList final : public CListWnd {
  public:
    using CListWnd::CListWnd;
    void SetVariables();

  protected:
    void InsertColumns() override;
    BOOL IsRowPlaced(int row) const override;
    int RowClass(int row) const override;
    void BuildDragOutline() override;
    void DropRows(CPoint at, const std::vector<int>& rows) override;
};
