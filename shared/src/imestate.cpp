/*
 * Turns an item's input-method setting into calls that open or close the IME and set its
 * conversion mode. ItemRequest maps the setting to an open flag and a mode, and ConversionBits
 * maps that mode to conversion-mode bits. Two routes apply them: SetOpen, SetMode and IsOpen go
 * through SendIMEMessageEx, while the Imm variants go through ui::Ime().
 */
#include "shared/imestate.h"

#include "ui/ime.h"

// A setting with no case here, including any out-of-range value, gives no request, so SetItemIME
// leaves the IME as it is.
std::optional<CIMEState::Request> CIMEState::ItemRequest(int nIME) {
    switch (nIME) {
        case ITEMIME_OFF:
            return Request{false, kKeep};
        case ITEMIME_INITIAL:
            return Request{true, kKeep};
        case ITEMIME_HIRAGANA:
            return Request{true, kFullHiragana};
        case ITEMIME_HALFKATAKANA:
            return Request{true, kHalfKatakana};
        case ITEMIME_FULLKATAKANA:
            return Request{true, kFullKatakana};
        case ITEMIME_HALFALPHA:
            return Request{true, kHalfAlphanumeric};
        case ITEMIME_FULLALPHA:
            return Request{true, kFullAlphanumeric};
        default:
            return std::nullopt;
    }
}

// Full-width modes add the double-byte flag and half-width modes the single-byte flag; kKeep and
// unknown modes give 0.
UINT CIMEState::ConversionBits(int nMode) {
    switch (nMode) {
        case kFullHiragana:
            return IME_MODE_HIRAGANA | IME_MODE_DBCSCHAR;
        case kFullKatakana:
            return IME_MODE_KATAKANA | IME_MODE_DBCSCHAR;
        case kFullAlphanumeric:
            return IME_MODE_ALPHANUMERIC | IME_MODE_DBCSCHAR;
        case kHalfKatakana:
            return IME_MODE_KATAKANA | IME_MODE_SBCSCHAR;
        case kHalfAlphanumeric:
            return IME_MODE_ALPHANUMERIC | IME_MODE_SBCSCHAR;
        default:
            return 0;
    }
}

void CIMEState::SetItemIME(CWnd* pWnd, int nIME) {
    std::optional<Request> request = ItemRequest(nIME);
#ifdef SHARED_SHEET_ITEMS
    // The grid never changes the input method through its items.
    (void)pWnd;
    (void)request;
#else
    if (request) SetMode(pWnd, request->open, request->mode);
#endif
}

void CIMEState::SetOpen(CWnd* pWnd, BOOL bOpen) {
    HWND wnd = pWnd ? pWnd->m_hWnd : nullptr;
    IMESTRUCT ask;
    ask.fnc = IME_GETOPEN;
    SendIMEMessageEx(wnd, &ask);
    IMESTRUCT set;
    set.fnc = IME_SETOPEN;
    set.wParam = bOpen ? 1 : 0;
    SendIMEMessageEx(wnd, &set);
}

void CIMEState::SetMode(CWnd* pWnd, BOOL bOpen, int nMode) {
    SetOpen(pWnd, bOpen);
    // A closed IME takes no conversion mode, so closing it ends here.
    if (!bOpen) return;
    HWND wnd = pWnd ? pWnd->m_hWnd : nullptr;
    IMESTRUCT ask;
    ask.fnc = IME_GETCONVERSIONMODE;
    SendIMEMessageEx(wnd, &ask);
    IMESTRUCT set;
    set.fnc = IME_SETCONVERSIONMODE;
    set.wParam = ConversionBits(nMode);
    SendIMEMessageEx(wnd, &set);
}

BOOL CIMEState::IsOpen(CWnd* pWnd) {
    IMESTRUCT ask;
    ask.fnc = IME_GETOPEN;
    SendIMEMessageEx(pWnd ? pWnd->m_hWnd : nullptr, &ask);
    // The IME counts as open only when wParam is exactly 1 after the query.
    return ask.wParam == 1;
}

void CIMEState::SetOpenImm(CWnd* pWnd, BOOL bOpen) {
    HWND wnd = pWnd ? pWnd->m_hWnd : nullptr;
    // The IME is switched only when its state differs from the one asked for; any nonzero bOpen
    // counts as open.
    if (ui::Ime().IsOpen(wnd) != (bOpen != FALSE)) ui::Ime().SetOpen(wnd, bOpen != FALSE);
}

void CIMEState::SetModeImm(CWnd* pWnd, BOOL bOpen, int nMode) {
    SetOpenImm(pWnd, bOpen);
    if (bOpen) ui::Ime().SetConversionMode(pWnd ? pWnd->m_hWnd : nullptr, ConversionBits(nMode));
}
