/*
 * Runs a property sheet or a wizard as a model over its pages: AddPage links each page back to the
 * sheet. SetActivePage asks the leaving page (OnKillActive) and the coming page (OnSetActive), and
 * either of them can refuse. Apply and OK call OnApply only on pages that have been shown. DoModal
 * resets the shown flags, activates page 0, hands the sheet as the model to the dialog provider,
 * and maps the provider's answer to IDOK or ID_WIZFINISH, or else to IDCANCEL.
 */
#include "ui/propsheet.h"

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

BOOL CPropertySheet::SetActivePage(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next) return FALSE;
    // Choosing the page that is already active calls neither hook.
    if (index == active_) return TRUE;
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return FALSE;
    if (!next->OnSetActive()) return FALSE;
    next->shown_ = true;
    active_ = index;
    return TRUE;
}

bool CPropertySheet::IsApplyEnabled() const {
    for (const CPropertyPage* page : pages_)
        if (page->IsPageModified()) return true;
    return false;
}

BOOL CPropertySheet::PressApply() {
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return FALSE;
    for (CPropertyPage* page : pages_) {
        if (!page->WasShown()) continue;
        // A page that fails stops the loop; the pages before it have already applied and are no
        // longer marked modified.
        if (!page->OnApply()) return FALSE;
        page->modified_ = false;
    }
    return TRUE;
}

BOOL CPropertySheet::PressOk() {
    if (!PressApply()) return FALSE;
    for (CPropertyPage* page : pages_) page->OnOK();
    return TRUE;
}

BOOL CPropertySheet::PressNext() {
    CPropertyPage* current = GetActivePage();
    if (!current || !GetPage(active_ + 1) || !current->OnWizardNext()) return FALSE;
    return SetActivePage(active_ + 1);
}

BOOL CPropertySheet::PressBack() {
    CPropertyPage* current = GetActivePage();
    if (!current || !GetPage(active_ - 1) || !current->OnWizardBack()) return FALSE;
    return SetActivePage(active_ - 1);
}

BOOL CPropertySheet::PressFinish() {
    CPropertyPage* current = GetActivePage();
    return current && current->OnWizardFinish();
}

INT_PTR CPropertySheet::DoModal() {
    if (!provider_ || pages_.empty()) return IDCANCEL;
    // Set to -1 so that SetActivePage(0) doesn't return early for the current index and page 0
    // receives OnSetActive.
    active_ = -1;
    for (CPropertyPage* page : pages_) page->shown_ = false;
    SetActivePage(0);
    ui::DialogRequest request;
    request.templateId = kTemplateId;
    request.in = {caption_};
    request.model = this;
    const INT_PTR answer = provider_->DoModal(request).result;
    const INT_PTR done = wizard_ ? ID_WIZFINISH : IDOK;
    // Any other answer, including OK from a wizard, counts as IDCANCEL.
    return answer == done ? done : IDCANCEL;
}
