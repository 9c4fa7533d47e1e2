// Union queries: a command whose members are other registered commands of
// the file, made or edited through the union query dialog.
#include "core/columninfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "designer/commands/commands.h"
#include "designer/vantorctrl.h"

namespace designer {

namespace {

std::string NameOf(ICommandInfo* command) {
    BSTR name;
    if (command) command->get_CommandName(&name);
    return name.str();
}

}  // namespace

HRESULT CVantorCtrl::NewUnionQuery(BSTR* pbstrCommandName, LONG fEdit, LONG* pfRet) {
    if (!pbstrCommandName || !pfRet) return E_POINTER;
    *pfRet = FALSE;
    ComPtr<ICommandFile> file;
    if (FAILED(GetCommandFilePtr(&file)) || !file) return S_OK;
    const std::string noted = NameOf(command_.get());
    data_->ClearQueryData();
    LONG fresh = FALSE;
    if (command_ && SUCCEEDED(command_->get_New(&fresh)) && fresh) {
        *pbstrCommandName = BSTR(noted);
        *pfRet = TRUE;
        return S_OK;
    }
    DesignerPanes* panes = neighbours_.panes;
    if (!fEdit) {
        if (command_) {
            RememberTables(command_.get(), nullptr);
            command_.reset();
            if (panes) panes->EmptyColumnTree();
        }
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        if (made) made->QueryInterface(ICommandInfo::kIid, command_.put_void());
        if (command_) {
            command_->put_UseConditionHistory(m_ExtractCondition);
            ClearCommandPanes();
            *pbstrCommandName = BSTR(NameOf(command_.get()));
            if (panes) panes->ResetColumnTree(pbstrCommandName->str());
        }
    }
    if (!command_) return S_OK;

    CUnionQueryDlg dlg;
    const std::string self = pbstrCommandName->str();
    LONG count = 0;
    file->GetCommandNum(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name;
        file->GetCommandName(i, &name);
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
        dlg.columnCounts[name.str()] = kind == ZAN_COM_USER ? -1 : columns;
    }
    if (fEdit) {
        LONG tables = 0;
        command_->GetTableNum(&tables);
        for (LONG k = 0; k < tables; ++k) {
            BSTR member, kind;
            command_->GetTableName(k, &member);
            command_->GetUnionParamName(k, &kind);
            dlg.used.push_back(member.str());
            dlg.kinds.push_back(kind.str());
        }
        BSTR orderBy;
        command_->get_OrderBy(&orderBy);
        dlg.orderByEdit = orderBy.str();
    }
    dlg.OnInitDialog();
    DialogRequest request;
    request.templateId = kIddUnionQuery;
    request.model = &dlg;
    const INT_PTR answer = neighbours_.dialogs ? neighbours_.dialogs->DoModal(request).result
                                               : static_cast<INT_PTR>(IDCANCEL);
    if (answer != IDOK) {
        if (fEdit) {
            *pfRet = TRUE;
            return S_OK;
        }
        const std::string made = NameOf(command_.get());
        command_.reset();
        LONG deleted = FALSE;
        DeleteCommand(BSTR(made), &deleted);
        LONG shown = FALSE;
        SetCommand(BSTR(noted), &shown);
        return S_OK;
    }

    command_->put_UnionQuery(1);
    command_->put_OrderBy(BSTR(dlg.orderBy));
    command_->DeleteAllTables();
    command_->DeleteAllColumns();
    if (panes) panes->RemoveAllJoinTables();
    LONG removed = FALSE;
    command_->RemoveUnionQuery(-1, &removed);
    logon_.rememberedTables().clear();
    BSTR ownerName;
    data_->get_CommandOwnerName(&ownerName);
    ComPtr<IDispatch> ownerMade;
    data_->GetOwner(ownerName, ownerMade.put());
    ComPtr<IOwnerInfo> owner;
    if (ownerMade) ownerMade->QueryInterface(IOwnerInfo::kIid, owner.put_void());
    for (std::size_t i = 0; i < dlg.used.size(); ++i) {
        logon_.rememberedTables().emplace_back(ownerName.str(), dlg.used[i]);
        ComPtr<IDispatch> table;
        if (owner) owner->GetTable(BSTR(dlg.used[i]), table.put());
        if (!table) continue;
        LONG at = 0, index = 0;
        command_->GetTableNum(&at);
        command_->AddUnionQuery(at, table.get(), BSTR(dlg.kinds[i]), &index);
        if (i != 0) continue;
        ComPtr<ITableInfo> info;
        table->QueryInterface(ITableInfo::kIid, info.put_void());
        if (!info) continue;
        ColumnDragBlock block;
        block.window = logon_.ownerWindow();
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
            e.color = GetTableColor(0);
            block.columns.push_back(std::move(e));
        }
        if (panes) panes->AddColumns(block, true);
    }
    if (panes) panes->RepaintTableWindow();
    logon_.rememberedTables().clear();
    command_->SetDirty(FALSE);
    unusableItems_ = false;
    *pfRet = TRUE;
    return S_OK;
}

}  // namespace designer
