// A run of the current command: the checks before it, the statement handed
// to the data object, the result sent to the display or to the output; and
// the SQL editor's text run in place of the command's.
#include <string>

#include "core/columninfo.h"
#include "core/querydata.h"
#include "core/sqlcodes.h"
#include "designer/run/run.h"
#include "designer/run/select.h"
#include "designer/strings.h"
#include "statementinplace.h"
#include "zan/zan.h"

namespace designer::run {

HRESULT CommandRun::CanQuerySQL(LONG* pfRet) {
    *pfRet = command() && !context_->HasUnusableItems() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CommandRun::CanQueryCount(LONG* pfRet) {
    COMMAND_KIND kind = ZAN_COM_AUTO;
    if (command()) command()->get_CommandKind(&kind);
    *pfRet = command() && !context_->HasUnusableItems() && kind == ZAN_COM_AUTO ? TRUE : FALSE;
    return S_OK;
}

HRESULT CommandRun::IsEditSQL(LONG* pfRet) {
    *pfRet = IsEditingSql() ? TRUE : FALSE;
    return S_OK;
}

}  // namespace designer::run

namespace designer::run {

HRESULT CommandRun::ReQuerySQL(LONG fFetch, LONG* pfRet) {
    *pfRet = FALSE;
    HRESULT hr = data() ? S_OK : E_POINTER;
    if (FAILED(hr)) return hr;
    if (!command()) return S_OK;
    if (IsFetchBusy()) return S_OK;  // one fetch at a time

    ComPtr<IOutputInfo> output = context_->RunOutputSettings();
    OUTPUT_KIND kind{};
    OUTPUT_KIND detail{};
    BSTR formName;
    if (output) {
        output->get_Kind(&kind);
        output->get_Detail(&detail);
        output->get_FormName(&formName);
        BSTR file;
        output->get_FileName(&file);
        if (kind == OUTPUT_FILE && file.empty()) return Refuse(kIdsEnterOutputFile), S_OK;
    }
    if (context_->RunMode() != 0 && !HasNoDuplicateColumns())
        return Refuse(kIdsSameColumnTwice), S_OK;
    if (context_->RunMode() != 0) {
        SHORT reason = 0;
        hr = command()->CanUpdate(&reason);
        if (FAILED(hr)) return hr;
        // Modes 3 and 5 take the deletion and update texts.
        if (reason != sql::kUpdatable)
            return Refuse(UpdateRefusalId(context_->RunMode(), reason)), S_OK;
    }
    SHORT check = 0;
    hr = command()->CheckSQL(0, &check);
    if (FAILED(hr)) return hr;
    if (check != 0) {
        const UINT id = CheckSqlMessageId(check);
        if (id) return Refuse(id), S_OK;
        LastError().clear();
        return S_OK;
    }
    if (context_->VariablesEnabled()) {
        PassVariableValues();
        // A cancelled variable form ends the run without a message.
        if (context_->AsksVariables() && InputVariables(command()) == 1) return S_OK;
    }

    if (auto api = ComPtr<IVantorData>(data()).As<IQorApi>()) {
        api->SetLockFlag(context_->RunMode() != 0 ? TRUE : FALSE);
        api->put_FetchSize(context_->NoticeInterval());
    }
    LONG ran = FALSE;
    hr = data()->QuerySQL(command(), context_->RunMode() != 0 ? TRUE : FALSE, fFetch, &ran);
    if (FAILED(hr)) return hr;
    if (!ran) {
        BSTR text;
        LONG code = 0;
        data()->GetLastError(&text, &code);
        LastError() = text.str();
        return S_OK;
    }
    auto result = CurrentResult();
    if (result) {
        result->put_CheckNull(context_->CheckNull());
        LONG columns = 0;
        result->GetColumnNum(&columns);
        for (LONG i = 0; i < columns; ++i) result->SetColumnUpdateValue(i, 0, BSTR(), nullptr);
    }
    BSTR name;
    command()->get_CommandName(&name);
    auto& grid = hosts().grid;
    auto& form = hosts().form;
    if (grid) {
        grid.put_VantorDataSite(data());
        grid.Initialize();
        grid.SetCommandName(name);
        grid.SetColumnInfo();
        grid.SetRecordCount(0);
    }
    PrepareFormForResult(name, formName);
    if (kind == OUTPUT_DISPLAY) {
        // The result takes the control's whole area now: a host whose size
        // does not change on the way (no bar shown or hidden) sends no
        // resize that would place it later.
        LayOutResult();
        context_->SetDisplayMode(detail == DISPLAY_FORM ? kDisplayForm : kDisplayGrid);
        context_->ShowResultControl();
    }
    BOOL delivered = TRUE;
    if (!fFetch) {
        if (kind == OUTPUT_DISPLAY) StartFetch();
        // Any other destination: the output routines (designer/output).
        if (kind != OUTPUT_DISPLAY) delivered = context_->RunOutput(output.get());
        context_->SetLocked(context_->RunMode() != 0 && context_->DBKind() != DB_NEC);
    } else {
        LONG records = 0;
        if (result) result->GetRecordNum(&records);
        if (grid) {
            grid.Initialize();
            grid.SetColumnInfo();
            grid.SetRecordCount(records);
        }
        if (form) form.ReportSpool();
        FinishFetch(TRUE, records);
    }
    *pfRet = delivered;
    return S_OK;
}

}  // namespace designer::run

namespace designer::run {

HRESULT CommandRun::QuerySQL(LONG fFetch, LONG* pfRet) {
    *pfRet = FALSE;
    if (command()) {
        ComPtr<ICommandFile> file = context_->CommandFile();
        LONG ignored = 0;
        command()->ClearConditionHistory(file.get(), &ignored);
    }
    if (!IsEditingSql() || !command()) return ReQuerySQL(fFetch, pfRet);

    // The editor's statement runs once in place of the command's own SQL;
    // the command is left as it was.
    std::string text = hosts().panes ? hosts().panes->SqlEditorText() : std::string();
    if (context_->DisplayMode() == kDisplayDesigner) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        text.erase(0, start == std::string::npos ? text.size() : start);
        if (!run::IsSingleSelect(text)) {
            // Shown whatever DispMessage says.
            ControlModule().MessageBox(kIdsSelectOnlyRun, MB_OK | MB_ICONEXCLAMATION);
            return S_OK;
        }
    }
    const LONG modified = context_->IsCommandModified() ? TRUE : FALSE;
    const run::StatementInPlace statement(command(), modified, text);
    HRESULT hr = S_OK;
    if (context_->RunMode() == 0) {
        hr = ReQuerySQL(FALSE, pfRet);
        if (SUCCEEDED(hr) && *pfRet) context_->FireBeginQuery();
    }
    return hr;
}

}  // namespace designer::run
