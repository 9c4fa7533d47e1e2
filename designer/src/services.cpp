// What the control does for its window and its panes: the queries the panes
// ask, the tree-item name maps, the upkeep of the database and column trees,
// the trees' context-menu commands and the data-source list of the logon
// dialog.
#include <strings.h>
#include <algorithm>

#include "core/columninfo.h"
#include "core/excelform.h"
#include "core/forminfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "designer/routines.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

// Database-tree item kinds (item data).
constexpr LONG kKindOwner = 1;
constexpr LONG kKindTable = 2;
constexpr LONG kKindPublicOwner = 3;
constexpr LONG kKindCommandOwner = 5;
constexpr LONG kKindCommandTable = 6;
// The about dialog and what it says.
constexpr UINT kAboutDialog = 100;
constexpr const char* kAboutText = "Vantor クエリデザイナ コントロール バージョン 2.0";

// Owner nodes hold tables as children; every other kind is handled as a table item.
bool IsOwnerKind(LONG kind) {
    return kind == kKindOwner || kind == kKindPublicOwner || kind == kKindCommandOwner;
}

// The join-mark colours, 0x00BBGGRR.
constexpr COLORREF kMarkColors[14] = {0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                      0xFF0000, 0xFF00FF, 0x808080, 0x000080, 0x008080,
                                      0x008000, 0x808000, 0x800000, 0x800080};

// Null when nothing was made or the object lacks T, so callers test the pointer instead of an
// HRESULT.
template <class T>
ComPtr<T> As(const ComPtr<IDispatch>& made) {
    ComPtr<T> out;
    if (made) made->QueryInterface(T::kIid, out.put_void());
    return out;
}

std::string Str(const BSTR& b) {
    return b.str();
}

std::string OwnerAt(ICommandInfo* command, LONG i) {
    BSTR v;
    command->GetOwnerName(i, &v);
    return Str(v);
}

std::string TableAt(ICommandInfo* command, LONG i) {
    BSTR v;
    command->GetTableName(i, &v);
    return Str(v);
}

// Null when command is null or the command returns no table with that interface.
ComPtr<ITableInfo> CommandTable(ICommandInfo* command, const std::string& owner,
                                const std::string& table) {
    ComPtr<IDispatch> made;
    if (command) command->GetTable(BSTR(owner), BSTR(table), made.put());
    return As<ITableInfo>(made);
}

ComPtr<IColumnInfo> ShownColumn(ICommandInfo* command, LONG i) {
    ComPtr<IDispatch> made;
    command->GetColumn(i, TRUE, made.put());
    return As<IColumnInfo>(made);
}

// Two shown columns count as the same when owner, table and name all match.
struct ColumnKey {
    std::string owner, table, name;
};
ColumnKey KeyOf(IColumnInfo* column) {
    BSTR o, t, n;
    column->get_OwnerName(&o);
    column->get_TableName(&t);
    column->get_ColumnName(&n);
    return {Str(o), Str(t), Str(n)};
}

}  // namespace

// Zero when command is null.
LONG CVantorCtrl::TableCount(ICommandInfo* command) {
    LONG n = 0;
    if (command) command->GetTableNum(&n);
    return n;
}

// -- queries ------------------------------------------------------------------

BOOL CVantorCtrl::CommandHasTable(const std::string* owner, const std::string* table) const {
    // Needs both the data and the command; names compare exactly and case-sensitively, unlike
    // HasTableInTree.
    if (!data_ || !command_ || !owner || !table) return FALSE;
    const LONG n = TableCount(command_.get());
    for (LONG i = 0; i < n; ++i) {
        if (OwnerAt(command_.get(), i) == *owner && TableAt(command_.get(), i) == *table) {
            return TRUE;
        }
    }
    return FALSE;
}

// The colour follows the table's position in the command through TableColorFromIndex. A missing
// command or table gives all bits set (-1) as no colour.
COLORREF CVantorCtrl::GetTableColorByName(const std::string& owner,
                                          const std::string& table) const {
    constexpr auto kNone = static_cast<COLORREF>(-1);
    if (!data_ || !command_) return kNone;
    const LONG n = TableCount(command_.get());
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> made;
        command_->GetTableFromIndex(static_cast<SHORT>(i), made.put());
        auto info = As<ITableInfo>(made);
        if (!info) continue;
        BSTR o, t;
        info->get_OwnerName(&o);
        info->get_TableName(&t);
        if (Str(o) == owner && Str(t) == table) return TableColorFromIndex(i);
    }
    return kNone;
}

COLORREF CVantorCtrl::GetMarkColor(int joinNumber) {
    // Join numbers go up to 63; only the first fourteen have a colour.
    if (joinNumber < 0 || joinNumber >= static_cast<int>(std::size(kMarkColors))) {
        return CLR_INVALID;
    }
    return kMarkColors[joinNumber];
}

// Both outputs are set to -1 first, so a slot not found reads -1; tablePos can be set while
// columnPos stays -1 when the table matches but the column does not. The first matching table
// position wins.
BOOL CVantorCtrl::FindCommandColumn(LONG* tablePos, LONG* columnPos, const std::string& owner,
                                    const std::string& table, const std::string& column) const {
    if (tablePos) *tablePos = -1;
    if (columnPos) *columnPos = -1;
    if (!command_ || !tablePos || !columnPos) return FALSE;
    const LONG n = TableCount(command_.get());
    for (LONG i = 0; i < n && *tablePos < 0; ++i) {
        if (OwnerAt(command_.get(), i) == owner && TableAt(command_.get(), i) == table) {
            *tablePos = i;
        }
    }
    if (*tablePos < 0) return FALSE;
    ComPtr<IDispatch> made;
    command_->GetTableFromIndex(static_cast<SHORT>(*tablePos), made.put());
    auto info = As<ITableInfo>(made);
    if (!info) return FALSE;
    LONG columns = 0;
    info->GetColumnNum(&columns);
    for (LONG j = 0; j < columns; ++j) {
        BSTR name;
        info->GetColumnName(j, &name);
        if (Str(name) == column) {
            *columnPos = j;
            return TRUE;
        }
    }
    return FALSE;
}

// TRUE at the first form reporting that it uses id; forms missing IFormInfo or failing IsUsedID
// are passed over.
BOOL CVantorCtrl::FindFormUsingColumn(ULONG id) const {
    if (!command_) return FALSE;
    LONG n = 0;
    command_->GetFormNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        command_->GetFormName(i, &name);
        ComPtr<IDispatch> made;
        command_->GetForm(name, made.put());
        LONG used = FALSE;
        if (auto form = As<IFormInfo>(made); form && SUCCEEDED(form->IsUsedID(id, &used)) && used) {
            return TRUE;
        }
    }
    return FALSE;
}

// The same search over the variable forms.
BOOL CVantorCtrl::FindVariableFormUsingColumn(ULONG id) const {
    if (!command_) return FALSE;
    LONG n = 0;
    command_->GetVariableFormNum(&n);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        command_->GetVariableFormName(i, &name);
        ComPtr<IDispatch> made;
        command_->GetVariableForm(name, made.put());
        LONG used = FALSE;
        if (auto form = As<IFormInfo>(made); form && SUCCEEDED(form->IsUsedID(id, &used)) && used) {
            return TRUE;
        }
    }
    return FALSE;
}

// The same search over the Excel forms, fetched by index instead of by name.
BOOL CVantorCtrl::FindExcelFormUsingColumn(ULONG id) const {
    if (!command_) return FALSE;
    LONG n = 0;
    command_->GetExcelFormNum(&n);
    for (LONG i = 0; i < n; ++i) {
        ComPtr<IDispatch> made;
        command_->GetExcelForm(i, made.put());
        LONG used = FALSE;
        if (auto form = As<IExcelFormInfo>(made);
            form && SUCCEEDED(form->IsUsedItem(id, &used)) && used) {
            return TRUE;
        }
    }
    return FALSE;
}

// With the tree hidden every table counts as present. Otherwise it finds the owner node, taking
// the first one when the data uses a dummy owner, then the table under it; both compares ignore
// case.
BOOL CVantorCtrl::HasTableInTree(const std::string& owner, const std::string& table) {
    if (m_HideTree) return TRUE;
    DesignerPanes* panes = neighbours_.panes;
    if (!panes) return FALSE;
    LONG dummy = FALSE;
    if (data_) data_->get_DummyOwner(&dummy);
    const std::vector<TreeItem> owners = panes->TreeChildren(panes->TreeRoot());
    TreeItem ownerNode = 0;
    for (TreeItem item : owners) {
        if (dummy || strcasecmp(panes->TreeItemText(item).c_str(), owner.c_str()) == 0) {
            ownerNode = item;
            break;
        }
    }
    if (!ownerNode) return FALSE;
    for (TreeItem item : panes->TreeChildren(ownerNode)) {
        if (strcasecmp(panes->TreeItemText(item).c_str(), table.c_str()) == 0) return TRUE;
    }
    return FALSE;
}

// -- name maps ----------------------------------------------------------------

void CVantorCtrl::SetTreeItemName(TreeItem item, const std::string& name, const std::string& text) {
    // Two maps: item to physical name and name to display text; setting again overwrites both
    // entries.
    treeItemNames_[item] = name;
    treeNameTexts_[name] = text;
}

BOOL CVantorCtrl::LookupTreeItemName(TreeItem item, std::string* name) const {
    auto it = treeItemNames_.find(item);
    if (it == treeItemNames_.end()) return FALSE;
    if (name) *name = it->second;
    return TRUE;
}

BOOL CVantorCtrl::LookupNameText(const std::string& name, std::string* text) const {
    auto it = treeNameTexts_.find(name);
    if (it == treeNameTexts_.end()) return FALSE;
    if (text) *text = it->second;
    return TRUE;
}

// Succeeds only when both lookups find an entry; a null text still reports presence.
BOOL CVantorCtrl::LookupTreeItemText(TreeItem item, std::string* text) const {
    std::string name;
    return LookupTreeItemName(item, &name) && LookupNameText(name, text) ? TRUE : FALSE;
}

// Drops the text stored under the item's name along with the item's own entry.
BOOL CVantorCtrl::RemoveTreeItemName(TreeItem item) {
    auto it = treeItemNames_.find(item);
    if (it == treeItemNames_.end()) return FALSE;
    treeNameTexts_.erase(it->second);
    treeItemNames_.erase(it);
    return TRUE;
}

// -- tree upkeep --------------------------------------------------------------

void CVantorCtrl::ClearTableMarks() {
    // Clears the mark on every table under every owner, then empties the column tree to match.
    DesignerPanes* panes = neighbours_.panes;
    if (!panes) return;
    for (TreeItem owner : panes->TreeChildren(panes->TreeRoot())) {
        for (TreeItem item : panes->TreeChildren(owner)) {
            if (panes->IsTableMarked(item)) panes->SetTableMark(item, false);
        }
    }
    panes->EmptyColumnTree();
}

// The label is owner.display unless the data uses a dummy owner or owner is empty. The table is
// added only when the command has it, yet 1 is returned either way; 0 means no panes.
int CVantorCtrl::AddTableToColumnTree(const std::string& owner, const std::string& table,
                                      const std::string& display) {
    DesignerPanes* panes = neighbours_.panes;
    if (!panes) return 0;
    LONG dummy = FALSE;
    if (data_) data_->get_DummyOwner(&dummy);
    const std::string text = (!dummy && !owner.empty() ? owner + "." : std::string()) + display;
    if (CommandTable(command_.get(), owner, table)) panes->AddTableToColumnTree(owner, table, text);
    return 1;
}

// Rebuilds the column tree: tables go in command order, which lets UpdateColumnTreeMarks and
// AddSelectedColumnItems map a child's position back to a table index; then each shown column is
// marked. Returns 0 without a command and 1 otherwise, even without panes.
int CVantorCtrl::RefreshColumnTree() {
    DesignerPanes* panes = neighbours_.panes;
    if (!command_) return 0;
    if (!panes) return 1;
    BSTR name;
    command_->get_CommandName(&name);
    panes->EmptyColumnTree();
    panes->ResetColumnTree(Str(name));
    const LONG n = TableCount(command_.get());
    for (LONG i = 0; i < n; ++i) {
        const std::string owner = OwnerAt(command_.get(), i);
        const std::string table = TableAt(command_.get(), i);
        BSTR explanation;
        if (auto info = CommandTable(command_.get(), owner, table)) {
            info->get_Explanation(&explanation);
        }
        AddTableToColumnTree(owner, table, Str(explanation));
    }
    LONG shown = 0;
    command_->GetColumnNum(TRUE, &shown);
    for (LONG i = 0; i < shown; ++i) {
        if (auto column = ShownColumn(command_.get(), i)) {
            const ColumnKey k = KeyOf(column.get());
            UpdateColumnTreeMarks(k.owner, k.table, k.name, FALSE);
        }
    }
    return 1;
}

// Finds the table item by the position of owner and table in the command, then the column item
// whose explanation matches the column's (or the column name when its info cannot be found), and
// sets its image parity: odd is marked, even is not. Returns 1 when an item was found or the mark
// is kept, else 0.
int CVantorCtrl::UpdateColumnTreeMarks(const std::string& owner, const std::string& table,
                                       const std::string& column, BOOL removing) {
    DesignerPanes* panes = neighbours_.panes;
    if (!panes || !command_) return 0;
    const std::vector<TreeItem> tables = panes->ColumnTreeChildren(panes->ColumnTreeRoot());
    TreeItem tableItem = 0;
    const LONG n = TableCount(command_.get());
    for (LONG i = 0; i < n && i < static_cast<LONG>(tables.size()); ++i) {
        if (OwnerAt(command_.get(), i) == owner && TableAt(command_.get(), i) == table) {
            tableItem = tables[static_cast<std::size_t>(i)];
            break;
        }
    }
    if (!tableItem) return 0;
    if (removing) {
        // Another shown column of the same table column keeps the mark.
        LONG shown = 0;
        command_->GetColumnNum(TRUE, &shown);
        int uses = 0;
        for (LONG i = 0; i < shown; ++i) {
            auto c = ShownColumn(command_.get(), i);
            if (!c) continue;
            const ColumnKey k = KeyOf(c.get());
            // uses reaching 2 means the column is shown at least twice, so the mark stays and
            // nothing changes.
            if (k.owner == owner && k.table == table && k.name == column && ++uses == 2) return 1;
        }
    }
    auto info = CommandTable(command_.get(), owner, table);
    std::string text = column;
    if (info) {
        ComPtr<IDispatch> made;
        info->GetColumn(BSTR(column), made.put());
        if (auto c = As<IColumnInfo>(made)) {
            BSTR explanation;
            c->get_Explanation(&explanation);
            text = Str(explanation);
        }
    }
    const std::vector<TreeItem> items = panes->ColumnTreeChildren(tableItem);
    // Tree children are matched by position j against the table's column explanations.
    for (std::size_t j = 0; j < items.size(); ++j) {
        BSTR shownText;
        if (info) info->GetColumnExplanation(static_cast<LONG>(j), &shownText);
        if (Str(shownText) != text) continue;
        const int image = panes->ColumnTreeImage(items[j]);
        // Only a change of parity is applied, so marking a marked item or clearing a clear one
        // leaves its image alone.
        if (removing && image % 2 == 1) panes->SetColumnTreeImage(items[j], image - 1);
        if (!removing && image % 2 == 0) panes->SetColumnTreeImage(items[j], image + 1);
        return 1;
    }
    return 0;
}

// -- the trees' commands ------------------------------------------------------

int CVantorCtrl::AddTableFromTree(TreeItem item, const std::string& owner, LONG kind) {
    // Returns -2 without panes, which makes callers stop their loops, -1 when a command table
    // names the current command, else AddTableBox's result; a result of 0 or more marks the tree
    // item.
    DesignerPanes* panes = neighbours_.panes;
    if (!panes) return -2;
    std::string physical;
    LookupTreeItemName(item, &physical);
    if (kind == kKindCommandTable && command_) {
        BSTR name;
        command_->get_CommandName(&name);
        // A command cannot use itself as a table.
        if (Str(name) == physical) return -1;
    }
    LONG dummy = FALSE;
    if (data_) data_->get_DummyOwner(&dummy);
    TableDragRecord record;
    record.flag = 0;
    record.available = 1;
    // Under a dummy owner the owner is left empty, except for command tables, which keep theirs.
    record.owner = dummy && kind != kKindCommandTable ? std::string() : owner;
    record.table = physical;
    record.text = panes->TreeItemText(item);
    // Both panes place the table themselves; the adapter hands it to the one
    // the view style shows.
    const int result = panes->AddTableBox(record, true);
    if (result >= 0) panes->SetTableMark(item, true);
    return result;
}

// An owner item adds each of its tables not yet marked; a table item adds itself with its parent's
// text as owner. A -2 result ends the whole walk, and the column tree is rebuilt once at the end.
void CVantorCtrl::AddSelectedTables() {
    DesignerPanes* panes = neighbours_.panes;
    if (!panes) return;
    for (TreeItem item : panes->SelectedTreeItems()) {
        const LONG kind = panes->TreeItemData(item);
        int result = 0;
        if (IsOwnerKind(kind)) {
            const std::string owner = panes->TreeItemText(item);
            if (panes->IsExpandedOnce(item)) panes->ExpandTreeItem(item);
            for (TreeItem child : panes->TreeChildren(item)) {
                if (panes->IsTableMarked(child)) continue;
                result = AddTableFromTree(child, owner, kind);
                if (result == -2) break;
            }
        } else {
            result = AddTableFromTree(item, panes->TreeItemText(panes->TreeParent(item)), kind);
        }
        if (result == -2) break;
    }
    RefreshColumnTree();
}

// Adds the selected tables first so the caret's table is in the command, then adds all its columns
// to the setting pane. An owner caret, a table not in the command, or the command itself adds no
// columns.
void CVantorCtrl::AddSelectedTableColumns() {
    AddSelectedTables();
    DesignerPanes* panes = neighbours_.panes;
    if (!panes || !data_) return;
    const TreeItem item = panes->TreeCaret();
    if (!item) return;
    const LONG kind = panes->TreeItemData(item);
    if (IsOwnerKind(kind)) return;
    LONG dummy = FALSE;
    data_->get_DummyOwner(&dummy);
    // Empty under a dummy owner, except for command tables, which keep their parent's text.
    const std::string owner = !dummy || kind == kKindCommandTable
                                  ? panes->TreeItemText(panes->TreeParent(item))
                                  : std::string();
    std::string text;
    LookupTreeItemText(item, &text);
    if (!CommandHasTable(&owner, &text)) return;
    if (kind == kKindCommandTable && command_) {
        BSTR name;
        command_->get_CommandName(&name);
        if (Str(name) == text) return;
    }
    std::string physical;
    LookupTreeItemName(item, &physical);
    std::optional<ColumnDragBlock> found =
        TableColumnsBlock(owner, physical, panes->TreeItemText(item));
    if (!found) return;
    ColumnDragBlock& block = *found;
    // Redraw is off around the add so the pane repaints once at the end.
    panes->SetSettingRedraw(false);
    panes->AddColumns(block, true);
    panes->SetSettingRedraw(true);
    panes->RepaintSetting();
}

// Builds the block from the data's own table rather than the command's. Each entry's table becomes
// the tree text and its item the column name; the colour comes from the column's real table name,
// so it is -1 when the command lacks that table. Missing data, owner or table gives nullopt.
std::optional<ColumnDragBlock> CVantorCtrl::TableColumnsBlock(const std::string& owner,
                                                              const std::string& physical,
                                                              const std::string& text) const {
    if (!data_) return std::nullopt;
    ComPtr<IDispatch> madeOwner;
    data_->GetOwner(BSTR(owner), madeOwner.put());
    auto ownerInfo = As<IOwnerInfo>(madeOwner);
    if (!ownerInfo) return std::nullopt;
    ComPtr<IDispatch> madeTable;
    ownerInfo->GetTable(BSTR(physical), madeTable.put());
    auto table = As<ITableInfo>(madeTable);
    if (!table) return std::nullopt;
    ColumnDragBlock block;
    block.window = logon_.ownerWindow();
    LONG columns = 0;
    table->GetColumnNum(&columns);
    for (LONG i = 0; i < columns; ++i) {
        ComPtr<IDispatch> made;
        table->GetColumnIndex(i, made.put());
        auto column = As<IColumnInfo>(made);
        if (!column) continue;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        // Kept before the overwrite, since the colour lookup needs the real table name.
        const std::string columnTable = e.table;
        e.table = text;
        e.item = e.column;
        e.color = GetTableColorByName(e.owner, columnTable);
        block.columns.push_back(std::move(e));
    }
    return block;
}

// Turns the selected column-tree items into one drag block: a table item adds all its columns, a
// column item only itself, each coloured by its table's position.
void CVantorCtrl::AddSelectedColumnItems() {
    DesignerPanes* panes = neighbours_.panes;
    if (!panes || !command_) return;
    std::vector<TreeItem> selected = panes->SelectedColumnTreeItems();
    const TreeItem root = panes->ColumnTreeRoot();
    // The root, when selected, comes first and adds nothing.
    if (!selected.empty() && selected.front() == root) selected.erase(selected.begin());
    if (selected.empty()) return;
    const std::vector<TreeItem> tables = panes->ColumnTreeChildren(root);
    auto tableAt = [&](LONG t) {
        return CommandTable(command_.get(), OwnerAt(command_.get(), t), TableAt(command_.get(), t));
    };
    ColumnDragBlock block;
    block.window = logon_.ownerWindow();
    // Column j of table position t, as a record with the table's colour.
    auto append = [&](ITableInfo* table, LONG j, std::size_t t) {
        BSTR name;
        table->GetColumnName(j, &name);
        ComPtr<IDispatch> made;
        table->GetColumn(name, made.put());
        auto column = As<IColumnInfo>(made);
        if (!column) return;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        e.item = e.column;
        e.color = TableColorFromIndex(static_cast<int>(t));
        block.columns.push_back(std::move(e));
    };
    for (TreeItem item : selected) {
        const auto tableIt = std::find(tables.begin(), tables.end(), item);
        if (tableIt != tables.end()) {
            const auto t = static_cast<std::size_t>(tableIt - tables.begin());
            auto table = tableAt(static_cast<LONG>(t));
            if (!table) continue;
            LONG columns = 0;
            table->GetColumnNum(&columns);
            for (LONG j = 0; j < columns; ++j) append(table.get(), j, t);
            continue;
        }
        // A column item: its table by its parent's place, itself by its own.
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const std::vector<TreeItem> columns = panes->ColumnTreeChildren(tables[t]);
            const auto at = std::find(columns.begin(), columns.end(), item);
            if (at == columns.end()) continue;
            if (auto table = tableAt(static_cast<LONG>(t))) {
                // The child's position is used as the column index, so the tree's column order has
                // to match the table's.
                append(table.get(), static_cast<LONG>(at - columns.begin()), t);
            }
            break;
        }
    }
    AddColumns(block);
}

// While SQL is being edited the columns go into the SQL text instead of the setting pane.
void CVantorCtrl::AddColumns(const ColumnDragBlock& block) {
    DesignerPanes* panes = neighbours_.panes;
    if (!panes) return;
    if (run_.IsEditingSql()) {
        panes->InsertSqlColumns(block);
        return;
    }
    panes->SetSettingRedraw(false);
    panes->AddColumns(block, true);
    panes->SetSettingRedraw(true);
    panes->RepaintSetting();
}

// Without a dialog provider nothing is shown; S_OK either way.
HRESULT CVantorCtrl::AboutBox() {
    if (DialogProvider* dialogs = neighbours_.dialogs) {
        DialogRequest request;
        request.templateId = kAboutDialog;
        request.in = {kAboutText};
        dialogs->DoModal(request);
    }
    return S_OK;
}

// TRUE tells the caller the command was handled; any other id returns FALSE.
BOOL CVantorCtrl::OnWindowCommand(UINT id) {
    switch (id) {
        case 32769:
            AddSelectedTables();
            return TRUE;
        case 32770:
            AddSelectedTableColumns();
            return TRUE;
        case 32815:
            AddSelectedColumnItems();
            return TRUE;
        default:
            return FALSE;
    }
}

// Fills whichever output is non-null, and queries nothing when both are null. The server list
// comes from DBInfo through IQorApi and is split at tabs into names and descriptions; any failure
// or a status other than ZAN_OK gives empty lists. Always returns 0.
LRESULT CVantorCtrl::OnGetDataSourceList(std::vector<std::string>* names,
                                         std::vector<std::string>* descriptions) {
    if (!names && !descriptions) return 0;
    std::vector<std::string> found;
    std::vector<std::string> described;
    LONG ret = ZAN_UNKNOWN;
    if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) {
        VARIANT servers;
        // A failed call is folded into ZAN_UNKNOWN, so only ZAN_OK fills the lists.
        if (FAILED(api->DBInfo(ZAN_INFO_SERVER, BSTR(""), &servers, &ret))) ret = ZAN_UNKNOWN;
        if (ret == ZAN_OK) SplitTabbedList(servers, found, described);
    }
    if (names) *names = ret == ZAN_OK ? std::move(found) : std::vector<std::string>{};
    if (descriptions) {
        *descriptions = ret == ZAN_OK ? std::move(described) : std::vector<std::string>{};
    }
    return 0;
}

}  // namespace designer
