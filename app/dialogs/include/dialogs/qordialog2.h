#pragma once
// The bases of the program's dialogs and property sheets, without a display:
// each keeps the state of its controls (by control id: enabled, shown, text,
// check) and the control that has the focus, answers context help and tool
// tips, and runs modally through the installed dialog runner (Qt views in
// the program, a script in tests). A view shows that state and hands the
// user's actions to the handlers.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/propsheet.h"

namespace ui {
class Module;
}

// The program's module: its strings (a command's or control's "status\ntip"
// text), the caption and owner of its message boxes.
ui::Module& ProgramModule();

// What a view shows of one control.
struct DlgItemState {
    bool enabled = true;
    bool visible = true;
    int check = 0;  // BST_UNCHECKED, BST_CHECKED
    std::string text;
    int limit = 0;  // the most CP932 bytes that may be typed; 0: no limit
    // The entries of a list or combo box and the selected one (-1: none).
    std::vector<std::string> list;
    int sel = -1;
};

// What the dialogs and sheets share.
class CQorModal {
  public:
    CQorModal(UINT templateId, UINT helpId, CWnd* parent);
    virtual ~CQorModal();
    CQorModal(const CQorModal&) = delete;
    CQorModal& operator=(const CQorModal&) = delete;

    UINT GetTemplateId() const { return templateId_; }
    UINT GetHelpId() const { return helpId_; }
    // A dialog whose shown part changes its help context.
    void SetHelpId(UINT helpId) { helpId_ = helpId; }
    CWnd* GetParent() const { return parent_; }

    // Runs the dialog until it ends; its result (IDOK, IDCANCEL...).
    virtual INT_PTR DoModal();
    // Called once the view is up; FALSE when the dialog set the focus itself.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    int GetResult() const { return result_; }

    // The controls' state (made on first use) and the focus.
    DlgItemState& Item(int id) { return items_[id]; }
    const DlgItemState* FindItem(int id) const;
    const std::map<int, DlgItemState>& Items() const { return items_; }
    void GotoDlgCtrl(int id) { focus_ = id; }
    int GetFocusId() const { return focus_; }
    // Text typed and boxes clicked in the view.
    virtual void OnItemText(int id, std::string_view text);
    virtual void OnItemClicked(int id);
    // A choice made in a list or combo box of the view.
    virtual void OnItemSelChange(int id, int index) {}

    // Context help (the framework's command-help message): context is what
    // the message carries, 0 for none. TRUE when handled: help was shown for
    // that context, else for the dialog's own help context.
    BOOL OnCommandHelp(UINT_PTR context);
    // The tip of a control: what follows the first line feed in the
    // program's string of its id ("" for id 0 or a string without a line
    // feed); nothing when there is no such string.
    std::optional<std::string> GetToolTipText(int id) const;
    // A message box of the program.
    int MessageBox(std::string_view text, UINT type = MB_OK) const;

    // The view shows the state again when the dialog changed it by itself.
    void SetViewSync(std::function<void()> sync) { viewSync_ = std::move(sync); }
    void NotifyView() const {
        if (viewSync_) viewSync_();
    }

  private:
    UINT templateId_;
    UINT helpId_;
    CWnd* parent_;
    std::map<int, DlgItemState> items_;
    int focus_ = 0;
    std::function<void()> viewSync_;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

class CQorDialog2 : public CQorModal {
  public:
    CQorDialog2(UINT templateId, UINT helpId, CWnd* parent = nullptr);
    ~CQorDialog2() override;
    // The caption the view shows.
    std::string caption;
    // FALSE: the caption bears no system menu (nor its close button); Esc
    // still cancels.
    BOOL systemMenu = TRUE;
    // FALSE: the body lays out its own buttons (no OK and キャンセル below).
    BOOL standardButtons = TRUE;
};

class CQorPropertySheet;

class CQorPropertyPage : public CQorModal {
  public:
    CQorPropertyPage(UINT templateId, UINT helpId);
    // captionId: the string of the page's tab.
    CQorPropertyPage(UINT templateId, UINT helpId, UINT captionId);
    ~CQorPropertyPage() override;
    std::string GetCaption() const;
    CQorPropertySheet* GetSheet() const { return sheet_; }

    // The page becomes the shown one; FALSE refuses.
    virtual BOOL OnSetActive() { return TRUE; }
    // The page is left (another tab, or OK); FALSE keeps it.
    virtual BOOL OnKillActive() { return TRUE; }
    // Wizard buttons: -1 keeps the page, 0 goes on; Finish: FALSE keeps it.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    virtual BOOL OnWizardFinish() { return OnKillActive(); }

  private:
    friend class CQorPropertySheet;
    UINT captionId_ = 0;
    bool initialized_ = false;
    CQorPropertySheet* sheet_ = nullptr;
};

// Tabs of pages with OK, キャンセル and ヘルプ; in wizard mode one page at a
// time with 戻る, 次へ or 完了, and キャンセル.
class CQorPropertySheet : public CQorModal {
  public:
    CQorPropertySheet(UINT captionId, CWnd* parent, UINT selectPage = 0);
    ~CQorPropertySheet() override;
    std::string GetCaption() const;
    // Pages stay the caller's.
    void AddPage(CQorPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CQorPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return active_; }
    // Shows another page when the shown one lets go and the new one agrees.
    BOOL SetActivePage(int index);
    // Opens on the page chosen at construction (the first when out of range).
    BOOL OnInitDialog() override;
    // The shown page is left, then every page that was shown ends with OK.
    void OnOK() override;
    // The sheet shows a Help button; it asks the shown page.
    BOOL HasHelp() const { return TRUE; }
    void OnHelp();

    void SetWizardMode() { wizard_ = true; }
    bool IsWizardMode() const { return wizard_; }
    void SetWizardButtons(DWORD buttons) {
        wizardButtons_ = buttons;
        NotifyView();
    }
    DWORD GetWizardButtons() const { return wizardButtons_; }
    // The wizard's buttons as pressed; Finish ends with ID_WIZFINISH.
    void PressBack();
    void PressNext();
    void PressFinish();

  private:
    bool wizard_ = false;
    DWORD wizardButtons_ = 0;
    UINT captionId_;
    std::vector<CQorPropertyPage*> pages_;
    int active_ = 0;
};

// Shows a dialog or a sheet until it ends.
class DialogRunner {
  public:
    virtual ~DialogRunner() = default;
    virtual void Run(CQorModal& dialog) = 0;
};

// Runs the next script for each dialog shown (after OnInitDialog); a dialog
// the script left open, or one with no script, ends with IDCANCEL and is
// counted.
class ScriptedDialogRunner : public DialogRunner {
  public:
    void Script(std::function<void(CQorModal&)> step) { steps_.push_back(std::move(step)); }
    void Run(CQorModal& dialog) override;
    const std::vector<UINT>& Shown() const { return shown_; }
    int Unexpected() const { return unexpected_; }

  private:
    std::deque<std::function<void(CQorModal&)>> steps_;
    std::vector<UINT> shown_;
    int unexpected_ = 0;
};

void SetDialogRunner(std::shared_ptr<DialogRunner> runner);
// The installed runner; a script with no steps until one is installed.
DialogRunner& Dialogs();
