#include "ui/propsheet.h"

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (page) pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

BOOL CPropertySheet::SetActivePage(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next) return FALSE;
    if (index == active_) return TRUE;
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return FALSE;
    if (!next->OnSetActive()) return FALSE;
    active_ = index;
    return TRUE;
}

BOOL CPropertySheet::PressOk() {
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive()) return FALSE;
    for (CPropertyPage* page : pages_) page->OnOK();
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    if (!provider_ || pages_.empty()) return IDCANCEL;
    active_ = -1;
    SetActivePage(0);
    ui::DialogRequest request;
    request.templateId = kTemplateId;
    request.in = {caption_};
    request.model = this;
    return provider_->DoModal(request).result == IDOK ? IDOK : IDCANCEL;
}
