// Counting the records of the current command, and the statement of the
// current mode seen, edited and run once through the SQL dialog.
#include "core/querydata.h"
#include "core/tableinfo.h"
#include "designer/run/select.h"
#include "designer/run/sqldialog.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "statementinplace.h"

namespace designer {

void CVantorCtrl::PassVariableValues() {
    if (!command_ || variableValues_.empty()) return;
    std::string joined;
    for (const auto& value : variableValues_) joined += value + "\t";
    command_->SetVariableItem(BSTR(joined));
}

HRESULT CVantorCtrl::QueryCount(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = -1;
    HRESULT hr = NeedData();
    if (FAILED(hr)) return hr;
    // The count would run on the connection the worker is fetching from.
    if (!command_ || IsFetchBusy()) return S_OK;
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
    LONG ignored = 0;
    command_->ClearConditionHistory(file.get(), &ignored);
    SHORT check = 0;
    hr = command_->CheckSQL(1, &check);
    if (FAILED(hr)) return hr;
    if (check != 0) {
        ReportCheckSql(check);
        return S_OK;
    }
    PassVariableValues();
    if (m_EnableVariableItem && m_DispMessage && InputVariables(command_.get()) == 1) {
        *plRet = 0;
        return S_OK;
    }
    if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) api->put_FetchSize(m_NoticeFetchCount);
    return data_->QueryCount(command_.get(), plRet);
}

std::string CVantorCtrl::ModeStatement(bool* ok) {
    *ok = true;
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
    auto result = CurrentResult();
    IDispatch* rs = result.get();
    RECORD_KIND kind = RECORD_NORMAL;
    if (result) {
        LONG record = 0, found = FALSE;
        result->get_CurrentRecord(&record);
        result->GetRecordKind(record, &kind, &found);
        if (!found) kind = RECORD_NORMAL;
    }
    const bool shown = displayMode_ == kDisplayGrid || displayMode_ == kDisplayForm;
    BSTR sql;
    switch (m_Mode) {
        case 0: {
            SHORT check = 0;
            command_->CheckSQL(0, &check);
            if (check != 0) {
                ReportCheckSql(check);
                *ok = false;
                return {};
            }
            command_->GetSQL2(2, FALSE, file.get(), &sql);
            break;
        }
        case 1:
            command_->GetInsertSQL(2, rs, &sql);
            break;
        case 2:
        case 3:
            if (!shown) return "DELETE FROM";
            command_->GetDeleteSQL(m_Mode == 2 ? 0 : 1, 2, rs, &sql);
            break;
        case 4:
            if (!shown) return "UPDATE";
            if (kind & RECORD_DELETE) {
                command_->GetDeleteSQL(0, 2, rs, &sql);
            } else if (kind & RECORD_INSERT) {
                command_->GetInsertSQL(2, rs, &sql);
            } else if (kind & RECORD_UPDATE) {
                command_->GetUpdateSQL(0, 2, rs, &sql);
            } else {
                return "UPDATE";
            }
            break;
        default:
            if (!shown) return "UPDATE";
            command_->GetUpdateSQL(1, 2, rs, &sql);
            break;
    }
    return sql.str();
}

BOOL CVantorCtrl::ShowSqlDialog() {
    bool ok = true;
    SqlDialogModel model;
    model.sql = ModeStatement(&ok);
    if (!ok || !neighbours_.dialogs) return FALSE;
    BSTR name;
    command_->get_CommandName(&name);
    model.commandName = name.str();
    LONG tables = 0;
    command_->GetTableNum(&tables);
    for (LONG i = 0; i < tables; ++i) {
        BSTR owner, table;
        command_->GetOwnerName(i, &owner);
        command_->GetTableName(i, &table);
        model.tables.push_back(owner.empty() ? table.str() : owner.str() + "." + table.str());
    }
    model.mode = m_Mode;
    model.dbKind = m_DBKind;
    model.rdbKind = m_RDBKind;
    model.designView = displayMode_ == kDisplayDesigner;
    model.canRun = !unusableItems_;
    model.canRegister = displayMode_ != kDisplayGrid && displayMode_ != kDisplayForm;
    model.maxCommandName = m_MaxCommandName;
    LONG select = FALSE;
    if (data_) data_->CanUseSelect(&select);
    model.canEdit = select != FALSE;
    model.control = this;
    model.data = data_;
    model.command = command_;
    const DialogAnswer answer = neighbours_.dialogs->DoModal({kSqlDialogTemplate, {}, &model});
    if (answer.result != IDOK) return FALSE;
    return RunEditedStatement(model.sql);
}

BOOL CVantorCtrl::RunEditedStatement(const std::string& sql) {
    // A search runs a single SELECT only, whatever the dialog let through.
    if (m_Mode == 0 && !run::IsSingleSelect(sql)) {
        ControlModule().MessageBox(kIdsSelectOnlyRun, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    LONG modified = FALSE;
    IsCommandModified(&modified);
    const run::StatementInPlace statement(command_, modified, sql);
    LONG ran = FALSE;
    if (m_Mode == 0) {
        // The dialog's statement runs, not the SQL editor's.
        const bool editing = editSql_;
        editSql_ = false;
        QuerySQL(FALSE, &ran);
        editSql_ = editing;
        if (ran) FireBeginQuery();
    } else {
        UpdateSQL(&ran);
    }
    return ran ? TRUE : FALSE;
}

HRESULT CVantorCtrl::EditSQL(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!CommitPendingEdit() || !command_) return S_OK;
    *pfRet = ShowSqlDialog();
    return S_OK;
}

HRESULT CVantorCtrl::EditSQL2(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!CommitPendingEdit() || !command_) return S_OK;
    const bool shown = displayMode_ == kDisplayGrid || displayMode_ == kDisplayForm;
    if (shown) {
        *pfRet = ShowSqlDialog();
        return S_OK;
    }
    if (!editSql_) {
        ComPtr<ICommandFile> file;
        GetCommandFilePtr(&file);
        LONG ignored = 0;
        command_->ClearConditionHistory(file.get(), &ignored);
        // A command the check refuses does not open in the editor.
        bool ok = true;
        ModeStatement(&ok);
        if (!ok) return S_OK;
    }
    ToggleSqlEditor();
    return S_OK;
}

HRESULT CVantorCtrl::CanEditSQL(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = TRUE;
    if (data_) data_->CanEditSQL(pfRet);
    return S_OK;
}

}  // namespace designer
