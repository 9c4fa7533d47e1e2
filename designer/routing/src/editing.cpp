// The host's Edit menu and its form and spreadsheet-form commands: each goes
// to the pane or hosted control that has the user's work, chosen by the
// display mode, and answers that target's result. A target that does not
// exist is not called: the command does nothing and answers FALSE, 0 or "".
#include <initializer_list>
#include <string_view>

#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "ui/stdctrl.h"

namespace designer {

namespace {

// The Delete key's key-up: previous-state and transition bits, repeat 1.
constexpr LPARAM kDeleteKeyUp = 0xC0000001;
constexpr SHORT kModeDeleteAll = 3;
constexpr SHORT kModeUpdateAll = 5;

// The hosted control of the display mode (grid, form or spreadsheet
// control), or none.
HostedObject* Target(CVantorCtrl& c) {
    HostedObject* target = nullptr;
    switch (c.displayMode()) {
        case kDisplayGrid:
            target = &c.neighbours().grid;
            break;
        case kDisplayForm:
            target = &c.neighbours().form;
            break;
        case kDisplayExcel:
            target = &c.neighbours().excel;
            break;
        default:
            break;
    }
    return target && *target ? target : nullptr;
}

HostedObject* Form(CVantorCtrl& c) {
    return c.neighbours().form ? &c.neighbours().form : nullptr;
}

// The hosted control's answer as a BOOL.
HRESULT AskBool(HostedObject& target, std::string_view member, std::initializer_list<VARIANT> args,
                LONG* pfRet) {
    LONG answer = 0;
    HRESULT hr = target.InvokeAs(member, args, &answer);
    *pfRet = SUCCEEDED(hr) && answer ? TRUE : FALSE;
    return hr;
}

HRESULT AskText(HostedObject& target, std::string_view member, BSTR* out) {
    return target.InvokeAs(member, {}, out);
}

// Display mode 0: the SQL editor has the work while the SQL-edit mode is
// set, else the setting window.
bool SqlEditorHasWork(CVantorCtrl& c) {
    return c.IsEditingSql();
}

// A text given back through a by-reference argument.
VARIANT TextRef(BSTR* text) {
    VARIANT v;
    v.vt = VT_BYREF | VT_BSTR;
    v.pbstrVal = text;
    return v;
}

HRESULT Begin(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    return S_OK;
}

HRESULT BeginText(BSTR* pbstrText, LONG* pfRet) {
    if (!pbstrText || !pfRet) return E_POINTER;
    *pbstrText = BSTR("");
    *pfRet = FALSE;
    return S_OK;
}

// The designer's panes for display mode 0, or none.
DesignerPanes* DesignerTarget(CVantorCtrl& c) {
    return c.displayMode() == kDisplayDesigner ? c.neighbours().panes : nullptr;
}

// The setting window's Can answer or the SQL editor's.
HRESULT DesignerCan(CVantorCtrl& c, SettingEdit command, BOOL (*sql)(DesignerPanes&), LONG* pfRet) {
    DesignerPanes* panes = DesignerTarget(c);
    if (!panes) return S_OK;
    if (SqlEditorHasWork(c)) {
        *pfRet = panes->HasSqlEditor() && sql(*panes) ? TRUE : FALSE;
    } else {
        *pfRet = panes->SettingCanEdit(command) ? TRUE : FALSE;
    }
    return S_OK;
}

void DesignerDo(CVantorCtrl& c, SettingEdit command, UINT sqlMessage) {
    DesignerPanes* panes = DesignerTarget(c);
    if (!panes) return;
    if (!SqlEditorHasWork(c)) {
        panes->SettingEdit(command);
    } else if (panes->HasSqlEditor()) {
        panes->SendToSqlEditor(sqlMessage, 0, 0);
    }
}

// A Can question of the clipboard family: the designer's answer in display
// mode 0, else the hosted control's member.
HRESULT EditCan(CVantorCtrl& c, SettingEdit command, BOOL (*sql)(DesignerPanes&),
                const char* member, LONG* pfRet) {
    if (c.displayMode() == kDisplayDesigner) return DesignerCan(c, command, sql, pfRet);
    HostedObject* target = Target(c);
    return target ? AskBool(*target, member, {}, pfRet) : S_OK;
}

// The command itself: the SQL editor's message or the setting window's
// command in display mode 0, else the hosted control's member.
HRESULT EditDo(CVantorCtrl& c, SettingEdit command, UINT sqlMessage, const char* member) {
    if (c.displayMode() == kDisplayDesigner) {
        DesignerDo(c, command, sqlMessage);
        return S_OK;
    }
    HostedObject* target = Target(c);
    return target ? target->Invoke(member) : S_OK;
}

BOOL EditorSelection(DesignerPanes& p) {
    return p.SqlEditorHasSelection();
}

BOOL Always(DesignerPanes&) {
    return TRUE;
}

}  // namespace

// -- undo and redo --

HRESULT CVantorCtrl::CanUndo(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    if (displayMode_ == kDisplayDesigner) {
        return DesignerCan(
            *this, SettingEdit::Undo,
            [](DesignerPanes& p) -> BOOL { return p.SendToSqlEditor(EM_CANUNDO, 0, 0) != 0; },
            pfRet);
    }
    HostedObject* target = Target(*this);
    if (!target) return S_OK;
    if (displayMode_ == kDisplayExcel) {
        hr = AskText(*target, "GetUndoString", pbstrText);
        return FAILED(hr) ? hr : AskBool(*target, "CanUndo", {}, pfRet);
    }
    return AskBool(*target, "CanUndo", {TextRef(pbstrText)}, pfRet);
}

HRESULT CVantorCtrl::Undo() {
    return EditDo(*this, SettingEdit::Undo, EM_UNDO, "Undo");
}

HRESULT CVantorCtrl::CanRedo(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    // The designer panes keep no redo step.
    HostedObject* target = Target(*this);
    if (!target) return S_OK;
    if (displayMode_ == kDisplayExcel) {
        hr = AskText(*target, "GetRedoString", pbstrText);
        return FAILED(hr) ? hr : AskBool(*target, "CanRedo", {}, pfRet);
    }
    return AskBool(*target, "CanRedo", {TextRef(pbstrText)}, pfRet);
}

HRESULT CVantorCtrl::Redo() {
    // The designer panes keep no redo step: Target has none for them.
    HostedObject* target = Target(*this);
    return target ? target->Invoke("Redo") : S_OK;
}

// -- the clipboard and deleting --

HRESULT CVantorCtrl::CanCut(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    return FAILED(hr) ? hr : EditCan(*this, SettingEdit::Cut, EditorSelection, "CanCut", pfRet);
}

HRESULT CVantorCtrl::Cut() {
    return EditDo(*this, SettingEdit::Cut, WM_CUT, "Cut");
}

HRESULT CVantorCtrl::CanCopy(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    return FAILED(hr) ? hr : EditCan(*this, SettingEdit::Copy, EditorSelection, "CanCopy", pfRet);
}

HRESULT CVantorCtrl::Copy() {
    return EditDo(*this, SettingEdit::Copy, WM_COPY, "Copy");
}

HRESULT CVantorCtrl::CanPaste(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    return FAILED(hr) ? hr : EditCan(*this, SettingEdit::Paste, Always, "CanPaste", pfRet);
}

HRESULT CVantorCtrl::Paste() {
    return EditDo(*this, SettingEdit::Paste, WM_PASTE, "Paste");
}

HRESULT CVantorCtrl::CanDelete(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    // Deleting all selected records or updating them all leaves nothing to
    // delete by hand.
    if (m_Mode == kModeDeleteAll || m_Mode == kModeUpdateAll) return S_OK;
    return EditCan(*this, SettingEdit::Clear, Always, "CanDelete", pfRet);
}

HRESULT CVantorCtrl::Delete() {
    if (displayMode_ == kDisplayDesigner) {
        DesignerPanes* panes = DesignerTarget(*this);
        if (!panes) return S_OK;
        if (!SqlEditorHasWork(*this)) {
            panes->SettingEdit(SettingEdit::Clear);
        } else if (panes->HasSqlEditor()) {
            // A Delete key press, as the editor gets it from the keyboard.
            panes->SendToSqlEditor(WM_KEYDOWN, VK_DELETE, 1);
            panes->SendToSqlEditor(WM_KEYUP, VK_DELETE, kDeleteKeyUp);
        }
        return S_OK;
    }
    HostedObject* target = Target(*this);
    return target ? target->Invoke("Delete") : S_OK;
}

HRESULT CVantorCtrl::CanSelectAll(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    if (displayMode_ == kDisplayDesigner) {
        DesignerPanes* panes = DesignerTarget(*this);
        // The setting window has no select-all.
        *pfRet = panes && SqlEditorHasWork(*this) && panes->HasSqlEditor() ? TRUE : FALSE;
        return S_OK;
    }
    HostedObject* target = Target(*this);
    if (!target) return S_OK;
    switch (displayMode_) {
        case kDisplayGrid:
            *pfRet = TRUE;
            return S_OK;
        case kDisplayForm:
            return AskBool(*target, "CanSelectAllObjects", {}, pfRet);
        default:
            return AskBool(*target, "CanAllSelect", {}, pfRet);
    }
}

HRESULT CVantorCtrl::SelectAll() {
    if (displayMode_ == kDisplayDesigner) {
        DesignerPanes* panes = DesignerTarget(*this);
        if (panes && SqlEditorHasWork(*this) && panes->HasSqlEditor()) {
            panes->SendToSqlEditor(EM_SETSEL, 0, -1);
            panes->SendToSqlEditor(EM_SCROLLCARET, 0, 0);
        }
        return S_OK;
    }
    HostedObject* target = Target(*this);
    if (!target) return S_OK;
    return target->Invoke(displayMode_ == kDisplayForm ? "SelectAllObject" : "SelectAll");
}

namespace {

// The grid or the form control searches; the others have nothing to search.
HostedObject* SearchTarget(CVantorCtrl& c) {
    return c.displayMode() == kDisplayGrid || c.displayMode() == kDisplayForm ? Target(c) : nullptr;
}

}  // namespace

HRESULT CVantorCtrl::FindString(const BSTR& pszText, LONG fCase, LONG fWidth, LONG fDirection,
                                LONG fSelection, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    // The value being typed is taken first; a refused value stops the search.
    if (!CommitPendingEdit()) return S_OK;
    HostedObject* target = SearchTarget(*this);
    if (!target) {
        // Nothing to search here; the host goes on as after a find.
        *pfRet = TRUE;
        return S_OK;
    }
    return AskBool(*target, "FindString",
                   {ArgText(pszText), ArgLong(fCase), ArgLong(fWidth), ArgLong(fDirection),
                    ArgLong(fSelection)},
                   pfRet);
}

HRESULT CVantorCtrl::ReplaceString(const BSTR& pszFind, const BSTR& pszReplace, LONG fCase,
                                   LONG fWidth, LONG fDirection, LONG fSelection, LONG fAll,
                                   SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!CommitPendingEdit()) return S_OK;
    HostedObject* target = SearchTarget(*this);
    if (!target) return S_OK;
    return target->InvokeAs("ReplaceString",
                            {ArgText(pszFind), ArgText(pszReplace), ArgLong(fCase), ArgLong(fWidth),
                             ArgLong(fDirection), ArgLong(fSelection), ArgLong(fAll)},
                            pnRet);
}

HRESULT CVantorCtrl::ShowColumnItemList() {
    if (displayMode_ != kDisplayGrid && displayMode_ != kDisplayForm) return S_OK;
    HostedObject* target = Target(*this);
    return target ? target->Invoke("ShowColumnItemList") : S_OK;
}

// -- form and spreadsheet-form commands --

namespace {

// The form control in display mode 2, the spreadsheet control in 3.
HostedObject* FormTarget(CVantorCtrl& c) {
    const int mode = c.displayMode();
    return mode == kDisplayForm || mode == kDisplayExcel ? Target(c) : nullptr;
}

// Asks the form control's member in display mode 2 and the spreadsheet
// control's in display mode 3; a null member answers FALSE.
HRESULT FormOrExcelBool(CVantorCtrl& c, const char* formMember, const char* excelMember,
                        std::initializer_list<VARIANT> args, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = FormTarget(c);
    if (!target) return S_OK;
    const char* member = c.displayMode() == kDisplayForm ? formMember : excelMember;
    return member ? AskBool(*target, member, args, pfRet) : S_OK;
}

HRESULT FormOrExcelCall(CVantorCtrl& c, const char* formMember, const char* excelMember,
                        std::initializer_list<VARIANT> args = {}) {
    HostedObject* target = FormTarget(c);
    if (!target) return S_OK;
    const char* member = c.displayMode() == kDisplayForm ? formMember : excelMember;
    return member ? target->Invoke(member, args) : S_OK;
}

HRESULT FormOrExcelText(CVantorCtrl& c, const char* member, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    HostedObject* target = FormTarget(c);
    return target ? AskText(*target, member, pbstrRet) : S_OK;
}

// A member of the form control whatever the display mode.
HRESULT FormBool(CVantorCtrl& c, const char* member, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* form = Form(c);
    return form ? AskBool(*form, member, {}, pfRet) : S_OK;
}

HRESULT FormCall(CVantorCtrl& c, const char* member, std::initializer_list<VARIANT> args = {}) {
    HostedObject* form = Form(c);
    return form ? form->Invoke(member, args) : S_OK;
}

// The spreadsheet control's member for an alignment or size kind; none for
// the kinds it does not have.
const char* ExcelAlignMember(SHORT kind) {
    switch (kind) {
        case 0:
            return "SetAlignLeft";
        case 1:
            return "SetAlignRight";
        case 3:
            return "SetAlignTop";
        case 4:
            return "SetAlignBottom";
        default:
            return nullptr;
    }
}

const char* ExcelSizeMember(SHORT kind) {
    return kind == 0 ? "SetAlignWidth" : kind == 1 ? "SetAlignHeight" : "SetAlignWidthHeight";
}

}  // namespace

HRESULT CVantorCtrl::CanNewForm(const BSTR& pszFormName, LONG* pfRet) {
    return FormOrExcelBool(*this, "CanFormNew", "CanFormNew", {ArgText(pszFormName)}, pfRet);
}

HRESULT CVantorCtrl::NewForm(const BSTR& pszFormName) {
    return FormOrExcelCall(*this, "FormNew", "FormNew", {ArgText(pszFormName)});
}

HRESULT CVantorCtrl::CanNewVariableForm(const BSTR& pszFormName, LONG* pfRet) {
    return FormOrExcelBool(*this, "CanVFormNew", nullptr, {ArgText(pszFormName)}, pfRet);
}

HRESULT CVantorCtrl::NewVariableForm(const BSTR& pszFormName) {
    return FormOrExcelCall(*this, "VFormNew", nullptr, {ArgText(pszFormName)});
}

HRESULT CVantorCtrl::CanOpenForm(LONG* pfRet) {
    HRESULT hr = FormOrExcelBool(*this, "CanFormOpen", nullptr, {}, pfRet);
    if (SUCCEEDED(hr) && displayMode_ == kDisplayExcel && FormTarget(*this)) *pfRet = TRUE;
    return hr;
}

HRESULT CVantorCtrl::OpenForm(const BSTR& pszCommandName, const BSTR& pszFormName) {
    return FormOrExcelCall(*this, "FormOpen", "FormOpen",
                           {ArgText(pszCommandName), ArgText(pszFormName)});
}

HRESULT CVantorCtrl::CanRegisterForm(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanFormRegister", "CanFormRegister", {}, pfRet);
}

HRESULT CVantorCtrl::RegisterForm() {
    return FormOrExcelCall(*this, "FormRegister", "FormRegister");
}

HRESULT CVantorCtrl::CanRegisterAsForm(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanFormRegisterAs", "CanFormRegisterAs", {}, pfRet);
}

HRESULT CVantorCtrl::RegisterAsForm(const BSTR& pszFormName) {
    return FormOrExcelCall(*this, "FormRegisterAs", "FormRegisterAs", {ArgText(pszFormName)});
}

HRESULT CVantorCtrl::CanDeleteForm(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanFormDelete", "CanFormDelete", {}, pfRet);
}

HRESULT CVantorCtrl::DeleteForm() {
    return FormOrExcelCall(*this, "FormDelete", "FormDelete");
}

HRESULT CVantorCtrl::CheckFormName(const BSTR& pszCommandName, const BSTR& pszFormName,
                                   LONG* pfRet) {
    return FormOrExcelBool(*this, "CheckNewFormName", "CheckNewFormName",
                           {ArgText(pszCommandName), ArgText(pszFormName)}, pfRet);
}

HRESULT CVantorCtrl::CanSetupFormProperty(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanSetupFormProperty", "CanSetupFormProperty", {}, pfRet);
}

HRESULT CVantorCtrl::SetFormProperty() {
    return FormOrExcelCall(*this, "SetupFormProperty", "SetupFormProperty");
}

HRESULT CVantorCtrl::CanAlignObject(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanArrangePosition", "CanArrangePosition", {}, pfRet);
}

HRESULT CVantorCtrl::AlignObject(SHORT nKind) {
    if (displayMode_ == kDisplayForm) {
        return FormOrExcelCall(*this, "ArrangePosition", nullptr, {ArgShort(nKind)});
    }
    return FormOrExcelCall(*this, nullptr, ExcelAlignMember(nKind));
}

HRESULT CVantorCtrl::CanArrangeObject(LONG* pfRet) {
    HRESULT hr = FormOrExcelBool(*this, "CanArrangeDress", nullptr, {}, pfRet);
    if (SUCCEEDED(hr) && displayMode_ == kDisplayExcel && FormTarget(*this)) *pfRet = TRUE;
    return hr;
}

HRESULT CVantorCtrl::ArrangeObject(SHORT nKind) {
    return FormOrExcelCall(*this, "ArrangeDress", nullptr, {ArgShort(nKind)});
}

HRESULT CVantorCtrl::CanSetObjectSize(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanArrangeSize", "CanArrangeSize", {}, pfRet);
}

HRESULT CVantorCtrl::SetObjectSize(SHORT nKind) {
    if (displayMode_ == kDisplayForm) {
        return FormOrExcelCall(*this, "ArrangeSize", nullptr, {ArgShort(nKind)});
    }
    return FormOrExcelCall(*this, nullptr, ExcelSizeMember(nKind));
}

HRESULT CVantorCtrl::CanSetObjectOrder(LONG* pfRet) {
    return FormOrExcelBool(*this, "CanArrangeVisibleOrder", nullptr, {}, pfRet);
}

HRESULT CVantorCtrl::FormTest() {
    return FormOrExcelCall(*this, "Test", "TestExec");
}

HRESULT CVantorCtrl::CanFormTest(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = FormTarget(*this);
    if (!target) return S_OK;
    if (displayMode_ == kDisplayForm)
        return AskBool(*target, "CanTest", {TextRef(pbstrText)}, pfRet);
    *pbstrText = BSTR("テスト");
    return AskBool(*target, "CanTest", {}, pfRet);
}

HRESULT CVantorCtrl::CanFormTabOrder(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = FormTarget(*this);
    if (!target || displayMode_ != kDisplayForm) return S_OK;
    return AskBool(*target, "CanSetupTabOrder", {TextRef(pbstrText)}, pfRet);
}

HRESULT CVantorCtrl::GetEditFormName(BSTR* pbstrRet) {
    return FormOrExcelText(*this, "GetEditFormName", pbstrRet);
}

HRESULT CVantorCtrl::GetFormCurrentCommandName(BSTR* pbstrRet) {
    return FormOrExcelText(*this, "GetCurrentCommandName", pbstrRet);
}

HRESULT CVantorCtrl::IsFormEnabled(LONG* pfRet) {
    return FormOrExcelBool(*this, "IsFormEnabled", "IsFormEnabled", {}, pfRet);
}

HRESULT CVantorCtrl::FormQueryClose(LONG* pfRet) {
    return FormOrExcelBool(*this, "QueryClose", "QueryClose", {}, pfRet);
}

HRESULT CVantorCtrl::CanOpenFormProperty(LONG* pfRet) {
    return FormOrExcelBool(*this, nullptr, "CanOpenProperty", {}, pfRet);
}

// -- form-control commands whatever the display mode --

HRESULT CVantorCtrl::InsertFormObject(SHORT nType) {
    return FormCall(*this, "AddObject", {ArgShort(nType)});
}

HRESULT CVantorCtrl::CanInsertFormObject(LONG* pfRet) {
    return FormBool(*this, "CanAddObject", pfRet);
}

HRESULT CVantorCtrl::SetObjectOrder(SHORT nOrder) {
    return FormCall(*this, "ArrangeVisibleOrder", {ArgShort(nOrder)});
}

HRESULT CVantorCtrl::AutoLayout() {
    return FormCall(*this, "SetupLayout");
}

HRESULT CVantorCtrl::SetTabOrder() {
    return FormCall(*this, "SetupTabOrder");
}

HRESULT CVantorCtrl::AutoTabOrder() {
    return FormCall(*this, "SetupAutoTab");
}

HRESULT CVantorCtrl::FormSetupGrid() {
    return FormCall(*this, "SetupGrid");
}

HRESULT CVantorCtrl::FormCheckGrid() {
    return FormCall(*this, "CheckGrid");
}

HRESULT CVantorCtrl::FormIsCheckedGrid(LONG* pfRet) {
    return FormBool(*this, "IsCheckedGrid", pfRet);
}

HRESULT CVantorCtrl::CanSetFontProperty(LONG* pfRet) {
    return FormBool(*this, "CanSetFontProperty", pfRet);
}

HRESULT CVantorCtrl::IsSelectObject(LONG* pfRet) {
    return FormBool(*this, "IsSelectObject", pfRet);
}

HRESULT CVantorCtrl::CanFormSetupLayout(LONG* pfRet) {
    return FormBool(*this, "CanSetupLayout", pfRet);
}

// -- the current command's form lists --

HRESULT CVantorCtrl::GetFormNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!command_) return S_OK;
    LONG count = 0;
    HRESULT hr = command_->GetFormNum(&count);
    *pnRet = static_cast<SHORT>(count);
    return hr;
}

HRESULT CVantorCtrl::GetFormName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    return command_ ? command_->GetFormName(nIndex, pbstrRet) : S_OK;
}

HRESULT CVantorCtrl::GetExcelFormNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!command_) return S_OK;
    LONG count = 0;
    HRESULT hr = command_->GetExcelFormNum(&count);
    *pnRet = static_cast<SHORT>(count);
    return hr;
}

HRESULT CVantorCtrl::GetExcelFormName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (!command_) return S_OK;
    LONG found = FALSE;
    return command_->GetExcelFormName(nIndex, pbstrRet, &found);
}

HRESULT CVantorCtrl::IsExcelFormEnabled(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = TRUE;
    return S_OK;
}

}  // namespace designer

namespace designer {

// -- opening the form editors --

HRESULT CVantorCtrl::EditForm() {
    // The form control needs the command's name and data sites.
    if (!command_) return E_UNEXPECTED;
    ComPtr<ICommandFile> file;
    GetCommandFilePtr(&file);
    BSTR name;
    HRESULT hr = command_->get_CommandName(&name);
    if (FAILED(hr)) return hr;
    if (neighbours_.panes) neighbours_.panes->HidePanes();
    if (auto& form = neighbours_.form) {
        form.put_Mode(0);
        form.put_CommandName(name);
        form.put_VantorDataSite(data_.get());
        form.put_CommandFileDataSite(file.get());
        form.put_CommandInfoDataSite(command_.get());
        form.MoveWindow(CRect(0, 0, clientSize_.cx, clientSize_.cy), TRUE);
        form.ShowWindow(TRUE);
        form.Show(TRUE);
    }
    displayMode_ = kDisplayForm;
    SetFormEditing(true);
    return S_OK;
}

HRESULT CVantorCtrl::EditExcelForm() {
    if (!command_) return E_UNEXPECTED;
    BSTR name;
    HRESULT hr = command_->get_CommandName(&name);
    if (FAILED(hr)) return hr;
    if (neighbours_.panes) neighbours_.panes->HidePanes();
    if (auto& excel = neighbours_.excel) {
        excel.put_Mode(0);
        excel.PassDataSite(data_.get());
        excel.Invoke("BeginEditForm", {ArgText(name)});
        excel.Show(TRUE);
        excel.MoveWindow(CRect(0, 0, clientSize_.cx, clientSize_.cy), TRUE);
        excel.ShowWindow(TRUE);
    }
    displayMode_ = kDisplayExcel;
    SetFormEditing(true);
    return S_OK;
}

// The form of a command-list row, opened by name in the current command.
void CVantorCtrl::OpenFormEditor(int listItem) {
    FireEditForm();
    if (FAILED(EditForm()) || listItem == -1 || !neighbours_.panes) return;
    const std::string name = neighbours_.panes->CommandListRowName(listItem);
    BSTR command;
    if (name.empty() || FAILED(command_->get_CommandName(&command))) return;
    if (auto& form = neighbours_.form) form.FormOpen(command, BSTR(name));
}

void CVantorCtrl::OpenExcelFormEditor(int listItem) {
    FireEditExcelForm();
    if (FAILED(EditExcelForm()) || listItem == -1 || !neighbours_.panes) return;
    const std::string name = neighbours_.panes->CommandListRowName(listItem);
    BSTR command;
    if (name.empty() || FAILED(command_->get_CommandName(&command))) return;
    if (auto& excel = neighbours_.excel) excel.FormOpen(command, BSTR(name));
}

}  // namespace designer
