/*
 * Edits a workbook's list of files to load and macros to run, where a macro entry is either a
 * plain name or a tab-separated pivot layout. MacroSettings copies the current sheet's book
 * options into a CRunMacroDlg, collects the pivot fields from the sheet's cells and runs the
 * dialog. The dialog edits private copies, and OnOK copies them back, after which MacroSettings
 * writes the options to the sheet. Nested CMacroRenameDlg and CExcelPivotDlg dialogs edit single
 * entries through the provider stored by CRunMacroDlg::DoModal, and BuildPivotEntry and
 * ParsePivotEntry convert between a pivot dialog and its entry text.
 */
#include "exsht/macrodlg.h"

#include <utility>

#include "exsht/exshtctrl.h"
#include "exsht/proppages.h"
#include "spreadsheet/link/rules.h"

namespace exsht {

// Writes six lines, each ending in a tab and newline: the head and name, then the rows, columns,
// data and pages joined by tabs, then the chart flag, type and title. Example: name "P", rows A
// and B, no other fields, chart off, type 3 and keepTitle false give the head, "\tP\t\n",
// "A\tB\t\n", three "\t\n" lines, then "0\t3\t\t\n". The title is dropped unless the chart is on
// or keepTitle is set.
std::string BuildPivotEntry(const CExcelPivotDlg& dlg, bool keepTitle) {
    std::string entry = sslink::kPivotLayoutHead;
    entry += '\t';
    entry += dlg.m_strName.empty() ? kDefaultPivotName : dlg.m_strName;
    entry += "\t\n";
    for (const auto* area : {&dlg.m_arrRowFields, &dlg.m_arrColumnFields, &dlg.m_arrDataFields,
                             &dlg.m_arrPageFields}) {
        for (std::size_t i = 0; i < area->size(); ++i) {
            if (i) entry += '\t';
            entry += (*area)[i];
        }
        entry += "\t\n";
    }
    entry += dlg.m_bChart ? "1" : "0";
    entry += '\t';
    entry += std::to_string(dlg.m_nChartType);
    entry += '\t';
    if (dlg.m_bChart || keepTitle) entry += dlg.m_strTitle;
    entry += "\t\n";
    return entry;
}

// Fills only the layout and chart members; m_arrFields and m_pCtrl stay as the caller set them,
// which OnChangeMacro does through NewPivotDialog.
void ParsePivotEntry(const std::string& entry, CExcelPivotDlg& dlg) {
    sslink::PivotLayout layout = sslink::ParsePivotLayout(entry);
    dlg.m_strName = layout.name;
    dlg.m_arrRowFields = std::move(layout.rowFields);
    dlg.m_arrColumnFields = std::move(layout.columnFields);
    dlg.m_arrDataFields = std::move(layout.dataFields);
    // The parser gives the page fields in the table's order, the reverse of the text's.
    dlg.m_arrPageFields.assign(layout.pageFields.rbegin(), layout.pageFields.rend());
    dlg.m_bChart = layout.chart ? TRUE : FALSE;
    dlg.m_nChartType = layout.chartType;
    dlg.m_strTitle = layout.chartTitle;
}

}  // namespace exsht

namespace {

// Does nothing when the host has no container.
void Help(DWORD context) {
    if (exsht::ControlContainer* container = exsht::GetHostServices().container)
        container->Help(context);
}

}  // namespace

void CMacroRenameDlg::OnHelpInfo() {
    Help(exsht::kMacroRenameHelp);
}

// Without a provider nothing is shown and the result is IDCANCEL; otherwise this object is the
// template's model, and callers read m_strName only after IDOK.
INT_PTR CMacroRenameDlg::DoModal(ui::DialogProvider* provider) {
    if (!provider) return IDCANCEL;
    ui::DialogRequest request;
    request.templateId = exsht::kMacroRenameDialog;
    request.model = this;
    return provider->DoModal(request).result;
}

// Starts each showing from the committed lists, so edits from a cancelled run are lost; it clears
// both selections and disables the buttons that need one. Buttons absent from m_enabled count as
// enabled in IsEnabled.
void CRunMacroDlg::OnInitDialog() {
    m_files = m_arrLoadFiles;
    m_macros = m_arrMacros;
    m_nFileSel = m_nMacroSel = -1;
    m_enabled.clear();
    for (UINT id : {kRemoveFile, kRemoveMacro, kChangeMacro, kMacroUp, kMacroDown})
        m_enabled[id] = FALSE;
}

BOOL CRunMacroDlg::IsEnabled(UINT button) const {
    auto it = m_enabled.find(button);
    return it == m_enabled.end() ? TRUE : it->second;
}

void CRunMacroDlg::OnSelChangeLoadFiles(int index) {
    // An index outside the list, such as 5 with three files or -1 for no selection, leaves no file
    // selected and Remove disabled.
    m_nFileSel = index >= 0 && index < static_cast<int>(m_files.size()) ? index : -1;
    m_enabled[kRemoveFile] = m_nFileSel >= 0;
}

void CRunMacroDlg::OnSelChangeMacros(int index) {
    m_nMacroSel = index >= 0 && index < static_cast<int>(m_macros.size()) ? index : -1;
    UpdateMacroButtons();
}

// Derives the four macro buttons from the selection. With three macros, selection 2 enables Up but
// not Down and selection 0 enables Down but not Up; with one macro both stay off.
void CRunMacroDlg::UpdateMacroButtons() {
    const BOOL any = m_nMacroSel >= 0;
    for (UINT id : {kRemoveMacro, kChangeMacro, kMacroUp, kMacroDown}) m_enabled[id] = any;
    if (m_nMacroSel == 0) m_enabled[kMacroUp] = FALSE;
    if (any && m_nMacroSel == static_cast<int>(m_macros.size()) - 1) m_enabled[kMacroDown] = FALSE;
}

void CRunMacroDlg::OnAddFile() {
    if (!m_pProvider) return;
    ui::DialogRequest request;
    request.templateId = exsht::kBookFileDialog;
    request.in = {exsht::kLoadFileFilter, "xlsx", "*.xlsx", m_strInitialDir};
    const ui::DialogAnswer answer = m_pProvider->DoModal(request);
    // Cancel or an empty answer gives an empty path, which adds nothing; a path already listed
    // returns at once and leaves m_strInitialDir as it was.
    const std::string path =
        answer.result == IDOK && !answer.out.empty() ? answer.out[0] : std::string();
    if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) != m_files.end()) return;
    if (!path.empty()) m_files.push_back(path);
    // Later file dialogs start in the system's folder.
    m_strInitialDir.clear();
}

void CRunMacroDlg::OnRemoveFile() {
    if (m_nFileSel < 0) return;
    // Erasing shifts later indexes, so the selection is dropped rather than left pointing at
    // another file.
    m_files.erase(m_files.begin() + m_nFileSel);
    m_nFileSel = -1;
    m_enabled[kRemoveFile] = FALSE;
}

void CRunMacroDlg::OnChangeFile() {
    if (m_nFileSel < 0) return;
    // File names go through the rename dialog with m_bMacro off; the list changes only on IDOK.
    CMacroRenameDlg dlg;
    dlg.m_bMacro = FALSE;
    dlg.m_strName = m_files[static_cast<std::size_t>(m_nFileSel)];
    if (dlg.DoModal(m_pProvider) != IDOK) return;
    m_files[static_cast<std::size_t>(m_nFileSel)] = dlg.m_strName;
}

void CRunMacroDlg::OnAddMacro() {
    CMacroRenameDlg dlg;
    dlg.m_bMacro = TRUE;
    if (dlg.DoModal(m_pProvider) != IDOK) return;
    m_strMacro = dlg.m_strName;
    // An empty name is not added to the list, though m_strMacro still keeps it.
    if (!m_strMacro.empty()) m_macros.push_back(m_strMacro);
}

void CRunMacroDlg::OnRemoveMacro() {
    if (m_nMacroSel < 0) return;
    m_macros.erase(m_macros.begin() + m_nMacroSel);
    m_nMacroSel = -1;
    m_enabled[kRemoveMacro] = FALSE;
}

void CRunMacroDlg::OnMacroUp() {
    // Swaps with the macro above and moves the selection along, so the same macro stays selected;
    // selection 1 of 3 becomes 0 and Up turns off.
    if (m_nMacroSel <= 0) return;
    std::swap(m_macros[static_cast<std::size_t>(m_nMacroSel)],
              m_macros[static_cast<std::size_t>(m_nMacroSel - 1)]);
    --m_nMacroSel;
    UpdateMacroButtons();
}

void CRunMacroDlg::OnMacroDown() {
    // No selection, or the last macro, cannot move down.
    if (m_nMacroSel < 0 || m_nMacroSel + 1 >= static_cast<int>(m_macros.size())) return;
    std::swap(m_macros[static_cast<std::size_t>(m_nMacroSel)],
              m_macros[static_cast<std::size_t>(m_nMacroSel + 1)]);
    ++m_nMacroSel;
    UpdateMacroButtons();
}

// Gives a pivot dialog the control and the fields that MacroSettings collected from the sheet.
CExcelPivotDlg CRunMacroDlg::NewPivotDialog() const {
    CExcelPivotDlg dlg;
    dlg.m_pCtrl = m_pCtrl;
    dlg.m_arrFields = m_arrFields;
    return dlg;
}

void CRunMacroDlg::OnChangeMacro() {
    if (m_nMacroSel < 0) return;
    // A reference into m_macros, so a confirmed edit replaces the entry in place and a cancel
    // leaves it untouched.
    std::string& entry = m_macros[static_cast<std::size_t>(m_nMacroSel)];
    if (sslink::IsPivotLayout(entry)) {
        CExcelPivotDlg dlg = NewPivotDialog();
        exsht::ParsePivotEntry(entry, dlg);
        if (dlg.DoModal(m_pProvider) != IDOK) return;
        // keepTitle is true, so an existing title survives even with the chart off.
        entry = exsht::BuildPivotEntry(dlg, true);
    } else {
        CMacroRenameDlg dlg;
        dlg.m_bMacro = TRUE;
        dlg.m_strName = entry;
        if (dlg.DoModal(m_pProvider) != IDOK) return;
        entry = dlg.m_strName;
    }
}

void CRunMacroDlg::OnPivotTable() {
    CExcelPivotDlg dlg = NewPivotDialog();
    // The title starts as the current form's name, but BuildPivotEntry with keepTitle false drops
    // it unless the chart box is checked.
    if (m_pCtrl) m_pCtrl->GetCurrentFormName(dlg.m_strTitle);
    if (dlg.DoModal(m_pProvider) != IDOK) return;
    m_macros.push_back(exsht::BuildPivotEntry(dlg, false));
}

// Only here do the edited copies reach the members the caller reads.
BOOL CRunMacroDlg::OnOK() {
    m_arrLoadFiles = m_files;
    m_arrMacros = m_macros;
    return TRUE;
}

void CRunMacroDlg::OnHelpInfo() {
    Help(exsht::kMacroHelp);
}

// Stores the provider for the nested file, rename and pivot dialogs and rebuilds the working
// copies before showing.
INT_PTR CRunMacroDlg::DoModal(ui::DialogProvider* provider) {
    if (!provider) return IDCANCEL;
    m_pProvider = provider;
    OnInitDialog();
    ui::DialogRequest request;
    request.templateId = exsht::kMacroDialog;
    request.model = this;
    return provider->DoModal(request).result;
}

BOOL CQorExcelSheetCtrl::MacroSettings() {
    // Without a current sheet there is nothing to edit.
    if (!m_pCurSheet) return FALSE;
    CBookInfo info;
    m_pCurSheet->GetBookInfo(info);
    CRunMacroDlg dlg;
    dlg.m_strInitialDir = GetStartupPath();
    dlg.m_arrLoadFiles = info.m_option.m_arrLoadFiles;
    dlg.m_arrMacros = info.m_option.m_arrMacros;
    dlg.m_bCloseFile = info.m_option.CloseFile;
    dlg.m_pCtrl = this;
    // The fields a pivot table may use: the columns the form's cells show.
    const BOOL header = m_pCurSheet->GetHeaderMode();
    // Header mode is off while the cells are read and is restored afterwards to its earlier state.
    if (header) m_pCurSheet->SetHeaderMode(FALSE);
    for (int i = 0; i < m_pCurSheet->GetCellCount(); ++i) {
        CSheetCell cell;
        CCmdColumn column;
        // Literal cells and items with no column in the current command add no field; the rest add
        // their column's item name in cell order, repeats included.
        if (m_pCurSheet->GetCellAt(i, cell) && !IsLiteralItem(cell.m_dwItem) &&
            m_pCurCmd->GetColumnByID(cell.m_dwItem, column)) {
            dlg.m_arrFields.push_back(column.m_strColumnItem);
        }
    }
    if (header) m_pCurSheet->SetHeaderMode(TRUE);
    exsht::ControlContainer* container = Container();
    // The container is told before and after the modal dialog, whatever the answer.
    if (container) container->PreModalDialog();
    const INT_PTR answer = dlg.DoModal(Dialogs());
    if (container) container->PostModalDialog();
    if (answer != IDOK) return FALSE;
    // Reads the book info again and changes only the three edited options before writing it back.
    m_pCurSheet->GetBookInfo(info);
    info.m_option.m_arrLoadFiles = dlg.m_arrLoadFiles;
    info.m_option.m_arrMacros = dlg.m_arrMacros;
    info.m_option.CloseFile = dlg.m_bCloseFile;
    // One write: one item of the history.
    m_pCurSheet->SetBookInfo(info);
    return TRUE;
}
