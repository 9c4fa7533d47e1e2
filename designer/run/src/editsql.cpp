// Counting the records of the current command, and the statement of the
// current mode seen, edited and run once through the SQL dialog.
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "designer/run/run.h"
#include "designer/run/select.h"
#include "designer/run/sqldialog.h"
#include "designer/strings.h"
#include "statementinplace.h"

namespace designer::run {

// Result: -1 when nothing was counted (no command, a busy loop, or a statement CheckSQL refused),
// 0 when the user cancelled the variable form, else what the data object's QueryCount writes.
HRESULT CommandRun::QueryCount(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    HRESULT hr = data() ? S_OK : E_POINTER;
    if (FAILED(hr)) return hr;
    // The count would run on the connection the worker is fetching from.
    if (!command() || IsFetchBusy()) return S_OK;
    ComPtr<ICommandFile> file = context_->CommandFile();
    LONG ignored = 0;
    command()->ClearConditionHistory(file.get(), &ignored);
    SHORT check = 0;
    hr = command()->CheckSQL(1, &check);
    if (FAILED(hr)) return hr;
    // A refused check is shown to the user and still returns S_OK, leaving *plRet at -1.
    if (check != 0) {
        context_->ReportCheckSql(check);
        return S_OK;
    }
    PassVariableValues();
    if (context_->VariablesEnabled() && context_->ShowsMessages() &&
        InputVariables(command()) == 1) {
        *plRet = 0;
        return S_OK;
    }
    // The fetch size is set only when the data object offers IQorApi; otherwise the count runs
    // with its current setting.
    if (auto api = ComPtr<IVantorData>(data()).As<IQorApi>())
        api->put_FetchSize(context_->NoticeInterval());
    return data()->QueryCount(command(), plRet);
}

// Mode 0 checks the command and builds its search statement; 1 builds an insert; 2 and 3 build
// deletes, with 3 passing 1 where 2 passes 0; 4 depends on the current record's kind; any other
// mode builds an update. Without a grid or form shown, the delete and update modes return only the
// bare keyword.
std::string CommandRun::ModeStatement(bool* ok) {
    *ok = true;
    ComPtr<ICommandFile> file = context_->CommandFile();
    auto result = CurrentResult();
    IDispatch* rs = result.get();
    RECORD_KIND kind = RECORD_NORMAL;
    if (result) {
        LONG record = 0, found = FALSE;
        result->get_CurrentRecord(&record);
        result->GetRecordKind(record, &kind, &found);
        // A current record that GetRecordKind does not find counts as normal, so mode 4 then
        // returns "UPDATE".
        if (!found) kind = RECORD_NORMAL;
    }
    const bool shown =
        context_->DisplayMode() == kDisplayGrid || context_->DisplayMode() == kDisplayForm;
    BSTR sql;
    switch (context_->RunMode()) {
        case 0: {
            SHORT check = 0;
            command()->CheckSQL(0, &check);
            if (check != 0) {
                context_->ReportCheckSql(check);
                *ok = false;
                return {};
            }
            command()->GetSQL2(2, FALSE, file.get(), &sql);
            break;
        }
        case 1:
            command()->GetInsertSQL(2, rs, &sql);
            break;
        case 2:
        case 3:
            if (!shown) return "DELETE FROM";
            command()->GetDeleteSQL(context_->RunMode() == 2 ? 0 : 1, 2, rs, &sql);
            break;
        case 4:
            if (!shown) return "UPDATE";
            // Delete is tested before insert and insert before update, so a record that carries
            // both the delete and the insert flag gets a DELETE statement.
            if (kind & RECORD_DELETE) {
                command()->GetDeleteSQL(0, 2, rs, &sql);
            } else if (kind & RECORD_INSERT) {
                command()->GetInsertSQL(2, rs, &sql);
            } else if (kind & RECORD_UPDATE) {
                command()->GetUpdateSQL(0, 2, rs, &sql);
            } else {
                return "UPDATE";
            }
            break;
        default:
            if (!shown) return "UPDATE";
            command()->GetUpdateSQL(1, 2, rs, &sql);
            break;
    }
    return sql.str();
}

BOOL CommandRun::ShowSqlDialog() {
    bool ok = true;
    SqlDialogModel model;
    model.sql = ModeStatement(&ok);
    // No dialog opens when the check refused the command or there is no dialog host; the result is
    // FALSE.
    if (!ok || !hosts().dialogs) return FALSE;
    BSTR name;
    command()->get_CommandName(&name);
    model.commandName = name.str();
    LONG tables = 0;
    command()->GetTableNum(&tables);
    for (LONG i = 0; i < tables; ++i) {
        BSTR owner, table;
        command()->GetOwnerName(i, &owner);
        command()->GetTableName(i, &table);
        // An owner "A" and a table "T" give "A.T"; an empty owner gives "T" alone.
        model.tables.push_back(owner.empty() ? table.str() : owner.str() + "." + table.str());
    }
    model.mode = context_->RunMode();
    model.dbKind = context_->DBKind();
    model.rdbKind = context_->RDBKind();
    model.designView = context_->DisplayMode() == kDisplayDesigner;
    model.canRun = !context_->HasUnusableItems();
    // Registering is offered only while no result is shown.
    model.canRegister =
        context_->DisplayMode() != kDisplayGrid && context_->DisplayMode() != kDisplayForm;
    model.maxCommandName = context_->MaxCommandName();
    LONG select = FALSE;
    if (data()) data()->CanUseSelect(&select);
    model.canEdit = select != FALSE;
    model.store = context_;
    model.data = data();
    model.command = command();
    const DialogAnswer answer = hosts().dialogs->DoModal({kSqlDialogTemplate, {}, &model});
    // Only IDOK runs the statement the dialog hands back; the return value is whether that run
    // happened.
    if (answer.result != IDOK) return FALSE;
    return RunEditedStatement(model.sql);
}

BOOL CommandRun::RunEditedStatement(const std::string& sql) {
    // A search runs a single SELECT only, whatever the dialog let through.
    if (context_->RunMode() == 0 && !run::IsSingleSelect(sql)) {
        ControlModule().MessageBox(kIdsSelectOnlyRun, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const LONG modified = context_->IsCommandModified() ? TRUE : FALSE;
    // The statement object lives until the return, so it exists throughout the query or the edit
    // write-back below.
    const run::StatementInPlace statement(command(), modified, sql);
    LONG ran = FALSE;
    if (context_->RunMode() == 0) {
        // The dialog's statement runs, not the SQL editor's.
        const bool editing = IsEditingSql();
        SetEditingSql(false);
        QuerySQL(FALSE, &ran);
        // The editing flag is restored afterwards, so the SQL editor pane keeps its state.
        // BeginQuery fires only when the query actually ran.
        SetEditingSql(editing);
        if (ran) context_->FireBeginQuery();
    } else {
        // In an edit mode the edited statement goes through UpdateSQL, and the answer reflects
        // that write-back.
        context_->ApplyEdits(&ran);
    }
    return ran ? TRUE : FALSE;
}

HRESULT CommandRun::EditSQL(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    // A pending in-place edit is committed first; a refusal, or no command, leaves FALSE without
    // opening anything.
    if (!CommitPendingEdit() || !command()) return S_OK;
    *pfRet = ShowSqlDialog();
    return S_OK;
}

HRESULT CommandRun::EditSQL2(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!CommitPendingEdit() || !command()) return S_OK;
    const bool shown =
        context_->DisplayMode() == kDisplayGrid || context_->DisplayMode() == kDisplayForm;
    if (shown) {
        *pfRet = ShowSqlDialog();
        return S_OK;
    }
    // The check runs only when the editor is about to open; closing the editor toggles it without
    // a check.
    if (!IsEditingSql()) {
        ComPtr<ICommandFile> file = context_->CommandFile();
        LONG ignored = 0;
        command()->ClearConditionHistory(file.get(), &ignored);
        // A command the check refuses does not open in the editor.
        bool ok = true;
        ModeStatement(&ok);
        if (!ok) return S_OK;
    }
    context_->ToggleSqlEditor();
    return S_OK;
}

HRESULT CommandRun::CanEditSQL(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = TRUE;
    if (data()) data()->CanEditSQL(pfRet);
    return S_OK;
}

}  // namespace designer::run
