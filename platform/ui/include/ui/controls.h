#pragma once
// Buttons and modal dialogs. An owner-drawn button draws itself through
// DrawItem; a click is reflected to the button first and then reported to
// its parent as WM_COMMAND with BN_CLICKED. A dialog is a popup window whose
// controls are made in OnInitDialog; DoModal runs until EndDialog, through
// the installed modal loop (Qt's event loop, or a script in tests).
#include <deque>
#include <functional>
#include <memory>

#include "ui/wnd.h"

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
inline constexpr UINT BST_UNCHECKED = 0x0000;
inline constexpr UINT BST_CHECKED = 0x0001;
inline constexpr UINT BST_INDETERMINATE = 0x0002;
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;

struct DRAWITEMSTRUCT {
    UINT CtlType = ODT_BUTTON;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* pDC = nullptr;  // the context to draw with (a device context handle on the system)
    RECT rcItem;
};

class CButton : public CWnd {
  public:
    BOOL Create(std::string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Owner-drawn buttons draw here.
    virtual void DrawItem(DRAWITEMSTRUCT* dis) {}
    // BST_PUSHED while pressed, BST_FOCUS while focused, and the check state.
    UINT GetState() const;
    // Check boxes: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (this one
    // only for the three-state styles).
    int GetCheck() const { return check_; }
    void SetCheck(int check);
    // Presses the button as a click does: an automatic check box moves to its
    // next state (unchecked, checked, and indeterminate for BS_AUTO3STATE),
    // then the click is reflected and told to the parent.
    void Click();

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;

  protected:
    // The reflected BN_CLICKED; TRUE keeps it from the parent.
    virtual BOOL OnClicked() { return FALSE; }

  private:
    void Redraw(UINT action);
    void PaintCheckBox(CDC& dc);
    bool pressed_ = false;
    int check_ = BST_UNCHECKED;
    bool tracking_ = false;
    UINT action_ = ODA_DRAWENTIRE;
};

class CDialog : public CWnd {
  public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr)
        : templateId_(templateId), parent_(parent) {}

    // Shows the dialog and waits for EndDialog; IDCANCEL when it cannot be
    // shown.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    UINT GetTemplateId() const { return templateId_; }

    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Where the dialog opens, in screen coordinates, before OnInitDialog moves it.
    void SetInitialRect(const CRect& r) { initial_ = r; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    UINT templateId_;
    CWnd* parent_;
    CRect initial_{0, 0, 200, 100};
    bool ended_ = false;
    int result_ = IDCANCEL;
};

namespace ui {

class ModalLoop {
  public:
    virtual ~ModalLoop() = default;
    // Runs until the dialog has ended.
    virtual void Run(CDialog& dialog) = 0;
    virtual void Quit(CDialog& dialog) = 0;
};

// Runs the next script for each dialog shown; a dialog the script left open,
// or one with no script, ends with IDCANCEL and is counted.
class ScriptedModalLoop : public ModalLoop {
  public:
    void Script(std::function<void(CDialog&)> step) { steps_.push_back(std::move(step)); }
    void Run(CDialog& dialog) override;
    void Quit(CDialog&) override {}
    int Unexpected() const { return unexpected_; }
    const std::vector<UINT>& Shown() const { return shown_; }

  private:
    std::deque<std::function<void(CDialog&)>> steps_;
    std::vector<UINT> shown_;
    int unexpected_ = 0;
};

void SetModalLoop(std::shared_ptr<ModalLoop> loop);
ModalLoop& Modal();

}  // namespace ui
