// The dialog base that hands help requests to the deliverable's main window.
#include "shared/qordialog.h"

#include "ui/module.h"

inline namespace SHARED_ITEMS_NS {

CQorDialog::CQorDialog(UINT templateId, UINT helpId, CWnd* parent, const ui::Module& module)
    : CDialog(templateId, parent), helpId_(helpId), module_(module) {}

CQorDialog::~CQorDialog() = default;

BOOL CQorDialog::OnHelpInfo(HELPINFO* info) {
    if (!info) return FALSE;
    info->dwContextId = helpId_;
    CWnd* main = module_.GetMainWnd();
    // Without a main window the request is dropped.
    if (!main) return FALSE;
    return static_cast<BOOL>(main->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(info)));
}

LRESULT CQorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HELP) return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
    return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace SHARED_ITEMS_NS
