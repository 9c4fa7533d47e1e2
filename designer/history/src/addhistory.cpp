// The control's history methods: keeping a copy of the current result under
// a comment, showing and hiding the history window, counting its entries.
#include "com/errorinfo.h"
#include "designer/history/history.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"

namespace designer {

HRESULT CVantorCtrl::CreateHistory(HistoryWindow* window, SheetControl grid,
                                   const std::function<HRESULT(ComPtr<IVantorData>*)>& createData) {
    auto history = std::make_unique<CHistoryDlg>(this);
    HRESULT hr = history->OnCreate(window, std::move(grid), createData);
    if (FAILED(hr)) {
        if (m_DispMessage) {
            ComPtr<IErrorInfo> info;
            BSTR description;
            if (GetErrorInfo(0, info.put()) != S_OK || !info ||
                FAILED(info->GetDescription(&description)) || description.empty()) {
                description = BSTR("Unanticipated exception initializing IVantorData object.");
            }
            ControlModule().MessageBox(description.str(), MB_OK | MB_ICONEXCLAMATION);
        }
        return hr;
    }
    if (IsValidDBKind()) history->SetDBKind(m_DBKind);
    history_ = std::move(history);
    return S_OK;
}

HRESULT CVantorCtrl::AddHistory(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    if (!data_) return S_OK;
    ComPtr<IDispatch> made;
    data_->GetQueryData(made.put());
    auto result = ComPtr<IDispatch>(made).As<IQueryData>();
    if (!result) return S_OK;

    // The command's name with its conditions as they ran.
    std::string comment;
    if (command_) {
        BSTR name, conditions;
        command_->get_CommandName(&name);
        command_->GetConditionHistory(&conditions);
        comment = name.str() + conditions.str();
    }
    if (!neighbours_.dialogs) return S_OK;
    DialogRequest request;
    request.templateId = kIddAddHistory;
    request.in = {comment};
    const DialogAnswer answer = neighbours_.dialogs->DoModal(request);
    if (answer.result != IDOK || !history_) return S_OK;
    *pfRet = history_->AddEntry(answer.out.empty() ? comment : answer.out[0], result.get());
    return S_OK;
}

HRESULT CVantorCtrl::ShowHistory(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = TRUE;
    HistoryWindow* window = history_ ? history_->window() : nullptr;
    if (window && window->HasWindow() && history_->GetCount() > 0) {
        window->Show(!window->IsVisible());
    }
    return S_OK;
}

HRESULT CVantorCtrl::IsVisibleHistory(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    HistoryWindow* window = history_ ? history_->window() : nullptr;
    *pfRet = window && window->HasWindow() && window->IsVisible() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CVantorCtrl::GetHistoryCount(LONG* plRet) {
    if (!plRet) return E_POINTER;
    *plRet = history_ ? history_->GetCount() : 0;
    return S_OK;
}

}  // namespace designer
