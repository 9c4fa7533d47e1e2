#pragma once
// A property sheet: pages of one dialog shown one at a time, as tabs or, in
// wizard mode, in order with Back and Next. The pages are models without a
// display; a view registered for CPropertySheet::kTemplateId shows the
// sheet and, in it, each page by the page's template id.
#include <string>
#include <vector>

#include "ui/dialogs.h"
#include "ui/types.h"

struct HELPINFO;

// The buttons a wizard shows (SetWizardButtons) and what its buttons are.
inline constexpr DWORD PSWIZB_BACK = 0x1;
inline constexpr DWORD PSWIZB_NEXT = 0x2;
inline constexpr DWORD PSWIZB_FINISH = 0x4;
inline constexpr UINT ID_WIZBACK = 12323;
inline constexpr UINT ID_WIZNEXT = 12324;
// Also what DoModal answers when a wizard ends with Finish.
inline constexpr UINT ID_WIZFINISH = 12325;

class CPropertySheet;

class CPropertyPage {
  public:
    CPropertyPage(UINT templateId, std::string caption)
        : templateId_(templateId), caption_(std::move(caption)) {}
    virtual ~CPropertyPage() = default;

    UINT GetTemplateId() const { return templateId_; }
    const std::string& GetCaption() const { return caption_; }

    // The page is about to show; it fills its controls the first time.
    virtual BOOL OnSetActive() { return TRUE; }
    // The page is about to be left (another page, OK, Next); FALSE keeps it.
    virtual BOOL OnKillActive() { return TRUE; }
    // The sheet ended with OK, after every page allowed it.
    virtual void OnOK() {}
    // F1 on the page; TRUE when answered.
    virtual BOOL OnHelpInfo(HELPINFO*) { return FALSE; }
    // Wizard mode: Next and Back leave the page unless these answer FALSE;
    // Finish ends the sheet unless OnWizardFinish answers FALSE.
    virtual BOOL OnWizardNext() { return TRUE; }
    virtual BOOL OnWizardBack() { return TRUE; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    // Apply and OK reach every page the sheet has shown; FALSE keeps the
    // sheet open.
    virtual BOOL OnApply() { return TRUE; }

    // The page has changes not yet applied: the sheet's Apply is enabled
    // while any page has.
    void SetModified(BOOL on = TRUE) { modified_ = on != FALSE; }
    bool IsPageModified() const { return modified_; }
    // Whether the sheet has shown the page.
    bool WasShown() const { return shown_; }
    CPropertySheet* GetSheet() const { return sheet_; }

  private:
    friend class CPropertySheet;
    UINT templateId_;
    std::string caption_;
    CPropertySheet* sheet_ = nullptr;
    bool modified_ = false;
    bool shown_ = false;
};

class CPropertySheet : public ui::DialogModel {
  public:
    // Our own: a sheet is built from its pages, not from a template.
    static constexpr UINT kTemplateId = 0x7F01;

    CPropertySheet(std::string caption, ui::DialogProvider* provider)
        : caption_(std::move(caption)), provider_(provider) {}

    const std::string& GetCaption() const { return caption_; }
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return active_; }
    CPropertyPage* GetActivePage() const { return GetPage(active_); }

    // Without the Apply button (the sheet writes only on OK).
    void SetNoApply(bool on = true) { noApply_ = on; }
    bool HasApply() const { return !noApply_ && !wizard_; }
    // The Apply button's text.
    void SetApplyText(std::string text) { applyText_ = std::move(text); }
    const std::string& GetApplyText() const { return applyText_; }
    // Apply is enabled while a page has changes not yet applied.
    bool IsApplyEnabled() const;
    // Pages in order with Back, Next and Finish instead of tabs; the pages
    // say which of the three show (PSWIZB_*), Next alone at first.
    void SetWizardMode() { wizard_ = true; }
    bool IsWizard() const { return wizard_; }
    void SetWizardButtons(DWORD flags) { wizardButtons_ = flags; }
    DWORD GetWizardButtons() const { return wizardButtons_; }

    // The view's calls. Showing another page asks the active one first;
    // FALSE when it stays.
    BOOL SetActivePage(int index);
    // OK (Finish): the active page may veto; then every page hears OnOK.
    // FALSE when the sheet stays open.
    BOOL PressOk();
    // Apply: the active page may veto; then every page shown hears OnApply
    // and has no changes pending. FALSE when a page refused.
    BOOL PressApply();
    // Wizard buttons: the active page may refuse; Next and Back then show
    // the page after or before it. FALSE when nothing changed (Finish:
    // when the sheet stays open).
    BOOL PressNext();
    BOOL PressBack();
    BOOL PressFinish();

    // Starts on the first page; IDOK or IDCANCEL, a wizard ID_WIZFINISH or
    // IDCANCEL (also without a view).
    INT_PTR DoModal();

  private:
    std::string caption_;
    ui::DialogProvider* provider_;
    std::vector<CPropertyPage*> pages_;
    int active_ = -1;
    std::string applyText_ = "適用(&A)";
    bool noApply_ = false;
    bool wizard_ = false;
    DWORD wizardButtons_ = PSWIZB_NEXT;
};
