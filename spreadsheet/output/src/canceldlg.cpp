/*
 * Ties a cancel dialog to its view. Create attaches a view only once, runs OnInitDialog, and
 * detaches the view again if the view fails to create. DestroyWindow detaches before destroying,
 * so it acts only once. OnCancel sets the flag and hides the dialog.
 */
#include "spreadsheet/output/canceldlg.h"

namespace ssout {

CCancelDlg::~CCancelDlg() {
    DestroyWindow();
}

BOOL CCancelDlg::Create(CancelDlgView* view) {
    if (!view || m_pView) return FALSE;
    m_pView = view;
    OnInitDialog();
    if (!view->Create(*this)) {
        m_pView = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CCancelDlg::SetActiveWindow() {
    if (m_pView) m_pView->Activate(*this);
}

void CCancelDlg::DestroyWindow() {
    if (!m_pView) return;
    CancelDlgView* view = m_pView;
    m_pView = nullptr;
    view->Destroy(*this);
}

void CCancelDlg::OnCancel() {
    m_bCancel = TRUE;
    if (m_pView) m_pView->Hide(*this);
}

}  // namespace ssout
