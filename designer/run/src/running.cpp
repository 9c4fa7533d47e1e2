// Running a command in the control: the fetch of a result for the display,
// its notices delivered to the hosted controls and the host, its end and
// its cancel.
#include <set>
#include <string>

#include "core/columninfo.h"
#include "core/querydata.h"
#include "core/sqlcodes.h"
#include "designer/run/select.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "statementinplace.h"
#include "zan/zan.h"

namespace designer {

// What the fetch loop does to the control, on the user-interface thread.
class CVantorCtrl::FetchEvents final : public run::FetchSink {
  public:
    explicit FetchEvents(CVantorCtrl& c) : c_(c) {}

    void FirstNotice() override {
        if (c_.neighbours_.form) c_.neighbours_.form.ReportSpool();
        if (c_.neighbours_.grid) c_.neighbours_.grid.SetUpdateFlag(TRUE);
        if (c_.neighbours_.form) c_.neighbours_.form.SetUpdateFlag(TRUE);
    }
    void SetRecordCount(LONG count) override {
        if (c_.neighbours_.grid) c_.neighbours_.grid.SetRecordCount(count);
    }
    void FireFetch(LONG count) override { c_.FireFetch(count); }
    void LimitReached(LONG limit) override {
        if (!c_.m_DispMessage) return;
        std::string text = ControlString(kIdsRecordLimit);
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(limit));
        ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    void CommitRead() override { c_.CommitSearch(); }
    void FireFetchEnd(BOOL completed, LONG count) override {
        // A failure the loop caught is the run's error, for GetErrorText.
        if (std::string text = c_.fetch_->ErrorText(); !text.empty()) c_.lastError_ = text;
        c_.FireFetchEnd(completed, count);
    }
    void PumpOne() override {
        if (c_.neighbours_.pump) c_.neighbours_.pump->Pump();
    }

  private:
    CVantorCtrl& c_;
};

void CVantorCtrl::MakeFetchLoop() {
    fetchEvents_ = std::make_unique<FetchEvents>(*this);
    fetch_ = std::make_unique<run::FetchLoop>(data_.get(), fetchEvents_.get());
}

void CVantorCtrl::CommitSearch() {
    if (!data_) return;
    LONG autoCommit = 0;
    DBMS_KIND dbms = DBMS_NONE;
    data_->get_AutoCommit(&autoCommit);
    data_->get_DBMSKind(&dbms);
    if (!run::NeedsReadCommit(m_Mode, static_cast<DB_KIND>(m_DBKind), autoCommit, dbms)) return;
    if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) {
        LONG ignored = 0;
        api->Transact(ZAN_TRANSACT_COMMIT, &ignored);
    }
}

void CVantorCtrl::FinishFetch(BOOL completed, LONG count) {
    CommitSearch();
    FireFetchEnd(completed, count);
}

BOOL CVantorCtrl::StartFetch() {
    if (!fetch_ || fetch_->IsBusy()) return FALSE;
    // Repainting waits for the first notice, so the first screen is drawn
    // once with its records in place.
    if (neighbours_.grid) neighbours_.grid.SetUpdateFlag(FALSE);
    if (neighbours_.form) neighbours_.form.SetUpdateFlag(FALSE);
    if (m_NoticeFetchCount != 0) return fetch_->StartWorker(m_NoticeFetchCount);
    // On this thread the progress dialog is the only way to stop the fetch:
    // the windows take no input meanwhile.
    ui::BusyScope busy(neighbours_.busy);
    progress_ = std::make_unique<CCancelDlg>(this);
    progress_->Create();
    const BOOL ran = fetch_->RunOnUiThread(run::kWorkerNoticeFloor);
    if (progress_->IsOpen()) progress_->OnOK();
    progress_.reset();
    return ran;
}

HRESULT CVantorCtrl::CancelQuery() {
    if (fetch_) fetch_->CancelQuery();
    return S_OK;
}

HRESULT CVantorCtrl::CanQuerySQL(LONG* pfRet) {
    *pfRet = command_ && !unusableItems_ ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::CanQueryCount(LONG* pfRet) {
    COMMAND_KIND kind = ZAN_COM_AUTO;
    if (command_) command_->get_CommandKind(&kind);
    *pfRet = command_ && !unusableItems_ && kind == ZAN_COM_AUTO ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::IsEditSQL(LONG* pfRet) {
    *pfRet = editSql_ ? TRUE : FALSE;
    return S_OK;
}

}  // namespace designer

namespace designer {

BOOL CVantorCtrl::HasNoDuplicateColumns() const {
    if (!command_) return FALSE;
    LONG count = 0;
    command_->GetColumnNum(TRUE, &count);
    std::set<std::string> keys;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> item;
        if (FAILED(command_->GetColumn(i, TRUE, item.put()))) continue;
        auto column = ComPtr<IDispatch>(item).As<IColumnInfo>();
        if (!column) continue;
        BSTR owner, table, name;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        column->get_ColumnName(&name);
        // Joined without separator, as the stored keys are.
        if (!keys.insert(owner.str() + table.str() + name.str()).second) return FALSE;
    }
    return TRUE;
}

bool CVantorCtrl::RefuseRun(UINT id) {
    const std::string text = ControlString(id);
    lastError_ = text;
    if (m_DispMessage) ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

HRESULT CVantorCtrl::ReQuerySQL(LONG fFetch, LONG* pfRet) {
    *pfRet = FALSE;
    HRESULT hr = NeedData();
    if (FAILED(hr)) return hr;
    if (!command_) return S_OK;
    if (fetch_->IsBusy()) return S_OK;  // one fetch at a time

    ComPtr<IOutputInfo> output = tempOutput_ ? tempOutput_ : CommandOutput();
    OUTPUT_KIND kind{};
    OUTPUT_KIND detail{};
    BSTR formName;
    if (output) {
        output->get_Kind(&kind);
        output->get_Detail(&detail);
        output->get_FormName(&formName);
        BSTR file;
        output->get_FileName(&file);
        if (kind == OUTPUT_FILE && file.empty()) return RefuseRun(kIdsEnterOutputFile), S_OK;
    }
    if (m_Mode != 0 && !HasNoDuplicateColumns()) return RefuseRun(kIdsSameColumnTwice), S_OK;
    if (m_Mode != 0) {
        SHORT reason = 0;
        hr = command_->CanUpdate(&reason);
        if (FAILED(hr)) return hr;
        // Modes 3 and 5 take the deletion and update texts.
        if (reason != sql::kUpdatable) return RefuseRun(UpdateRefusalId(m_Mode, reason)), S_OK;
    }
    SHORT check = 0;
    hr = command_->CheckSQL(0, &check);
    if (FAILED(hr)) return hr;
    if (check != 0) {
        const UINT id = CheckSqlMessageId(check);
        if (id) return RefuseRun(id), S_OK;
        lastError_.clear();
        return S_OK;
    }
    if (m_EnableVariableItem) {
        PassVariableValues();
        // A cancelled variable form ends the run without a message.
        if (m_DispVariableItemDialog && InputVariables(command_.get()) == 1) return S_OK;
    }

    if (auto api = ComPtr<IVantorData>(data_).As<IQorApi>()) {
        api->SetLockFlag(m_Mode != 0 ? TRUE : FALSE);
        api->put_FetchSize(m_NoticeFetchCount);
    }
    LONG ran = FALSE;
    hr = data_->QuerySQL(command_.get(), m_Mode != 0 ? TRUE : FALSE, fFetch, &ran);
    if (FAILED(hr)) return hr;
    if (!ran) {
        BSTR text;
        LONG code = 0;
        data_->GetLastError(&text, &code);
        lastError_ = text.str();
        return S_OK;
    }
    auto result = CurrentResult();
    if (result) {
        result->put_CheckNull(m_CheckNull);
        LONG columns = 0;
        result->GetColumnNum(&columns);
        for (LONG i = 0; i < columns; ++i) result->SetColumnUpdateValue(i, 0, BSTR(), nullptr);
    }
    BSTR name;
    command_->get_CommandName(&name);
    auto& grid = neighbours_.grid;
    auto& form = neighbours_.form;
    if (grid) {
        grid.put_VantorDataSite(data_.get());
        grid.Initialize();
        grid.SetCommandName(name);
        grid.SetColumnInfo();
        grid.SetRecordCount(0);
    }
    PrepareFormForResult(name, formName);
    if (kind == OUTPUT_DISPLAY) {
        displayMode_ = detail == DISPLAY_FORM ? kDisplayForm : kDisplayGrid;
        ShowResultControl();
    }
    BOOL delivered = TRUE;
    if (!fFetch) {
        if (kind == OUTPUT_DISPLAY) StartFetch();
        // Any other destination: the output routines (designer/output).
        if (kind != OUTPUT_DISPLAY) delivered = RunOutput(output.get());
        SetLocked(m_Mode != 0 && m_DBKind != DB_NEC);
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

}  // namespace designer

namespace designer {

HRESULT CVantorCtrl::QuerySQL(LONG fFetch, LONG* pfRet) {
    *pfRet = FALSE;
    if (command_) {
        ComPtr<ICommandFile> file;
        GetCommandFilePtr(&file);
        LONG ignored = 0;
        command_->ClearConditionHistory(file.get(), &ignored);
    }
    if (!editSql_ || !command_) return ReQuerySQL(fFetch, pfRet);

    // The editor's statement runs once in place of the command's own SQL;
    // the command is left as it was.
    std::string text = neighbours_.panes ? neighbours_.panes->SqlEditorText() : std::string();
    if (displayMode_ == kDisplayDesigner) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        text.erase(0, start == std::string::npos ? text.size() : start);
        if (!run::IsSingleSelect(text)) {
            // Shown whatever DispMessage says.
            ControlModule().MessageBox(kIdsSelectOnlyRun, MB_OK | MB_ICONEXCLAMATION);
            return S_OK;
        }
    }
    LONG modified = FALSE;
    IsCommandModified(&modified);
    const run::StatementInPlace statement(command_, modified, text);
    HRESULT hr = S_OK;
    if (m_Mode == 0) {
        hr = ReQuerySQL(FALSE, pfRet);
        if (SUCCEEDED(hr) && *pfRet) FireBeginQuery();
    }
    return hr;
}

}  // namespace designer
