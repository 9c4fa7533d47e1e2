/*
 * Runs modal dialogs and implements push buttons, check boxes and three-state boxes on top of the
 * window layer. CDialog::DoModal creates the dialog window, disables the owner's top-level window
 * and sends WM_INITDIALOG. Unless the dialog has already ended, it then hands the dialog to the
 * installed modal loop; with none installed, that is a ScriptedModalLoop that replays queued
 * steps. EndDialog records the result once and tells the loop to quit. CButton tracks the mouse
 * with capture and a pressed flag and repaints through Redraw. On a completed click it updates
 * automatic check states, lets OnClicked consume the click, and otherwise sends BN_CLICKED to its
 * parent.
 */
#include "ui/controls.h"

#include "runtime.h"
#include "ui/system.h"

namespace ui {

// The loop is stored in the process-wide state, so every later Modal() call anywhere returns it;
// passing null makes the next Modal() create a fresh ScriptedModalLoop.
void SetModalLoop(std::shared_ptr<ModalLoop> loop) {
    ui_runtime::Get().modal = std::move(loop);
}

ModalLoop& Modal() {
    auto& st = ui_runtime::Get();
    if (!st.modal) st.modal = std::make_shared<ScriptedModalLoop>();
    return *st.modal;
}

// Records each dialog's template id and runs at most one queued step against it. A dialog still
// open afterwards, including every dialog shown with no step queued, is counted as unexpected and
// ended with IDCANCEL, so Run always returns with the dialog ended.
void ScriptedModalLoop::Run(CDialog& dialog) {
    shown_.push_back(dialog.GetTemplateId());
    if (!steps_.empty()) {
        // The step leaves the queue before it runs, so a nested DoModal inside the step takes the
        // next step rather than this one.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
        // Messages the step posted are handled while the dialog is still up, before the ended
        // check.
        DispatchPostedMessages();
    }
    if (!dialog.IsEnded()) {
        ++unexpected_;
        dialog.EndDialog(IDCANCEL);
    }
}

}  // namespace ui

BOOL CButton::Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added to the style, and the text is set only once the window exists.
    if (!CWnd::Create(style | WS_CHILD, rect, parent, id)) return FALSE;
    SetWindowText(text);
    return TRUE;
}

UINT CButton::GetState() const {
    // For example, a checked box held down with the focus gives BST_CHECKED | BST_PUSHED |
    // BST_FOCUS.
    return static_cast<UINT>(check_) | (pressed_ ? BST_PUSHED : 0) |
           (GetFocus() == this ? BST_FOCUS : 0);
}

namespace {
DWORD ButtonType(DWORD style) {
    return style & BS_TYPEMASK;
}
bool IsCheckBox(DWORD style) {
    DWORD t = ButtonType(style);
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsThreeState(DWORD style) {
    return ButtonType(style) == BS_3STATE || ButtonType(style) == BS_AUTO3STATE;
}
}  // namespace

void CButton::SetCheck(int check) {
    // For example, SetCheck(BST_INDETERMINATE) on a plain check box stores BST_CHECKED, and
    // SetCheck(5) stores BST_UNCHECKED. An unchanged value skips the repaint.
    if (check == BST_INDETERMINATE && !IsThreeState(GetStyle())) check = BST_CHECKED;
    if (check != BST_CHECKED && check != BST_INDETERMINATE) check = BST_UNCHECKED;
    if (check == check_) return;
    check_ = check;
    Invalidate(FALSE);
}

void CButton::PaintCheckBox(CDC& dc) {
    CRect r;
    GetClientRect(&r);
    CBrush* brush = CtlColor(&dc, CTLCOLOR_BTN);
    // The brush returned by the parent's CtlColor fills the background when given; otherwise the
    // face colour is painted only in opaque mode.
    if (brush) {
        dc.FillRect(&r, brush);
    } else if (dc.GetBkMode() != TRANSPARENT) {
        dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    }
    constexpr int kBox = 13;
    // The 13-pixel box is centred vertically: for a 20-pixel-high client, top is (20-13)/2 = 3, so
    // the box covers rows 3 to 15.
    CRect box(r.left, r.top + (r.Height() - kBox) / 2, r.left + kBox,
              r.top + (r.Height() - kBox) / 2 + kBox);
    CRect edge = box;
    dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    CRect inner = box;
    inner.DeflateRect(2, 2);
    bool grey = check_ == BST_INDETERMINATE || pressed_ || !IsWindowEnabled();
    dc.FillSolidRect(&inner, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    if (check_ != BST_UNCHECKED) {
        // The tick is drawn in the text colour when checked and in grey when indeterminate. The
        // old pen is put back so the DC is no longer selecting this local pen when it is
        // destroyed.
        CPen pen(PS_SOLID, 2,
                 GetSysColor(check_ == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(inner.left + 1, inner.top + 4);
        dc.LineTo(inner.left + 3, inner.bottom - 2);
        dc.LineTo(inner.right - 1, inner.top + 1);
        dc.SelectObject(old);
    }
    CRect text(box.right + 4, r.top, r.right, r.bottom);
    if (!brush) dc.SetBkMode(TRANSPARENT);
    if (!IsWindowEnabled()) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(GetWindowText(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == this && !GetWindowText().empty()) {
        // DT_CALCRECT measures the text from the left edge; the result is then moved down by half
        // the spare height to sit on the vertically centred text.
        CRect calc = text;
        dc.DrawText(GetWindowText(), &calc, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        calc.OffsetRect(0, (text.Height() - calc.Height()) / 2);
        dc.DrawFocusRect(&calc);
    }
}

// action_ holds the given action only for the paint that UpdateWindow triggers, so an owner-drawn
// button sees ODA_SELECT or ODA_FOCUS there and ODA_DRAWENTIRE in every other paint.
void CButton::Redraw(UINT action) {
    action_ = action;
    Invalidate(FALSE);
    UpdateWindow();
    action_ = ODA_DRAWENTIRE;
}

void CButton::OnPaint() {
    CPaintDC dc(this);
    if (CFont* font = GetFont()) dc.SelectObject(font);
    if (IsCheckBox(GetStyle())) {
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        PaintCheckBox(dc);
        return;
    }
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
        CRect r;
        GetClientRect(&r);
        dc.DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        // Called after the default text colour is set, so the parent can change the DC's colours;
        // the returned brush is not used because the frame control has already filled the face.
        CtlColor(&dc, CTLCOLOR_BTN);
        if (!IsWindowEnabled()) dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        dc.DrawText(GetWindowText(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // Owner-drawn buttons get the current action and state and do all of the painting in DrawItem.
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
    // Disabled buttons ignore the press. Capture sends later moves and the release here even when
    // the pointer is outside the button.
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
    // Only changes repaint, so dragging out and back in toggles the pushed look.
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
    // A click counts only if the button is still pressed and the release point lies inside it.
    bool click = pressed_ && r.PtInRect(point);
    pressed_ = false;
    Redraw(ODA_SELECT);
    if (click) Click();
}

void CButton::OnKeyDown(UINT vk, UINT, UINT) {
    // Space clicks at once on key down, without any pushed look.
    if (vk == VK_SPACE && IsWindowEnabled()) Click();
}

void CButton::OnSetFocus(CWnd*) {
    Redraw(ODA_FOCUS);
}

void CButton::OnKillFocus(CWnd*) {
    Redraw(ODA_FOCUS);
}

void CButton::Click() {
    // The handle is saved first because OnClicked may destroy the window; FromHandle then shows
    // whether the window still exists before GetParent is called.
    HWND self = m_hWnd;
    if (ButtonType(GetStyle()) == BS_AUTOCHECKBOX) {
        SetCheck(check_ == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
    } else if (ButtonType(GetStyle()) == BS_AUTO3STATE) {
        // The system's order, not Qt's: unchecked, checked, indeterminate.
        SetCheck((check_ + 1) % 3);
    }
    // A true return consumes the click, and the parent is not notified.
    if (OnClicked()) return;
    CWnd* parent = CWnd::FromHandle(self) ? GetParent() : nullptr;
    if (parent) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                            reinterpret_cast<LPARAM>(self));
    }
}

INT_PTR CDialog::DoModal() {
    // Resets ended_ and result_ so the same object can be shown again. If creation fails, IDCANCEL
    // is returned and the owner is left untouched.
    ended_ = false;
    result_ = IDCANCEL;
    if (!CWnd::Create(WS_POPUP, initial_, parent_, 0)) return IDCANCEL;
    // The owner takes no input while its dialog is up: the parent's top-level
    // window, so that a dialog of a child window leaves nothing around it live.
    CWnd* owner = parent_ && parent_->m_hWnd ? parent_ : nullptr;
    // For example, a dialog whose parent is a control inside a frame climbs to the frame.
    while (owner && (owner->GetStyle() & WS_CHILD) && owner->GetParent())
        owner = owner->GetParent();
    const HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    // Only an owner that was enabled is disabled and later re-enabled, so an owner that was
    // already disabled stays disabled.
    const bool ownerWasEnabled = owner && owner->IsWindowEnabled();
    if (ownerWasEnabled) owner->EnableWindow(FALSE);
    SendMessage(WM_INITDIALOG);
    // OnInitDialog may already have called EndDialog; then the dialog is never shown and no loop
    // runs.
    if (!ended_) {
        ShowWindow(SW_SHOW);
        ui::Modal().Run(*this);
    }
    // The owner may have gone while the dialog was up.
    if (CWnd* o = ownerWasEnabled ? CWnd::FromHandle(ownerHandle) : nullptr) o->EnableWindow(TRUE);
    // Skipped when the window has already been destroyed.
    if (m_hWnd) DestroyWindow();
    return result_;
}

void CDialog::EndDialog(int result) {
    // Only the first call counts, and later results are ignored. Capture is dropped before the
    // loop is told to quit.
    if (ended_) return;
    ended_ = true;
    result_ = result;
    if (GetCapture() == this) ReleaseCapture();
    ui::Modal().Quit(*this);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    // Escape is handled like a Cancel button.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        OnCancel();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only BN_CLICKED from IDOK or IDCANCEL is handled here; all other commands go to the base
    // handler.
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
