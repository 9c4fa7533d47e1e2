#pragma once
// Opens, closes and sets the conversion mode of a window's input method when
// a data-entry control gets the focus. The grid's build works out the state
// an item asks for and changes nothing.
#include <optional>

#include "ui/wnd.h"

// An item's input mode (the designer's list).
enum ItemIme : int {
    ITEMIME_NOCONTROL = 0,  // 制御しない
    ITEMIME_OFF = 1,        // オフにする
    ITEMIME_INITIAL = 2,    // 初期入力モードに従う
    ITEMIME_HIRAGANA = 3,
    ITEMIME_HALFKATAKANA = 4,
    ITEMIME_FULLKATAKANA = 5,
    ITEMIME_HALFALPHA = 6,
    ITEMIME_FULLALPHA = 7,
};

class CIMEState {
  public:
    // The conversion modes (nMode).
    enum Mode : int {
        kKeep = 0,
        kFullHiragana = 1,
        kFullKatakana = 2,
        kFullAlphanumeric = 3,
        kHalfKatakana = 4,
        kHalfAlphanumeric = 5,
    };
    struct Request {
        bool open = false;
        int mode = kKeep;
        bool operator==(const Request&) const = default;
    };

    virtual ~CIMEState() = default;

    // What an item's setting asks of the input method; none for 0 and values
    // outside the list (the input method is left alone).
    static std::optional<Request> ItemRequest(int nIME);
    // The IME_MODE_ bits of a conversion mode; 0 for kKeep and unknown modes.
    static UINT ConversionBits(int nMode);

    void SetItemIME(CWnd* pWnd, int nIME);
    void SetOpen(CWnd* pWnd, BOOL bOpen);
    void SetMode(CWnd* pWnd, BOOL bOpen, int nMode);
    BOOL IsOpen(CWnd* pWnd);
    BOOL GetOpenStatus(CWnd* pWnd) { return IsOpen(pWnd); }
    // The same through the input context: the open state is set only when it
    // differs.
    void SetOpenImm(CWnd* pWnd, BOOL bOpen);
    void SetModeImm(CWnd* pWnd, BOOL bOpen, int nMode);
};
