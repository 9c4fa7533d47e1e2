#pragma once
// The grid's in-place editor on Qt: a line edit, a multi-line edit (Enter is
// reported, Ctrl+Enter breaks the line) or, for a column with select values,
// an editable drop-down combo box of their texts, 200 pixels taller than the
// cell. Tab, Enter and Esc reach the grid as WM_RUNCTL_TAB, WM_RUNCTL_ENTER
// and WM_RUNCTL_ESCAPE (wParam 1 with Shift held, lParam the editor's ID) and
// are never inserted; nothing typed is filtered or limited: the result set
// checks the value when the grid stores it. The form control's class of the
// same name lives in the same process, so this one is in the sheet's
// namespace.
#include <memory>
#include <string>
#include <vector>

#include "shared/runctl.h"
#include "sheet/sheetctrl.h"
#include "ui/stdctrl.h"

namespace sheet {

// The extra height of the combo box, room for its list.
inline constexpr int kComboListHeight = 200;

class CQorEditEx : public InPlaceEditor {
  public:
    explicit CQorEditEx(BOOL bNoActivateNotify = TRUE);
    ~CQorEditEx() override;

    // Called before Create; an empty list makes an edit.
    BOOL SetSelectList(const std::vector<std::string>& texts,
                       const std::vector<std::string>& values);
    BOOL Create(const std::string& text, COLORREF crText, const LOGFONT* font, DWORD dwStyle,
                BOOL bClientEdge, const RECT& rect, CWnd* pParent, UINT nID);
    void SetFont(const LOGFONT* font);
    void SetIME(int nIME) { ime_ = nIME; }
    int GetIME() const { return ime_; }
    void SelectAll() { SetSel(0, -1); }
    void GetSel(int& nStart, int& nEnd) const;
    int GetCtrlID() const;
    BOOL HasList() const { return hasList_; }
    CSize GetSize() const { return size_; }
    // The window the editor shows (the edit, or the combo box).
    CWnd* Window() const;
    // The edit the user types into (the edit, or the combo box's field).
    CEdit* Field() const;

    // The grid's seam.
    BOOL Create(CWnd* parent, UINT id, const CRect& rect, const std::string& text,
                COLORREF textColor, const LOGFONT& font, DWORD styles, SHORT imeMode,
                const Choices& choices) override;
    void SetBkColor(COLORREF color) override;
    void SetSel(int start, int end) override;
    void SetFocus() override;
    void MoveWindow(const CRect& rect, BOOL repaint) override;
    void ShowWindow(int cmd) override;
    BOOL HasWindow() const override;
    void DestroyWindow() override;
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    BOOL CanCopy() const override;
    BOOL CanCut() const override;
    BOOL CanPaste() const override;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) override;

  private:
    class Edit;
    class Combo;
    class ComboField;
    // A multi-line edit grows downward with its wrapped text, as the popup
    // box does, within the parent's client area.
    void FitText();
    std::unique_ptr<Edit> edit_;
    std::unique_ptr<Combo> combo_;
    std::vector<std::string> texts_;
    std::vector<std::string> values_;
    BOOL hasList_ = FALSE;
    int ime_ = 0;
    CSize size_{0, 0};
    CRect rect_;  // where the grid placed the editor
    CRunCtlLook look_;
};

// Makes the grids of this process open this editor.
void InstallEditor();

}  // namespace sheet
