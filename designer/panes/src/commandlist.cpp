/*
 * Lists one of four things: the command's tables, one table's columns, its forms or its Excel
 * forms. mode_ decides the headings, the double-click action, the context menu and whether
 * dragging is possible. Each Show* method calls Begin, which clears the rows and rebuilds the
 * headings for the new mode before any rows are added, so row cells match the headings. Selected
 * columns become ColumnDragEntry blocks for a drag or for AddColumns. Table rows select the
 * matching node in tree_, and form rows open editors through ctrl_.
 */
#include "designer/panes/commandlist.h"

#include <cstdlib>

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/panes/commandtree.h"
#include "designer/routines.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::panes {

namespace {

constexpr SHORT kNecKind = 2;
constexpr SHORT kRdbRiqs1 = 0;
constexpr SHORT kRdbAvx = 2;
constexpr COLORREF kMagentaMask = 0xFF00FF;
constexpr UINT kSmallImageBitmap = 133;
constexpr int kSmallImageSize = 16;
constexpr int kStripImages = 30;

// Positions of the list's menu.
constexpr int kListMenuWindow = 0;
constexpr int kListMenuTable = 1;
constexpr int kListMenuColumn = 2;
constexpr int kListMenuForm = 3;
constexpr int kListMenuExcelForm = 4;

ComPtr<ITableInfo> TableOf(const ComPtr<IDispatch>& found) {
    return found ? found.As<ITableInfo>() : ComPtr<ITableInfo>();
}

// Creates the image list with room for kStripImages images, loads the bitmap from the control
// module and adds it with the mask colour. The && chain stops at the first failure and returns
// false.
bool LoadStrip(CImageList& list, int size, UINT bitmap) {
    CBitmap strip;
    return list.Create(size, size, ILC_COLOR24 | ILC_MASK, kStripImages, 0) &&
           strip.LoadBitmap(ControlModule(), bitmap) && list.Add(&strip, kMagentaMask) >= 0;
}

}  // namespace

// Either strip failing makes OnInitControl return FALSE, and creation then fails through
// CBaseListCtrl::OnCreate.
BOOL CCommandListCtrl::OnInitControl() {
    // No background colour: the images lie on the list's own.
    if (!LoadStrip(small_, kSmallImageSize, kSmallImageBitmap) ||
        !LoadStrip(large_, kLargeImageSize, kLargeImageBitmap)) {
        return FALSE;
    }
    SetImageList(&small_, LVSIL_SMALL);
    SetImageList(&large_, LVSIL_NORMAL);
    return TRUE;
}

int CCommandListCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CBaseListCtrl::OnCreate(cs) == -1) return -1;
    // Creation starts in details view with no mode, so BuildHeadings adds no columns yet.
    SetViewStyle(LVS_REPORT);
    mode_ = kListNothing;
    BuildHeadings();
    return 0;
}

// Explanations are used only when the DB kind is kNecKind, the RDB kind is kRdbRiqs1 or kRdbAvx,
// and the display flag is set; without a control the result is false.
bool CCommandListCtrl::Explain() const {
    if (!ctrl_) return false;
    SHORT kind = 0, rdb = 0;
    LONG explain = FALSE;
    ctrl_->get_DBKind(&kind);
    ctrl_->get_RDBKind(&rdb);
    ctrl_->get_DispExplanation(&explain);
    return kind == kNecKind && (rdb == kRdbRiqs1 || rdb == kRdbAvx) && explain;
}

bool CCommandListCtrl::Alias() const {
    ComPtr<IVantorData> data;
    // False when the control or its data object is unavailable.
    if (!ctrl_ || ctrl_->GetVantorDataPtr(&data) != S_OK || !data) return false;
    LONG used = FALSE;
    data->IsUsedAlias(&used);
    return used != FALSE;
}

void CCommandListCtrl::BuildHeadings() {
    // The icon view keeps its headings until the next show in details.
    if (GetViewStyle() != LVS_REPORT) return;
    while (GetColumnCount() > 0) DeleteColumn(0);
    // Widths are taken from kCommandListWidths by position, so column n always gets the nth width.
    // Tables mode always gets three columns, the third blank unless alias or explain holds, and
    // columns mode gets five or six.
    const bool explain = Explain();
    const bool alias = Alias();
    int next = 0;
    auto heading = [&](UINT id, int format = LVCFMT_LEFT) {
        InsertColumnFromResource(next, id, format, kCommandListWidths[next], next);
        ++next;
    };
    auto blank = [&] {
        InsertColumn(next, "", LVCFMT_LEFT, kCommandListWidths[next], next);
        ++next;
    };
    switch (mode_) {
        case kListTables:
            heading(explain ? kIdsTableExplanation : kIdsTableName);
            heading(kIdsSchema);
            if (alias || explain) {
                heading(kIdsTableName);
            } else {
                blank();
            }
            break;
        case kListColumns:
            heading(explain ? kIdsColumnExplanation : kIdsColumnName);
            heading(kIdsDataType);
            heading(kIdsSize, LVCFMT_RIGHT);
            heading(kIdsScale, LVCFMT_RIGHT);
            heading(kIdsNull);
            if (alias || explain) heading(kIdsColumnName);
            break;
        case kListForms:
            heading(kIdsFormName);
            heading(kIdsFormKind);
            blank();
            break;
        case kListExcelForms:
            heading(kIdsFormName);
            heading(kIdsBook);
            heading(kIdsSheet);
            break;
        default:
            break;
    }
}

void CCommandListCtrl::Begin(int mode) {
    // Rows are removed before the mode changes and the headings are rebuilt.
    DeleteAllItems();
    mode_ = mode;
    BuildHeadings();
}

void CCommandListCtrl::ShowTables(ICommandInfo* command) {
    Begin(kListTables);
    if (!command) return;
    // The same condition that BuildHeadings used for the third heading, so the original names
    // appear only under a named column.
    const bool second = Alias() || Explain();
    LONG n = 0;
    command->GetTableNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        command->GetTableFromIndex(static_cast<SHORT>(i), found.put());
        ComPtr<ITableInfo> table = TableOf(found);
        if (!table) continue;
        BSTR name, owner, org;
        table->get_TableName(&name);
        table->get_OwnerName(&owner);
        table->get_TableOrgName(&org);
        const int row = InsertItem(static_cast<int>(i), name.str(), kImageTable);
        SetItemText(row, 1, owner.str());
        if (second) SetItemText(row, 2, org.str());
    }
}

void CCommandListCtrl::ShowTable(int index, ITableInfo* table, IVantorData* data) {
    Begin(kListColumns);
    // The index is kept even when the table is null; SelectedColumns later uses it to find the
    // table in the command.
    tableIndex_ = index;
    if (!table) return;
    const bool explain = Explain();
    const bool second = explain || Alias();
    LONG n = 0;
    table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        table->GetColumnIndex(i, found.put());
        auto column = found ? found.As<IColumnInfo>() : ComPtr<IColumnInfo>();
        if (!column) continue;
        BSTR name, explanation, typeName;
        SHORT type = 0, scale = 0, null = 0;
        LONG length = 0;
        DATA_TYPE kind{};
        column->get_ColumnName(&name);
        column->get_Explanation(&explanation);
        column->get_Type(&type);
        column->get_Length(&length);
        column->get_Scale(&scale);
        column->get_Null(&null);
        column->get_DataType(&kind);
        DATA_TYPE typeKind{};
        if (data) {
            data->GetTypeName(type, &typeName);
            data->GetDataType(type, &typeKind);
        }
        // With explanations on, the first cell shows the explanation and the column name moves to
        // the sixth column.
        const int row = InsertItem(static_cast<int>(i), explain ? explanation.str() : name.str(),
                                   GetColumnImageIndex(static_cast<int>(kind), FALSE));
        SetItemText(row, 1, typeName.str());
        // A number's stored length counts its sign and point.
        SetItemNumber(row, 2, typeKind == TYPE_NUM && length > 1 ? length - 2 : length);
        // A scale of -1 leaves the cell empty; any other value is shown as a number.
        if (scale == -1) {
            SetItemText(row, 3, "");
        } else {
            SetItemNumber(row, 3, scale);
        }
        SetItemText(row, 4, ControlString(null ? kIdsYes : kIdsNo));
        if (second) SetItemText(row, 5, name.str());
        // Each row's item data is its own row index.
        SetItemData(row, static_cast<std::uintptr_t>(row));
    }
}

void CCommandListCtrl::ShowForms(ICommandInfo* command) {
    Begin(kListForms);
    if (!command) return;
    // Every form, the variable-condition ones too: GetFormNum counts the
    // record forms only, while GetFormInfo indexes them all.
    LONG n = 0;
    command->GetAllFormNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        command->GetFormInfo(i, found.put());
        auto form = found ? found.As<IFormInfo>() : ComPtr<IFormInfo>();
        if (!form) continue;
        BSTR name;
        SHORT type = 0;
        form->get_Name(&name);
        form->get_Type(&type);
        const int row = InsertItem(static_cast<int>(i), name.str(), kImageForm);
        // Any nonzero form type is shown as a variable-condition form.
        SetItemText(row, 1, ControlString(type != 0 ? kIdsVariableForm : kIdsRecordForm));
    }
}

void CCommandListCtrl::ShowExcelForms(ICommandInfo* command) {
    Begin(kListExcelForms);
    if (!command) return;
    LONG n = 0;
    command->GetExcelFormNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        command->GetExcelForm(i, found.put());
        auto form = found ? found.As<IExcelFormInfo>() : ComPtr<IExcelFormInfo>();
        if (!form) continue;
        BSTR name, book, sheet;
        form->get_Name(&name);
        ComPtr<IDispatch> info;
        form->GetBookinfoItem(info.put());
        // Without book information the book and sheet cells stay empty.
        if (auto bookInfo = info ? info.As<IExcelBookinfo>() : ComPtr<IExcelBookinfo>()) {
            bookInfo->get_Bookname(&book);
            bookInfo->get_Sheetname(&sheet);
        }
        const int row = InsertItem(static_cast<int>(i), name.str(), kImageExcelForm);
        SetItemText(row, 1, book.str());
        SetItemText(row, 2, sheet.str());
    }
}

// The point and the flag are ignored. The record goes to the tree, and the result is -1 when there
// is no tree.
int CCommandListCtrl::AddTable(CPoint*, const TableDragRecord& record, BOOL) {
    return tree_ ? tree_->AddTable(record) : -1;
}

// Reads each selected row's column by its position in the table that tableIndex_ names, so row i
// stands for the table's column i.
std::vector<ColumnDragEntry> CCommandListCtrl::SelectedColumns() const {
    std::vector<ColumnDragEntry> out;
    ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
    if (!command || GetSelectedCount() == 0) return out;
    BSTR owner, name;
    command->GetOwnerName(tableIndex_, &owner);
    command->GetTableName(tableIndex_, &name);
    ComPtr<IDispatch> found;
    command->GetTable(owner, name, found.put());
    ComPtr<ITableInfo> table = TableOf(found);
    if (!table) return out;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!IsItemSelected(i)) continue;
        ComPtr<IDispatch> c;
        table->GetColumnIndex(i, c.put());
        auto column = c ? c.As<IColumnInfo>() : ComPtr<IColumnInfo>();
        if (!column) continue;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        // The list leaves the column id and the colour out.
        e.id = 0;
        e.item = e.column;
        e.color = 0;
        out.push_back(std::move(e));
    }
    return out;
}

BOOL CCommandListCtrl::AddSelectedColumns() {
    // FALSE only when nothing is selected; otherwise TRUE, even when no columns were added.
    if (GetFirstSelectedItem() < 0) return FALSE;
    // In the tables mode the selected rows are tables: each gives all its
    // columns, rather than the rows being read as columns of another table.
    if (mode_ == kListTables) {
        ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
        if (!command) return TRUE;
        ColumnDragBlock block;
        block.window = ui::DragWindowId(this);
        for (int i = 0; i < GetItemCount(); ++i) {
            if (!IsItemSelected(i)) continue;
            // Row i is taken as the command's table index i, the order in which ShowTables
            // inserted the rows.
            if (auto columns = CommandTableColumns(ctrl_, i)) {
                for (ColumnDragEntry& e : *columns) {
                    e.id = 0;
                    e.color = 0;
                    block.columns.push_back(std::move(e));
                }
            }
        }
        if (!block.columns.empty()) ctrl_->AddColumns(block);
        return TRUE;
    }
    ColumnDragBlock block;
    block.window = ui::DragWindowId(this);
    block.columns = SelectedColumns();
    if (ctrl_ && !block.columns.empty()) ctrl_->AddColumns(block);
    return TRUE;
}

DROPEFFECT CCommandListCtrl::DragColumns() {
    // Dragging happens only in columns mode, with a control and at least one selected column;
    // refused names are reported before the drag starts.
    if (mode_ != kListColumns || !ctrl_) return DROPEFFECT_NONE;
    const std::vector<ColumnDragEntry> columns = SelectedColumns();
    if (columns.empty()) return DROPEFFECT_NONE;
    dragdrop::ColumnBlockBytes block = dragdrop::WriteColumnBlock(ui::DragWindowId(this), columns);
    CBaseTreeCtrl::ReportRefusedNames(block.refused);
    const DROPEFFECT effect =
        dragdrop::DragColumnBlock(this, std::move(block), DROPEFFECT_COPY | DROPEFFECT_SCROLL,
                                  ctrl_->IsEditingSql() ? TRUE : FALSE);
    // The query window's scroll timer is stopped once the drag returns.
    if (queryWnd_) queryWnd_->StopScrollTimer();
    return effect;
}

// row is HitTest's result and may be -1. Tables mode checks for that, while the forms modes pass
// the row to ctrl_ as it is.
void CCommandListCtrl::DoubleClick(int row) {
    switch (mode_) {
        case kListTables:
            if (tree_ && row >= 0) tree_->SelectTableNode(row);
            break;
        case kListColumns:
            AddSelectedColumns();
            break;
        case kListForms:
            if (ctrl_) ctrl_->OpenFormEditor(row);
            break;
        case kListExcelForms:
            if (ctrl_) ctrl_->OpenExcelFormEditor(row);
            break;
        default:
            break;
    }
}

void CCommandListCtrl::DeleteForm(bool excel) {
    ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
    const int row = GetFirstSelectedItem();
    const std::string name = GetItemText(row, 0);
    if (!command || row < 0 || name.empty()) return;
    const std::string question = FormatControlString(kIdsDeleteForm, {name});
    // MB_DEFBUTTON2 makes No the default answer, so only an explicit Yes deletes.
    if (ControlModule().MessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;
    }
    LONG deleted = FALSE;
    if (excel) {
        command->DeleteExcelFormFromName(BSTR(name), &deleted);
    } else {
        command->DeleteForm(BSTR(name), &deleted);
    }
    // The row is removed only when the command reports that the form was deleted.
    if (deleted) DeleteItem(row);
}

BOOL CCommandListCtrl::OnCmdMsg(UINT id) {
    switch (id) {
        case kCmdAddSelectedColumns:
            AddSelectedColumns();
            return TRUE;
        case kCmdEditForm:
            if (ctrl_) ctrl_->OpenFormEditor(GetFirstSelectedItem());
            return TRUE;
        case kCmdEditExcelForm:
            if (ctrl_) ctrl_->OpenExcelFormEditor(GetFirstSelectedItem());
            return TRUE;
        case kCmdDeleteForm:
            DeleteForm(false);
            return TRUE;
        case kCmdDeleteExcelForm:
            DeleteForm(true);
            return TRUE;
        case kCmdIconView:
            SetViewStyle(LVS_ICON);
            return TRUE;
        case kCmdDetailsView:
            SetViewStyle(LVS_REPORT);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CCommandListCtrl::OnUpdateCmdUI(CCmdUI* cmd) {
    // The two view items act as a pair: the one that matches the current style is checked. Other
    // ids return FALSE so the caller can handle them.
    if (cmd->m_nID == kCmdIconView || cmd->m_nID == kCmdDetailsView) {
        const int style = cmd->m_nID == kCmdIconView ? LVS_ICON : LVS_REPORT;
        cmd->SetCheck(GetViewStyle() == style ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

void CCommandListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // The list's own handling runs first so its selection updates. A drag can only start from a
    // press on an item.
    Default();
    pressed_ = HitTest(point) >= 0;
    pressAt_ = point;
}

void CCommandListCtrl::OnLButtonUp(UINT flags, CPoint point) {
    pressed_ = false;
    Default();
}

void CCommandListCtrl::OnMouseMove(UINT flags, CPoint point) {
    // A drag starts once the pointer moves past the system drag distance on either axis, for
    // example 5 pixels when SM_CXDRAG is 4. Clearing pressed_ allows only one drag per press.
    if (pressed_ && (flags & MK_LBUTTON) &&
        (std::abs(point.x - pressAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
         std::abs(point.y - pressAt_.y) > GetSystemMetrics(SM_CYDRAG))) {
        pressed_ = false;
        // Only the columns mode drags.
        DragColumns();
        return;
    }
    Default();
}

void CCommandListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    Default();
    DoubleClick(HitTest(point));
}

void CCommandListCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // After the list has moved its selection with the key, tables mode moves the tree to the same
    // table.
    Default();
    if (mode_ == kListTables && tree_) {
        const int row = GetFirstSelectedItem();
        if (row >= 0) tree_->SelectTableNode(row);
    }
}

// The menu point arrives in screen coordinates and is converted only for the hit test. Blank space
// gives the window popup, and a hit row picks the popup for the mode.
void CCommandListCtrl::OnContextMenu(CWnd*, CPoint point) {
    CPoint client = point;
    ScreenToClient(&client);
    const int row = HitTest(client);
    int popup = kListMenuWindow;
    if (row >= 0) {
        switch (mode_) {
            case kListTables:
                popup = kListMenuTable;
                break;
            case kListColumns:
                popup = kListMenuColumn;
                break;
            case kListForms:
                popup = kListMenuForm;
                break;
            case kListExcelForms:
                popup = kListMenuExcelForm;
                break;
            default:
                return;
        }
    }
    CMenu menu;
    if (!menu.LoadMenu(ControlModule(), kCommandListMenu)) return;
    CMenu* sub = menu.GetSubMenu(popup);
    if (!sub) return;
    // TPM_RETURNCMD returns the chosen id instead of posting it, with 0 when the menu is
    // dismissed; the id then runs through OnCmdMsg.
    const UINT chosen = static_cast<UINT>(
        sub->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (chosen) OnCmdMsg(chosen);
}

}  // namespace designer::panes
