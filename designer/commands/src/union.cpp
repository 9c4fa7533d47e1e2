// Union queries: a command whose members are other registered commands of
// the file, made or edited through the union query dialog.
#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "designer/commands/commands.h"
#include "designer/commands/manager.h"

namespace designer::commands {

namespace {

std::string NameOf(ICommandInfo* command) {
    BSTR name;
    // With a null command, no name is read.
    if (command) command->get_CommandName(&name);
    return name.str();
}

}  // namespace

// When the current command is still new, the call only returns its name. Otherwise, without fEdit,
// a fresh command is made current. The dialog then lists every other command, and on OK the
// current command becomes a union of the chosen members. Cancelling a fresh command deletes it and
// brings back the one noted at entry.
HRESULT CommandManager::NewUnionQuery(BSTR* pbstrCommandName, LONG fEdit, LONG* pfRet) {
    if (!pbstrCommandName || !pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (!File(&file)) return S_OK;
    // The name is noted before anything changes, so a cancel can return to that command.
    const std::string noted = NameOf(command());
    data()->ClearQueryData();
    LONG fresh = FALSE;
    if (command() && SUCCEEDED(command()->get_New(&fresh)) && fresh) {
        *pbstrCommandName = BSTR(noted);
        *pfRet = TRUE;
        return S_OK;
    }
    DesignerPanes* panes = hosts().panes;
    if (!fEdit) {
        if (command()) {
            // The outgoing command's tables are remembered before it stops being current.
            RememberTables(command(), nullptr);
            context_->SetCurrentCommand(nullptr);
            if (panes) panes->EmptyColumnTree();
        }
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        ComPtr<ICommandInfo> created;
        if (made) made->QueryInterface(ICommandInfo::kIid, created.put_void());
        context_->SetCurrentCommand(created.get());
        if (command()) {
            command()->put_UseConditionHistory(context_->ExtractCondition());
            ClearCommandPanes();
            *pbstrCommandName = BSTR(NameOf(command()));
            if (panes) panes->ResetColumnTree(pbstrCommandName->str());
        }
    }
    if (!command()) return S_OK;

    CUnionQueryDlg dlg;
    const std::string self = pbstrCommandName->str();
    LONG count = 0;
    file->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
        // The command being built is left out of the list, so it cannot be its own member.
        if (name.str() == self) continue;
        dlg.available.push_back(name.str());
        ComPtr<IDispatch> made;
        file->GetCommand(name, made.put());
        ComPtr<ICommandInfo> member;
        if (made) made->QueryInterface(ICommandInfo::kIid, member.put_void());
        LONG columns = -1;
        COMMAND_KIND kind = ZAN_COM_AUTO;
        if (member) member->get_CommandKind(&kind);
        if (member && kind != ZAN_COM_USER) member->GetColumnNum(TRUE, &columns);
        // User-SQL commands get -1, which makes CountOf skip them in the column-count check. A
        // member that cannot be fetched also keeps -1.
        dlg.columnCounts[name.str()] = kind == ZAN_COM_USER ? -1 : columns;
    }
    // When editing, the current members and their kinds, in table order, prefill the dialog along
    // with the ORDER BY text.
    if (fEdit) {
        LONG tables = 0;
        command()->GetTableNum(&tables);
        for (LONG k = 0; k < tables; ++k) {
            BSTR member, kind;
            command()->GetTableName(k, &member);
            command()->GetUnionParamName(k, &kind);
            dlg.used.push_back(member.str());
            dlg.kinds.push_back(kind.str());
        }
        BSTR orderBy;
        command()->get_OrderBy(&orderBy);
        dlg.orderByEdit = orderBy.str();
    }
    dlg.OnInitDialog();
    DialogRequest request;
    request.templateId = kIddUnionQuery;
    request.model = &dlg;
    const INT_PTR answer =
        hosts().dialogs ? hosts().dialogs->DoModal(request).result : static_cast<INT_PTR>(IDCANCEL);
    if (answer != IDOK) {
        if (fEdit) {
            *pfRet = TRUE;
            return S_OK;
        }
        const std::string made = NameOf(command());
        context_->SetCurrentCommand(nullptr);
        LONG deleted = FALSE;
        DeleteCommand(BSTR(made), &deleted);
        LONG shown = FALSE;
        SetCommand(BSTR(noted), &shown);
        return S_OK;
    }

    // The old tables, columns and union entries are cleared, so the union is rebuilt only from the
    // dialog's list.
    command()->put_UnionQuery(1);
    command()->put_OrderBy(BSTR(dlg.orderBy));
    command()->DeleteAllTables();
    command()->DeleteAllColumns();
    if (panes) panes->RemoveAllJoinTables();
    LONG removed = FALSE;
    command()->RemoveUnionQuery(-1, &removed);
    // KeptTables collects the members while the union is built and is emptied afterwards.
    context_->KeptTables().clear();
    BSTR ownerName;
    data()->get_CommandOwnerName(&ownerName);
    ComPtr<IDispatch> ownerMade;
    data()->GetOwner(ownerName, ownerMade.put());
    ComPtr<IOwnerInfo> owner;
    if (ownerMade) ownerMade->QueryInterface(IOwnerInfo::kIid, owner.put_void());
    for (std::size_t i = 0; i < dlg.used.size(); ++i) {
        context_->KeptTables().emplace_back(ownerName.str(), dlg.used[i]);
        ComPtr<IDispatch> table;
        if (owner) owner->GetTable(BSTR(dlg.used[i]), table.put());
        // A member that the command owner's tables cannot supply is skipped, so the union may hold
        // fewer members than chosen.
        if (!table) continue;
        LONG at = 0, index = 0;
        command()->GetTableNum(&at);
        // Each member is appended at the current table count, keeping the dialog's order.
        command()->AddUnionQuery(at, table.get(), BSTR(dlg.kinds[i]), &index);
        // Only the first member's columns go to the column pane. Each column's item is set to its
        // column name and its color to table color 0.
        if (i != 0) continue;
        ComPtr<ITableInfo> info;
        table->QueryInterface(ITableInfo::kIid, info.put_void());
        if (!info) continue;
        ColumnDragBlock block;
        block.window = context_->OwnerWindow();
        LONG columns = 0;
        info->GetColumnNum(&columns);
        for (LONG c = 0; c < columns; ++c) {
            ComPtr<IDispatch> colMade;
            info->GetColumnIndex(c, colMade.put());
            ComPtr<IColumnInfo> column;
            if (colMade) colMade->QueryInterface(IColumnInfo::kIid, column.put_void());
            if (!column) continue;
            ColumnDragEntry e = ColumnEntryOf(column.get());
            e.item = e.column;
            e.color = context_->TableColor(0);
            block.columns.push_back(std::move(e));
        }
        if (panes) panes->AddColumns(block, true);
    }
    if (panes) panes->RepaintTableWindow();
    context_->KeptTables().clear();
    // The rebuilt union starts out unmodified and with no unusable items.
    command()->SetDirty(FALSE);
    unusableItems_ = false;
    *pfRet = TRUE;
    return S_OK;
}

}  // namespace designer::commands
