// The record and column commands of the grid's context menu with their
// update handlers: update keys, delete marks, inserting and hiding records,
// frozen columns, digit grouping and the columns' input modes.
#include "core/columninfo.h"
#include "sheet/sheetctrl.h"
#include "ui/module.h"

namespace sheet {
// Supplies the strings and message box used by the command handlers below.
ui::Module& SheetModule();
}

namespace {

// Calls f(column) for every column of every range, a column in several
// ranges once for each; stops when f answers false.
template <class F>
bool ForEachSelectedColumn(const CSsSelection& selection, F f) {
    // Ranges go in GetList order and columns left to right. The walk stops as soon as f answers
    // false.
    for (const CSsSel* sel : selection.GetList()) {
        for (int col = sel->GetTopLeft().GetCol(); col <= sel->GetBottomRight().GetCol(); ++col)
            if (!f(col)) return false;
    }
    return true;
}

// The command column whose ID is id; the grid's columns are matched to the
// command's by ID, as widths are.
ComPtr<IColumnInfo> CommandColumnOfID(ICommandInfo* command, LONG id) {
    // Scans every column from GetColumn with second argument 1. Entries that fail or lack
    // IColumnInfo are skipped, and null means no ID matched.
    LONG n = 0;
    if (FAILED(command->GetColumnNum(1, &n))) return nullptr;
    for (LONG k = 0; k < n; ++k) {
        ComPtr<IDispatch> d;
        if (FAILED(command->GetColumn(k, 1, d.put())) || !d) continue;
        ComPtr<IColumnInfo> column = d.As<IColumnInfo>();
        ULONG columnId = 0;
        if (column && SUCCEEDED(column->get_ID(&columnId)) && static_cast<LONG>(columnId) == id)
            return column;
    }
    return nullptr;
}

}  // namespace

// Keys can be marked only in modes 2 and 4, and only when no selected column is modified. The scan
// stops at the first modified column.
BOOL CVantorSheetCtrl::CanMarkKey() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q || (sqlMode_ != 2 && sqlMode_ != 4)) return FALSE;
    bool modified = false;
    ForEachSelectedColumn(selection_, [&](int col) {
        LONG m = 0;
        if (SUCCEEDED(q->IsColumnModified(col, &m)) && m) modified = true;
        return !modified;
    });
    return modified ? FALSE : TRUE;
}

// All insertions share one undo record. A single cell inserts at the caret row; a range inserts
// once per row, top to bottom (rows 3..5 insert at 3, 4 and 5). Rows from first down to the bottom
// of the screen are redrawn, because they shift.
void CVantorSheetCtrl::InsertRecordsAtSelection() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return;
    const CSsSel& r = selection_.GetActive();
    LONG first = 0;
    q->BeginUndoRecord();
    if (r.IsSingleCell()) {
        first = selection_.GetCaret().GetRow();
        LONG index = -1;
        q->InsertRecord(first, &index);
    } else {
        first = r.GetTopLeft().GetRow();
        for (int i = r.GetTopLeft().GetRow(); i <= r.GetBottomRight().GetRow(); ++i) {
            LONG index = -1;
            q->InsertRecord(i, &index);
        }
    }
    q->EndUndoRecord();
    LONG n = 0;
    q->GetRecordNum(&n);
    ChangeRecordCount(n, TRUE);
    RedrawRecord(first, rowScroll_.GetFirst() + rowScroll_.GetVisibleCount() - 1);
    UpdateCaretCell(selection_.GetCaret());
    if (m_hWnd) UpdateWindow();
}

// Freezes the columns left of the active range's right edge: an edge at column 3 freezes columns
// 0..2. If any columns are frozen, it unfreezes them instead. An edge at column 0 does nothing.
// The count is also stored in the command.
void CVantorSheetCtrl::ToggleFixedColumns() {
    const int e = selection_.GetActive().GetBottomRight().GetCol();
    if (e == 0) return;
    const int count = colScroll_.GetFrozenCount() > 0 ? 0 : e;
    colScroll_.SetFrozenCount(count);
    if (ComPtr<ICommandInfo> command = FindCommand())
        command->put_FixedCellCount(static_cast<SHORT>(count));
    RecalcScrollBars(TRUE);
    InvalidateAll();
}

// Gives 0 or 1 when every selected column is numeric and all share the flag, and -1 otherwise. For
// example, flags 1 and 1 give 1, while 1 and 0 give -1.
SHORT CVantorSheetCtrl::GetSelectedDigitGrouping() {
    if (!GetQueryData()) return -1;
    int state = -2;  // nothing seen yet
    const bool agreed = ForEachSelectedColumn(selection_, [&](int col) {
        if (col < 0 || col >= items_.GetCount() || items_[col]->GetDataType() != TYPE_NUM)
            return false;
        const int flag = items_[col]->GetKetakugiri() ? 1 : 0;
        if (state != -2 && state != flag) return false;
        state = flag;
        return true;
    });
    return agreed && state >= 0 ? static_cast<SHORT>(state) : SHORT{-1};
}

// Flips each selected column's Ketakugiri flag and copies it to the command column with the same
// ID.
void CVantorSheetCtrl::ToggleDigitGrouping() {
    ComPtr<ICommandInfo> command = FindCommand();
    for (const CSsSel* sel : selection_.GetList()) {
        for (int col = sel->GetTopLeft().GetCol(); col <= sel->GetBottomRight().GetCol(); ++col) {
            if (col < 0 || col >= items_.GetCount() || items_[col]->GetDataType() != TYPE_NUM)
                return;
            CItemInfo& item = *items_[col];
            item.SetKetakugiri(!item.GetKetakugiri());
            if (!command) continue;
            if (ComPtr<IColumnInfo> column = CommandColumnOfID(command.get(), item.GetID()))
                column->put_Ketakugiri(item.GetKetakugiri() ? 1 : 0);
        }
        RecalcScrollBars(TRUE);
        InvalidateAll();
    }
}

// Sets the mode on every selected column; a column in several ranges is set once per range.
void CVantorSheetCtrl::SetSelectedColumnsIME(SHORT mode) {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return;
    ForEachSelectedColumn(selection_, [&](int col) {
        q->SetColumnIME(col, mode);
        return true;
    });
}

// Gives the mode all selected columns share, or -1 when modes differ or a read fails.
SHORT CVantorSheetCtrl::GetSelectedColumnsIME() {
    ComPtr<IQueryData> q = GetQueryData();
    if (!q) return -1;
    SHORT shared = -1;
    bool first = true;
    const bool agreed = ForEachSelectedColumn(selection_, [&](int col) {
        SHORT mode = 0;
        if (FAILED(q->GetColumnIME(col, &mode))) return false;
        if (!first && mode != shared) return false;
        shared = mode;
        first = false;
        return true;
    });
    return agreed ? shared : SHORT{-1};
}

// TRUE when there is no query data, the count fails, or there are zero records.
BOOL CVantorSheetCtrl::IsEmpty() {
    ComPtr<IQueryData> q = GetQueryData();
    LONG n = 0;
    return !q || FAILED(q->GetRecordNum(&n)) || n == 0 ? TRUE : FALSE;
}

// Each command here returns TRUE even when its check refuses the action.
BOOL CVantorSheetCtrl::RecordCommand(UINT id) {
    switch (id) {
        case sheet::kCmdMarkKey:
            if (CanMarkKey()) MarkKey();
            return TRUE;
        case sheet::kCmdMarkDelete:
            if (CanMarkDeleteRecord(nullptr)) MarkDeleteRecord();
            return TRUE;
        case sheet::kCmdInsertRecords:
            if (CanMarkInsertRecord()) InsertRecordsAtSelection();
            return TRUE;
        case sheet::kCmdHideRecords:
            if (CanHideRecord()) {
                HideRecord();
            } else {
                sheet::SheetModule().MessageBox(sheet::kStrCannotHideAll, MB_OK);
            }
            return TRUE;
        case sheet::kCmdItemProperties: {
            const CSsSel& active = selection_.GetActive();
            // A single range one column wide opens the single-item dialog; anything wider, or
            // several ranges, opens the list.
            if (selection_.IsMulti() ||
                active.GetTopLeft().GetCol() != active.GetBottomRight().GetCol()) {
                ShowColumnItemList();
            } else {
                ShowColumnItem();
            }
            return TRUE;
        }
        case sheet::kCmdFixColumns:
            ToggleFixedColumns();
            return TRUE;
        case sheet::kCmdDigitGrouping:
            // Toggles only when GetSelectedDigitGrouping finds an agreed flag.
            if (GetSelectedDigitGrouping() != -1) ToggleDigitGrouping();
            return TRUE;
        default:
            return FALSE;
    }
}

// Enable states repeat the checks RecordCommand makes, so a disabled item matches a refused
// command.
BOOL CVantorSheetCtrl::UpdateRecordCommand(CCmdUI* cmd) {
    const ui::Module& m = sheet::SheetModule();
    switch (cmd->m_nID) {
        case sheet::kCmdMarkKey:
            cmd->Enable(CanMarkKey());
            cmd->SetText(
                m.String(AreSelectedColumnsKeys() ? sheet::kStrReleaseKey : sheet::kStrSetKey));
            return TRUE;
        case sheet::kCmdMarkDelete:
            cmd->Enable(CanMarkDeleteRecord(nullptr));
            cmd->SetText(m.String(AreSelectedRecordsDeleted() ? sheet::kStrUnmarkDelete
                                                              : sheet::kStrMarkDelete));
            return TRUE;
        case sheet::kCmdInsertRecords:
            cmd->Enable(CanMarkInsertRecord());
            return TRUE;
        case sheet::kCmdHideRecords:
            cmd->Enable(CanHideRecord());
            return TRUE;
        case sheet::kCmdItemProperties: {
            BSTR menu;
            cmd->Enable(CanShowColumnItem(&menu));
            return TRUE;
        }
        case sheet::kCmdFixColumns:
            // The same test as ToggleFixedColumns' early return. The text changes only while
            // columns are frozen.
            cmd->Enable(selection_.GetActive().GetBottomRight().GetCol() != 0);
            if (colScroll_.GetFrozenCount() > 0) cmd->SetText(m.String(sheet::kStrReleaseFixed));
            return TRUE;
        case sheet::kCmdDigitGrouping: {
            const SHORT grouping = GetSelectedDigitGrouping();
            cmd->Enable(grouping != -1);
            // Checked only when every selected column has the flag set.
            cmd->SetCheck(grouping == 1 ? 1 : 0);
            return TRUE;
        }
        default:
            return FALSE;
    }
}
