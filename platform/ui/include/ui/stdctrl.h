#pragma once
// The standard controls: the edit, the combo box and the list box. Each is a
// window whose screen side is a native Qt widget (a line or text edit, a combo
// box, a list). The widget's key presses, clicks and focus changes reach the
// window as messages first (WM_KEYDOWN, WM_CHAR for Tab, Enter, Esc and
// Ctrl+Enter, WM_MOUSEACTIVATE, WM_SETFOCUS, WM_KILLFOCUS); Qt's own handling
// of a key or press runs only when the window's handler lets Default() run.
// Colours come from the control's reflected CtlColor, asked again whenever
// the control is invalidated. Text is UTF-8; positions and lengths count
// characters. They need the Qt backend (a QApplication).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/wnd.h"

class QWidget;

// Edit styles.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Combo box styles.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;

// List box styles.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;

// Messages of the controls that callers send by number.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

// Notifications (WM_COMMAND to the parent).
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;
// Sent before the list drops down.
inline constexpr UINT CBN_DROPDOWN = 7;

inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;
// The control identifiers of a combo box's parts.
inline constexpr UINT kComboListId = 1000;
inline constexpr UINT kComboEditId = 1001;

namespace ui::qt {
class NativeHost;
}

class CEdit : public CWnd {
  public:
    // style: WS_... and ES_...; ES_MULTILINE makes a text edit, else a line
    // edit. WS_EX_CLIENTEDGE (CreateEx) draws the sunken frame.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    // Selection in characters; end -1 selects to the end.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(std::string_view text, BOOL canUndo = FALSE);
    int GetTextLength() const;
    // The character nearest a client point (low word of the answer, as the
    // system gives it), and the client position of a character.
    int CharFromPos(CPoint point) const;
    CPoint PosFromChar(int index) const;
    // The user's editing commands, each one step of the undo history.
    BOOL CanUndo() const;
    BOOL Undo();
    void Cut();
    void Copy();
    void Paste();
    // The most CP932 bytes the user may bring in by typing, pasting or the
    // input method; what exceeds it is cut without splitting a character.
    // 0 lifts the limit. Text set by the program is not cut.
    void LimitText(int maxBytes);
    int GetLimitText() const { return limit_; }
    void Clear();

    // Host side: the widget to show when the edit is part of another control
    // (a combo box's edit field); set before Create.
    void AttachWidget(QWidget* widget) { attach_ = widget; }
    QWidget* Widget() const;

  protected:
    std::unique_ptr<ui::WindowHost> CreateHost(CWnd* parent, const CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnStyleChanged() override;
    // A notification (EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE) reflected to the edit
    // before its parent hears of it; TRUE keeps it from the parent.
    virtual BOOL OnReflectedNotify(UINT code) { return FALSE; }

  private:
    friend class ui::qt::NativeHost;
    int limit_ = 0;
    QWidget* attach_ = nullptr;
};

class CComboBox : public CWnd {
  public:
    // style: WS_... and CBS_SIMPLE (an edit over a list), CBS_DROPDOWN or
    // CBS_DROPDOWNLIST. The rectangle's height includes the drop-down part.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    bool HasEditField() const { return (GetStyle() & 3) != CBS_DROPDOWNLIST; }
    // The edit field (kComboEditId), made while the combo box is created;
    // null for a drop-down list.
    CEdit* EditField() const { return edit_.get(); }

    int AddString(std::string_view text);
    int GetCount() const;
    int GetCurSel() const;
    // -1 selects nothing; CB_ERR for an index outside the items.
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    void ResetContent();
    // The width of the drop-down list; never narrower than the combo box.
    int SetDroppedWidth(int width);
    int GetDroppedWidth() const;
    BOOL GetDroppedState() const;

  protected:
    // The object of the edit field; a subclass brings its own.
    virtual std::unique_ptr<CEdit> MakeEditField() { return std::make_unique<CEdit>(); }
    std::unique_ptr<ui::WindowHost> CreateHost(CWnd* parent, const CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;

  private:
    friend class ui::qt::NativeHost;
    std::unique_ptr<CEdit> edit_;
    int droppedWidth_ = 0;
};

class CListBox : public CWnd {
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    int AddString(std::string_view text);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::string GetText(int index) const;
    void ResetContent();
    // Selects the first item after start (-1: from the top, going round)
    // whose text begins with text, ignoring case; its index or LB_ERR.
    int SelectString(int start, std::string_view text);
    int GetItemHeight(int index) const;

  protected:
    std::unique_ptr<ui::WindowHost> CreateHost(CWnd* parent, const CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    friend class ui::qt::NativeHost;
};
