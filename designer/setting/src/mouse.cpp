// The setting window's mouse: selecting items, the item-name edit, the
// display toggle, opening the editors of a cell, the context menu and the
// cursor.
#include <algorithm>
#include <utility>

#include "core/columninfo.h"
#include "designer/setting/querywnd.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "text/encoding.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/stdctrl.h"
#include "ui/system.h"

namespace designer {

namespace {

CellEditFactory& CellEdits() {
    static CellEditFactory factory;
    return factory;
}

// The edit sits inside the item-name cell, clear of its grid lines.
constexpr int kEditInsetLeft = 0;
constexpr int kEditInsetTop = 3;
constexpr int kEditInsetRight = 1;
constexpr int kEditInsetBottom = 2;

}  // namespace

void SetCellEditFactory(CellEditFactory factory) {
    CellEdits() = std::move(factory);
}

void NotifyCellEditKey(CWnd& edit, UINT vk) {
    if (vk != VK_RETURN && vk != VK_ESCAPE) return;
    CWnd* parent = edit.GetParent();
    if (!parent) return;
    const UINT code = vk == VK_RETURN ? CQueryWnd::kCellEditEnter : CQueryWnd::kCellEditEscape;
    // Posted, so that the edit finishes its own key handling before the
    // window destroys it.
    parent->PostMessage(WM_COMMAND, MAKEWPARAM(CQueryWnd::kCellEditId, code),
                        reinterpret_cast<LPARAM>(edit.m_hWnd));
}

// -- helpers --

void CQueryWnd::SetHorzPage() {
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(GetVisibleColumnCount());
    SetScrollInfo(SB_HORZ, &si);
    UpdateHorzScrollRange();
}

void CQueryWnd::InvalidateNameCell(int item) {
    CRect cell;
    GetCellRect(1, item, &cell);
    InvalidateRect(&cell, FALSE);
}

void CQueryWnd::SelectRange(int from, int to, UINT flags) {
    const int low = std::min(from, to), high = std::max(from, to);
    for (int i = low; i <= high; ++i) {
        SetItemSelected(i, flags, TRUE);
        InvalidateNameCell(i);
    }
}

void CQueryWnd::SelectOnPress(int item, UINT flags, bool columnRow) {
    deferredToggle_ = FALSE;
    bool handled = false;
    if (IsItemSelected(item)) {
        if (selectedCount_ < 1 || (flags & (MK_SHIFT | MK_CONTROL))) {
            SetItemSelected(item, flags, FALSE);
            InvalidateNameCell(item);
            handled = true;
        } else {
            // A plain press on a selected item may start a drag of all of
            // them; whether it deselects is settled on release.
            deferredToggle_ = TRUE;
        }
    }
    if (!deferredToggle_) {
        if (!(flags & MK_CONTROL)) ClearSelection();
        if ((flags & MK_SHIFT) && anchor_ >= 0) SelectRange(item, anchor_, flags);
        if (!handled) {
            SetItemSelected(item, flags, TRUE);
            InvalidateNameCell(item);
        }
    }
    if (selectedCount_ > 0) {
        pressedItem_ = item;
        if (columnRow) SetCapture();
    }
}

void CQueryWnd::SelectForEditor(int item, UINT flags) {
    if (!(flags & MK_CONTROL)) ClearSelection();
    if ((flags & MK_SHIFT) && anchor_ >= 0) SelectRange(item, anchor_, flags);
    SetItemSelected(item, flags, TRUE);
    InvalidateNameCell(item);
}

CRect CQueryWnd::CellEditRect(int item) {
    CRect cell;
    GetCellRect(0, item, &cell);
    cell.left += kEditInsetLeft;
    cell.top += kEditInsetTop;
    cell.right -= kEditInsetRight;
    cell.bottom -= kEditInsetBottom;
    return cell;
}

void CQueryWnd::OpenCellEdit(int item, IColumnInfo* column) {
    if (!CellEdits()) return;
    std::unique_ptr<CellEditControl> edit = CellEdits()();
    if (!edit) return;
    CWnd& w = edit->Window();
    if (!w.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | ES_AUTOHSCROLL, CellEditRect(item), this,
                    kCellEditId))
        return;
    w.SetFont(font_, FALSE);
    BSTR name;
    column->get_ColumnItem(&name);
    w.SetWindowText(name.str());
    cellEdit_ = std::move(edit);
    editedItem_ = item;
    w.SetFocus();
    cellEdit_->SelectAll();
    w.ShowWindow(SW_SHOW);
}

// -- the item-name edit --

void CQueryWnd::CancelCellEdit() {
    // Taken out first: destroying the edit moves the focus, which cancels
    // again.
    std::unique_ptr<CellEditControl> edit = std::move(cellEdit_);
    const int item = editedItem_;
    editedItem_ = -1;
    if (!edit) return;
    if (GetSafeHwnd() && item >= 0) {
        CRect cell = CellEditRect(item);
        InvalidateRect(&cell, TRUE);
    }
    RetireCellEdit(std::move(edit));
}

void CQueryWnd::RetireCellEdit(std::unique_ptr<CellEditControl> edit) {
    if (edit->Window().GetSafeHwnd()) edit->Window().DestroyWindow();
    // The edit may be ending from inside its own handler (losing the
    // focus): the object lives on until the next edit ends.
    retiredEdit_ = std::move(edit);
}

void CQueryWnd::CommitCellEdit() {
    if (!cellEdit_) return;
    std::unique_ptr<CellEditControl> edit = std::move(cellEdit_);
    const int item = editedItem_;
    editedItem_ = -1;
    const std::string typed = edit->Text();
    ComPtr<ICommandInfo> command = Command();
    ComPtr<IColumnInfo> column = ColumnAt(item);
    if (command && column) {
        column->put_ColumnItem(BSTR(Cp932Truncate(typed, kItemNameBytes)));
        command->SetDirty(TRUE);
    }
    SetHorzPage();
    CRect cell, client;
    GetCellRect(0, item, &cell);
    GetClientRect(&client);
    CRect changed(cell.left, client.top, client.right, client.bottom);
    InvalidateRect(&changed, FALSE);
    RetireCellEdit(std::move(edit));
}

BOOL CQueryWnd::OnControlCommand(UINT id, UINT code, CWnd* control) {
    if (id != kCellEditId || !cellEdit_ || control != &cellEdit_->Window()) return FALSE;
    if (code == kCellEditEnter) {
        CommitCellEdit();
        return TRUE;
    }
    if (code == kCellEditEscape || code == EN_KILLFOCUS) {
        CancelCellEdit();
        return TRUE;
    }
    return FALSE;
}

// -- buttons --

void CQueryWnd::OnLButtonDown(UINT flags, CPoint point) {
    ComPtr<IVantorData> data = Data();
    ComPtr<ICommandInfo> command = Command();
    if (!data || !command) return;
    LONG unionQuery = 0;
    command->get_UnionQuery(&unionQuery);
    SetFocus();
    // The edit loses the focus to the window, which ends it.
    CancelCellEdit();
    int row = -1, item = -1;
    HitTest(&point, &row, &item);
    if (row < 0 || item < 0 || item >= itemCount_ || item >= items_.GetSize() || !items_[item])
        return;
    ComPtr<IColumnInfo> column = ColumnAt(item);
    if (!column) return;
    if (row == 0) {
        LONG display = 0;
        column->get_Display(&display);
        if (!display) {
            ControlModule().MessageBox(ControlString(kIdsHiddenItemName), MB_OK);
            return;
        }
        OpenCellEdit(item, column.get());
    }
    if (row <= 1) {
        SelectOnPress(item, flags, row == 1);
        return;
    }
    if (unionQuery) return;
    SelectForEditor(item, flags);
    if (row == 2) {
        OpenSettingSheet(item);
        return;
    }
    LONG conditions = 0;
    column->GetConditionNum(&conditions);
    // A condition, or the first empty row below the last one.
    if (row <= conditions + kFixedRows) OpenConditionEditor(item, row - kFixedRows);
}

void CQueryWnd::OnMouseMove(UINT, CPoint point) {
    if (GetCapture() != this || pressedItem_ < 0) return;
    CRect cell;
    GetCellRect(1, pressedItem_, &cell);
    if (cell.PtInRect(point)) return;
    // The drag takes the mouse, and its release is the drop's.
    ReleaseCapture();
    deferredToggle_ = FALSE;
    DragSelectedItems();
}

void CQueryWnd::OnLButtonUp(UINT flags, CPoint) {
    // Only a press in the column-name row holds the mouse; a press on an
    // item name hands it to the name edit, so its release changes nothing.
    if (GetCapture() != this) return;
    ReleaseCapture();
    if (!deferredToggle_) return;
    deferredToggle_ = FALSE;
    const int item = pressedItem_;
    bool handled = false;
    if (IsItemSelected(item)) {
        SetItemSelected(item, flags, FALSE);
        InvalidateNameCell(item);
        handled = true;
    }
    if (!(flags & MK_CONTROL)) ClearSelection();
    if ((flags & MK_SHIFT) && anchor_ >= 0) SelectRange(item, anchor_, flags);
    if (!handled) {
        SetItemSelected(item, flags, TRUE);
        InvalidateNameCell(item);
    }
}

void CQueryWnd::OnRButtonDown(UINT flags, CPoint point) {
    int row = -1, item = -1;
    HitTest(&point, &row, &item);
    if (row == 1 && item >= 0) OnLButtonDown(flags, point);
}

void CQueryWnd::OnRButtonUp(UINT flags, CPoint point) {
    int row = -1, item = -1;
    HitTest(&point, &row, &item);
    ComPtr<ICommandInfo> command = Command();
    if (row == 0 && item >= 0 && item < items_.GetSize() && items_[item] && command) {
        if (ComPtr<IColumnInfo> column = ColumnAt(item)) {
            LONG display = 0;
            column->get_Display(&display);
            column->put_Display(display ? FALSE : TRUE);
            command->SetDirty(TRUE);
            CRect cell;
            GetCellRect(0, item, &cell);
            InvalidateRect(&cell, FALSE);
            return;
        }
    }
    CWnd::OnRButtonUp(flags, point);
}

// -- the context menu --

void CQueryWnd::OnContextMenu(CWnd*, CPoint point) {
    if (itemCount_ <= 0) return;
    // The menu takes the mouse, as it does on every system.
    if (GetCapture() == this) ReleaseCapture();
    deferredToggle_ = FALSE;
    CMenu menu;
    if (!menu.LoadMenu(ControlModule(), kContextMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    if (selectedCount_ <= 0) {
        popup->EnableMenuItem(kCmdDeleteSelectedItems, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(kCmdDeleteSelectedSettings, MF_BYCOMMAND | MF_GRAYED);
    }
    // Without the update handlers: they serve the control's own menus and
    // would enable again what is grayed here.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, this);
}

BOOL CQueryWnd::OnCmdMsg(UINT id) {
    switch (id) {
        case kCmdDeleteAllItems:
            DeleteAllItems(TRUE);
            return TRUE;
        case kCmdDeleteAllSettings:
            DeleteAllSettings();
            return TRUE;
        case kCmdDeleteSelectedItems:
            DeleteSelectedItems();
            return TRUE;
        case kCmdDeleteSelectedSettings:
            DeleteSelectedItemSettings();
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CQueryWnd::OnUpdateCmdUI(CCmdUI* cmd) {
    if (!cmd || cmd->m_nID != kCmdDeleteSelectedSettings) return FALSE;
    cmd->Enable(Command() ? TRUE : FALSE);
    return TRUE;
}

// -- the cursor --

BOOL CQueryWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest != HTCLIENT) return CWnd::OnSetCursor(wnd, hitTest, message);
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    int row = -1, item = -1;
    HitTest(&p, &row, &item);
    if (row < 0 || item < 0 || item >= itemCount_ || item >= items_.GetSize() || !items_[item] ||
        !Data() || !Command())
        return CWnd::OnSetCursor(wnd, hitTest, message);
    if (row == 0 && cellEdit_) {
        CRect edit;
        cellEdit_->Window().GetWindowRect(&edit);
        ScreenToClient(&edit);
        if (edit.PtInRect(p)) return CWnd::OnSetCursor(wnd, hitTest, message);
    }
    ComPtr<IColumnInfo> column = ColumnAt(item);
    LONG conditions = 0;
    if (column) column->GetConditionNum(&conditions);
    if (!column || row > conditions + kFixedRows) return CWnd::OnSetCursor(wnd, hitTest, message);
    HCURSOR hand = LoadStandardCursor(IDC_HAND);
    ::SetCursor(hand);
    if (Host()) Host()->SetCursor(hand);
    return TRUE;
}

}  // namespace designer
