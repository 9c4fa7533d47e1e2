/*
 * Two dialog models: one names a new form, the other picks a command and one of its forms to
 * import. Each hands itself to a DialogProvider as the request's model and returns the provider's
 * result; with no provider both answer IDCANCEL. The name dialog cuts the text to the form-name
 * byte limit and refuses a name the command already has. The import dialog keeps parallel arrays
 * of commands and form lists, tracks the chosen indices with -1 for none, and copies the chosen
 * names out only on import, which ImportFormChooser hands back to its caller.
 */
#include "exsht/formdlgs.h"

#include "exsht/exshtctrl.h"
#include "text/encoding.h"
#include "ui/msgbox.h"

void CFormnameDlg::SetNameText(const std::string& text) {
    // The cut counts CP932 bytes, not characters, so a name of two-byte characters keeps fewer
    // characters than the byte limit.
    m_strName = Cp932Truncate(text, exsht::kFormNameBytes);
}

BOOL CFormnameDlg::OnOK() {
    // With no command set, any name is accepted; a FALSE answer refuses the OK.
    if (m_pSheetCmd && m_pSheetCmd->HasForm(m_strName)) {
        ui::MessageBox(nullptr, exsht::kNameInUse, exsht::kModuleTitle, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return TRUE;
}

INT_PTR CFormnameDlg::DoModal(ui::DialogProvider* provider) {
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = exsht::kFormNameDialog;
    request.model = this;
    return provider->DoModal(request).result;
}

void CImportForm::OnInitDialog() {
    m_formList.clear();
    m_nCommand = -1;
    m_nForm = -1;
}

void CImportForm::SelectCommand(int index) {
    m_formList.clear();
    m_nForm = -1;
    // An index outside the command list gives -1. The form list is copied only when m_arForms has
    // an entry at that index: with 3 commands and 2 form lists, index 2 selects the command and
    // leaves the list empty.
    m_nCommand = index >= 0 && index < static_cast<int>(m_arCommands.size()) ? index : -1;
    if (m_nCommand >= 0 && m_nCommand < static_cast<int>(m_arForms.size()))
        m_formList = m_arForms[static_cast<std::size_t>(m_nCommand)];
}

void CImportForm::SelectForm(int index) {
    m_nForm = index >= 0 && index < static_cast<int>(m_formList.size()) ? index : -1;
}

BOOL CImportForm::OnImport() {
    if (m_nCommand < 0 || m_nForm < 0) return FALSE;
    m_strCommand = m_arCommands[static_cast<std::size_t>(m_nCommand)];
    // Both indices were range-checked when they were selected, so these lookups stay inside the
    // arrays.
    m_strForm = m_formList[static_cast<std::size_t>(m_nForm)];
    return TRUE;
}

INT_PTR CImportForm::DoModal(ui::DialogProvider* provider) {
    if (!provider) return IDCANCEL;
    // Resets the selection on every showing, so a reused dialog never carries an old choice.
    OnInitDialog();
    ui::DialogRequest request;
    request.templateId = exsht::kImportFormDialog;
    request.model = this;
    return provider->DoModal(request).result;
}

namespace exsht {

BOOL ImportFormChooser::Choose(const std::vector<std::string>& commands,
                               const std::vector<std::vector<std::string>>& forms,
                               std::string& command, std::string& form) {
    CImportForm dlg;
    dlg.m_arCommands = commands;
    dlg.m_arForms = forms;
    // The out parameters are written only on IDOK; on any other answer the caller's strings are
    // left untouched.
    if (dlg.DoModal(m_provider) != IDOK) return FALSE;
    command = dlg.m_strCommand;
    form = dlg.m_strForm;
    return TRUE;
}

}  // namespace exsht
