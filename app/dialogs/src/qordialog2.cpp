/*
 * Models modal dialogs whose item state (text, check, list) lives in memory and whose display is
 * left to a replaceable DialogRunner. DoModal clears the end state, asks the current runner to run
 * the dialog, and returns whatever EndDialog stored, which is IDCANCEL by default.
 * CQorPropertySheet keeps non-owned page pointers and drives page switching, wizard moves and OK
 * across them, initialising each page the first time it is shown. When no runner has been set,
 * Dialogs() installs a ScriptedDialogRunner, which initialises a dialog, applies one queued step
 * and counts every dialog that the step leaves open.
 */
#include "dialogs/qordialog2.h"

#include "ui/help.h"
#include "ui/module.h"

ui::Module& ProgramModule() {
    return ui::Module::Get("Vantor");
}

// ---- the shared part

CQorModal::CQorModal(UINT templateId, UINT helpId, CWnd* parent)
    : templateId_(templateId), helpId_(helpId), parent_(parent) {}

CQorModal::~CQorModal() = default;

INT_PTR CQorModal::DoModal() {
    ended_ = false;
    result_ = IDCANCEL;
    Dialogs().Run(*this);
    // If the runner returns without ending the dialog, it is ended as cancelled, so the caller
    // always receives a result.
    if (!ended_) EndDialog(IDCANCEL);
    return result_;
}

void CQorModal::EndDialog(int result) {
    // Only the first call counts; a cancel that arrives after OK cannot overwrite IDOK.
    if (ended_) return;
    ended_ = true;
    result_ = result;
}

const DlgItemState* CQorModal::FindItem(int id) const {
    auto found = items_.find(id);
    // Returns null when no state is stored for the id.
    return found == items_.end() ? nullptr : &found->second;
}

void CQorModal::OnItemText(int id, std::string_view text) {
    Item(id).text = std::string(text);
}

void CQorModal::OnItemClicked(int id) {
    DlgItemState& item = Item(id);
    // Each click toggles between checked and unchecked; any other value, such as an indeterminate
    // state, becomes checked.
    item.check = item.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
}

BOOL CQorModal::OnCommandHelp(UINT_PTR context) {
    // A context of 0 asks for help on the dialog as a whole, which maps to helpId_. A dialog
    // without a template or help id returns FALSE and shows nothing.
    if (context == 0) {
        // The framework's help id of a dialog is its template.
        if (templateId_ == 0 || helpId_ == 0) return FALSE;
        context = helpId_;
    }
    CWnd* owner = ProgramModule().GetMainWnd();
    ui::WinHelp(owner ? owner->m_hWnd : nullptr, ui::HELP_CONTEXT, context);
    return TRUE;
}

// The tooltip is the part of the string resource with the control's id that follows the first
// newline: "Open\nOpens a file" gives "Opens a file". An id of 0, or a string with no newline,
// gives an empty tip; a missing resource gives nullopt.
std::optional<std::string> CQorModal::GetToolTipText(int id) const {
    if (id == 0) return std::string();
    std::optional<std::string> text = ProgramModule().LoadString(static_cast<UINT>(id));
    if (!text) return std::nullopt;
    std::size_t lf = text->find('\n');
    if (lf == std::string::npos) return std::string();
    return text->substr(lf + 1);
}

int CQorModal::MessageBox(std::string_view text, UINT type) const {
    return ProgramModule().MessageBox(text, type);
}

// ---- dialogs

CQorDialog2::CQorDialog2(UINT templateId, UINT helpId, CWnd* parent)
    : CQorModal(templateId, helpId, parent) {}

CQorDialog2::~CQorDialog2() = default;

// ---- property pages and sheets

CQorPropertyPage::CQorPropertyPage(UINT templateId, UINT helpId)
    : CQorModal(templateId, helpId, nullptr) {}

CQorPropertyPage::CQorPropertyPage(UINT templateId, UINT helpId, UINT captionId)
    : CQorModal(templateId, helpId, nullptr), captionId_(captionId) {}

CQorPropertyPage::~CQorPropertyPage() = default;

std::string CQorPropertyPage::GetCaption() const {
    return captionId_ ? ProgramModule().String(captionId_) : std::string();
}

CQorPropertySheet::CQorPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CQorModal(0, 0, parent), captionId_(captionId), active_(static_cast<int>(selectPage)) {}

CQorPropertySheet::~CQorPropertySheet() = default;

std::string CQorPropertySheet::GetCaption() const {
    return ProgramModule().String(captionId_);
}

void CQorPropertySheet::AddPage(CQorPropertyPage* page) {
    // Null pages are ignored. The sheet does not own its pages; each page gets a back pointer to
    // the sheet.
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
}

CQorPropertyPage* CQorPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

BOOL CQorPropertySheet::SetActivePage(int index) {
    CQorPropertyPage* next = GetPage(index);
    if (!next) return FALSE;
    CQorPropertyPage* shown = GetPage(active_);
    // Leaving the shown page needs its OnKillActive to agree, but only if the page was ever
    // initialised; selecting the same page again skips the check.
    if (shown && shown != next && shown->initialized_ && !shown->OnKillActive()) return FALSE;
    // A page is made the first time it is shown.
    if (!next->initialized_) {
        next->initialized_ = true;
        next->OnInitDialog();
    }
    // When OnSetActive refuses, active_ stays as it was, and the new page stays marked
    // initialised.
    if (!next->OnSetActive()) return FALSE;
    active_ = index;
    return TRUE;
}

BOOL CQorPropertySheet::OnInitDialog() {
    // A start index out of range falls back to the first page; with no pages at all, SetActivePage
    // just fails.
    if (!GetPage(active_)) active_ = 0;
    SetActivePage(active_);
    return TRUE;
}

void CQorPropertySheet::OnOK() {
    CQorPropertyPage* shown = GetPage(active_);
    // OK is blocked while the shown page refuses to be left. Otherwise every page that was ever
    // initialised gets OnOK in the order the pages were added, and pages never shown are skipped.
    if (shown && !shown->OnKillActive()) return;
    for (CQorPropertyPage* page : pages_) {
        if (page->initialized_) page->OnOK();
    }
    EndDialog(IDOK);
}

void CQorPropertySheet::PressBack() {
    CQorPropertyPage* shown = GetPage(active_);
    // Back is refused on the first page, or when the page's OnWizardBack returns -1.
    if (!shown || active_ == 0 || shown->OnWizardBack() == -1) return;
    // Going back checks nothing on the page that is left.
    CQorPropertyPage* previous = GetPage(active_ - 1);
    if (!previous->OnSetActive()) return;
    active_ -= 1;
}

void CQorPropertySheet::PressNext() {
    CQorPropertyPage* shown = GetPage(active_);
    // Next needs a following page, and OnWizardNext returning -1 keeps the wizard where it is. The
    // move goes through SetActivePage, so OnKillActive and first-show initialisation still apply.
    if (!shown || !GetPage(active_ + 1) || shown->OnWizardNext() == -1) return;
    SetActivePage(active_ + 1);
}

void CQorPropertySheet::PressFinish() {
    CQorPropertyPage* shown = GetPage(active_);
    if (shown && !shown->OnWizardFinish()) return;
    // ID_WIZFINISH becomes the modal result returned by DoModal.
    EndDialog(static_cast<int>(ID_WIZFINISH));
}

void CQorPropertySheet::OnHelp() {
    if (CQorPropertyPage* shown = GetPage(active_)) shown->OnCommandHelp(0);
}

// ---- runners

void ScriptedDialogRunner::Run(CQorModal& dialog) {
    // Records the template id of every dialog run, in the order they were run.
    shown_.push_back(dialog.GetTemplateId());
    dialog.OnInitDialog();
    // Steps are used first in, first out, one per dialog; once none are left, a dialog only gets
    // OnInitDialog.
    if (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }
    // A dialog that its step left open is counted as unexpected and cancelled.
    if (!dialog.IsEnded()) {
        ++unexpected_;
        dialog.EndDialog(IDCANCEL);
    }
}

namespace {
std::shared_ptr<DialogRunner>& Runner() {
    // One runner is shared by the whole process. SetDialogRunner with an empty pointer makes the
    // next Dialogs() call create a fresh scripted runner.
    static std::shared_ptr<DialogRunner> runner;
    return runner;
}
}  // namespace

void SetDialogRunner(std::shared_ptr<DialogRunner> runner) {
    Runner() = std::move(runner);
}

DialogRunner& Dialogs() {
    if (!Runner()) Runner() = std::make_shared<ScriptedDialogRunner>();
    return *Runner();
}
