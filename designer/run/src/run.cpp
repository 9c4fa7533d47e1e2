// The run object: the fetch of a result for the display, its notices
// delivered to the hosted controls and the host, its end and its cancel;
// the progress dialog, the last error and the duplicate-column check.
#include "designer/run/run.h"

#include <chrono>
#include <set>

#include "core/columninfo.h"
#include "designer/strings.h"
#include "ui/dialogs.h"
#include "zan/zan.h"

namespace designer::run {

// What the fetch loop does to the control, on the user-interface thread.
class CommandRun::Events final : public FetchSink {
  public:
    explicit Events(CommandRun& run) : run_(run) {}

    void FirstNotice() override {
        Neighbours& hosts = run_.context_->Hosts();
        if (hosts.form) hosts.form.ReportSpool();
        if (hosts.grid) hosts.grid.SetUpdateFlag(TRUE);
        if (hosts.form) hosts.form.SetUpdateFlag(TRUE);
    }
    void SetRecordCount(LONG count) override {
        Neighbours& hosts = run_.context_->Hosts();
        if (hosts.grid) hosts.grid.SetRecordCount(count);
    }
    void FireFetch(LONG count) override { run_.context_->FireFetch(count); }
    void LimitReached(LONG limit) override {
        if (!run_.context_->ShowsMessages()) return;
        std::string text = ControlString(kIdsRecordLimit);
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(limit));
        ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    void CommitRead() override { run_.CommitSearch(); }
    void FireFetchEnd(BOOL completed, LONG count) override {
        // A failure the loop caught is the run's error, for GetErrorText.
        if (std::string text = run_.fetch_->ErrorText(); !text.empty()) run_.lastError_ = text;
        run_.context_->FireFetchEnd(completed, count);
    }
    void PumpOne() override {
        if (MessagePump* pump = run_.context_->Hosts().pump) pump->Pump();
    }

  private:
    CommandRun& run_;
};

CommandRun::CommandRun(RunContext* context)
    : context_(context), events_(std::make_unique<Events>(*this)) {}

// The progress dialog's view and a running fetch go before the events the
// loop delivers to.
CommandRun::~CommandRun() {
    progress_.reset();
    fetch_.reset();
}

void CommandRun::MakeFetchLoop() {
    fetch_ = std::make_unique<FetchLoop>(context_->Data(), events_.get());
}

void CommandRun::DropFetchLoop() {
    fetch_.reset();
}

void CommandRun::CommitSearch() {
    IVantorData* data = context_->Data();
    if (!data) return;
    LONG autoCommit = 0;
    DBMS_KIND dbms = DBMS_NONE;
    data->get_AutoCommit(&autoCommit);
    data->get_DBMSKind(&dbms);
    if (!NeedsReadCommit(context_->RunMode(), static_cast<DB_KIND>(context_->DBKind()), autoCommit,
                         dbms)) {
        return;
    }
    if (auto api = ComPtr<IVantorData>(data).As<IQorApi>()) {
        LONG ignored = 0;
        api->Transact(ZAN_TRANSACT_COMMIT, &ignored);
    }
}

void CommandRun::FinishFetch(BOOL completed, LONG count) {
    CommitSearch();
    context_->FireFetchEnd(completed, count);
}

BOOL CommandRun::StartFetch() {
    if (!fetch_ || fetch_->IsBusy()) return FALSE;
    Neighbours& hosts = context_->Hosts();
    // Repainting waits for the first notice, so the first screen is drawn
    // once with its records in place.
    if (hosts.grid) hosts.grid.SetUpdateFlag(FALSE);
    if (hosts.form) hosts.form.SetUpdateFlag(FALSE);
    if (const LONG interval = context_->NoticeInterval(); interval != 0) {
        return fetch_->StartWorker(interval);
    }
    // On this thread the progress dialog is the only way to stop the fetch:
    // the windows take no input meanwhile.
    ui::BusyScope busy(hosts.busy);
    OpenProgress(CCancelDlg::kQuery);
    const BOOL ran = fetch_->RunOnUiThread(kWorkerNoticeFloor);
    CloseProgress();
    progress_.reset();
    return ran;
}

void CommandRun::CancelQuery() {
    if (fetch_) fetch_->CancelQuery();
}

void CommandRun::FinishPendingFetch() {
    if (!fetch_) return;
    while (fetch_->IsBusy()) {
        if (fetch_->DeliverOne()) continue;
        if (MessagePump* pump = context_->Hosts().pump) pump->Pump();
        fetch_->WaitForNotice(std::chrono::milliseconds(5));
    }
}

CCancelDlg& CommandRun::OpenProgress(CCancelDlg::Kind kind, bool quiet) {
    progress_ = std::make_unique<CCancelDlg>(fetch_.get(), context_->Hosts().progressView);
    progress_->SetKind(kind);
    progress_->SetQuiet(quiet);
    progress_->Create();
    return *progress_;
}

void CommandRun::CloseProgress() {
    if (progress_ && progress_->IsOpen()) progress_->OnOK();
}

bool CommandRun::Refuse(UINT id) {
    const std::string text = ControlString(id);
    lastError_ = text;
    if (context_->ShowsMessages()) ControlModule().MessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CommandRun::HasNoDuplicateColumns() const {
    ICommandInfo* command = context_->Command();
    if (!command) return false;
    LONG count = 0;
    command->GetColumnNum(TRUE, &count);
    std::set<std::string> keys;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> item;
        if (FAILED(command->GetColumn(i, TRUE, item.put()))) continue;
        auto column = ComPtr<IDispatch>(item).As<IColumnInfo>();
        if (!column) continue;
        BSTR owner, table, name;
        column->get_OwnerName(&owner);
        column->get_TableName(&table);
        column->get_ColumnName(&name);
        // Joined without separator, as the stored keys are.
        if (!keys.insert(owner.str() + table.str() + name.str()).second) return false;
    }
    return true;
}

}  // namespace designer::run
