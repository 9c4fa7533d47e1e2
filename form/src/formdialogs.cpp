/*
 * Runs the designer's grid and background dialogs modally through a ui::DialogProvider and applies
 * their results to the canvas. The canvas fills each dialog from its layout data, shows it, and
 * reads the values back only when the result is IDOK. Each OnOK validates the input; on rejection
 * it returns FALSE and sets m_nFocusId to the field to refocus, and it clears that ID on success.
 * Applying background settings replaces the layout's form info and reloads the picture. It records
 * an undo step only when something changed.
 */
#include "form/formdialogs.h"

#include "form/formwnd.h"
#include "form/propsheet.h"
#include "form/undo.h"
#include "shared/dlghelpers.h"
#include "shared/dropedit.h"

namespace form {

// Loads a string resource and replaces its first "%d" with n, so "at most %d" with 500 gives "at
// most 500". A string without "%d" is returned unchanged.
std::string FormatFormNumber(UINT id, int n) {
    std::string text = FormString(id);
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    return text;
}

std::string MilliRangeText(int milli) {
    return FormatFormNumber(kIdsMilliRange, milli);
}

// Without a provider, returns IDCANCEL and never initialises the dialog. Otherwise OnInitDialog
// runs before the dialog is wrapped in an ItemDialogModel and shown.
INT_PTR AskItemDialog(ui::DialogProvider* provider, UINT templateId, CQorDialog& dialog) {
    if (!provider) return IDCANCEL;
    dialog.OnInitDialog();
    ItemDialogModel model(dialog);
    ui::DialogRequest request;
    request.templateId = templateId;
    request.model = &model;
    return provider->DoModal(request).result;
}

namespace {
INT_PTR Ask(ui::DialogProvider* provider, UINT templateId, ui::DialogModel* model) {
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = templateId;
    request.model = model;
    return provider->DoModal(request).result;
}
}  // namespace

}  // namespace form

// -- the grid ------------------------------------------------------------------------

BOOL CGridDlg::OnOK() {
    m_nFocusId = 0;
    // Both bounds are inclusive. Outside them a message naming the allowed range is shown and the
    // spin field is asked for focus.
    if (m_nGrid >= form::kMinGrid && m_nGrid <= form::kMaxGrid) return TRUE;
    form::FormModule().MessageBox(form::MilliRangeText(form::kGridRangeMilli),
                                  MB_OK | MB_ICONEXCLAMATION);
    m_nFocusId = form::kIdGridSpin;
    return FALSE;
}

INT_PTR CGridDlg::DoModal(ui::DialogProvider* provider) {
    return form::Ask(provider, form::kGridDlgTemplate, this);
}

// -- the background ------------------------------------------------------------------

void CFormPropertyDlg::SetFormInfo(const CFormInfo& info) {
    // Background kind 1 means a bitmap and 0 a solid colour; IsControlEnabled and GetFormInfo read
    // the same encoding.
    m_nBackgroundKind = info.GetUseBitmap() ? 1 : 0;
    m_strFileName = info.GetBitmapFileName();
    m_bTile = info.GetTileBitmap();
    m_crBackColor = info.GetBackColor();
}

void CFormPropertyDlg::GetFormInfo(CFormInfo& info) const {
    info.SetBackColor(m_crBackColor);
    info.SetBitmapFileName(m_strFileName);
    info.SetTileBitmap(m_bTile);
    info.SetUseBitmap(m_nBackgroundKind == 1);
}

BOOL CFormPropertyDlg::IsControlEnabled(UINT id) const {
    switch (id) {
        case form::kIdBackColor:
            return m_nBackgroundKind == 0;
        case form::kIdBackFile:
        case form::kIdBackBrowse:
        case form::kIdBackTile:
            return m_nBackgroundKind == 1;
        default:
            return TRUE;
    }
}

void CFormPropertyDlg::OnColorChanged(COLORREF c) {
    if (c != CLR_INVALID) m_crBackColor = c;
}

void CFormPropertyDlg::OnDropFiles(const std::vector<std::string>& paths) {
    // An empty path from the drop leaves the current file name.
    std::string path = DroppedFilePath(paths);
    if (!path.empty()) m_strFileName = std::move(path);
}

BOOL CFormPropertyDlg::OnOK() {
    m_nFocusId = 0;
    // An empty file name is always accepted.
    if (m_strFileName.empty()) return TRUE;
    // The name is checked whichever background is chosen; a path's folders
    // are the file dialog's to pick, so only its last part is a name.
    const std::size_t slash = m_strFileName.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? m_strFileName : m_strFileName.substr(slash + 1);
    if (ValidateFileName(form::FormModule(), name)) return TRUE;
    m_nFocusId = form::kIdBackFile;
    return FALSE;
}

INT_PTR CFormPropertyDlg::DoModal(ui::DialogProvider* provider) {
    return form::Ask(provider, form::kFormPropertyDlgTemplate, this);
}

// -- the canvas's side ----------------------------------------------------------------

void CFormWnd::SetupGrid(ui::DialogProvider* provider) {
    CGridDlg dlg;
    dlg.SetGrid(GetGridInterval());
    if (dlg.DoModal(provider) != IDOK) return;
    SetGridInterval(dlg.GetGrid());
}

void CFormWnd::SetupFormProperty(ui::DialogProvider* provider) {
    CFormPropertyDlg dlg;
    dlg.SetFormInfo(m_LayoutData.GetFormInfo());
    if (dlg.DoModal(provider) != IDOK) return;
    // Starts from the current form info, so fields the dialog does not set keep their values.
    CFormInfo info = m_LayoutData.GetFormInfo();
    dlg.GetFormInfo(info);
    ApplyFormInfo(info);
}

void CFormWnd::ApplyFormInfo(const CFormInfo& info) {
    const CFormInfo before = m_LayoutData.GetFormInfo();
    m_LayoutData.SetFormInfo(info);
    // The picture is reloaded whenever a bitmap is used, even if nothing changed. An unchanged
    // form info then returns without repainting or an undo step. Without a window nothing is
    // repainted, but the undo step is still stored.
    if (info.GetUseBitmap()) {
        m_Picture.Clear();
        m_Picture.LoadFromFile(info.GetBitmapFileName());
    }
    if (!info.IsDifferent(before)) return;
    if (m_hWnd) {
        InvalidateIfFormInfoChanged(before, info, this);
        UpdateWindow();
    }
    EndEdit(form::kUndoForm);
}
