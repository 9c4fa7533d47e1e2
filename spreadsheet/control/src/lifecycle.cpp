// The form open for editing: opening, creating, storing, copying, deleting,
// testing and closing it, keeping the document, the panes and the link in
// step.
#include "exsht/exshtctrl.h"

#include "exsht/formdlgs.h"
#include "exsht/proppages.h"
#include "spreadsheet/designer/sheetwnd.h"
#include "spreadsheet/undoreplay.h"
#include "text/encoding.h"
#include "ui/msgbox.h"

namespace {

// "%s(%d)" from 2 on until the command has no form of the name.
std::string FreeName(const CSheetCmd& cmd, const std::string& wished) {
    // Each try builds on the wished name, not the last try: with "Sales" and "Sales(2)" taken, the
    // result is "Sales(3)".
    std::string name = wished;
    for (int n = 2; cmd.HasForm(name); ++n) name = wished + "(" + std::to_string(n) + ")";
    return name;
}

// What a written-back step asks of the display. The selection and the
// column marks belong to the sheet window; the layout pane is handed the
// form again so that it shows what was written back.
class PanesReplay final : public IUndoReplaySink {
  public:
    PanesReplay(exsht::ControlPanes* panes, CSheetCmd* cmd, CWorkSheet* sheet)
        : panes_(panes), cmd_(cmd), sheet_(sheet) {}
    void InvalidateSelection(BOOL) override {}
    void SelectItem(DWORD, BOOL) override {}
    void InvalidateItem(DWORD, BOOL) override {}
    // The sink receives a column id, which FindColumnRow turns into the pane row whose use count
    // is changed.
    void CountColumnUse(DWORD item, BOOL bUse) override {
        if (panes_) panes_->CountColumnUse(panes_->FindColumnRow(static_cast<int>(item)), bUse);
    }
    void FitRecordArea() override {}
    void UpdateScrollRanges() override {}
    void InvalidateAll() override {
        if (panes_) panes_->SetSheet(cmd_, sheet_);
    }

  private:
    exsht::ControlPanes* panes_;
    CSheetCmd* cmd_;
    CWorkSheet* sheet_;
};

}  // namespace

// Shown with no owner window and the module title; returns the button pressed.
int CQorExcelSheetCtrl::Ask(const char* text, UINT type) const {
    return ui::MessageBox(nullptr, text, exsht::kModuleTitle, type);
}

// A command is kept only together with a sheet, so code that has checked m_pCurSheet can use
// m_pCurCmd. The layout pane is enabled only while a form is shown.
void CQorExcelSheetCtrl::ShowForm(CSheetCmd* cmd, CWorkSheet* sheet) {
    m_pCurCmd = sheet ? cmd : nullptr;
    m_pCurSheet = sheet;
    if (m_pPanes) {
        m_pPanes->SetSheet(m_pCurCmd, m_pCurSheet);
        m_pPanes->EnableLayout(sheet ? TRUE : FALSE);
    }
}

void CQorExcelSheetCtrl::ForgetForm() {
    // The edit image is reset only when a form was actually open.
    if (m_pCurCmd && m_pPanes) m_pPanes->ResetEditImage();
    ShowForm(nullptr, nullptr);
}

BOOL CQorExcelSheetCtrl::GetCurrentCmdName(std::string& s) const {
    s = m_pCurSheet ? m_pCurCmd->Name() : std::string();
    return TRUE;
}

BOOL CQorExcelSheetCtrl::GetCurrentFormName(std::string& s) const {
    s.clear();
    if (m_pCurSheet) m_pCurSheet->GetName(s);
    return TRUE;
}

// The save action needs a book name or a save file name; with no open form there is nothing to
// check.
BOOL CQorExcelSheetCtrl::ValidateForm() {
    if (!m_pCurSheet) return TRUE;
    CBookInfo info;
    m_pCurSheet->GetBookInfo(info);
    if (info.m_option.Action == ACTION_SAVE && info.Bookname.empty() &&
        info.m_option.SaveBookFilename.empty()) {
        Ask(exsht::kNoSaveBookName, MB_OK);
        return FALSE;
    }
    return TRUE;
}

// Yes (the default answer) validates and stores the edits; No reloads the stored form, dropping
// them; Cancel keeps the form open. The undo history is cleared after either store or reload, and
// a failed store or reload returns FALSE with the form still shown.
BOOL CQorExcelSheetCtrl::CloseForm() {
    if (m_pCurSheet) {
        BOOL result = TRUE;
        if (m_pCurSheet->IsModified()) {
            switch (Ask(exsht::kAskRegisterChanges, MB_YESNOCANCEL | MB_ICONQUESTION)) {
                case IDCANCEL:
                    return FALSE;
                case IDNO:
                    result = m_doc.LoadForm(m_pCurCmd, m_pCurSheet);
                    break;
                default:
                    if (!ValidateForm()) return FALSE;
                    result = m_doc.SaveForm(m_pCurCmd, m_pCurSheet);
                    break;
            }
        }
        m_pCurSheet->ClearUndo();
        if (!result) return result;
    }
    ForgetForm();
    return TRUE;
}

BOOL CQorExcelSheetCtrl::QueryClose() {
    // Asks the same question as CloseForm, but the form stays open, the undo history is kept, and
    // the result of the store or reload is ignored.
    if (!m_pCurSheet || !m_pCurSheet->IsModified()) return TRUE;
    switch (Ask(exsht::kAskRegisterChanges, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDCANCEL:
            return FALSE;
        case IDNO:
            m_doc.LoadForm(m_pCurCmd, m_pCurSheet);
            return TRUE;
        default:
            if (!ValidateForm()) return FALSE;
            m_doc.SaveForm(m_pCurCmd, m_pCurSheet);
            return TRUE;
    }
}

BOOL CQorExcelSheetCtrl::RegisterForm() {
    if (!ValidateForm()) return FALSE;
    // The result of the store is not checked; only a failed validation gives FALSE.
    if (m_pCurSheet) m_doc.SaveForm(m_pCurCmd, m_pCurSheet);
    return TRUE;
}

void CQorExcelSheetCtrl::FormRegister() {
    if (m_pCurSheet) RegisterForm();
}

BOOL CQorExcelSheetCtrl::AskFormName(CSheetCmd* cmd, std::string& name, BOOL& bTemplate) {
    CFormnameDlg dlg;
    dlg.m_pSheetCmd = cmd;
    dlg.m_strName = name;
    // The dialog always starts with the template box ticked, whatever bTemplate holds on entry.
    dlg.m_bTemplate = TRUE;
    exsht::ControlContainer* container = Container();
    // The container is told before and after the modal dialog, in matching pairs.
    if (container) container->PreModalDialog();
    const INT_PTR answer = dlg.DoModal(Dialogs());
    if (container) container->PostModalDialog();
    if (answer != IDOK) return FALSE;
    name = dlg.m_strName;
    bTemplate = dlg.m_bTemplate;
    return TRUE;
}

BOOL CQorExcelSheetCtrl::OpenFormBook(const CWorkSheet& sheet, const std::string& command) {
    std::string book, sheetName;
    sheet.CopyBookname(book);
    sheet.CopySheetname(sheetName);
    // "[!" ... "]" placeholders (dates) are filled in by the command.
    if (ComPtr<ICommandInfo> info = m_doc.GetCommandInfo(command)) {
        BSTR out;
        // A failed format call keeps the raw name.
        if (SUCCEEDED(info->GetFormatString(BSTR(book), &out))) book = out.str();
        if (SUCCEEDED(info->GetFormatString(BSTR(sheetName), &out))) sheetName = out.str();
    }
    // An empty book name opens only the sheet; otherwise the book is opened at the named sheet.
    return book.empty() ? m_excel.OpenSheet(sheetName) : m_excel.OpenBook(book, sheetName);
}

BOOL CQorExcelSheetCtrl::NewForm(const std::string& command, BOOL bInteractive) {
    // Order matters: the open form is closed (which may ask to save) before a free name is found,
    // the form is added and shown, and the property sheet runs before the workbook is opened. A
    // non-interactive call keeps the template flag TRUE and the name from FreeName, so command
    // "Sales" with a form "Sales" gives "Sales(2)".
    if (!CloseForm()) return FALSE;
    CSheetCmd* cmd = m_doc.GetCommand(command);
    if (!cmd) return FALSE;
    if (cmd->GetColumnCount() == 0) m_doc.LoadFormListByName(command);
    std::string name = FreeName(*cmd, command);
    BOOL bTemplate = TRUE;
    if (bInteractive && !AskFormName(cmd, name, bTemplate)) return FALSE;
    CWorkSheet* sheet = cmd->AddForm(name);
    if (!sheet) return FALSE;
    ShowForm(cmd, sheet);
    if (bInteractive) OnProperties();

    ui::WaitCursorScope wait(Busy());
    m_excel.m_strError.clear();
    BOOL result = FALSE;
    // The property sheet may have closed the form.
    if (m_pCurSheet == sheet && OpenFormBook(*sheet, command)) {
        CSheetFmt fmt;
        // The new form takes its page setup and default cell style from the opened workbook; when
        // no cell style can be read, result stays FALSE and the form is removed below.
        if (m_excel.GetPageSetup(fmt)) sheet->SetSheetFmt(fmt);
        m_excel.SetCurrentCell(0, 0);
        CCellStyle style;
        if (m_excel.GetCellStyle(style)) {
            sheet->SetDefaultStyle(style);
            if (bTemplate) cmd->BuildDefaultForm(fmt, style, sheet, 0, -1);
            ShowForm(cmd, sheet);
            result = m_doc.AddForm(cmd, sheet);
        }
        if (Container()) Container()->FocusControl();
    }
    if (result) {
        // A newly stored form starts unmodified, so closing it right away asks nothing.
        sheet->SetModified(FALSE);
        if (m_pPanes) m_pPanes->AddNewForm(command, name);
        return TRUE;
    }
    // On failure the form is unshown and dropped from the document and the command, and any error
    // the link recorded is shown.
    ShowForm(nullptr, nullptr);
    m_doc.DeleteForm(command, name);
    // A form that could not be made leaves no entry behind either.
    cmd->RemoveForm(name);
    if (!m_excel.m_strError.empty()) Ask(m_excel.m_strError.c_str(), MB_OK);
    return FALSE;
}

BOOL CQorExcelSheetCtrl::OpenForm(const std::string& command, const std::string& form) {
    if (!CloseForm()) return FALSE;
    ui::WaitCursorScope wait(Busy());
    CSheetCmd* cmd = m_doc.GetCommand(command);
    if (!cmd) return FALSE;
    // An output reads a stored form without listing the command's forms,
    // leaving its columns loaded and its list empty: list them then too.
    if (cmd->GetColumnCount() == 0 || cmd->GetFormCount() == 0) {
        m_doc.LoadFormListByName(command);
    }
    CWorkSheet* sheet = cmd->FindForm(form);
    if (!sheet) return FALSE;
    // The form's contents are loaded only on first opening.
    if (!sheet->IsLoaded()) m_doc.LoadForm(cmd, sheet);
    ShowForm(cmd, sheet);
    // The form stays shown even when its workbook fails to open; only the answer reports the
    // failure.
    const BOOL result = OpenFormBook(*sheet, command);
    if (result && Container()) Container()->FocusControl();
    return result;
}

void CQorExcelSheetCtrl::FormRegisterAs(const std::string& newName) {
    if (!m_pCurSheet || !ValidateForm()) return;
    CSheetCmd* cmd = m_pCurCmd;
    CWorkSheet* open = m_pCurSheet;
    std::string oldName;
    open->GetName(oldName);
    // When the name is taken, the stored form is removed from the command and the document and
    // replaced by a copy of the open one, which then becomes the open form. Any failed step shows
    // a general error.
    if (cmd->HasForm(newName)) {
        // The copy takes the stored form's place and becomes the open form.
        CWorkSheet copy(*open);
        copy.SetName(newName);
        BOOL stored = FALSE;
        if (cmd->RemoveForm(newName) && m_doc.DeleteForm(cmd->Name(), newName) &&
            cmd->AddFormCopy(copy)) {
            CWorkSheet* added = cmd->FindForm(newName);
            stored = added && m_doc.AddForm(cmd, added);
            if (stored) {
                if (m_pPanes) {
                    m_pPanes->ResetEditImage();
                    m_pPanes->SelectFormItem(cmd->Name(), newName);
                }
                ShowForm(cmd, added);
            }
        }
        if (!stored) Ask(exsht::kErrorOccurred, MB_OK);
    } else {
        std::string name = newName;
        // For a free name the copy is stored under that name, and the open form is reloaded from
        // the document, so it keeps its old name and its unsaved edits are dropped in favour of
        // the stored form.
        CopyFormAs(cmd->Name(), oldName, cmd->Name(), name);
        m_doc.LoadForm(cmd, open);
        if (m_pPanes) m_pPanes->AddFormItem(cmd->Name(), name);
    }
    // Either way the open form then counts as unmodified.
    if (m_pCurSheet) m_pCurSheet->SetModified(FALSE);
}

// Copies a form between commands, or within one command. name may be changed to a free one and is
// returned through the parameter.
BOOL CQorExcelSheetCtrl::CopyFormAs(const std::string& srcCommand, const std::string& form,
                                    const std::string& dstCommand, std::string& name) {
    CSheetCmd* src = m_doc.GetCommand(srcCommand);
    CSheetCmd* dst = m_doc.GetCommand(dstCommand);
    if (!src || !dst) return FALSE;
    const CWorkSheet* source = src->FindForm(form);
    // An empty destination list is loaded first, so FreeName sees the forms the destination
    // already has.
    if (dst->GetFormCount() == 0 && !m_doc.LoadFormListByName(dstCommand)) return FALSE;
    if (!source) return FALSE;
    name = FreeName(*dst, name);
    CWorkSheet copy(*source);
    copy.SetName(name);
    std::vector<DWORD> dropped;
    // Cells whose column the destination lacks are gathered first and deleted after the loop,
    // because deleting by index while walking would shift the later cells. For example, a cell for
    // item 17 is dropped if the destination has no column with id 17.
    for (int i = 0; i < copy.GetCellCount(); ++i) {
        CSheetCell cell;
        if (copy.GetCellAt(i, cell) && dst->FindColumnByID(cell.m_dwItem) < 0)
            dropped.push_back(cell.m_dwItem);
    }
    for (DWORD item : dropped) copy.DeleteCell(item);
    if (!dst->AddFormCopy(copy)) return FALSE;
    CWorkSheet* added = dst->FindForm(name);
    return added && m_doc.AddForm(dst, added);
}

BOOL CQorExcelSheetCtrl::DeleteFormByName(const std::string& command, const std::string& form) {
    CSheetCmd* cmd = m_doc.GetCommand(command);
    if (!cmd) return FALSE;
    CWorkSheet* sheet = cmd->FindForm(form);
    if (!sheet) return FALSE;
    const bool open = sheet == m_pCurSheet;
    if (Ask(open ? exsht::kAskDeleteOpenForm : exsht::kAskDeleteForm,
            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return FALSE;
    }
    // The layout pane lets go of the form before it goes.
    if (open) ForgetForm();
    // The form leaves the command list, then the document, then the tree; a failure stops the
    // later steps.
    if (!cmd->RemoveForm(form)) return FALSE;
    if (!m_doc.DeleteForm(command, form)) return FALSE;
    if (m_pPanes) m_pPanes->RemoveFormItem(command, form);
    return TRUE;
}

BOOL CQorExcelSheetCtrl::TestOutput(const std::string& command, const std::string& form) {
    IVantorData* data = m_doc.GetVantorData();
    ComPtr<ICommandInfo> info = m_doc.GetCommandInfo(command);
    // Answers TRUE even when nothing is run: no data source, no command info, or a failed or
    // negative query.
    if (!data || !info) return TRUE;
    LONG ok = FALSE;
    if (FAILED(data->QuerySQL(info.get(), FALSE, TRUE, &ok)) || !ok) return TRUE;
    CSheetCmd* cmd = m_pCurCmd;
    CWorkSheet* sheet = m_pCurSheet;
    // m_bTestOutput marks the time the output runs. The open command and form are restored
    // afterwards, so they are the same after the output whatever it set.
    m_bTestOutput = TRUE;
    ssout::CSheetOutput output(Context());
    output.DoExcelOutput(command, form, -1, -1, -1, -1, TRUE);
    m_bTestOutput = FALSE;
    m_pCurCmd = cmd;
    m_pCurSheet = sheet;
    return TRUE;
}

void CQorExcelSheetCtrl::TestExec() {
    if (!m_pCurSheet) return;
    std::string form;
    m_pCurSheet->GetName(form);
    TestOutput(m_pCurCmd->Name(), form);
}

BOOL CQorExcelSheetCtrl::RenameForm(const std::string& command, const std::string& oldName,
                                    const std::string& newName) {
    return m_doc.RenameForm(command, oldName, newName);
}

int CQorExcelSheetCtrl::FindColumnIndex(DWORD id) const {
    // Gives -1 when there are no panes.
    return m_pPanes ? m_pPanes->FindColumnRow(static_cast<int>(id)) : -1;
}

void CQorExcelSheetCtrl::CountColumnUse(DWORD id, BOOL bAdd) {
    if (m_pPanes) m_pPanes->CountColumnUse(FindColumnIndex(id), bAdd);
}

BOOL CQorExcelSheetCtrl::EditLabel(DWORD id) {
    return m_pPanes ? m_pPanes->EditLiteral(static_cast<int>(id)) : FALSE;
}

BOOL CQorExcelSheetCtrl::BeginEditForm(const std::string& command) {
    // With panes the command must be selectable in the tree; without panes the command only has to
    // exist.
    if (m_pPanes) return m_pPanes->SelectCommandItem(command);
    return m_doc.GetCommand(command) ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::EndEditForm() {
    // The form is dropped without asking about unsaved changes.
    ForgetForm();
    LetGoOfBooks();
    return TRUE;
}

void CQorExcelSheetCtrl::LetGoOfBooks() {
    m_excel.Disconnect();
    while (m_books->Count() > 0) m_books->Remove(m_books->Count() - 1);
}

void CQorExcelSheetCtrl::PassCommandFormName(const std::string& command, const std::string& form) {
    m_strCommandName = command;
    m_strFormName = form;
}

BOOL CQorExcelSheetCtrl::CanUndo() const {
    return m_pCurSheet && m_pCurSheet->CanUndo() ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::CanRedo() const {
    return m_pCurSheet && m_pCurSheet->CanRedo() ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::Undo() {
    // The sheet window replays into its selection and marks.
    if (CSheetWnd* wnd = SheetWindow(); wnd && m_pCurSheet) return wnd->Undo();
    PanesReplay sink(m_pPanes, m_pCurCmd, m_pCurSheet);
    return UndoFormStep(m_pCurSheet, sink);
}

BOOL CQorExcelSheetCtrl::Redo() {
    if (CSheetWnd* wnd = SheetWindow(); wnd && m_pCurSheet) return wnd->Redo();
    PanesReplay sink(m_pPanes, m_pCurCmd, m_pCurSheet);
    return RedoFormStep(m_pCurSheet, sink);
}

std::string CQorExcelSheetCtrl::GetUndoString() const {
    return ::GetUndoString(m_pCurSheet);
}

std::string CQorExcelSheetCtrl::GetRedoString() const {
    return ::GetRedoString(m_pCurSheet);
}

BOOL CQorExcelSheetCtrl::CanFormRegister() const {
    return m_pCurSheet && m_pCurSheet->IsModified() ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::CheckNewFormName(const std::string& command, const std::string& form) {
    CSheetCmd* cmd = m_doc.GetCommand(command);
    if (!cmd) return FALSE;
    // The limit counts CP932 bytes, as the command file stores the name.
    if (Cp932ByteCount(form) > static_cast<std::size_t>(m_nMaxCommandName + 4)) return FALSE;
    m_doc.GetFormCount(command);
    return cmd->HasForm(form) ? FALSE : TRUE;
}

BOOL CQorExcelSheetCtrl::CanFormRegisterAs() const {
    // m_pCurCmd is non-null whenever m_pCurSheet is set, as ShowForm keeps them together.
    return m_pCurSheet && m_pCurCmd->CanAddForm(m_nMaxFormNum) ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::CanFormNew(const std::string& command) const {
    const CSheetCmd* cmd = m_doc.GetCommand(command);
    return cmd && cmd->CanAddForm(m_nMaxFormNum) ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::CanTest() const {
    // A test needs at least one cell on the form.
    return m_pCurSheet && m_pCurSheet->GetCellCount() > 0 ? TRUE : FALSE;
}

void CQorExcelSheetCtrl::FormNew(const std::string& command) {
    // The pane's columns and layout are refreshed only after a form was actually made.
    if (NewForm(command, TRUE) && m_pPanes) {
        m_pPanes->LoadColumns();
        m_pPanes->RecalcLayout();
    }
}

void CQorExcelSheetCtrl::FormOpen(const std::string& command, const std::string& form) {
    if (OpenForm(command, form) && m_pPanes) {
        m_pPanes->LoadColumns();
        m_pPanes->RecalcLayout();
        m_pPanes->SelectFormItem(command, form);
    }
}

void CQorExcelSheetCtrl::FormDelete() {
    if (!m_pCurSheet) return;
    std::string form;
    m_pCurSheet->GetName(form);
    DeleteFormByName(m_pCurCmd->Name(), form);
}

BOOL CQorExcelSheetCtrl::RenameCommand(const std::string& oldName, const std::string& newName) {
    if (m_pPanes) {
        // With panes, the tree rename must succeed before the document is renamed; without panes,
        // the old command must exist.
        if (!m_pPanes->RenameCommandItem(oldName, newName)) return FALSE;
    } else if (!m_doc.GetCommand(oldName)) {
        return FALSE;
    }
    return m_doc.RenameCommand(oldName, newName);
}

BOOL CQorExcelSheetCtrl::OpenCsvFile(const std::string& book, const std::string& sheet,
                                     const std::string& csv, SHORT nStartRow,
                                     SHORT nTextQualifier) {
    ui::WaitCursorScope wait(Busy());
    // With no book name, a sheet named "Sheet1" is opened and the sheet argument is ignored.
    BOOL result = book.empty() ? m_excel.OpenSheet("Sheet1") : m_excel.OpenBook(book, sheet);
    if (result) {
        // The link's codes: 0 double quote, 1 single quote, 2 none.
        const SHORT qualifier = nTextQualifier == 1 || nTextQualifier == 2 ? nTextQualifier : 0;
        result = m_excel.OpenCsvText(csv, static_cast<USHORT>(nStartRow), qualifier) &&
                 m_excel.ShowOutputSheet();
    }
    // The link is disconnected in every outcome.
    m_excel.Disconnect();
    return result;
}

void CQorExcelSheetCtrl::SetupFormProperty() {
    if (!m_pCurSheet) return;
    const int selected = GetSelectedCount();
    // No selection opens the form's properties; one selected item opens its own property sheet;
    // more than one does nothing. A count of 1 already means the sheet window exists, since
    // GetSelectedCount gives 0 without it.
    if (selected == 0) {
        OnProperties();
    } else if (selected == 1) {
        SheetWindow()->OpenItemProperty();
    }
}

int CQorExcelSheetCtrl::GetSelectedCount() const {
    CSheetWnd* wnd = SheetWindow();
    return wnd && m_pCurSheet ? wnd->GetSelectedCount() : 0;
}

BOOL CQorExcelSheetCtrl::CanDelete() const {
    CSheetWnd* wnd = SheetWindow();
    return wnd && m_pCurSheet ? wnd->HasSelection() : FALSE;
}

BOOL CQorExcelSheetCtrl::DeleteSelection() {
    CSheetWnd* wnd = SheetWindow();
    return wnd && m_pCurSheet ? wnd->Delete() : FALSE;
}

void CQorExcelSheetCtrl::SelectAll() {
    if (CSheetWnd* wnd = SheetWindow(); wnd && m_pCurSheet) wnd->SelectAll();
}

BOOL CQorExcelSheetCtrl::CanOpenProperty() const {
    // Properties can be opened for the form (0 selected) or for one item.
    return m_pCurSheet && GetSelectedCount() <= 1 ? TRUE : FALSE;
}

BOOL CQorExcelSheetCtrl::RemoveColumns(const std::vector<DWORD>& ids) {
    CSheetWnd* wnd = SheetWindow();
    return wnd && m_pCurSheet ? wnd->RemoveColumns(ids) : FALSE;
}

void CQorExcelSheetCtrl::Arrange(int what) {
    CSheetWnd* wnd = SheetWindow();
    if (!wnd || !m_pCurSheet) return;
    // Codes 0 to 6 pick the alignment or sizing step; any other code is ignored.
    switch (what) {
        case 0:
            wnd->AlignLeft();
            break;
        case 1:
            wnd->AlignRight();
            break;
        case 2:
            wnd->AlignTop();
            break;
        case 3:
            wnd->AlignBottom();
            break;
        case 4:
            wnd->SameWidth();
            break;
        case 5:
            wnd->SameHeight();
            break;
        case 6:
            wnd->SameSize();
            break;
        default:
            break;
    }
}
