// The control's history methods: keeping a copy of the current result under
// a comment, showing and hiding the history window, counting its entries.
#include "com/errorinfo.h"
#include "designer/history/history.h"
#include "designer/strings.h"

namespace designer::history {

// The model is made first and stored in dialog_ only after OnCreate succeeds, so a failed creation
// never assigns dialog_.
HRESULT SearchHistory::Create(HistoryWindow* window, SheetControl grid,
                              const std::function<HRESULT(ComPtr<IVantorData>*)>& createData) {
    auto dialog = std::make_unique<CHistoryDlg>(context_);
    HRESULT hr = dialog->OnCreate(window, std::move(grid), createData);
    if (FAILED(hr)) {
        if (context_->ShowsMessages()) {
            ComPtr<IErrorInfo> info;
            BSTR description;
            // The box shows the thread's error description when one is set and non-empty;
            // otherwise it shows the fixed text.
            if (GetErrorInfo(0, info.put()) != S_OK || !info ||
                FAILED(info->GetDescription(&description)) || description.empty()) {
                description = BSTR("Unanticipated exception initializing IVantorData object.");
            }
            ControlModule().MessageBox(description.str(), MB_OK | MB_ICONEXCLAMATION);
        }
        return hr;
    }
    // The bound kind is applied only after OnCreate, because SetDBKind reaches the data object
    // only once that object exists.
    if (std::optional<SHORT> kind = context_->BoundDBKind()) dialog->SetDBKind(*kind);
    dialog_ = std::move(dialog);
    return S_OK;
}

// Returns FALSE without showing the dialog when there is no data object or it holds no result. The
// preset comment joins the command name and its conditions, e.g. "売上" + " 地域=関東" gives "売上 地域=関東".
LONG SearchHistory::Add() {
    IVantorData* data = context_->Data();
    if (!data) return FALSE;
    ComPtr<IDispatch> made;
    data->GetQueryData(made.put());
    auto result = ComPtr<IDispatch>(made).As<IQueryData>();
    if (!result) return FALSE;

    // The command's name with its conditions as they ran.
    std::string comment;
    if (ICommandInfo* command = context_->Command()) {
        BSTR name, conditions;
        command->get_CommandName(&name);
        command->GetConditionHistory(&conditions);
        comment = name.str() + conditions.str();
    }
    DialogProvider* dialogs = context_->Hosts().dialogs;
    if (!dialogs) return FALSE;
    DialogRequest request;
    request.templateId = kIddAddHistory;
    request.in = {comment};
    const DialogAnswer answer = dialogs->DoModal(request);
    // A cancelled dialog, or a missing window model, adds nothing even though the dialog was
    // shown. An answer with no text keeps the preset comment.
    if (answer.result != IDOK || !dialog_) return FALSE;
    return dialog_->AddEntry(answer.out.empty() ? comment : answer.out[0], result.get());
}

void SearchHistory::Toggle() {
    HistoryWindow* window = dialog_ ? dialog_->window() : nullptr;
    // Toggling needs a created window with at least one entry; otherwise nothing happens.
    if (window && window->HasWindow() && dialog_->GetCount() > 0) {
        window->Show(!window->IsVisible());
    }
}

bool SearchHistory::IsVisible() const {
    HistoryWindow* window = dialog_ ? dialog_->window() : nullptr;
    return window && window->HasWindow() && window->IsVisible();
}

}  // namespace designer::history
