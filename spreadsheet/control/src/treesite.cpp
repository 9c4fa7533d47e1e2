// What the command tree asks of the control, answered by the control's
// window: the form operations go to the control, column drops to the
// layout pane's sheet window, dialogs to the program's views.
#include <utility>

#include "exsht/exshtwnd.h"
#include "exsht/formdlgs.h"
#include "exsht/proppages.h"
#include "spreadsheet/designer/itemdialogs.h"
#include "spreadsheet/designer/sheetwnd.h"
#include "ui/msgbox.h"

void CQorExcelSheetWnd::LoadColumns() {
    std::string command;
    m_ctrl.GetCurrentCmdName(command);
    m_tree.LoadColumns(m_ctrl.HasCurrentForm() ? &command : nullptr);
}

BOOL CQorExcelSheetWnd::NewForm(const std::string& command, BOOL bAsk) {
    return m_ctrl.NewForm(command, bAsk);
}

BOOL CQorExcelSheetWnd::OpenForm(const std::string& command, const std::string& form) {
    return m_ctrl.OpenForm(command, form);
}

BOOL CQorExcelSheetWnd::RenameForm(const std::string& command, const std::string& oldName,
                                   const std::string& newName) {
    return m_ctrl.RenameForm(command, oldName, newName);
}

BOOL CQorExcelSheetWnd::CopyFormAs(const std::string& srcCommand, const std::string& form,
                                   const std::string& dstCommand, std::string& name) {
    return m_ctrl.CopyFormAs(srcCommand, form, dstCommand, name);
}

BOOL CQorExcelSheetWnd::DeleteFormByName(const std::string& command, const std::string& form) {
    return m_ctrl.DeleteFormByName(command, form);
}

// ---- column drops onto the sheet window
//
// The sheet window runs the drop: it keeps the columns not yet on the form,
// marks where they would go, refuses a place over other items and lays them
// as one insert step. It counts columns by the command's order, the list by
// its rows; the tree marks the dropped rows itself.

BOOL CQorExcelSheetWnd::BeginDropColumns(std::vector<int>& rows) {
    CSheetWnd* wnd = m_layout.SheetWnd();
    CSheetCmd* cmd = m_ctrl.GetCurrentCommand();
    if (!wnd || !cmd || !m_ctrl.GetCurrentForm()) {
        rows.clear();
        return FALSE;
    }
    std::vector<int> columns;
    columns.reserve(rows.size());
    for (int row : rows)
        columns.push_back(cmd->FindColumnByID(static_cast<DWORD>(m_tree.List().GetItemData(row))));
    const std::vector<int> asked = columns;
    const BOOL any = wnd->BeginDropColumns(columns);
    // The kept columns are in the asked order, so one pass pairs them.
    std::vector<int> kept;
    std::size_t next = 0;
    for (std::size_t i = 0; i < rows.size() && next < columns.size(); ++i) {
        if (asked[i] == columns[next]) {
            kept.push_back(rows[i]);
            ++next;
        }
    }
    rows = std::move(kept);
    return any;
}

BOOL CQorExcelSheetWnd::DragOverColumns(int x, int y) {
    CSheetWnd* wnd = m_layout.SheetWnd();
    return wnd ? wnd->DragOverColumns(CPoint(x, y)) : FALSE;
}

BOOL CQorExcelSheetWnd::DropColumns(BOOL bDrop) {
    CSheetWnd* wnd = m_layout.SheetWnd();
    return wnd ? wnd->DropColumns(bDrop) : FALSE;
}

BOOL CQorExcelSheetWnd::IsPointInLayout(CPoint screen) {
    if (!m_layout.m_hWnd) return FALSE;
    CRect r;
    m_layout.GetWindowRect(&r);
    return r.PtInRect(screen);
}

// The sheet window unmarks each removed column through this window's
// sheet site.
BOOL CQorExcelSheetWnd::RemoveColumns(const std::vector<DWORD>& ids) {
    return m_ctrl.RemoveColumns(ids);
}

BOOL CQorExcelSheetWnd::MacroDialog(std::vector<std::string>&, std::vector<std::string>&, BOOL&,
                                    const std::vector<std::string>&) {
    // The control shows its own dialog and writes the form's settings as
    // one step; nothing is left for the sheet window to write.
    m_ctrl.MacroSettings();
    return FALSE;
}

BOOL CQorExcelSheetWnd::EditLabelText(std::string& text) {
    CLabelEdit dlg;
    dlg.m_strText = text;
    if (dlg.DoModal(Dialogs()) != IDOK) return FALSE;
    text = dlg.m_strText;
    return TRUE;
}

BOOL CQorExcelSheetWnd::ChooseImportFile(std::string& path) {
    ui::DialogProvider* dialogs = Dialogs();
    if (!dialogs) return FALSE;
    ui::DialogRequest request;
    request.templateId = exsht::kBookFileDialog;
    // No filter; the command file's own extension.
    request.in = {"", "kqf", ""};
    const ui::DialogAnswer answer = dialogs->DoModal(request);
    if (answer.result != IDOK || answer.out.empty() || answer.out[0].empty()) return FALSE;
    path = answer.out[0];
    return TRUE;
}

BOOL CQorExcelSheetWnd::ImportForm(const std::string& command, const std::string& path,
                                   std::string& name) {
    CSheetDoc& doc = m_ctrl.Document();
    doc.SetImportChooser(std::make_shared<exsht::ImportFormChooser>(Dialogs()));
    return doc.ImportForm(command, path, name);
}

void CQorExcelSheetWnd::Message(const char* text, UINT type) {
    ui::MessageBox(nullptr, text, exsht::kModuleTitle, MB_OK | type);
}
