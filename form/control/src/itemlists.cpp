/*
 * Builds the drag cursors, context menu and column strings that the item lists use, and implements
 * the list panes from which selected rows are dragged onto the form canvas. CListWnd runs the
 * drag: LVN_BEGINDRAG starts BeginRowDrag, which keeps the selected rows in m_Rows, asks the
 * subclass to fill a CDragItem outline and captures the mouse. OnMouseMove then redraws that
 * outline on the grid of the drop target, and OnLButtonUp hands the rows to the subclass's
 * DropRows and records undo. CDataSourceList and CVariableValueList supply the columns, rows,
 * placed marks, outline sizes and placement from the control's items or variables. m_Rows,
 * m_pOutline and m_bDrawn are shared by all drag handlers, and an empty m_Rows means no drag is
 * running.
 */
#include "formctl/itemlists.h"

#include <algorithm>
#include <cstdlib>

#include "form/element.h"
#include "form/formwnd.h"
#include "form/itemimages.h"
#include "form/units.h"
#include "form/variables.h"
#include "formctl/formctrl.h"
#include "shared/iteminfo.h"
#include "ui/dc.h"
#include "ui/gdi.h"
#include "ui/imagelist.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/system.h"

namespace formctl {

namespace {

// An arrow with one or several rows beside it; "on" adds a plus.
ui::CursorResource DragCursor(bool several, bool on) {
    // A 32 by 32 picture of characters in which '#' marks a drawn pixel; the arrow is a triangle
    // whose row y has y/2+1 cells, so row 11 is 6 cells wide.
    std::vector<std::string> pic(32, std::string(32, ' '));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x <= y / 2; ++x) pic[y][x] = '#';
    // Draws a box 12 cells wide and 4 rows tall: the top edge is at y, the bottom edge at y+3, and
    // the sides at x 10 and 21 on the two rows between.
    auto row = [&](int y) {
        for (int x = 10; x < 22; ++x) pic[y][x] = pic[y + 3][x] = '#';
        pic[y + 1][10] = pic[y + 2][10] = pic[y + 1][21] = pic[y + 2][21] = '#';
    };
    row(14);
    // The second box spans rows 19 to 22, one empty row below the first box at 14 to 17.
    if (several) row(19);
    if (on) {
        // The plus is a bar on row 27 from x 17 to 23 and a bar on column 20 from row 24 to 30, so
        // they cross at (20, 27).
        for (int k = 0; k < 7; ++k) pic[27][17 + k] = pic[24 + k][20] = '#';
    }
    ui::AddWhiteRim(pic);
    // The hotspot is the top-left cell, which is the tip of the arrow.
    return ui::CursorFromPicture(pic, CPoint(0, 0));
}

}  // namespace

// The static flag makes the registration happen once, however many list windows run OnCreate.
void AddItemListResources() {
    static bool added = false;
    if (added) return;
    added = true;
    ui::Module& m = form::FormModule();
    m.AddCursor(kCursorRowsOff, DragCursor(true, false));
    m.AddCursor(kCursorRowOff, DragCursor(false, false));
    m.AddCursor(kCursorRowsOn, DragCursor(true, true));
    m.AddCursor(kCursorRowOn, DragCursor(false, true));
    using T = ui::MenuItemTemplate;
    m.AddMenu(kMenuItemList,
              {T::Popup("項目リスト",
                        {T::Command(kCmdEditChoices, "選択リストの編集(&L)"), T::Separator(),
                         T::Command(kCmdRemoveFromForm, "フォームから削除(&D)")})});
    // Ids 11000 to 11006, 11015 and 16006 are read back as column headers by the two InsertColumns
    // methods below.
    const std::pair<UINT, const char*> strings[] = {
        {11000, "項目"},   {11001, "データ形式"}, {11002, "長さ"},
        {11003, "位取り"}, {11004, "Null"},       {11005, "列名"},
        {11006, "キー"},   {11015, "条件"},       {16006, "デフォルト値"},
    };
    for (const auto& [id, text] : strings) m.AddString(id, text);
}

}  // namespace formctl

using namespace formctl;

// ---- CDragItem

void CDragItem::AddItem(CSize heading, CSize control, int index) {
    // Headings and controls are kept as parallel vectors, one entry per dragged row. The heading
    // width is the widest heading so far, so every control lines up in one column.
    m_HeadingSizes.push_back(heading);
    m_ControlSizes.push_back(control);
    m_nHeadingWidth = std::max(m_nHeadingWidth, static_cast<int>(heading.cx));
    m_nLastIndex = index;
}

// Stacks the entries downwards from m_Position. Each control starts after the widest heading plus
// the X gap; with headings 40 and 60 wide and a gap of 8, both controls start at x+68. Each entry
// moves y down by its control height plus the Y gap. DrawFocusRect draws by XOR, so a second
// identical call erases the outline.
void CDragItem::Draw(CDC* pDC) const {
    int y = m_Position.y;
    for (std::size_t i = 0; i < m_HeadingSizes.size(); ++i) {
        const CPoint h(m_Position.x, y + m_nHeadingOffset);
        const CRect heading(h, m_HeadingSizes[i]);
        pDC->DrawFocusRect(&heading);
        const CRect control(CPoint(m_Position.x + m_nHeadingWidth + m_nGapX, y), m_ControlSizes[i]);
        pDC->DrawFocusRect(&control);
        y += m_ControlSizes[i].cy + m_nGapY;
    }
}

// ---- CListWnd

int CListWnd::OnCreate(CREATESTRUCT* cs) {
    // A failing base creation returns -1, which aborts creation of the window.
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The cursors and the menu must be registered before a drag or a context menu loads them.
    AddItemListResources();
    // The starting rectangle does not matter, because OnSize makes the list fill the client area.
    if (!m_List.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                       CRect(10, 10, 40, 50), this, kListControlId))
        return -1;
    InsertColumns();
    // Row icons set by SetRowImage are indexes into this small image list.
    m_List.SetImageList(form::ItemTypeImages(), LVSIL_SMALL);
    SizeColumns();
    return 0;
}

void CListWnd::SizeColumns() {
    // The names in the first column may be long; the other columns hold short
    // texts, never narrower than their headers.
    if (!m_List.GetSafeHwnd()) return;
    // LVSCW_AUTOSIZE fits a column to its contents; LVSCW_AUTOSIZE_USEHEADER fits it to the wider
    // of contents and header.
    m_List.SetColumnWidth(0, LVSCW_AUTOSIZE);
    for (int i = 1; i < m_List.GetColumnCount(); ++i)
        m_List.SetColumnWidth(i, LVSCW_AUTOSIZE_USEHEADER);
}

void CListWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Sizing messages can come while the list has no window yet, so the move is skipped then.
    if (m_List.GetSafeHwnd()) m_List.MoveWindow(0, 0, cx, cy);
}

// Appends selected row indexes in ascending order without clearing pRows first; the search starts
// from -1 so row 0 is included.
void CListWnd::GetSelectedRows(std::vector<int>* pRows) const {
    for (int i = m_List.GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_List.GetNextItem(i, LVNI_SELECTED))
        pRows->push_back(i);
}

BOOL CListWnd::IsPointOnRow(int x, int y, int row) const {
    // The list fills the window from its corner: one set of coordinates.
    return row >= 0 && m_List.HitTest(CPoint(x, y)) == row;
}

// Clear leaves the list disabled; SetItems and SetVariables enable it again once rows are filled.
void CListWnd::Clear() {
    m_List.DeleteAllItems();
    if (m_hWnd) EnableWindow(FALSE);
}

void CListWnd::SetRowImage(int row, int typeClass, BOOL placed) {
    m_List.SetItemImage(row, 0, form::ItemTypeImage(typeClass, placed));
}

// Re-reads every row's type and placed state, so icons follow what the canvas holds now. Returns
// the number of rows.
int CListWnd::UpdateUsedMarks() {
    for (int row = 0; row < m_List.GetItemCount(); ++row)
        SetRowImage(row, RowClass(row), IsRowPlaced(row));
    return m_List.GetItemCount();
}

// TRUE only when the point lies on one of the given rows and that row is already on the form.
BOOL CListWnd::HitPlacedRow(CPoint point, const std::vector<int>& rows) const {
    for (int row : rows)
        if (IsPointOnRow(point.x, point.y, row) && IsRowPlaced(row)) return TRUE;
    return FALSE;
}

BOOL CListWnd::AnyRowPlaced(const std::vector<int>& rows) const {
    return std::any_of(rows.begin(), rows.end(), [&](int row) { return IsRowPlaced(row); });
}

// Refuses the drag when nothing is selected, when any selected row is already placed, or when
// there is no drop target. Clearing m_Rows then makes the mouse handlers treat the window as idle.
// Capturing the mouse lets moves and the release outside the list reach this window.
void CListWnd::BeginRowDrag() {
    m_Rows.clear();
    GetSelectedRows(&m_Rows);
    if (m_Rows.empty() || AnyRowPlaced(m_Rows) || !m_pDropTarget) {
        m_Rows.clear();
        return;
    }
    // EndRowDrag discards the outline, so each drag normally starts with a new one here.
    if (!m_pOutline) m_pOutline = std::make_unique<CDragItem>();
    BuildDragOutline();
    m_bDrawn = FALSE;
    SetCapture();
}

void CListWnd::DrawOutline() {
    // Draws into the drop target's client area. Because the drawing is XOR, flipping m_bDrawn
    // tracks whether the outline is currently visible.
    if (!m_pOutline || !m_pDropTarget || !m_pDropTarget->GetSafeHwnd()) return;
    CClientDC dc(m_pDropTarget);
    m_pOutline->Draw(&dc);
    m_bDrawn = !m_bDrawn;
}

// Turns a point in list coordinates into the drop target's client coordinates through the screen.
// Returns FALSE outside the target's client area.
BOOL CListWnd::FormPointAt(CPoint client, CPoint* pForm) const {
    if (!m_pDropTarget || !m_pDropTarget->GetSafeHwnd()) return FALSE;
    CPoint p = client;
    ClientToScreen(&p);
    m_pDropTarget->ScreenToClient(&p);
    CRect area;
    m_pDropTarget->GetClientRect(&area);
    if (!area.PtInRect(p)) return FALSE;
    // On the form's grid in form pixels; a grid too fine for a pixel is 1.
    const int g = std::max(1, MilliToPixel(m_pDropTarget->GetGridInterval()));
    const CPoint origin = CFeBaseObject::GetScrollOrigin();
    *pForm = CPoint((p.x + origin.x) / g * g, (p.y + origin.y) / g * g);
    return TRUE;
}

void CListWnd::SetDragCursor(BOOL onForm) {
    const bool several = m_Rows.size() > 1;
    const UINT id = onForm ? (several ? kCursorRowsOn : kCursorRowOn)
                           : (several ? kCursorRowsOff : kCursorRowOff);
    if (const ui::Cursor* c = form::FormModule().LoadCursor(id)) ::SetCursor(c);
}

// Acts only while a drag runs and the left button is held. The old outline is erased first. Over
// the list itself or off the form, the outline stays erased and the "off" cursor shows.
void CListWnd::OnMouseMove(UINT flags, CPoint point) {
    if (m_Rows.empty() || !(flags & MK_LBUTTON)) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    if (m_bDrawn) DrawOutline();
    CRect own;
    GetClientRect(&own);
    CPoint form;
    if (own.PtInRect(point) || !FormPointAt(point, &form)) {
        SetDragCursor(FALSE);
        return;
    }
    SetDragCursor(TRUE);
    const CPoint origin = CFeBaseObject::GetScrollOrigin();
    // Subtracts the scroll origin again to get window coordinates; form x 136 with origin 100
    // draws at 36.
    m_pOutline->SetPosition(form.x - origin.x, form.y - origin.y);
    DrawOutline();
}

// On release the capture and cursor are restored first. A release over the list or off the form
// cancels the drag and erases the outline.
void CListWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (m_Rows.empty()) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    if (CWnd::GetCapture() == this) ReleaseCapture();
    ::SetCursor(LoadStandardCursor(IDC_ARROW));
    CRect own;
    GetClientRect(&own);
    CPoint form;
    if (own.PtInRect(point) || !FormPointAt(point, &form)) {
        EndRowDrag(TRUE);
        return;
    }
    if (m_bDrawn) DrawOutline();
    // DropRows runs before EndRowDrag because it reads the heading width from the outline, which
    // EndRowDrag discards. m_Rows is copied because EndRowDrag clears it.
    const std::vector<int> rows = m_Rows;
    DropRows(form, rows);
    EndRowDrag(FALSE);
    // After the drop the control refreshes the used marks, then the canvas records one undo step,
    // resizes its scroll area and is marked modified.
    m_Ctrl.SendMessage(kMsgRefreshMarks, 0, 0);
    CFormWnd& canvas = *m_pDropTarget;
    canvas.SaveUndo(form::kUndoDrag);
    canvas.RecalcScrollSize(TRUE);
    canvas.SetModified(TRUE);
}

// With bErase a visible outline is drawn once more to remove it. On a drop it has already been
// erased, so FALSE is passed.
void CListWnd::EndRowDrag(BOOL bErase) {
    if (m_pOutline) {
        if (bErase && m_bDrawn) DrawOutline();
        m_pOutline.reset();
    }
    m_bDrawn = FALSE;
    m_Rows.clear();
}

// With no drag running, the menu opens only when the click hits a selected row that is already
// placed. Its commands go to m_Ctrl.
void CListWnd::OnContextMenu(CWnd* wnd, CPoint point) {
    if (CWnd::GetCapture() == this) {
        // A right click ends a running drag as a release over the list.
        EndRowDrag(TRUE);
        ReleaseCapture();
        return;
    }
    CPoint client = point;
    ScreenToClient(&client);
    std::vector<int> rows;
    GetSelectedRows(&rows);
    if (!HitPlacedRow(client, rows)) return;
    CMenu menu;
    menu.LoadMenu(form::FormModule(), kMenuItemList);
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, &m_Ctrl);
    (void)wnd;
}

// Any cancel mode ends a running drag with the outline erased and the capture given back.
void CListWnd::OnCancelMode() {
    CWnd::OnCancelMode();
    EndRowDrag(TRUE);
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

// The list's LVN_BEGINDRAG notice arrives here as WM_NOTIFY and starts the row drag; it is
// answered with 0 and not passed on.
LRESULT CListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->code == LVN_BEGINDRAG) {
            BeginRowDrag();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the items of a record form

void CDataSourceList::InsertColumns() {
    ui::Module& m = form::FormModule();
    // Header string ids with alignment; the length and scale columns are right-aligned.
    const std::pair<UINT, int> columns[] = {
        {11000, LVCFMT_LEFT}, {11001, LVCFMT_LEFT}, {11002, LVCFMT_RIGHT}, {11003, LVCFMT_RIGHT},
        {11004, LVCFMT_LEFT}, {11005, LVCFMT_LEFT}, {11006, LVCFMT_LEFT}};
    int i = 0;
    for (const auto& [id, format] : columns) m_List.InsertColumn(i++, m.String(id), format);
}

// Rows are inserted in the order of Items(), so a row index is also an index into Items();
// IsRowPlaced, RowClass and the drag rely on this. The item data is the data type with negative
// values raised to 0.
void CDataSourceList::SetItems() {
    m_List.DeleteAllItems();
    const CItemInfoArray& items = m_Ctrl.Items();
    for (int i = 0; i < items.GetSize(); ++i) {
        const CItemInfo& item = *items.GetAt(i);
        const int row = m_List.InsertItem(i, item.GetItemName());
        m_List.SetItemText(row, 1, item.GetTypeName());
        m_List.SetItemText(row, 2, item.FormatDispLength());
        m_List.SetItemText(row, 3, item.FormatScale());
        m_List.SetItemText(row, 4, item.GetNullText());
        m_List.SetItemText(row, 5, item.FormatColumnName());
        m_List.SetItemText(row, 6, item.FormatKeyKind());
        m_List.SetItemData(row, static_cast<std::uintptr_t>(std::max<int>(item.GetDataType(), 0)));
        SetRowImage(row, item.GetDataType(), FALSE);
    }
    SizeColumns();
    if (m_hWnd) EnableWindow(TRUE);
}

// Rows outside Items() count as not placed; placement is asked of the canvas by the item's ID.
BOOL CDataSourceList::IsRowPlaced(int row) const {
    const CItemInfoArray& items = m_Ctrl.Items();
    if (row < 0 || row >= items.GetSize()) return FALSE;
    return m_Ctrl.Canvas().IsItemPlaced(static_cast<int>(items.GetAt(row)->GetID()));
}

// Rows outside Items() give class 0.
int CDataSourceList::RowClass(int row) const {
    const CItemInfoArray& items = m_Ctrl.Items();
    return row >= 0 && row < items.GetSize() ? items.GetAt(row)->GetDataType() : 0;
}

// Gaps come from the form's layout. The heading offset centres a title line in one and a half
// times its height: for th 16 it is (24-16)/2 = 4. lfHeight can be negative, hence abs.
void CDataSourceList::BuildDragOutline() {
    CFormWnd& canvas = *m_pDropTarget;
    const CLayoutData& l = canvas.GetLayoutData();
    m_pOutline->SetGaps(l.GetSpaceXPixels(), l.GetSpaceYPixels());
    const int th = PointToPixel(std::abs(static_cast<int>(l.GetTitleFont().lfHeight)));
    m_pOutline->SetHeadingOffset((th * 3 / 2 - th) / 2);
    for (int row : m_Rows) {
        CSize heading;
        const CSize control =
            canvas.DragItemSize(*m_Ctrl.Items().GetAt(row), &heading, static_cast<UINT>(row + 1));
        m_pOutline->AddItem(heading, control, row);
    }
}

// Each PlaceItem call returns the point for the next item, so the rows are placed one after
// another. All rows share the outline's heading width, or 0 without an outline. UpdateWindow
// repaints the canvas at once.
void CDataSourceList::DropRows(CPoint at, const std::vector<int>& rows) {
    const int headingWidth = m_pOutline ? m_pOutline->GetHeadingWidth() : 0;
    CFormWnd& canvas = *m_pDropTarget;
    for (int row : rows) at = canvas.PlaceItem(at, *m_Ctrl.Items().GetAt(row), headingWidth, row);
    if (canvas.GetSafeHwnd()) canvas.UpdateWindow();
}

// ---- the variables of a condition form

void CVariableValueList::InsertColumns() {
    ui::Module& m = form::FormModule();
    int i = 0;
    // Four headers: item, data type, condition and default value, by the ids registered above.
    for (UINT id : {11000u, 11001u, 11015u, 16006u}) m_List.InsertColumn(i++, m.String(id));
}

// Same rule as SetItems: row index equals the index into Variables(), and the window is enabled
// again after filling.
void CVariableValueList::SetVariables() {
    m_List.DeleteAllItems();
    const CVariableInfoArray& variables = m_Ctrl.Variables();
    for (int i = 0; i < variables.GetSize(); ++i) {
        const CVariableInfo& v = *variables.GetAt(i);
        const int row = m_List.InsertItem(i, v.GetItemName());
        m_List.SetItemText(row, 1, v.GetTypeName());
        m_List.SetItemText(row, 2, std::string(v.GetOperatorText()));
        m_List.SetItemText(row, 3, v.GetDefault());
        m_List.SetItemData(row, static_cast<std::uintptr_t>(std::max<int>(v.GetDataType(), 0)));
        SetRowImage(row, v.GetDataType(), FALSE);
    }
    SizeColumns();
    if (m_hWnd) EnableWindow(TRUE);
}

// Rows outside Variables() count as not placed.
BOOL CVariableValueList::IsRowPlaced(int row) const {
    const CVariableInfoArray& variables = m_Ctrl.Variables();
    if (row < 0 || row >= variables.GetSize()) return FALSE;
    return m_Ctrl.Canvas().IsItemPlaced(static_cast<int>(variables.GetAt(row)->GetID()));
}

int CVariableValueList::RowClass(int row) const {
    const CVariableInfoArray& variables = m_Ctrl.Variables();
    return row >= 0 && row < variables.GetSize() ? variables.GetAt(row)->GetDataType() : 0;
}

// Same outline rules as the item list, sized by DragVariableSize.
void CVariableValueList::BuildDragOutline() {
    CFormWnd& canvas = *m_pDropTarget;
    const CLayoutData& l = canvas.GetLayoutData();
    m_pOutline->SetGaps(l.GetSpaceXPixels(), l.GetSpaceYPixels());
    const int th = PointToPixel(std::abs(static_cast<int>(l.GetTitleFont().lfHeight)));
    m_pOutline->SetHeadingOffset((th * 3 / 2 - th) / 2);
    for (int row : m_Rows) {
        CSize heading;
        const CSize control = canvas.DragVariableSize(*m_Ctrl.Variables().GetAt(row), &heading);
        m_pOutline->AddItem(heading, control, row);
    }
}

// Places the variables one after another from the drop point, as DropRows of the item list does.
void CVariableValueList::DropRows(CPoint at, const std::vector<int>& rows) {
    const int headingWidth = m_pOutline ? m_pOutline->GetHeadingWidth() : 0;
    CFormWnd& canvas = *m_pDropTarget;
    for (int row : rows)
        at = canvas.PlaceVariableItem(at, *m_Ctrl.Variables().GetAt(row), headingWidth, row);
    if (canvas.GetSafeHwnd()) canvas.UpdateWindow();
}
