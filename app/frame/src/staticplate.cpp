#include "app/frame/staticplate.h"

#include "ui/system.h"

namespace app {

BOOL CStaticPlate::CreatePlate(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!Create(style, rect, parent, id)) return FALSE;
    SetWindowText("");
    return TRUE;
}

LRESULT CStaticPlate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The parent's answer is the plate's: a notification's result
            // goes back to the control that sent it.
            if (CWnd* parent = GetParent()) return parent->SendMessage(message, wParam, lParam);
            if (forward_) return forward_(message, wParam, lParam);
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CStaticPlate::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

}  // namespace app
