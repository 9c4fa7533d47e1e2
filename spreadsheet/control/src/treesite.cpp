// What the command tree asks of the control, answered by the control's
// window: the form operations go to the control, column drops to the
// layout pane's sheet window, dialogs to the program's views.
#include <algorithm>

#include "exsht/exshtwnd.h"
#include "exsht/formdlgs.h"
#include "exsht/proppages.h"
#include "spreadsheet/designer/geometry.h"
#include "spreadsheet/designer/sheetwnd.h"
#include "spreadsheet/undo.h"
#include "ui/msgbox.h"

namespace {

ui::DialogProvider* Dialogs() {
    return exsht::GetHostServices().dialogs;
}

}  // namespace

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
// The drop keeps the columns not yet on the form; over the sheet window a
// drop is possible; the drop lays one cell per kept column side by side in
// the record row under the point, as one insert step.

BOOL CQorExcelSheetWnd::BeginDropColumns(std::vector<int>& rows) {
    CWorkSheet* sheet = m_ctrl.GetCurrentForm();
    if (!sheet) {
        rows.clear();
        return FALSE;
    }
    std::erase_if(rows, [&](int row) {
        return sheet->IsUsedItem(static_cast<DWORD>(m_tree.List().GetItemData(row))) != FALSE;
    });
    m_dropRows = rows;
    return !rows.empty();
}

BOOL CQorExcelSheetWnd::DragOverColumns(int x, int y) {
    CSheetWnd* wnd = m_layout.SheetWnd();
    if (!wnd || !wnd->m_hWnd || !wnd->IsWindowVisible() || m_dropRows.empty()) return FALSE;
    CRect r;
    wnd->GetWindowRect(&r);
    if (!r.PtInRect(CPoint(x, y))) return FALSE;
    m_dropPoint = CPoint(x, y);
    wnd->ScreenToClient(&m_dropPoint);
    return TRUE;
}

BOOL CQorExcelSheetWnd::DropColumns(BOOL bDrop) {
    const std::vector<int> rows = std::move(m_dropRows);
    m_dropRows.clear();
    CSheetWnd* wnd = m_layout.SheetWnd();
    CWorkSheet* sheet = m_ctrl.GetCurrentForm();
    CSheetCmd* cmd = m_ctrl.GetCurrentCommand();
    if (!bDrop || !wnd || !sheet || !cmd || rows.empty()) return FALSE;
    const CSize cell = exsht::UnpackSize(m_layout.CellSize());
    if (cell.cx <= 0 || cell.cy <= 0) return FALSE;
    CPoint offset;
    wnd->GetScrollOffset(offset);
    CSize area;
    sheet->GetRecordArea(area);
    // The first row under the detail bar is the record area's row 0.
    int x = std::max(0, static_cast<int>((m_dropPoint.x + offset.x) / cell.cx));
    const int row = std::clamp(static_cast<int>((m_dropPoint.y + offset.y) / cell.cy) - 1, 0,
                               std::max(0, static_cast<int>(area.cy) - 1));
    sheet->BeginUndo(UNDO_INSERT);
    for (int r : rows) {
        CCmdColumn column;
        if (!cmd->GetColumnByID(static_cast<DWORD>(m_tree.List().GetItemData(r)), column)) continue;
        CSheetCell item;
        item.m_dwItem = column.m_dwID;
        if (IsLiteralItem(column.m_dwID)) item.m_strLabel = column.m_strColumnItem;
        const int w = DefaultCellWidth(column);
        item.m_rect = CRect(x, row, x + w, row + 1);
        sheet->AddCell(item, TRUE);
        x += w;
    }
    sheet->EndUndo();
    wnd->FitRecordArea();
    wnd->UpdateScrollRanges();
    wnd->Invalidate(TRUE);
    return TRUE;
}

BOOL CQorExcelSheetWnd::IsPointInLayout(CPoint screen) {
    if (!m_layout.m_hWnd) return FALSE;
    CRect r;
    m_layout.GetWindowRect(&r);
    return r.PtInRect(screen);
}

BOOL CQorExcelSheetWnd::RemoveColumns(const std::vector<DWORD>& ids) {
    CWorkSheet* sheet = m_ctrl.GetCurrentForm();
    if (!sheet || ids.empty()) return FALSE;
    sheet->BeginUndo(UNDO_DELETE);
    for (DWORD id : ids) {
        while (sheet->DeleteSum(id)) {
        }
        while (sheet->DeleteCell(id))
            m_tree.CountColumnUse(m_tree.FindColumnRow(static_cast<int>(id)), FALSE);
    }
    sheet->EndUndo();
    // Not SetSheet: that would empty the history the step went into.
    if (CSheetWnd* wnd = m_layout.SheetWnd()) {
        wnd->InvalidateSelection(TRUE);
        wnd->FitRecordArea();
        if (wnd->m_hWnd) wnd->Invalidate(TRUE);
    }
    return TRUE;
}

BOOL CQorExcelSheetWnd::EditLabelText(std::string& text) {
    ui::DialogProvider* dialogs = Dialogs();
    if (!dialogs) return FALSE;
    ui::DialogRequest request;
    request.templateId = exsht::kLabelDialog;
    request.in = {text};
    const ui::DialogAnswer answer = dialogs->DoModal(request);
    if (answer.result != IDOK || answer.out.empty()) return FALSE;
    text = answer.out[0];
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
