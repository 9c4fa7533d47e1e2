/*
 * Routes a dialog's help request and widens a combo box's drop-down list. A WM_HELP reaching a
 * dialog's window procedure goes to OnHelpInfo, which stamps the dialog's help id into the record
 * and forwards it. AddString measures each text before adding it.
 */
#include "designerqt/dialogs.h"

#include "designer/strings.h"
#include "ui/dc.h"
#include "ui/dlgitem.h"
#include "ui/gdi.h"
#include "ui/system.h"

namespace designer {

CQorDialog::CQorDialog(UINT templateId, UINT helpId, CWnd* parent)
    : CDialog(templateId, parent), helpId_(helpId) {}

BOOL CQorDialog::OnHelpInfo(HELPINFO* info) {
    if (!info) return FALSE;
    info->dwContextId = helpId_;
    CWnd* to = helpOwner_ ? helpOwner_ : GetParent();
    // A dialog with no help owner and no parent still reaches the module's main window; with none
    // of the three the request is dropped.
    if (!to) to = ControlModule().GetMainWnd();
    if (!to) return FALSE;
    return static_cast<BOOL>(to->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(info)));
}

LRESULT CQorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HELP) return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
    return CDialog::WindowProc(message, wParam, lParam);
}

int CQorComboBox::AddString(std::string_view text) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    const int width = dc.GetTextExtent(text).cx + GetSystemMetrics(SM_CXVSCROLL) +
                      2 * GetSystemMetrics(SM_CYBORDER);
    // The first item sets the width even when narrow. For example, a text 100 wide with a scroll
    // bar of 17 and borders of 1 gives 119.
    if (GetCount() == 0 || GetDroppedWidth() < width) SetDroppedWidth(width);
    return CComboBox::AddString(text);
}

}  // namespace designer
