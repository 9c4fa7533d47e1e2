#pragma once
// The run-time controls of a data-entry form: an edit, a push button, a check
// box, a combo box (with its edit field) and a list box that paint with their
// element's colours and font, apply the element's input mode when they get
// the focus, and tell their parent (the form window) of focus changes, Tab,
// Enter, Esc, mouse activation and button actions by the private messages
// below, all sent synchronously. Only the answer to WM_RUNCTL_MOUSEACTIVATE
// is used: zero keeps the click from the control, which then neither takes
// the focus nor sees the press. Focus messages name the other window by its
// handle (null when there is none). The combo box and the list box keep a
// value beside each item's text, paired by position.
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/stdctrl.h"

// wParam: the control's ID; lParam: the window that lost the focus.
inline constexpr UINT WM_RUNCTL_SETFOCUS = 0x7FF0;
// wParam: the control's ID; lParam: the window that gets the focus.
inline constexpr UINT WM_RUNCTL_KILLFOCUS = 0x7FF1;
// wParam: 1 when Shift is held, else 0; lParam: the control's ID.
inline constexpr UINT WM_RUNCTL_TAB = 0x7FF2;
inline constexpr UINT WM_RUNCTL_ENTER = 0x7FF3;
inline constexpr UINT WM_RUNCTL_ESCAPE = 0x7FF4;
// wParam: the control's ID; the answer: non-zero lets the click through.
inline constexpr UINT WM_RUNCTL_MOUSEACTIVATE = 0x7FF5;
// wParam: the button's ID; lParam: its action code.
inline constexpr UINT WM_RUNCTL_ACTION = 0x7FD0;

// The colours and font a run-time control paints with.
class CRunCtlLook {
  public:
    COLORREF GetTextColor() const { return text_; }
    void SetText(COLORREF c) { text_ = c; }
    void SetBk(COLORREF c);
    // Sets the colours on dc; the background brush when one was set.
    CBrush* Apply(CDC* dc, bool withBackground);
    void SetFont(CWnd* wnd, const LOGFONT* font);

  private:
    COLORREF text_ = 0;
    COLORREF bk_ = 0;
    CBrush brush_;
    bool hasBrush_ = false;
    CFont font_;
};

namespace runctl_detail {
// WM_RUNCTL_SETFOCUS or WM_RUNCTL_KILLFOCUS to the speaker's parent, naming
// the other window.
void TellFocus(CWnd* speaker, UINT message, CWnd* other);
// Tab, Enter and Esc go to the speaker's parent and nowhere else; TRUE when
// ch was one of them.
BOOL TellKey(CWnd* speaker, UINT ch);
// The answer to WM_MOUSEACTIVATE when the parent refuses the click, else 0.
LRESULT AskActivation(CWnd* control);
// Opens the clipboard for owner: TRUE when it holds text.
BOOL ClipboardHasText(CWnd* owner);
}  // namespace runctl_detail

// What every run-time control shares: its colours, font and ID, and the
// messages it sends its form.
template <class Base>
class CRunCtl : public Base {
  public:
    void SetTextColor(COLORREF c) { look_.SetText(c); }
    COLORREF GetTextColor() const { return look_.GetTextColor(); }
    using CWnd::SetFont;
    void SetFont(const LOGFONT* font) { look_.SetFont(this, font); }
    int GetCtrlID() const { return this->m_hWnd ? this->GetDlgCtrlID() : 0; }

    void OnSetFocus(CWnd* oldWnd) override {
        Base::OnSetFocus(oldWnd);
        runctl_detail::TellFocus(this, WM_RUNCTL_SETFOCUS, oldWnd);
    }
    void OnKillFocus(CWnd* newWnd) override {
        Base::OnKillFocus(newWnd);
        runctl_detail::TellFocus(this, WM_RUNCTL_KILLFOCUS, newWnd);
    }
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        if (!runctl_detail::TellKey(this, ch)) Base::OnChar(ch, repeat, flags);
    }

  protected:
    // Creates the window with the element's text colour and font.
    BOOL CreateWithLook(COLORREF crText, const LOGFONT* font, BOOL bClientEdge, DWORD dwStyle,
                        const RECT& rect, CWnd* pParent, UINT nID) {
        look_.SetText(crText);
        if (!this->CreateEx(bClientEdge ? WS_EX_CLIENTEDGE : 0, dwStyle | WS_CHILD, rect, pParent,
                            nID))
            return FALSE;
        SetFont(font);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEACTIVATE && asksActivation_) {
            if (LRESULT eat = runctl_detail::AskActivation(this)) return eat;
        }
        return Base::WindowProc(message, wParam, lParam);
    }

    CRunCtlLook look_;
    bool asksActivation_ = true;
};

class CQorEditEx : public CRunCtl<CEdit> {
  public:
    // bNoActivateNotify: the click takes the default handling without asking
    // the parent.
    explicit CQorEditEx(BOOL bNoActivateNotify = FALSE) { asksActivation_ = !bNoActivateNotify; }
    BOOL Create(std::string_view strText, COLORREF crText, const LOGFONT* font, DWORD dwStyle,
                BOOL bClientEdge, const RECT& rect, CWnd* pParent, UINT nID);
    using CEdit::Create;

    void SetBkColor(COLORREF c) { look_.SetBk(c); }
    // The input mode applied at the next focus.
    void SetIME(int nIME) { ime_ = nIME; }
    int GetIME() const { return ime_; }
    void SetSize(int cx, int cy) { size_ = CSize(cx, cy); }
    CSize GetSize() const { return size_; }

    void SelectAll();
    BOOL CanCut() const;
    BOOL CanCopy() const { return CanCut(); }
    BOOL CanPaste() const;
    BOOL CanDelete() const;
    BOOL CanSelectAll() const;

    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;

  protected:
    BOOL OnReflectedNotify(UINT code) override;

  private:
    int ime_ = 0;
    CSize size_;
};

class CQorButtonEx : public CRunCtl<CButton> {
  public:
    CQorButtonEx() { asksActivation_ = false; }
    BOOL Create(std::string_view strText, COLORREF crText, const LOGFONT* font, DWORD dwStyle,
                const RECT& rect, CWnd* pParent, UINT nID);
    using CButton::Create;
    void SetAction(int action) { action_ = action; }
    int GetAction() const { return action_; }

    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;

  protected:
    BOOL OnClicked() override;

  private:
    int action_ = 0;
};

class CQorCheckBoxEx : public CRunCtl<CButton> {
  public:
    // A click cycles unchecked, checked, indeterminate.
    BOOL Create(std::string_view strText, COLORREF crText, const LOGFONT* font, DWORD dwStyle,
                const RECT& rect, CWnd* pParent, UINT nID);
    using CButton::Create;
    // Index 0: the value meaning unchecked; 1: checked.
    void SetValueText(int nIndex, std::string_view text);
    void GetValueText(int nIndex, std::string& out) const;
    // Shows a column value: unchecked or checked when it equals a value text
    // (exactly; the unchecked one first) and TRUE; indeterminate and FALSE
    // otherwise.
    BOOL SetText(std::string_view data);

    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;

  protected:
    BOOL OnClicked() override { return TRUE; }

  private:
    std::string values_[2];
};

class CQorComboEdit;

class CQorComboBoxEx : public CRunCtl<CComboBox> {
  public:
    BOOL Create(COLORREF crText, const LOGFONT* font, DWORD dwStyle, BOOL bClientEdge,
                const RECT& rect, CWnd* pParent, UINT nID);
    using CComboBox::Create;
    void SetBkColor(COLORREF c) { look_.SetBk(c); }

    BOOL HasEdit() const { return HasEditField(); }
    // In CP932 bytes, for the edit field.
    void LimitText(int nMax);
    // Kept until the edit field exists, then applied at its next focus.
    void SetIME(int nIME);
    int AddItem(std::string_view text, std::string_view value);
    // The value of an item; for -1 the text of the edit field (FALSE without
    // one); FALSE for an index outside the items.
    BOOL GetValue(int nIndex, std::string& out) const;
    void ResetContent();
    int SelectValue(std::string_view value);
    BOOL SelectAll();
    BOOL CanCut() const;
    BOOL CanCopy() const { return CanCut(); }
    BOOL CanPaste() const;
    BOOL CanDelete() const;
    BOOL CanSelectAll() const;

    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;

  protected:
    std::unique_ptr<CEdit> MakeEditField() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

  private:
    CQorComboEdit* Edit() const;
    std::vector<std::string> values_;
    int ime_ = 0;
};

// The edit field of a run-time combo box: keys and the focus are reported to
// the combo box's parent with the combo box's ID.
class CQorComboEdit : public CEdit {
  public:
    void SetCombo(CWnd* combo) { combo_ = combo; }
    void SetIME(int nIME) { ime_ = nIME; }
    int GetIME() const { return ime_; }

  protected:
    void OnSetFocus(CWnd* oldWnd) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

  private:
    CWnd* combo_ = nullptr;
    int ime_ = 0;
};

class CQorListBoxEx : public CRunCtl<CListBox> {
  public:
    BOOL Create(COLORREF crText, const LOGFONT* font, DWORD dwStyle, BOOL bClientEdge,
                const RECT& rect, CWnd* pParent, UINT nID);
    using CListBox::Create;
    void SetBkColor(COLORREF c) { look_.SetBk(c); }

    int AddItem(std::string_view text, std::string_view value);
    // The value of an item, or its text when the value is empty; FALSE for an
    // index outside the items.
    BOOL GetValue(int nIndex, std::string& out) const;
    void ResetContent();
    // The first item whose text begins with text (case ignored).
    int SelectText(std::string_view text);
    // The first item whose value is exactly value; else no selection and -1.
    int SelectValue(std::string_view value);
    BOOL HasValues() const;

    CBrush* CtlColor(CDC* dc, UINT ctlColor) override;

  protected:
    void OnDestroy() override;

  private:
    std::vector<std::string> values_;
};
