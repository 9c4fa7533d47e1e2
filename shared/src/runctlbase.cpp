// What every run-time control shares, the form's and the grid's in-place
// editor alike: the messages to the parent, the colours and font, and the
// question whether the clipboard holds text.
#include "shared/runctl.h"
#include "ui/clipboard.h"
#include "ui/system.h"

namespace runctl_detail {

namespace {
// A null window gives a null handle.
LPARAM HandleOf(CWnd* wnd) {
    return reinterpret_cast<LPARAM>(wnd ? wnd->m_hWnd : nullptr);
}

}  // namespace

// The parent gets the speaker's control ID as WPARAM and the other window's handle as LPARAM.
// Without a speaker or a parent nothing is sent.
void TellFocus(CWnd* speaker, UINT message, CWnd* other) {
    if (CWnd* parent = speaker ? speaker->GetParent() : nullptr)
        parent->SendMessage(message, static_cast<WPARAM>(speaker->GetDlgCtrlID()), HandleOf(other));
}

// Only Tab, carriage return and 0x1B map to messages. WPARAM is 1 while Shift is down (high bit of
// GetKeyState), and LPARAM is the control ID. These keys return TRUE even without a parent, so the
// caller drops them.
BOOL TellKey(CWnd* speaker, UINT ch) {
    UINT message = ch == '\t'   ? WM_RUNCTL_TAB
                   : ch == '\r' ? WM_RUNCTL_ENTER
                   : ch == 0x1B ? WM_RUNCTL_ESCAPE
                                : 0;
    if (!message) return FALSE;
    WPARAM shift = (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
    if (CWnd* parent = speaker ? speaker->GetParent() : nullptr)
        parent->SendMessage(message, shift, static_cast<LPARAM>(speaker->GetDlgCtrlID()));
    return TRUE;
}

// control must not be null. A nonzero reply from the parent, or no parent at all, returns 0 and
// allows activation; a zero reply returns MA_NOACTIVATEANDEAT, which discards the click.
LRESULT AskActivation(CWnd* control) {
    CWnd* parent = control->GetParent();
    LRESULT ok = parent ? parent->SendMessage(WM_RUNCTL_MOUSEACTIVATE,
                                              static_cast<WPARAM>(control->GetDlgCtrlID()), 0)
                        : 1;
    return ok ? 0 : MA_NOACTIVATEANDEAT;
}

// The clipboard is opened only to test for CF_TEXT and is closed again; failing to open it gives
// FALSE.
BOOL ClipboardHasText(CWnd* owner) {
    if (!OpenClipboard(owner ? owner->m_hWnd : nullptr)) return FALSE;
    BOOL has = IsClipboardFormatAvailable(CF_TEXT);
    CloseClipboard();
    return has;
}

}  // namespace runctl_detail

// The old brush is deleted first; hasBrush_ records whether the new one was created.
void CRunCtlLook::SetBk(COLORREF c) {
    bk_ = c;
    brush_.DeleteObject();
    hasBrush_ = brush_.CreateSolidBrush(c);
}

// The text colour is always set. The background colour and the brush are used only when
// withBackground is set and a brush exists; otherwise nullptr is returned.
CBrush* CRunCtlLook::Apply(CDC* dc, bool withBackground) {
    dc->SetTextColor(text_);
    if (!withBackground) return nullptr;
    if (hasBrush_) dc->SetBkColor(bk_);
    return hasBrush_ ? &brush_ : nullptr;
}

// A null font leaves the current font alone. A failed creation leaves font_ empty and the window
// untouched. The window gets the font, redrawn, only if it already exists.
void CRunCtlLook::SetFont(CWnd* wnd, const LOGFONT* font) {
    if (!font) return;
    font_.DeleteObject();
    if (!font_.CreateFontIndirect(font)) return;
    if (wnd && wnd->m_hWnd) wnd->SetFont(&font_, TRUE);
}
