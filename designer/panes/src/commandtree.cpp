/*
 * Shows the current command as a tree: a root node named after the command, four fixed folders
 * under it, and one child of the tables folder for each command table, each node tagged with item
 * data that packs a kind and an index. Table nodes are added when a dragged table record is copied
 * into the command and removed together with their command table. Their columns become entries
 * that are either handed to the setting window or dragged as a column block. A right-click selects
 * the node and opens the popup for its kind, and the chosen command is routed straight back
 * through OnCmdMsg. The index stored in each table node must stay equal to the command's table
 * index, which removal keeps by shifting later nodes down.
 */
#include "designer/panes/commandtree.h"

#include "core/columninfo.h"
#include "core/commandinfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "designer/dragdrop/blocks.h"
#include "designer/dragdrop/dropsources.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/system.h"

namespace designer::panes {

namespace {

// Returns the command's table at a zero-based index as ITableInfo. It gives an empty pointer when
// the command is null, the index is negative, or the returned object is absent or lacks that
// interface. The index is narrowed to SHORT for the call.
ComPtr<ITableInfo> CommandTableAt(ICommandInfo* command, int index) {
    ComPtr<IDispatch> found;
    if (!command || index < 0) return {};
    command->GetTableFromIndex(static_cast<SHORT>(index), found.put());
    return found ? found.As<ITableInfo>() : ComPtr<ITableInfo>();
}

// Positions of the command tree's menu.
constexpr int kTreeMenuForm = 0;
// The values index the popups of kCommandTreeMenu in the order AddCommandPaneMenus builds them, so
// reordering either side opens the wrong sub-menu.
constexpr int kTreeMenuExcelForm = 1;
constexpr int kTreeMenuTable = 2;

}  // namespace

// Creates the tree with lines, expand buttons and root lines, and keeps the selection visible when
// focus leaves; the zero rectangle means the window must be sized later.
BOOL CCommandTreeCtrl::Create(CWnd* parent, UINT id) {
    return CTreeCtrl::Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TVS_SHOWSELALWAYS |
                                 TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS,
                             CRect(0, 0, 0, 0), parent, id);
}

// Unpacks item data: the low 16 bits hold the node kind and the next 16 bits the table index, so
// data 0x00030005 gives kind 5 and index 3. Either output pointer may be null.
void CCommandTreeCtrl::GetItemKind(std::uintptr_t data, int* kind, int* index) {
    if (kind) *kind = static_cast<int>(data & 0xFFFF);
    if (index) *index = static_cast<int>((data >> 16) & 0xFFFF);
}

void CCommandTreeCtrl::GetItemKind(HTREEITEM item, int* kind, int* index) const {
    GetItemKind(GetItemData(item), kind, index);
}

// Inserts a node under parent (the root node is made by passing a null parent) and attaches data
// only when insertion succeeded; returns null on failure.
HTREEITEM CCommandTreeCtrl::Append(HTREEITEM parent, std::string_view text, int image,
                                   int selectedImage, std::uintptr_t data) {
    HTREEITEM item = InsertItem(text, image, selectedImage, parent);
    if (item) SetItemData(item, data);
    return item;
}

// Rebuilds the whole tree from the current command. It clears the items and the cached handles
// first so no stale handle survives, then adds the root, the four folders and one table node per
// command table, with the table's position as its index.
void CCommandTreeCtrl::ShowCommand() {
    DeleteAllItems();
    root_ = tables_ = forms_ = excelForms_ = properties_ = nullptr;
    ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
    BSTR name;
    if (command) command->get_CommandName(&name);
    root_ = Append(nullptr, name.str(), kImageCommand, kImageCommand + 1,
                   CommandItemData(kCommandNode, 0));
    // Every folder carries index 0; only table nodes use the index part of their data.
    auto folder = [&](UINT text, int kind) {
        return Append(root_, ControlString(text), kImageFolder, kImageFolder + 1,
                      CommandItemData(kind, 0));
    };
    tables_ = folder(kIdsCommandTables, kTablesFolder);
    forms_ = folder(kIdsCommandForms, kFormsFolder);
    excelForms_ = folder(kIdsCommandExcelForms, kExcelFormsFolder);
    properties_ = folder(kIdsCommandProperties, kPropertiesNode);
    LONG n = 0;
    if (command) command->GetTableNum(&n);
    // Table nodes are added in command order so each node's position and stored index agree, which
    // SelectTableNode relies on.
    for (LONG i = 0; i < n; ++i) {
        BSTR table;
        command->GetTableName(i, &table);
        AddTableNode(table.str(), static_cast<int>(i));
    }
    Expand(root_, TVE_EXPAND);
}

// Adds a table node as the last child of the tables folder and returns the index unchanged, so
// callers can pass it on as their own result.
int CCommandTreeCtrl::AddTableNode(const std::string& text, int index) {
    Append(tables_, text, kImageTable, kImageTable, CommandItemData(kTableNode, index));
    return index;
}

// Collects the tables folder's children in display order; empty before ShowCommand has built the
// folder.
std::vector<HTREEITEM> CCommandTreeCtrl::TableNodes() const {
    std::vector<HTREEITEM> out;
    if (!tables_) return out;
    for (HTREEITEM i = GetChildItem(tables_); i; i = GetNextSiblingItem(i)) out.push_back(i);
    return out;
}

// Treats the position among table nodes as the table index; out-of-range indices select nothing.
void CCommandTreeCtrl::SelectTableNode(int index) {
    const std::vector<HTREEITEM> nodes = TableNodes();
    if (index >= 0 && index < static_cast<int>(nodes.size())) SelectItem(nodes[index]);
}

// Copies a database table described by a drag record into the current command and adds its node.
// Returns the new table index, -2 when the control cannot take another table, -3 when the table
// name is too long for the data source, and -1 for any other failure; the -2 and -3 cases show a
// message first.
int CCommandTreeCtrl::AddTable(const TableDragRecord& record) {
    if (!ctrl_ || !ctrl_->CanAddTable()) {
        ControlModule().MessageBox(kIdsTooManyTables, MB_OK | MB_ICONEXCLAMATION);
        return -2;
    }
    ComPtr<IVantorData> data;
    if (ctrl_->GetVantorDataPtr(&data) != S_OK || !data) return -1;
    // fits starts false, so a call that leaves it unset counts as too long.
    LONG fits = FALSE;
    data->CheckRDANameLength(BSTR(record.table), &fits);
    if (!fits) {
        ControlModule().MessageBox(kIdsTableNameTooLong, MB_OK | MB_ICONEXCLAMATION);
        return -3;
    }
    ComPtr<ICommandInfo> command = ctrl_->GetCommandInfoPtr();
    if (!command) return -1;
    // The wait cursor lasts until the function returns, covering the owner lookup and the copy.
    ui::WaitCursorScope wait(ctrl_->neighbours().busy);
    ComPtr<IDispatch> found;
    data->GetOwner(BSTR(record.owner), found.put());
    auto owner = found ? found.As<IOwnerInfo>() : ComPtr<IOwnerInfo>();
    ComPtr<IDispatch> dbTable;
    if (owner) owner->GetTable(BSTR(record.table), dbTable.put());
    // A table the database no longer has cannot be copied.
    if (!dbTable) return -1;
    ComPtr<IDispatch> made;
    command->CreateTable(made.put());
    auto table = made ? made.As<ITableInfo>() : ComPtr<ITableInfo>();
    if (!table) return -1;
    LONG copied = 0;
    // The new table is filled from the database table before its name is changed below.
    table->Duplicate(dbTable.get(), &copied);
    BSTR tableOwner;
    table->get_OwnerName(&tableOwner);
    const std::string owned = tableOwner.str();
    std::string name = record.text;
    // Numbers the name from 2 until it is unused for this owner: if the record text is taken,
    // NumberedName is tried with 2, then 3, until CommandHasTable reports no match.
    for (int counter = 2; ctrl_->CommandHasTable(&owned, &name); ++counter) {
        name = NumberedName(record.text, counter);
    }
    // The chosen name becomes both the table name and the explanation.
    table->put_TableName(BSTR(name));
    table->put_Explanation(BSTR(name));
    LONG end = 0;
    command->GetTableNum(&end);
    LONG index = -1;
    // Appends at the current table count so the new index follows every existing table node; a
    // negative index means the command did not take the table.
    command->AddTable(end, table.get(), &index);
    if (index < 0) return -1;
    BSTR shown;
    // The node shows the name the command reports back for that index.
    command->GetTableName(index, &shown);
    return AddTableNode(shown.str(), static_cast<int>(index));
}

// Builds one drag entry per column of the command table at index, or nullopt when the control,
// command or table is missing. Columns that cannot be read as IColumnInfo are skipped, so the
// result can be shorter than the column count or even empty.
std::optional<std::vector<ColumnDragEntry>> CommandTableColumns(CVantorCtrl* ctrl, int index) {
    ComPtr<ICommandInfo> command = ctrl ? ctrl->GetCommandInfoPtr() : nullptr;
    ComPtr<ITableInfo> table = CommandTableAt(command.get(), index);
    if (!table) return std::nullopt;
    BSTR tableName;
    table->get_TableName(&tableName);
    std::vector<ColumnDragEntry> out;
    LONG n = 0;
    table->GetColumnNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> found;
        table->GetColumnIndex(i, found.put());
        auto column = found ? found.As<IColumnInfo>() : ComPtr<IColumnInfo>();
        if (!column) continue;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        // The table as the command names it, the column as the display name.
        e.table = tableName.str();
        e.item = e.column;
        // Each entry takes the color assigned to its table index, so columns from one table share
        // a color.
        e.color = ctrl->TableColorFromIndex(index);
        out.push_back(std::move(e));
    }
    return out;
}

// Sends the selected table node's columns to the setting window as a column block.
// AddSelectedTables on the control runs first, even when no table node is selected.
void CCommandTreeCtrl::AddTableColumnsToSetting() {
    if (!ctrl_) return;
    ctrl_->AddSelectedTables();
    HTREEITEM item = GetSelectedItem();
    if (!item) return;
    int kind = 0, index = 0;
    GetItemKind(item, &kind, &index);
    if (kind != kTableNode) return;
    std::optional<std::vector<ColumnDragEntry>> columns = CommandTableColumns(ctrl_, index);
    // A table without columns gives the setting window nothing.
    if (!columns || columns->empty()) return;
    ColumnDragBlock block;
    // The block is tagged with this tree's drag window id as its source.
    block.window = ui::DragWindowId(this);
    block.columns = std::move(*columns);
    ctrl_->AddColumns(block);
}

// Deletes the selected table from the command and the tree. When the setting window uses the table
// the user is asked first, and No is the default button, so pressing Enter keeps the table.
void CCommandTreeCtrl::RemoveSelectedTable() {
    HTREEITEM item = GetSelectedItem();
    ComPtr<ICommandInfo> command = ctrl_ ? ctrl_->GetCommandInfoPtr() : nullptr;
    if (!item || !command) return;
    int kind = 0, index = 0;
    GetItemKind(item, &kind, &index);
    if (kind != kTableNode) return;
    ComPtr<ITableInfo> table = CommandTableAt(command.get(), index);
    if (!table) return;
    // These values are read while the table is still in the command; they feed the in-use check,
    // the question text and the mark refresh.
    BSTR owner, name, explanation;
    table->get_OwnerName(&owner);
    table->get_TableName(&name);
    table->get_Explanation(&explanation);
    // A table whose columns the setting window uses is asked about first.
    DesignerPanes* panes = ctrl_->neighbours().panes;
    if (panes && panes->IsTableUsed(owner.str(), name.str())) {
        const std::string question = FormatControlString(kIdsTableInUse, {explanation.str()});
        if (ControlModule().MessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
            IDYES) {
            return;
        }
    }
    // The mark refresh runs before DeleteTable and is not undone if the deletion then fails.
    ctrl_->RefreshTableMark(owner.str(), name.str());
    LONG removed = FALSE;
    command->DeleteTable(index, &removed);
    if (!removed) return;
    // Keeps node indices equal to command indices: after deleting index 1 of tables 0, 1, 2, the
    // node holding 2 is rewritten to 1, while the deleted node still holds 1 and fails the i >
    // index test.
    for (HTREEITEM node : TableNodes()) {
        int k = 0, i = 0;
        GetItemKind(node, &k, &i);
        if (i > index) SetItemData(node, CommandItemData(kTableNode, i - 1));
    }
    DeleteItem(item);
    // Selection moves to the tables folder so no deleted node stays selected.
    SelectItem(tables_);
}

// Returns TRUE for the four tree menu commands, even when the control is absent and nothing
// happens, and FALSE for any other id so the caller sees it as unhandled.
BOOL CCommandTreeCtrl::OnCmdMsg(UINT id) {
    switch (id) {
        case kCmdNewForm:
            if (ctrl_) ctrl_->OpenFormEditor(-1);
            return TRUE;
        case kCmdNewExcelForm:
            if (ctrl_) ctrl_->OpenExcelFormEditor(-1);
            return TRUE;
        case kCmdAddTableColumns:
            AddTableColumnsToSetting();
            return TRUE;
        case kCmdRemoveTable:
            RemoveSelectedTable();
            return TRUE;
        default:
            return FALSE;
    }
}

// Starts a copy drag of the selected table node's columns; a non-table node or a missing table
// gives DROPEFFECT_NONE. Names the block writer could not take are reported before the drag, and
// the last drag argument is TRUE while the control is editing SQL.
DROPEFFECT CCommandTreeCtrl::DragTable() {
    HTREEITEM item = GetSelectedItem();
    if (!item || !ctrl_) return DROPEFFECT_NONE;
    int kind = 0, index = 0;
    GetItemKind(item, &kind, &index);
    if (kind != kTableNode) return DROPEFFECT_NONE;
    std::optional<std::vector<ColumnDragEntry>> columns = CommandTableColumns(ctrl_, index);
    if (!columns) return DROPEFFECT_NONE;
    dragdrop::ColumnBlockBytes block = dragdrop::WriteColumnBlock(ui::DragWindowId(this), *columns);
    CBaseTreeCtrl::ReportRefusedNames(block.refused);
    const DROPEFFECT effect =
        dragdrop::DragColumnBlock(this, std::move(block), DROPEFFECT_COPY | DROPEFFECT_SCROLL,
                                  ctrl_->IsEditingSql() ? TRUE : FALSE);
    // The query window's scroll timer is stopped after every drag, whatever its effect.
    if (queryWnd_) queryWnd_->StopScrollTimer();
    return effect;
}

// Selects the item under a right-click before default handling, so ShowMenu, run on NM_RCLICK,
// sees the clicked node as selected; clicks beside an item leave the selection alone.
void CCommandTreeCtrl::OnRButtonDown(UINT flags, CPoint point) {
    UINT part = 0;
    HTREEITEM item = HitTest(point, &part);
    if (item && (part & TVHT_ONITEM)) SelectItem(item);
    CTreeCtrl::OnRButtonDown(flags, point);
}

// Opens the popup for the selected node: the forms folder, the Excel forms folder or a table node.
// Other kinds, a failed menu load or a missing sub-menu show nothing.
void CCommandTreeCtrl::ShowMenu() {
    HTREEITEM item = GetSelectedItem();
    if (!item) return;
    int kind = 0, index = 0;
    GetItemKind(item, &kind, &index);
    int popup = -1;
    if (kind == kFormsFolder) popup = kTreeMenuForm;
    if (kind == kExcelFormsFolder) popup = kTreeMenuExcelForm;
    if (kind == kTableNode) popup = kTreeMenuTable;
    if (popup < 0) return;
    CMenu menu;
    if (!menu.LoadMenu(ControlModule(), kCommandTreeMenu)) return;
    CMenu* sub = menu.GetSubMenu(popup);
    if (!sub) return;
    CPoint p;
    GetCursorPos(&p);
    // The chosen command comes back to the tree at once.
    const UINT chosen =
        static_cast<UINT>(sub->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, this));
    // Zero means the menu was dismissed without a choice.
    if (chosen) OnCmdMsg(chosen);
}

// Handles notifications reflected from the parent. A right-click shows the menu and sets result 1
// so default processing is suppressed, a drag start begins a column drag, and other codes return
// FALSE as unhandled.
BOOL CCommandTreeCtrl::OnReflectNotify(NMHDR* hdr, LRESULT* result) {
    switch (hdr->code) {
        case NM_RCLICK:
            ShowMenu();
            *result = 1;
            return TRUE;
        case TVN_BEGINDRAG:
            DragTable();
            *result = 0;
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace designer::panes
