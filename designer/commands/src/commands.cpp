// Command management: new, register, select, delete and rename commands of
// the open command file, and the services that keep the panes in step with
// the current command.
#include <algorithm>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/tableinfo.h"
#include "designer/commands/commands.h"
#include "designer/commands/manager.h"
#include "designer/run/select.h"
#include "designer/strings.h"
#include "frame/persist.h"
#include "ui/system.h"

namespace designer::commands {

namespace {

// The Windows virtual-key code of the Ctrl key; NewCommand turns into a union query while it is
// held.
constexpr int VK_CONTROL_KEY = 0x11;

// Turns what the command file made into the command interface; the result is empty when nothing
// was made or the object does not answer to ICommandInfo.
ComPtr<ICommandInfo> AsCommand(const ComPtr<IDispatch>& made) {
    ComPtr<ICommandInfo> command;
    if (made) made->QueryInterface(ICommandInfo::kIid, command.put_void());
    return command;
}

// Same as AsCommand for table objects; callers skip a table that comes back empty.
ComPtr<ITableInfo> AsTable(const ComPtr<IDispatch>& made) {
    ComPtr<ITableInfo> table;
    if (made) made->QueryInterface(ITableInfo::kIid, table.put_void());
    return table;
}

// Reads the command's name. With no command the BSTR stays as constructed, so a missing command
// and a named one are not told apart by the caller's comparison alone.
std::string NameOf(ICommandInfo* command) {
    BSTR name;
    if (command) command->get_CommandName(&name);
    return name.str();
}

// True only for a command whose New property reads nonzero; a null command or a failing get_New
// counts as not new. A new command has not been added to the file yet, so NewCommand reuses it and
// RenameAsCopy deletes it from the file.
bool IsNew(ICommandInfo* command) {
    LONG fresh = FALSE;
    return command && SUCCEEDED(command->get_New(&fresh)) && fresh;
}

}  // namespace

// -- shared steps --

bool CommandManager::File(ComPtr<ICommandFile>* file) const {
    *file = context_->CommandFile();
    // The out pointer is written even when the context has no file, so callers must test the
    // result, not assume *file was left alone.
    return static_cast<bool>(*file);
}

// The show-messages flag is passed on, so the shared helper decides whether a box appears at all.
int CommandManager::MessageBox(UINT id, UINT type) const {
    return ControlMessageBox(context_->ShowsMessages(), id, type);
}

int CommandManager::FormatBox(UINT id, const std::string& one, const std::string& two,
                              UINT type) const {
    return ControlFormatBox(context_->ShowsMessages(), id, one, two, type);
}

// An id of 0 means the CheckSQL result has no message; nothing shows either while messages are
// off.
void CommandManager::ReportCheckSql(SHORT result) const {
    const UINT id = CheckSqlMessageId(result);
    if (id && context_->ShowsMessages()) ControlModule().MessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

// Marks in the database tree, the table boxes and the setting items go together; with no panes
// hosted nothing happens.
void CommandManager::ClearCommandPanes() {
    if (DesignerPanes* panes = hosts().panes) {
        panes->ClearCommandMarks();
        panes->RemoveAllTables();
        panes->DeleteAllSettingItems();
    }
}

// Looks among the top-level tree items for one whose text equals the owner; 0 means not found or
// no panes.
TreeItem CommandManager::FindOwnerNode(const std::string& owner) {
    DesignerPanes* panes = hosts().panes;
    if (!panes) return 0;
    const std::vector<TreeItem> owners = panes->TreeChildren(panes->TreeRoot());
    for (TreeItem item : owners) {
        if (panes->TreeItemText(item) == owner) return item;
    }
    LONG dummy = FALSE;
    if (!owners.empty() && data() && SUCCEEDED(data()->get_DummyOwner(&dummy)) && dummy) {
        return owners.front();
    }
    return 0;
}

// Matches on the physical name each tree item carries, not on its text; 0 for no panes, no owner
// node or no match.
TreeItem CommandManager::FindTableItem(TreeItem ownerNode, const std::string& table,
                                       bool viaDisplayMap) {
    DesignerPanes* panes = hosts().panes;
    if (!panes || !ownerNode) return 0;
    std::string mapped;
    // With viaDisplayMap a table may also match under its mapped name: table "T1" mapped to "X"
    // matches an item named either "T1" or "X".
    const bool hasMapped = viaDisplayMap && panes->LookupDisplayName(table, &mapped);
    for (TreeItem item : panes->TreeChildren(ownerNode)) {
        const std::string physical = panes->LookupTreeItemName(item);
        if (physical == table || (hasMapped && physical == mapped)) return item;
    }
    return 0;
}

// Fills the control's kept-table list with the command's (owner, table) pairs in table order,
// clearing what it held before.
void CommandManager::RememberTables(ICommandInfo* command, std::vector<CRect>* rects) {
    context_->KeptTables().clear();
    LONG count = 0;
    command->GetTableNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR owner, table;
        command->GetOwnerName(i, &owner);
        command->GetTableName(i, &table);
        context_->KeptTables().emplace_back(owner.str(), table.str());
        // A rect is pushed for every table, even one that does not come back as ITableInfo, so
        // rects[i] always belongs to the i-th kept table.
        if (rects) {
            CRect rect;
            ComPtr<IDispatch> made;
            command->GetTableFromIndex(static_cast<SHORT>(i), made.put());
            if (auto info = AsTable(made)) {
                info->GetRect(&rect.left, &rect.top, &rect.right, &rect.bottom);
            }
            rects->push_back(rect);
        }
    }
}

// NewCommand's steps 4 to 8: a new command with the tables of the current
// one at the same places, without joins, settings or conditions.
BOOL CommandManager::StartNewCommand(const std::string* givenName, BSTR* chosenName) {
    ComPtr<ICommandFile> file;
    if (!File(&file)) return FALSE;
    DesignerPanes* panes = hosts().panes;
    std::vector<CRect> rects;
    // Tables are remembered before the current command is dropped, because command() is empty
    // afterwards.
    if (command()) {
        RememberTables(command(), &rects);
        context_->SetCurrentCommand(nullptr);
        if (panes) panes->EmptyColumnTree();
    }
    // The file makes the command and its default name; if nothing usable comes back, the control
    // is left with no current command and FALSE is returned.
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    context_->SetCurrentCommand(AsCommand(made).get());
    if (!command()) return FALSE;
    command()->put_UseConditionHistory(context_->ExtractCondition());
    ClearCommandPanes();
    // A given name replaces the file's choice; the name is then read back so chosenName reports
    // what the command actually holds.
    if (givenName) command()->put_CommandName(BSTR(*givenName));
    const std::string name = NameOf(command());
    if (chosenName) *chosenName = BSTR(name);
    if (panes) {
        panes->ResetColumnTree(name);
        // Table window redraw is off while the tables are re-added and is turned back on below,
        // before one repaint.
        panes->SetTableRedraw(false);
    }
    // The loop runs over a copy, so it does not depend on the kept list staying unchanged while
    // tables are added.
    const std::vector<std::pair<std::string, std::string>> tables = context_->KeptTables();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        AddTableToCommand(tables[i].first, tables[i].second);
        ComPtr<IDispatch> added;
        // The rect remembered for the i-th table is given to whatever table now sits at index i of
        // the new command.
        command()->GetTableFromIndex(static_cast<SHORT>(i), added.put());
        if (auto info = AsTable(added); info && i < rects.size()) {
            info->SetRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
        }
    }
    LONG removed = FALSE;
    // Joins the adds may have brought are dropped so the new command starts with tables only.
    command()->RemoveAllJoin(&removed);
    if (panes) {
        panes->SetTableRedraw(true);
        panes->RepaintTableWindow();
    }
    context_->KeptTables().clear();
    // Carrying the tables over does not count as a change, so IsCommandModified reads FALSE for
    // the fresh command.
    command()->SetDirty(FALSE);
    unusableItems_ = false;
    return TRUE;
}

// Registering under another name: a copy takes the name, the stored command
// goes back to its state when it became current, and a never-added one
// leaves the file.
ComPtr<ICommandInfo> CommandManager::RenameAsCopy(ICommandFile* file, const std::string& name) {
    // Returns empty when the copy cannot be created; callers then stop without storing anything.
    ComPtr<ICommandInfo> copy;
    if (FAILED(CoCreateInstance(CLSID_CommandInfo, &copy)) || !copy) return {};
    LONG done = FALSE;
    copy->Duplicate(command(), &done);
    copy->put_CommandName(BSTR(name));
    SHORT restored = 0;
    // CancelUpdate puts the stored command back to the state SaveCommand kept when it became
    // current, so the file's entry under the old name is unchanged by the edits the copy carries.
    file->CancelUpdate(0, command(), &restored);
    // A command never added to the file would otherwise linger under its old name, so it is
    // deleted.
    if (IsNew(command())) {
        LONG deleted = FALSE;
        file->DeleteCommand(BSTR(NameOf(command())), &deleted);
    }
    // The copy is not new, so AddCommand in the caller stores it under the new name and a later
    // NewCommand makes a fresh command instead of reusing it.
    copy->put_New(FALSE);
    context_->SetCurrentCommand(copy.get());
    return copy;
}

// Sets unusableItems_ when any result column belongs to a table the table window holds as not
// available; the loop stops at the first such column.
void CommandManager::RecomputeUnusableItems() {
    unusableItems_ = false;
    DesignerPanes* panes = hosts().panes;
    if (!command() || !panes) return;
    LONG count = 0;
    command()->GetColumnNum(FALSE, &count);
    for (LONG i = 0; i < count && !unusableItems_; ++i) {
        ComPtr<IDispatch> made;
        command()->GetColumn(i, FALSE, made.put());
        ComPtr<IColumnInfo> column;
        if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
        if (!column) continue;
        BSTR owner, table;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        if (!panes->IsTableAvailable(owner.str(), table.str())) unusableItems_ = true;
    }
}

// Builds the column block for the setting window: one entry per result column, owner window in the
// head.
ColumnDragBlock CommandManager::CommandColumnsBlock(ICommandInfo* command, bool markUnusable) {
    ColumnDragBlock block;
    block.window = context_->OwnerWindow();
    DesignerPanes* panes = hosts().panes;
    LONG count = 0;
    command->GetColumnNum(FALSE, &count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> made;
        command->GetColumn(i, FALSE, made.put());
        ComPtr<IColumnInfo> column;
        if (made) made->QueryInterface(IColumnInfo::kIid, column.put_void());
        if (!column) continue;
        ColumnDragEntry e = ColumnEntryOf(column.get());
        // The table's colour by its place among the command's tables.
        LONG tables = 0;
        // A column whose owner and table match no table of the command keeps the colour -1; the
        // first match wins, e.g. a column of the table at index 2 gets TableColor(2).
        command->GetTableNum(&tables);
        for (LONG t = 0; t < tables; ++t) {
            BSTR o, n;
            command->GetOwnerName(t, &o);
            command->GetTableName(t, &n);
            if (o.str() == e.owner && n.str() == e.table) {
                e.color = context_->TableColor(t);
                break;
            }
        }
        // Only ever sets the flag, so the caller must reset unusableItems_ first, as SetCommand
        // does.
        if (markUnusable && panes && !panes->IsTableAvailable(e.owner, e.table)) {
            unusableItems_ = true;
        }
        block.columns.push_back(std::move(e));
    }
    return block;
}

// -- services to the panes --

int CommandManager::AddTableToCommand(const std::string& owner, const std::string& table) {
    // -2 comes back for no panes, no owner node, no table item, or a table already marked in the
    // tree.
    DesignerPanes* panes = hosts().panes;
    const TreeItem ownerNode = FindOwnerNode(owner);
    if (!panes || !ownerNode) return -2;
    // The owner node is expanded before its children are searched.
    panes->ExpandTreeItem(ownerNode);
    const TreeItem item = FindTableItem(ownerNode, table, false);
    if (!item) return -2;
    int result = -2;
    // A marked tree item means the table is already in the command, so nothing is added; the
    // column tree is still refreshed.
    if (!panes->IsTableMarked(item)) {
        TableDragRecord record;
        record.owner = owner;
        record.table = table;
        record.text = panes->TreeItemText(item);
        result = panes->AddTableBox(record, true);
        // Only a non-negative result from the table window marks the tree item; a negative one is
        // passed back unmarked.
        if (result >= 0) panes->SetTableMark(item, true);
    }
    panes->RefreshColumnTree();
    return result;
}

void CommandManager::RefreshTableMark(const std::string& owner, const std::string& table) {
    DesignerPanes* panes = hosts().panes;
    const TreeItem ownerNode = FindOwnerNode(owner);
    if (!panes || !ownerNode) return;
    // The tree lists database tables, while the command's table name may differ, so the command's
    // original table name is used for the lookup when it has one.
    std::string orgName = table;
    if (command()) {
        ComPtr<IDispatch> made;
        command()->GetTable(BSTR(owner), BSTR(table), made.put());
        if (auto info = AsTable(made)) {
            BSTR org;
            info->get_TableOrgName(&org);
            if (!org.empty()) orgName = org.str();
        }
    }
    const TreeItem item = FindTableItem(ownerNode, orgName, false);
    if (!item) return;
    // Another table of the command may stand for the same database table.
    int same = 0;
    LONG count = 0;
    if (command()) command()->GetTableNum(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> made;
        command()->GetTableFromIndex(static_cast<SHORT>(i), made.put());
        auto info = AsTable(made);
        if (!info) continue;
        BSTR o, org;
        info->get_OwnerName(&o);
        info->get_TableOrgName(&org);
        // Counts command tables standing for the same database table, e.g. two boxes of A.T give 2
        // and the mark stays.
        if (o.str() == owner && org.str() == orgName) ++same;
    }
    // The mark goes only when at most one table, the leaving one, still stands for it.
    if (same <= 1) panes->SetTableMark(item, false);
    panes->RemoveTableColumns(owner, table);
    LONG dummy = FALSE;
    if (data()) data()->get_DummyOwner(&dummy);
    const std::string text = panes->TreeItemText(item);
    // Column-tree items are keyed by the tree text alone under a dummy owner, otherwise as
    // "owner.text".
    panes->RemoveColumnTreeItem(dummy ? text : owner + "." + text);
}

BOOL CommandManager::IsTableMarkedInTree(const std::string& owner, const std::string& table) {
    DesignerPanes* panes = hosts().panes;
    const TreeItem ownerNode = FindOwnerNode(owner);
    if (!panes || !ownerNode) return FALSE;
    // An owner node not yet expanded has its tables filled in first, so the search can find them.
    if (!panes->IsExpandedOnce(ownerNode)) panes->FillOwnerNode(ownerNode);
    const TreeItem item = FindTableItem(ownerNode, table, false);
    return item && panes->IsTableMarked(item) ? TRUE : FALSE;
}

void CommandManager::ExpandOwnerNode(const std::string& owner) {
    // FindOwnerNode returns 0 without panes, so panes is only used when a node was found.
    if (const TreeItem node = FindOwnerNode(owner)) hosts().panes->ExpandTreeItem(node);
}

BOOL CommandManager::DeleteSelectedTableBox() {
    return hosts().panes ? hosts().panes->DeleteSelectedTable() : FALSE;
}

ComPtr<ICommandInfo> CommandManager::StoreSQLCommand(const std::string& name,
                                                     const std::string& sql) {
    ComPtr<ICommandFile> file;
    // Every path returns the current command; when there is no file or command, or the copy for a
    // new name cannot be made, nothing is stored.
    if (!File(&file) || !command()) return command();
    if (name != NameOf(command()) && !RenameAsCopy(file.get(), name)) return command();
    command()->put_CommandKind(ZAN_COM_USER);
    command()->put_UserSQL(BSTR(sql));
    command()->SetDirty(FALSE);
    LONG added = FALSE;
    file->AddCommand(command(), &added);
    return command();
}

// -- automation methods --

HRESULT CommandManager::NewCommand(BSTR* pbstrCommandName, LONG* pfRet) {
    if (!pbstrCommandName || !pfRet) return E_POINTER;
    *pfRet = FALSE;
    // The high bit of GetKeyState is set while the key is down, so a held Ctrl makes a union query
    // instead.
    if (GetKeyState(VK_CONTROL_KEY) & 0x8000) return NewUnionQuery(pbstrCommandName, FALSE, pfRet);
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    data()->ClearQueryData();
    // A current command not yet added is handed back as the new one: its name, TRUE, and no new
    // command made.
    if (IsNew(command())) {
        *pbstrCommandName = BSTR(NameOf(command()));
        *pfRet = TRUE;
        return S_OK;
    }
    *pfRet = StartNewCommand(nullptr, pbstrCommandName);
    return S_OK;
}

HRESULT CommandManager::NewCommand2(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    data()->ClearQueryData();
    // The control's output defaults go to the current command before it is kept or replaced; the
    // dirty flag is cleared so this does not count as an edit.
    if (ComPtr<IOutputInfo> defaults; command() && (defaults = context_->DefaultOutput())) {
        command()->put_OutputInfo(defaults.get());
        command()->SetDirty(FALSE);
    }
    // A new current command is renamed in place rather than replaced.
    if (IsNew(command())) {
        command()->put_CommandName(pszCommandName);
        *pfRet = TRUE;
        return S_OK;
    }
    const std::string name = pszCommandName.str();
    *pfRet = StartNewCommand(&name, nullptr);
    return S_OK;
}

HRESULT CommandManager::RegisterCommand(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file) || !command()) return S_OK;
    SHORT check = 0;
    command()->CheckSQL(0, &check);
    // Any nonzero CheckSQL result stops registration with its message and FALSE.
    if (check != 0) {
        ReportCheckSql(check);
        return S_OK;
    }
    std::string name = pszCommandName.str();
    LONG isUnion = 0;
    command()->get_UnionQuery(&isUnion);
    // A union query first goes through the union dialog in edit mode; its outcome does not stop
    // registration.
    if (isUnion == 1) {
        BSTR unionName(name);
        LONG edited = FALSE;
        NewUnionQuery(&unionName, TRUE, &edited);
    }
    DesignerPanes* panes = hosts().panes;
    if (context_->IsEditingSql()) {
        const std::string sql = panes ? panes->SqlEditorText() : std::string();
        if (context_->DisplayMode() == kDisplayDesigner) {
            // In designer mode the edited text must be a single SELECT, otherwise nothing is
            // stored and FALSE returned.
            if (!run::IsSingleSelect(sql)) {
                ControlModule().MessageBox(kIdsSelectOnly, MB_OK | MB_ICONEXCLAMATION);
                return S_OK;
            }
        }
        // A leading "* " is dropped, e.g. "* Sales" is stored as "Sales".
        if (name.rfind("* ", 0) == 0) name.erase(0, 2);
        LONG forms = 0, sheets = 0;
        command()->GetFormNum(&forms);
        command()->GetExcelFormNum(&sheets);
        COMMAND_KIND kind = ZAN_COM_AUTO;
        command()->get_CommandKind(&kind);
        // An automatic command with forms or Excel forms asks before it becomes user SQL; No
        // leaves it unchanged and FALSE.
        if ((forms > 0 || sheets > 0) && kind == ZAN_COM_AUTO &&
            ControlModule().MessageBox(kIdsFormsInUserSql, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            return S_OK;
        }
        StoreSQLCommand(name, sql);
        *pfRet = TRUE;
        return S_OK;
    }
    // The old name is taken before any rename so the form or Excel view can be told which command
    // was renamed.
    const std::string oldName = NameOf(command());
    if (name != oldName && !RenameAsCopy(file.get(), name)) return S_OK;
    command()->put_CommandKind(ZAN_COM_AUTO);
    command()->put_UserSQL(BSTR(""));
    command()->put_UseConditionHistory(context_->ExtractCondition());
    LONG added = FALSE;
    file->AddCommand(command(), &added);
    if (panes) panes->AddCommandTableItem(name);
    // The registered command is checked again for columns of unavailable tables.
    RecomputeUnusableItems();
    LONG renamed = FALSE;
    if (context_->DisplayMode() == kDisplayForm && hosts().form) {
        hosts().form.RenameCommand(BSTR(oldName), BSTR(name), &renamed);
    } else if (context_->DisplayMode() == kDisplayExcel && hosts().excel) {
        hosts().excel.RenameCommand(BSTR(oldName), BSTR(name), &renamed);
    }
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CommandManager::DeleteCommand(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    DesignerPanes* panes = hosts().panes;
    // A name deletes that command; if it was the current one, the panes are cleared and no command
    // stays current.
    if (!pszCommandName.empty()) {
        file->DeleteCommand(pszCommandName, pfRet);
        if (command() && NameOf(command()) == pszCommandName.str()) {
            ClearCommandPanes();
            context_->SetCurrentCommand(nullptr);
        }
        if (panes) panes->DeleteCommandTableItem(pszCommandName.str());
        return S_OK;
    }
    LONG count = 0;
    file->GetCommandNum(&count);
    // Deleting shifts the rest down, so index 0 is deleted count times, e.g. three commands give
    // three deletions of the first; the first failure stops the loop with FALSE.
    for (LONG i = 0; i < count; ++i) {
        BSTR first;
        file->GetCommandName(0, &first);
        file->DeleteCommand(first, pfRet);
        if (!*pfRet) break;
        if (panes) panes->DeleteCommandTableItem("");
    }
    context_->SetCurrentCommand(nullptr);
    return S_OK;
}

HRESULT CommandManager::SetCommand(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    DesignerPanes* panes = hosts().panes;
    // The previous name decides below whether the setting window scrolls back home.
    const std::string noted = NameOf(command());
    if (!TakeStoredCommand(file.get(), pszCommandName, true)) return S_OK;
    const bool design = context_->DisplayMode() == kDisplayDesigner;
    if (panes) {
        if (design) {
            panes->SetTreeRedraw(false);
            panes->SetTableRedraw(false);
        }
        panes->ResetColumnTree(pszCommandName.str());
        LONG count = 0;
        command()->GetTableNum(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IDispatch> t;
            command()->GetTableFromIndex(static_cast<SHORT>(i), t.put());
            auto info = AsTable(t);
            if (!info) continue;
            BSTR owner, table, org, explanation;
            info->get_TableName(&table);
            // Tables without a name get no box.
            if (table.empty()) continue;
            info->get_OwnerName(&owner);
            info->get_TableOrgName(&org);
            info->get_Explanation(&explanation);
            const std::string orgName = org.empty() ? table.str() : org.str();
            TableDragRecord record;
            record.owner = owner.str();
            record.table = table.str();
            record.text = explanation.str();
            // With the tree hidden a table counts as available unless shown otherwise; with it
            // shown, only a table found in the tree is available.
            record.available = context_->HideTree() ? 1 : 0;
            if (const TreeItem ownerNode = FindOwnerNode(owner.str())) {
                if (!panes->IsExpandedOnce(ownerNode)) panes->FillOwnerNode(ownerNode);
                if (const TreeItem item = FindTableItem(ownerNode, orgName, true)) {
                    record.available = 1;
                    panes->SetTableMark(item, true);
                    panes->AddTableToColumnTree(owner.str(), table.str(),
                                                panes->TreeItemText(item));
                    panes->ShowCommandTree();
                }
            }
            panes->AddTableBox(record, false);
        }
        panes->ExpandColumnTreeRoot();
        // View style 0 shows joins in the join window, so only that window's redraw is restored;
        // otherwise the table window is repainted.
        if (context_->ViewStyle() == 0) panes->ShowJoinCommand(command());
        if (design) {
            panes->SetTreeRedraw(true);
            panes->RepaintTree();
            if (context_->ViewStyle() != 0) {
                panes->SetTableRedraw(true);
                panes->RepaintTableWindow();
            } else {
                panes->SetJoinRedraw(true);
            }
        }
    }
    COMMAND_KIND kind = ZAN_COM_AUTO;
    command()->get_CommandKind(&kind);
    // Only automatic commands fill the setting window; the flag is reset first because
    // CommandColumnsBlock only sets it.
    if (kind == ZAN_COM_AUTO && panes) {
        if (design) panes->SetSettingRedraw(false);
        unusableItems_ = false;
        panes->AddColumns(CommandColumnsBlock(command(), true), false);
        if (design) {
            // Switching to another command scrolls the settings home; reselecting the same one
            // keeps the scroll.
            if (pszCommandName.str() != noted) panes->ScrollSettingHome();
            panes->SetSettingRedraw(true);
            panes->RepaintSetting();
        }
    }
    if (design) {
        // The flag is set to the opposite of what is wanted because ToggleSqlEditor flips it: an
        // automatic command ends with the editor closed, a user-SQL one ends with it open on the
        // command's SQL.
        context_->SetEditingSql(kind == ZAN_COM_AUTO);
        LONG cleared = FALSE;
        command()->ClearConditionHistory(file.get(), &cleared);
        // Leaving the editor: no message of EditSQL2 here.
        ToggleSqlEditor(false);
        data()->ClearQueryData();
    }
    ComPtr<IOutputInfo> output;
    command()->get_OutputInfo(output.put());
    // The command's output settings become the temporary output only when it has some.
    if (output) context_->SetTempOutput(output.get());
    if (panes) panes->ShowCommandTree();
    *pfRet = TRUE;
    return S_OK;
}

HRESULT CommandManager::SetCommand2(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    // Makes the command current without touching the table, tree or setting panes.
    if (!TakeStoredCommand(file.get(), pszCommandName, false)) return S_OK;
    context_->SetEditingSql(false);
    unusableItems_ = false;
    if (context_->DisplayMode() == kDisplayDesigner) data()->ClearQueryData();
    *pfRet = TRUE;
    return S_OK;
}

// The steps SetCommand and SetCommand2 share: the panes cleared, the stored
// command current with its state kept for a later cancel.
bool CommandManager::TakeStoredCommand(ICommandFile* file, const BSTR& name, bool emptyJoins) {
    // The current command is dropped before the panes are cleared; if the name is not in the file,
    // the control is left with no current command and false.
    context_->SetCurrentCommand(nullptr);
    ClearCommandPanes();
    if (emptyJoins && hosts().panes) hosts().panes->RemoveAllJoinTables();
    context_->ClearVariableValues();
    ComPtr<IDispatch> made;
    file->GetCommand(name, made.put());
    context_->SetCurrentCommand(AsCommand(made).get());
    if (!command()) return false;
    command()->put_UseConditionHistory(context_->ExtractCondition());
    file->SaveCommand(command());
    return true;
}

BOOL CommandManager::ToggleSqlEditor(bool ask) {
    DesignerPanes* panes = hosts().panes;
    // Always returns FALSE, also when the user declines at the question.
    if (!command()) return FALSE;
    if (context_->IsEditingSql() && ask && panes && panes->IsSqlEditorModified() &&
        MessageBox(kIdsSqlEdited, MB_YESNO | MB_ICONQUESTION) == IDNO) {
        return FALSE;
    }
    context_->SetEditingSql(!context_->IsEditingSql());
    if (context_->IsEditingSql()) {
        ComPtr<ICommandFile> file;
        File(&file);
        BSTR sql, quote;
        command()->GetSQL2(2, FALSE, file.get(), &sql);
        if (data()) data()->get_QuoteChar(&quote);
        if (panes) panes->SetSqlEditorText(quote.str(), sql.str());
    } else {
        COMMAND_KIND kind = ZAN_COM_AUTO;
        command()->get_CommandKind(&kind);
        // Leaving the editor turns a user-SQL command back into an automatic one without its SQL.
        if (kind != ZAN_COM_AUTO) {
            command()->put_CommandKind(ZAN_COM_AUTO);
            command()->put_UserSQL(BSTR(""));
        }
    }
    if (panes) panes->ShowSqlEditor(context_->IsEditingSql());
    return FALSE;
}

HRESULT CommandManager::RenameCommand(const BSTR& pszOldName, const BSTR& pszNewName) {
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    // An empty name, or one another command holds, would leave two commands
    // that cannot be told apart.
    if (pszNewName.empty()) return S_OK;
    // Renaming to the same name skips the taken-name check, since the holder would be the command
    // itself.
    if (pszNewName.str() != pszOldName.str()) {
        ComPtr<IDispatch> holder;
        file->GetCommand(pszNewName, holder.put());
        if (holder) return S_OK;
    }
    ComPtr<IDispatch> made;
    file->GetCommand(pszOldName, made.put());
    if (auto command = AsCommand(made)) command->put_CommandName(pszNewName);
    DesignerPanes* panes = hosts().panes;
    if (!panes) return S_OK;
    // Only the first top-level node tagged as the command owner is searched; the loop ends after
    // it.
    for (TreeItem node : panes->TreeChildren(panes->TreeRoot())) {
        if (panes->TreeItemData(node) != kCommandOwnerItemData) continue;
        for (TreeItem item : panes->TreeChildren(node)) {
            if (panes->LookupTreeItemName(item) == pszOldName.str()) {
                panes->RenameTreeItem(item, pszOldName.str(), pszNewName.str());
                return S_OK;
            }
        }
        break;
    }
    return S_OK;
}

HRESULT CommandManager::IsCommandModified(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!command()) return S_OK;
    auto persist = ComPtr<ICommandInfo>(command()).As<IPersistStorage>();
    *pfRet = persist && persist->IsDirty() == S_OK ? TRUE : FALSE;
    return S_OK;
}

HRESULT CommandManager::CancelCommandUpdate(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = -1;
    ComPtr<ICommandFile> file;
    if (!command() || !File(&file)) return S_OK;
    // A new command's tables are kept before the cancel, so the next new command can start with
    // them.
    if (IsNew(command())) RememberTables(command(), nullptr);
    file->CancelUpdate(0, command(), pnRet);
    return S_OK;
}

HRESULT CommandManager::SetCommandPos(SHORT nIndex, const BSTR& pszCommandName) {
    ComPtr<ICommandFile> file;
    if (File(&file)) file->SetCommandPos(nIndex, pszCommandName);
    return S_OK;
}

HRESULT CommandManager::GetCommandNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    ComPtr<ICommandFile> file;
    LONG count = 0;
    if (File(&file)) file->GetCommandNum(&count);
    *pnRet = static_cast<SHORT>(count);
    return S_OK;
}

HRESULT CommandManager::GetCommandName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    ComPtr<ICommandFile> file;
    if (File(&file)) file->GetCommandName(nIndex, pbstrRet);
    return S_OK;
}

HRESULT CommandManager::CheckCommandName(const BSTR& pszCommandName, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    LONG count = 0;
    file->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        // Exact, case-sensitive comparison; TRUE means the name is already taken.
        if (name.str() == pszCommandName.str()) {
            *pfRet = TRUE;
            break;
        }
    }
    return S_OK;
}

HRESULT CommandManager::GetCommandKind(const BSTR& pszCommandName, SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    ComPtr<ICommandFile> file;
    if (File(&file)) file->GetCommandKind(pszCommandName, pnRet);
    return S_OK;
}

HRESULT CommandManager::CommandInfo() {
    if (hosts().dialogs) {
        // The dialog is handed what it describes.
        CommandInfoRequest model;
        model.command = command();
        model.data = data();
        DialogRequest request;
        request.templateId = kIddCommandInfo;
        request.model = &model;
        hosts().dialogs->DoModal(request);
    }
    return S_OK;
}

HRESULT CommandManager::RenameSchema(const BSTR& pszCommandFile, const BSTR& pszOldSchema,
                                     const BSTR& pszNewSchema, LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    const std::string path = pszCommandFile.str();
    // The open file is changed in memory and reports TRUE whatever RenameSchema itself answers; an
    // empty path always goes the other way.
    if (path == context_->CommandFilePath() && !path.empty()) {
        ComPtr<ICommandFile> file;
        if (!File(&file)) return S_OK;
        LONG done = FALSE;
        file->RenameSchema(pszOldSchema, pszNewSchema, &done);
        *pfRet = TRUE;
        return S_OK;
    }
    // Another file is changed at once: its password is asked first, as
    // opening it would.
    std::string server;
    if (context_->FileServerAndPassword(path, &server) &&
        context_->AskFilePassword(path) == IDCANCEL)
        return S_OK;
    ComPtr<ICommandFile> file;
    if (FAILED(CoCreateInstance(CLSID_CommandFile, &file)) || !file) return S_OK;
    file->put_VantorData(data());
    ComPtr<IStorage> storage;
    // Transacted read-write with others denied writing, so the change reaches disk only at Commit.
    const HRESULT hr = StgOpenStorage(path.c_str(), nullptr,
                                      STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE,
                                      nullptr, 0, storage.put());
    if (FAILED(hr)) {
        const std::string word = ControlString(kIdsSchema);
        // Access denied reports the file as read-only, a lock or share violation as in use; any
        // other failure returns FALSE silently.
        if (hr == STG_E_ACCESSDENIED) {
            FormatBox(kIdsReadOnlyNoChange, path, word, MB_OK | MB_ICONEXCLAMATION);
        } else if (hr == STG_E_LOCKVIOLATION || hr == STG_E_SHAREVIOLATION) {
            FormatBox(kIdsInUseNoChange, path, word, MB_OK | MB_ICONEXCLAMATION);
        }
        return S_OK;
    }
    auto persist = ComPtr<ICommandFile>(file).As<IPersistStorage>();
    if (!persist || FAILED(persist->Load(storage.get()))) return S_OK;
    LONG renamed = FALSE;
    file->RenameSchema(pszOldSchema, pszNewSchema, &renamed);
    // TRUE only when saving and committing both succeed; STGC_ONLYIFCURRENT refuses the commit if
    // the storage was changed by someone else since it was opened.
    if (SUCCEEDED(persist->Save(storage.get(), TRUE)) &&
        SUCCEEDED(storage->Commit(STGC_ONLYIFCURRENT))) {
        *pfRet = TRUE;
    }
    // Runs whether or not the save went through; pfRet is already decided.
    persist->InitNew(nullptr);
    return S_OK;
}

}  // namespace designer::commands
