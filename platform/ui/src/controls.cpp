#include "ui/controls.h"

#include "../runtime/runtime.h"
#include "ui/system.h"

namespace ui {

void SetModalLoop(std::shared_ptr<ModalLoop> loop) {
    ui_runtime::Get().modal = std::move(loop);
}

ModalLoop& Modal() {
    auto& st = ui_runtime::Get();
    if (!st.modal) st.modal = std::make_shared<ScriptedModalLoop>();
    return *st.modal;
}

void ScriptedModalLoop::Run(CDialog& dialog) {
    shown_.push_back(dialog.GetTemplateId());
    if (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
        DispatchPostedMessages();
    }
    if (!dialog.IsEnded()) {
        ++unexpected_;
        dialog.EndDialog(IDCANCEL);
    }
}

}  // namespace ui

BOOL CButton::Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(style | WS_CHILD, rect, parent, id)) return FALSE;
    SetWindowText(text);
    return TRUE;
}

UINT CButton::GetState() const {
    return (pressed_ ? BST_PUSHED : 0) | (GetFocus() == this ? BST_FOCUS : 0);
}

void CButton::Redraw(UINT action) {
    action_ = action;
    Invalidate(FALSE);
    UpdateWindow();
    action_ = ODA_DRAWENTIRE;
}

void CButton::OnPaint() {
    CPaintDC dc(this);
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        CRect r;
        GetClientRect(&r);
        dc.DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        dc.DrawText(GetWindowText(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    DRAWITEMSTRUCT dis;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemAction = action_;
    dis.itemState = (pressed_ ? ODS_SELECTED : 0) | (IsWindowEnabled() ? 0 : ODS_DISABLED) |
                    (GetFocus() == this ? ODS_FOCUS : 0);
    dis.hwndItem = m_hWnd;
    dis.pDC = &dc;
    CRect r;
    GetClientRect(&r);
    dis.rcItem = r;
    DrawItem(&dis);
}

void CButton::OnLButtonDown(UINT, CPoint) {
    if (!IsWindowEnabled()) return;
    tracking_ = true;
    SetCapture();
    if (GetFocus() != this) SetFocus();
    pressed_ = true;
    Redraw(ODA_SELECT);
}

void CButton::OnMouseMove(UINT, CPoint point) {
    if (!tracking_) return;
    CRect r;
    GetClientRect(&r);
    bool inside = r.PtInRect(point);
    if (inside != pressed_) {
        pressed_ = inside;
        Redraw(ODA_SELECT);
    }
}

void CButton::OnLButtonUp(UINT, CPoint point) {
    if (!tracking_) return;
    tracking_ = false;
    if (GetCapture() == this) ReleaseCapture();
    CRect r;
    GetClientRect(&r);
    bool click = pressed_ && r.PtInRect(point);
    pressed_ = false;
    Redraw(ODA_SELECT);
    if (click) Click();
}

void CButton::OnKeyDown(UINT vk, UINT, UINT) {
    if (vk == VK_SPACE && IsWindowEnabled()) Click();
}

void CButton::OnSetFocus(CWnd*) {
    Redraw(ODA_FOCUS);
}

void CButton::OnKillFocus(CWnd*) {
    Redraw(ODA_FOCUS);
}

void CButton::Click() {
    HWND self = m_hWnd;
    if (OnClicked()) return;
    CWnd* parent = CWnd::FromHandle(self) ? GetParent() : nullptr;
    if (parent) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                            reinterpret_cast<LPARAM>(self));
    }
}

INT_PTR CDialog::DoModal() {
    ended_ = false;
    result_ = IDCANCEL;
    if (!CWnd::Create(WS_POPUP, initial_, parent_, 0)) return IDCANCEL;
    // The owner takes no input while its dialog is up.
    bool ownerWasEnabled = parent_ && parent_->m_hWnd && parent_->IsWindowEnabled();
    if (ownerWasEnabled) parent_->EnableWindow(FALSE);
    SendMessage(WM_INITDIALOG);
    if (!ended_) {
        ShowWindow(SW_SHOW);
        ui::Modal().Run(*this);
    }
    if (ownerWasEnabled && parent_->m_hWnd) parent_->EnableWindow(TRUE);
    if (m_hWnd) DestroyWindow();
    return result_;
}

void CDialog::EndDialog(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    if (GetCapture() == this) ReleaseCapture();
    ui::Modal().Quit(*this);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        OnCancel();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}
