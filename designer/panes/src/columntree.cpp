/*
 * Shows the command's tables under the root and each table's columns under it. A table item's
 * position among its siblings is its table index in the command, and a column's position is its
 * column index, so TableIndex and ColumnIndex turn tree items back into command lookups.
 * CommandColumn rebuilds ColumnDragEntry values from those indexes. They feed drags through
 * WriteColumnBlock and DragColumnBlock, double-click adds through AddColumns, and the mirroring of
 * the tree's selection into the table window. Tree notifications arrive through OnReflectNotify.
 */
#include "designer/panes/columntree.h"

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/dialogs.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::panes {

namespace {

// Looks up table t by its owner and name. A failed name query gives an empty pointer, and so does
// a missing table or an object that is not an ITableInfo.
ComPtr<ITableInfo> CommandTable(ICommandInfo* command, int t) {
    BSTR owner, name;
    if (command->GetOwnerName(t, &owner) != S_OK || command->GetTableName(t, &name) != S_OK) {
        return {};
    }
    ComPtr<IDispatch> found;
    command->GetTable(owner, name, found.put());
    return found ? found.As<ITableInfo>() : ComPtr<ITableInfo>();
}

}  // namespace

// The table item is added without the in-command mark, and its column items show each column's
// explanation rather than its name. A null table still leaves an empty table item.
void CColumnTreeCtrl::AddTable(ITableInfo* table, const std::string& displayName) {
    HTREEITEM item = InsertTableItem(GetRootItem(), displayName, FALSE);
    if (!item || !table) return;
    LONG n = 0;
    table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        table->GetColumnIndex(i, found.put());
        auto column = found ? found.As<IColumnInfo>() : ComPtr<IColumnInfo>();
        if (!column) continue;
        BSTR explanation;
        column->get_Explanation(&explanation);
        DATA_TYPE kind{};
        column->get_DataType(&kind);
        InsertColumnItem(item, explanation.str(), static_cast<int>(kind), FALSE);
    }
}

void CColumnTreeCtrl::DeleteTable(const std::string& name) {
    for (HTREEITEM i = GetChildItem(GetRootItem()); i; i = GetNextSiblingItem(i)) {
        if (GetItemName(i) == name) {
            DeleteItem(i);
            return;
        }
    }
}

// Counts siblings from the parent's first child, so the third child gives 2. Null or not found
// gives -1.
int CColumnTreeCtrl::Position(HTREEITEM item) const {
    if (!item) return -1;
    int n = 0;
    for (HTREEITEM i = GetChildItem(GetParentItem(item)); i; i = GetNextSiblingItem(i), ++n) {
        if (i == item) return n;
    }
    return -1;
}

// A table's index is its position under the root, and a column uses its parent's position. The
// root itself gives -1.
int CColumnTreeCtrl::TableIndex(HTREEITEM item) const {
    if (!item || item == GetRootItem()) return -1;
    return IsColumnItem(item) ? Position(GetParentItem(item)) : Position(item);
}

int CColumnTreeCtrl::ColumnIndex(HTREEITEM item) const {
    return IsColumnItem(item) ? Position(item) : -1;
}

int CColumnTreeCtrl::ColumnCount(int t) const {
    ComPtr<ICommandInfo> command = Ctrl() ? Ctrl()->GetCommandInfoPtr() : nullptr;
    auto table = command ? CommandTable(command.get(), t) : ComPtr<ITableInfo>();
    LONG n = 0;
    if (table) table->GetColumnNum(&n);
    return static_cast<int>(n);
}

// Returns nullopt for negative indexes, a missing command or table, or a column name the table
// cannot resolve.
std::optional<ColumnDragEntry> CColumnTreeCtrl::CommandColumn(int t, int c) const {
    ComPtr<ICommandInfo> command = Ctrl() ? Ctrl()->GetCommandInfoPtr() : nullptr;
    if (!command || t < 0 || c < 0) return std::nullopt;
    auto table = CommandTable(command.get(), t);
    if (!table) return std::nullopt;
    BSTR name;
    if (table->GetColumnName(c, &name) != S_OK) return std::nullopt;
    ComPtr<IDispatch> found;
    table->GetColumn(name, found.put());
    auto column = found ? found.As<IColumnInfo>() : ComPtr<IColumnInfo>();
    if (!column) return std::nullopt;
    ColumnDragEntry e = ColumnEntryOf(column.get());
    // The column tree shows the column's name as the item.
    e.item = e.column;
    // The colour follows the table's index in the command.
    e.color = Ctrl()->TableColorFromIndex(t);
    return e;
}

// Entries follow the selection order. A selected table expands to every column that the command's
// table reports.
std::vector<ColumnDragEntry> CColumnTreeCtrl::SelectedColumns() const {
    std::vector<ColumnDragEntry> out;
    for (HTREEITEM i = GetFirstSelectedItem(); i; i = GetNextSelectedItem(i)) {
        if (i == GetRootItem()) continue;
        const int t = TableIndex(i);
        if (IsColumnItem(i)) {
            if (auto e = CommandColumn(t, ColumnIndex(i))) out.push_back(std::move(*e));
        } else if (IsTableItem(i)) {
            // A table stands for all its columns.
            const int n = ColumnCount(t);
            for (int c = 0; c < n; ++c) {
                if (auto e = CommandColumn(t, c)) out.push_back(std::move(*e));
            }
        }
    }
    return out;
}

CColumnTreeCtrl::DragColumns CColumnTreeCtrl::CollectDragColumns() const {
    return dragdrop::WriteColumnBlock(ui::DragWindowId(const_cast<CColumnTreeCtrl*>(this)),
                                      SelectedColumns());
}

// Returns DROPEFFECT_NONE unless at least one item other than the root is selected: a selected
// count of 1 with the root first drops to 0. Refused names are reported before the drag starts.
// The setting window's scroll timer is stopped once the drag returns.
DROPEFFECT CColumnTreeCtrl::DragSelection() {
    if (!Ctrl() || !Ctrl()->GetCommandInfoPtr()) return DROPEFFECT_NONE;
    int selected = GetSelectedCount();
    if (GetFirstSelectedItem() == GetRootItem()) --selected;
    if (selected <= 0) return DROPEFFECT_NONE;
    DragColumns columns = CollectDragColumns();
    ReportRefusedNames(columns.refused);
    const DROPEFFECT effect =
        dragdrop::DragColumnBlock(this, std::move(columns), DROPEFFECT_COPY | DROPEFFECT_SCROLL,
                                  Ctrl()->IsEditingSql() ? TRUE : FALSE);
    if (SettingWindow()) SettingWindow()->StopScrollTimer();
    return effect;
}

// Clears the table window's selection first, then adds each selected tree item with MK_CONTROL.
// The loop stops at the first item whose table or column index is negative, leaving the earlier
// items selected.
void CColumnTreeCtrl::MirrorSelection() {
    if (!Ctrl() || !Ctrl()->GetCommandInfoPtr() || !TableWindow()) return;
    TablePaneTarget* table = TableWindow();
    table->DeselectTable(-1);
    int n = GetSelectedCount();
    if (n == 0) return;
    if (GetFirstSelectedItem() == GetRootItem()) --n;
    if (n == 0) return;
    for (HTREEITEM i = GetFirstSelectedItem(); i; i = GetNextSelectedItem(i)) {
        if (i == GetRootItem()) continue;
        const int t = TableIndex(i);
        if (t < 0) return;
        // Each one joins the table window's selection.
        if (IsColumnItem(i)) {
            const int c = ColumnIndex(i);
            if (c < 0) return;
            table->SelectColumn(t, c, MK_CONTROL, TRUE);
        } else if (IsTableItem(i)) {
            table->SelectTable(t, MK_CONTROL, TRUE);
        }
    }
}

void CColumnTreeCtrl::AddColumnAt(CPoint client) {
    UINT part = 0;
    HTREEITEM item = HitTest(client, &part);
    // Only a double-click on the label of a column item adds anything; the busy cursor stays until
    // the method returns.
    if (!item || !(part & TVHT_ONITEMLABEL) || !IsColumnItem(item) || !Ctrl()) return;
    ui::WaitCursorScope wait(Ctrl()->neighbours().busy);
    std::optional<ColumnDragEntry> e = CommandColumn(TableIndex(item), ColumnIndex(item));
    if (!e) return;
    ColumnDragBlock block;
    block.window = ui::DragWindowId(this);
    block.columns.push_back(std::move(*e));
    Ctrl()->AddColumns(block);
}

BOOL CColumnTreeCtrl::OnReflectNotify(NMHDR* hdr, LRESULT* result) {
    // The base handler always runs first. A selection change is mirrored only when the base did
    // not handle it, while drag and double-click are always claimed with a result of 0.
    const BOOL handled = CBaseTreeCtrl::OnReflectNotify(hdr, result);
    switch (hdr->code) {
        case TVN_SELCHANGED:
            // The steps of a click made by the tree itself are kept back.
            if (!handled) MirrorSelection();
            return handled;
        case TVN_BEGINDRAG:
            DragSelection();
            *result = 0;
            return TRUE;
        case NM_DBLCLK:
            AddColumnAt(CursorPoint());
            *result = 0;
            return TRUE;
        default:
            return handled;
    }
}

}  // namespace designer::panes
