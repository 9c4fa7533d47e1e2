// Running a command in the control: the fetch of a result for the display,
// its notices delivered to the hosted controls and the host, its end and
// its cancel.
#include <string>

#include "designer/strings.h"
#include "designer/vantorctrl.h"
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
    void FireFetchEnd(BOOL completed, LONG count) override { c_.FireFetchEnd(completed, count); }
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
    return fetch_->RunOnUiThread(run::kWorkerNoticeFloor);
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
