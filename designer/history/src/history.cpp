// The search history's model: its entries, its list of comments and the
// grid that shows the chosen entry through a data object that never
// connects.
#include "designer/history/history.h"

#include "com/classtable.h"
#include "designer/strings.h"
#include "text/encoding.h"

namespace designer {

CHistoryDlg::~CHistoryDlg() {
    // Window destruction: the grid goes with the window; the own data object
    // is let go.
    if (data_) data_->ClearQueryData();
}

HRESULT CHistoryDlg::OnCreate(HistoryWindow* window, SheetControl grid,
                              const std::function<HRESULT(ComPtr<IVantorData>*)>& createData) {
    ComPtr<IVantorData> data;
    HRESULT hr = createData ? createData(&data) : CoCreateInstance(CLSID_VantorData, &data);
    if (SUCCEEDED(hr) && !data) hr = E_NOINTERFACE;
    if (FAILED(hr)) return hr;
    data_ = std::move(data);
    window_ = window;
    grid_ = std::move(grid);
    if (grid_) {
        grid_.put_VantorDataSite(data_.get());
        grid_.Show(TRUE);
        grid_.ShowWindow(TRUE);
        grid_.Initialize();
        grid_.SetRecordCount(0);
    }
    ApplyColours();
    return S_OK;
}

void CHistoryDlg::SetDBKind(SHORT kind) {
    dbKind_ = kind;
    if (!data_) return;
    // The data object says nothing of a kind it cannot bind; that is not
    // this window's concern.
    LONG shown = FALSE;
    data_->get_DispMessage(&shown);
    data_->put_DispMessage(FALSE);
    data_->put_DBKind(static_cast<DB_KIND>(kind));
    data_->put_DispMessage(shown);
}

void CHistoryDlg::SetColumnWidthType(SHORT type) {
    if (grid_) grid_.put_AdjustColumnWidthType(type);
}

void CHistoryDlg::ApplyColours() {
    if (!grid_ || !context_) return;
    // The control's colour of each mode and record kind, and its sheet font.
    grid_.PutColours(context_->Colours());
    ComPtr<IDispatch> font = context_->SheetFont();
    grid_.put_Font(font.get());
}

BOOL CHistoryDlg::AddEntry(const std::string& comment, IQueryData* result) {
    if (!result) return FALSE;
    auto entry = std::make_unique<CHistoryData>();
    if (FAILED(CoCreateInstance(CLSID_QueryData, &entry->result)) || !entry->result) return FALSE;
    // A copy that fails leaves the history as it was.
    LONG copied = FALSE;
    if (FAILED(result->CopyRecordset(entry->result.get(), &copied)) || !copied) return FALSE;
    entry->comment = comment;
    entries_.Add(std::move(entry));
    list_.push_back(comment);
    if (list_.size() == 1) {
        selection_ = 0;
        OnSelChange(0);
    } else {
        Refresh();
    }
    return TRUE;
}

ComPtr<IQueryData> CHistoryDlg::ShownResult() const {
    if (!data_) return nullptr;
    ComPtr<IDispatch> made;
    data_->GetQueryData(made.put());
    return ComPtr<IDispatch>(made).As<IQueryData>();
}

void CHistoryDlg::ResetGrid(LONG records) {
    if (!grid_) return;
    grid_.Initialize();
    grid_.SetColumnInfo();
    if (records >= 0) {
        // The control's current command names the grid's columns, not the
        // command that made the entry.
        BSTR name;
        if (ICommandInfo* command = context_ ? context_->Command() : nullptr) {
            command->get_CommandName(&name);
        }
        grid_.SetCommandName(name);
    }
    grid_.SetRecordCount(records < 0 ? 0 : records);
}

void CHistoryDlg::ClearShown() {
    if (data_) data_->ClearQueryData();
}

void CHistoryDlg::OnSelChange(int index) {
    selection_ = index >= 0 && index < GetCount() ? index : -1;
    if (selection_ < 0) {
        ClearShown();
        ResetGrid(-1);
        RefreshPosition();
        return;
    }
    CHistoryData* entry = entries_.GetAt(selection_);
    LONG set = FALSE;
    if (data_) data_->SetQueryData(entry->result.get(), &set);
    LONG records = 0;
    entry->result->GetRecordNum(&records);
    ResetGrid(records);
    entry->result->put_CurrentRecord(0);
    RefreshPosition();
}

void CHistoryDlg::OnSort(UINT command) {
    ComPtr<IQueryData> shown = ShownResult();
    if (!shown) return;
    LONG column = 0;
    LONG record = 0;
    shown->get_CurrentColumn(&column);
    shown->get_CurrentRecord(&record);
    LONG sorted = FALSE;
    data_->SortRecord(column, command == kIdHistorySortDescending ? -1 : 1, &sorted);
    if (!grid_) return;
    // The grid stays on the same position, whichever record is there now.
    grid_.MoveToRecord(record);
    LONG records = 0;
    shown->GetRecordNum(&records);
    grid_.SetRecordCount(records);
    grid_.RedrawWindow();
}

void CHistoryDlg::OnDeleteEntry() {
    const int index = selection_;
    if (index < 0 || index >= GetCount()) return;
    entries_.RemoveAt(index);
    list_.erase(list_.begin() + index);
    if (!list_.empty()) {
        const int next = index < GetCount() ? index : GetCount() - 1;
        OnSelChange(next);
        return;
    }
    ClearShown();
    if (grid_) grid_.put_VantorDataSite(data_.get());
    ResetGrid(-1);
    selection_ = -1;
    RefreshPosition();
    if (window_) window_->Show(false);
}

void CHistoryDlg::RefreshPosition() {
    position_.clear();
    if (ComPtr<IQueryData> shown = ShownResult()) {
        LONG record = 0;
        LONG records = 0;
        shown->get_CurrentRecord(&record);
        shown->GetRecordNum(&records);
        position_ = std::to_string(record + 1) + "/" + std::to_string(records);
    }
    Refresh();
}

void CHistoryDlg::Refresh() {
    if (window_) window_->Refresh();
}

std::string CHistoryDlg::ToolTipText(UINT command) {
    const std::string text = ControlString(command);
    const std::size_t cut = text.find('\n');
    if (cut == std::string::npos) return {};
    const std::string tip = text.substr(cut + 1);
    std::size_t end = 0;
    char32_t cp = 0;
    for (std::size_t n = 0; n < kToolTipLength && end < tip.size(); ++n) NextUtf8(tip, end, cp);
    return tip.substr(0, end);
}

}  // namespace designer
