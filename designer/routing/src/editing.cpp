// The host's Edit menu and its form and spreadsheet-form commands: each goes
// to the pane or hosted control that has the user's work, chosen by the
// display mode, and answers that target's result. A target that does not
// exist is not called: the command does nothing and answers FALSE, 0 or "".
#include <initializer_list>
#include <string_view>

#include "designer/routing/router.h"
#include "designer/strings.h"
#include "ui/stdctrl.h"

namespace designer::routing {

namespace {

// The Delete key's key-up: previous-state and transition bits, repeat 1.
constexpr LPARAM kDeleteKeyUp = 0xC0000001;
// Values of the Mode property under which CanDelete answers FALSE without asking any target.
constexpr SHORT kModeDeleteAll = 3;
constexpr SHORT kModeUpdateAll = 5;

// The hosted control of the display mode (grid, form or spreadsheet
// control), or none.
HostedObject* Target(RoutingContext& c) {
    // The designer mode and any unlisted mode give no hosted control; the designer's panes are
    // reached through DesignerTarget instead.
    HostedObject* target = nullptr;
    switch (c.DisplayMode()) {
        case kDisplayGrid:
            target = &c.Hosts().grid;
            break;
        case kDisplayForm:
            target = &c.Hosts().form;
            break;
        case kDisplayExcel:
            target = &c.Hosts().excel;
            break;
        default:
            break;
    }
    // A slot that exists but tests false, holding no control, counts as none, so callers never
    // invoke an empty host.
    return target && *target ? target : nullptr;
}

HostedObject* Form(RoutingContext& c) {
    // Unlike Target, this ignores the display mode: the form control is returned whenever one is
    // hosted.
    return c.Hosts().form ? &c.Hosts().form : nullptr;
}

// The hosted control's answer as a BOOL.
HRESULT AskBool(HostedObject& target, std::string_view member, std::initializer_list<VARIANT> args,
                LONG* pfRet) {
    // A failed call or a zero answer gives FALSE, while the HRESULT still goes back to the caller.
    // Example: hr S_OK with answer 5 gives TRUE; a failed hr with answer 5 gives FALSE.
    LONG answer = 0;
    HRESULT hr = target.InvokeAs(member, args, &answer);
    *pfRet = SUCCEEDED(hr) && answer ? TRUE : FALSE;
    return hr;
}

HRESULT AskText(HostedObject& target, std::string_view member, BSTR* out) {
    // The control writes its text straight into the caller's BSTR.
    return target.InvokeAs(member, {}, out);
}

// Display mode 0: the SQL editor has the work while the SQL-edit mode is
// set, else the setting window.
bool SqlEditorHasWork(RoutingContext& c) {
    return c.IsEditingSql();
}

// A text given back through a by-reference argument.
VARIANT TextRef(BSTR* text) {
    // Only vt and pbstrVal are set; the control writes its text through the pointer into the
    // caller's BSTR.
    VARIANT v;
    v.vt = VT_BYREF | VT_BSTR;
    v.pbstrVal = text;
    return v;
}

// Checks the out pointer and presets FALSE, so every later early return answers FALSE.
HRESULT Begin(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = FALSE;
    return S_OK;
}

// The same for questions that also give a text: "" and FALSE until a target answers.
HRESULT BeginText(BSTR* pbstrText, LONG* pfRet) {
    if (!pbstrText || !pfRet) return E_POINTER;
    *pbstrText = BSTR("");
    *pfRet = FALSE;
    return S_OK;
}

// The designer's panes for display mode 0, or none.
DesignerPanes* DesignerTarget(RoutingContext& c) {
    // Even in the designer mode this may be null when no panes are hosted.
    return c.DisplayMode() == kDisplayDesigner ? c.Hosts().panes : nullptr;
}

// The setting window's Can answer or the SQL editor's.
HRESULT DesignerCan(RoutingContext& c, SettingEdit command, BOOL (*sql)(DesignerPanes&),
                    LONG* pfRet) {
    // With no panes the answer stays as the caller preset it, FALSE after Begin.
    DesignerPanes* panes = DesignerTarget(c);
    if (!panes) return S_OK;
    // In SQL-edit mode the answer needs both an editor and the `sql` predicate; otherwise the
    // setting window decides for the given command.
    if (SqlEditorHasWork(c)) {
        *pfRet = panes->HasSqlEditor() && sql(*panes) ? TRUE : FALSE;
    } else {
        *pfRet = panes->SettingCanEdit(command) ? TRUE : FALSE;
    }
    return S_OK;
}

// The action counterpart of DesignerCan: the setting window's command, or one message with zero
// wParam and lParam to the SQL editor. SQL-edit mode without an editor does nothing.
void DesignerDo(RoutingContext& c, SettingEdit command, UINT sqlMessage) {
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
HRESULT EditCan(RoutingContext& c, SettingEdit command, BOOL (*sql)(DesignerPanes&),
                const char* member, LONG* pfRet) {
    // In the designer mode the hosted controls are never consulted, even if some exist.
    if (c.DisplayMode() == kDisplayDesigner) return DesignerCan(c, command, sql, pfRet);
    HostedObject* target = Target(c);
    // No hosted control leaves the preset FALSE and answers S_OK.
    return target ? AskBool(*target, member, {}, pfRet) : S_OK;
}

// The command itself: the SQL editor's message or the setting window's
// command in display mode 0, else the hosted control's member.
HRESULT EditDo(RoutingContext& c, SettingEdit command, UINT sqlMessage, const char* member) {
    if (c.DisplayMode() == kDisplayDesigner) {
        DesignerDo(c, command, sqlMessage);
        return S_OK;
    }
    HostedObject* target = Target(c);
    // The control's HRESULT is passed back unchanged.
    return target ? target->Invoke(member) : S_OK;
}

// Used by cut and copy: in SQL-edit mode they need selected text in the editor.
BOOL EditorSelection(DesignerPanes& p) {
    return p.SqlEditorHasSelection();
}

// Used by paste and delete: in SQL-edit mode they depend only on an editor existing.
BOOL Always(DesignerPanes&) {
    return TRUE;
}

}  // namespace

// -- undo and redo --

HRESULT Router::CanUndo(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    if (context_->DisplayMode() == kDisplayDesigner) {
        // In SQL-edit mode the editor's EM_CANUNDO decides. No undo text is produced in the
        // designer mode, so the text stays "".
        return DesignerCan(
            *context_, SettingEdit::Undo,
            [](DesignerPanes& p) -> BOOL { return p.SendToSqlEditor(EM_CANUNDO, 0, 0) != 0; },
            pfRet);
    }
    HostedObject* target = Target(*context_);
    if (!target) return S_OK;
    // The spreadsheet control gives its undo text through a separate member and takes no argument
    // to CanUndo. The grid and the form control give the text through a by-reference argument.
    if (context_->DisplayMode() == kDisplayExcel) {
        hr = AskText(*target, "GetUndoString", pbstrText);
        // When the text query fails, CanUndo is not asked and the answer stays FALSE.
        return FAILED(hr) ? hr : AskBool(*target, "CanUndo", {}, pfRet);
    }
    return AskBool(*target, "CanUndo", {TextRef(pbstrText)}, pfRet);
}

HRESULT Router::Undo() {
    // Designer mode: the setting window's Undo, or EM_UNDO sent to the SQL editor.
    return EditDo(*context_, SettingEdit::Undo, EM_UNDO, "Undo");
}

HRESULT Router::CanRedo(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    // The designer panes keep no redo step.
    HostedObject* target = Target(*context_);
    if (!target) return S_OK;
    // The same split between the spreadsheet control and the others as in CanUndo.
    if (context_->DisplayMode() == kDisplayExcel) {
        hr = AskText(*target, "GetRedoString", pbstrText);
        return FAILED(hr) ? hr : AskBool(*target, "CanRedo", {}, pfRet);
    }
    return AskBool(*target, "CanRedo", {TextRef(pbstrText)}, pfRet);
}

HRESULT Router::Redo() {
    // The designer panes keep no redo step: Target has none for them.
    HostedObject* target = Target(*context_);
    return target ? target->Invoke("Redo") : S_OK;
}

// -- the clipboard and deleting --

HRESULT Router::CanCut(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    // With EditorSelection, cut in SQL-edit mode needs a selection in the editor.
    return FAILED(hr) ? hr : EditCan(*context_, SettingEdit::Cut, EditorSelection, "CanCut", pfRet);
}

HRESULT Router::Cut() {
    return EditDo(*context_, SettingEdit::Cut, WM_CUT, "Cut");
}

HRESULT Router::CanCopy(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    return FAILED(hr) ? hr
                      : EditCan(*context_, SettingEdit::Copy, EditorSelection, "CanCopy", pfRet);
}

HRESULT Router::Copy() {
    return EditDo(*context_, SettingEdit::Copy, WM_COPY, "Copy");
}

HRESULT Router::CanPaste(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    // With Always, paste in SQL-edit mode is offered whenever the editor exists; nothing here
    // looks at the clipboard.
    return FAILED(hr) ? hr : EditCan(*context_, SettingEdit::Paste, Always, "CanPaste", pfRet);
}

HRESULT Router::Paste() {
    return EditDo(*context_, SettingEdit::Paste, WM_PASTE, "Paste");
}

HRESULT Router::CanDelete(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    // Deleting all selected records or updating them all leaves nothing to
    // delete by hand.
    if (context_->EditMode() == kModeDeleteAll || context_->EditMode() == kModeUpdateAll)
        return S_OK;
    // Clear is the setting window's command behind Delete.
    return EditCan(*context_, SettingEdit::Clear, Always, "CanDelete", pfRet);
}

HRESULT Router::Delete() {
    // Handled here rather than through EditDo, because the SQL editor gets a key press made of two
    // messages rather than one.
    if (context_->DisplayMode() == kDisplayDesigner) {
        DesignerPanes* panes = DesignerTarget(*context_);
        if (!panes) return S_OK;
        if (!SqlEditorHasWork(*context_)) {
            panes->SettingEdit(SettingEdit::Clear);
        } else if (panes->HasSqlEditor()) {
            // A Delete key press, as the editor gets it from the keyboard.
            panes->SendToSqlEditor(WM_KEYDOWN, VK_DELETE, 1);
            // Key-down with repeat count 1, then the matching key-up with kDeleteKeyUp.
            panes->SendToSqlEditor(WM_KEYUP, VK_DELETE, kDeleteKeyUp);
        }
        return S_OK;
    }
    HostedObject* target = Target(*context_);
    return target ? target->Invoke("Delete") : S_OK;
}

HRESULT Router::CanSelectAll(LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    // In the designer mode only the SQL editor can select all, so the answer is TRUE only in
    // SQL-edit mode with an editor present.
    if (context_->DisplayMode() == kDisplayDesigner) {
        DesignerPanes* panes = DesignerTarget(*context_);
        // The setting window has no select-all.
        *pfRet = panes && SqlEditorHasWork(*context_) && panes->HasSqlEditor() ? TRUE : FALSE;
        return S_OK;
    }
    HostedObject* target = Target(*context_);
    if (!target) return S_OK;
    switch (context_->DisplayMode()) {
        // The grid is not asked; it always takes select-all.
        case kDisplayGrid:
            *pfRet = TRUE;
            return S_OK;
        case kDisplayForm:
            return AskBool(*target, "CanSelectAllObjects", {}, pfRet);
        default:
            // Target returns only the grid, form or spreadsheet control, so this case is the
            // spreadsheet control.
            return AskBool(*target, "CanAllSelect", {}, pfRet);
    }
}

HRESULT Router::SelectAll() {
    if (context_->DisplayMode() == kDisplayDesigner) {
        DesignerPanes* panes = DesignerTarget(*context_);
        if (panes && SqlEditorHasWork(*context_) && panes->HasSqlEditor()) {
            // EM_SETSEL with 0 and -1 selects the whole text; EM_SCROLLCARET then brings the caret
            // into view.
            panes->SendToSqlEditor(EM_SETSEL, 0, -1);
            panes->SendToSqlEditor(EM_SCROLLCARET, 0, 0);
        }
        return S_OK;
    }
    HostedObject* target = Target(*context_);
    if (!target) return S_OK;
    // The form control's member is SelectAllObject; the grid and the spreadsheet control both take
    // SelectAll.
    return target->Invoke(context_->DisplayMode() == kDisplayForm ? "SelectAllObject"
                                                                  : "SelectAll");
}

namespace {

// The grid or the form control searches; the others have nothing to search.
HostedObject* SearchTarget(RoutingContext& c) {
    // The spreadsheet and designer modes get none, even when a spreadsheet control is hosted.
    return c.DisplayMode() == kDisplayGrid || c.DisplayMode() == kDisplayForm ? Target(c) : nullptr;
}

}  // namespace

HRESULT Router::FindString(const BSTR& pszText, LONG fCase, LONG fWidth, LONG fDirection,
                           LONG fSelection, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    // The value being typed is taken first; a refused value stops the search.
    if (!context_->CommitPendingEdit()) return S_OK;
    // Example: in the spreadsheet mode, with the pending edit committed, the answer is TRUE
    // without any search.
    HostedObject* target = SearchTarget(*context_);
    if (!target) {
        // Nothing to search here; the host goes on as after a find.
        *pfRet = TRUE;
        return S_OK;
    }
    // Arguments go in this order: text, case, width, direction, selection. The control's answer
    // comes back as a BOOL.
    return AskBool(*target, "FindString",
                   {ArgText(pszText), ArgLong(fCase), ArgLong(fWidth), ArgLong(fDirection),
                    ArgLong(fSelection)},
                   pfRet);
}

HRESULT Router::ReplaceString(const BSTR& pszFind, const BSTR& pszReplace, LONG fCase, LONG fWidth,
                              LONG fDirection, LONG fSelection, LONG fAll, SHORT* pnRet) {
    // The count stays 0 when the pending edit is refused or when there is nothing to search.
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!context_->CommitPendingEdit()) return S_OK;
    HostedObject* target = SearchTarget(*context_);
    if (!target) return S_OK;
    // Unlike FindString, the answer is the control's SHORT, passed back unchanged.
    return target->InvokeAs("ReplaceString",
                            {ArgText(pszFind), ArgText(pszReplace), ArgLong(fCase), ArgLong(fWidth),
                             ArgLong(fDirection), ArgLong(fSelection), ArgLong(fAll)},
                            pnRet);
}

HRESULT Router::ShowColumnItemList() {
    // Only the grid and the form control have a column item list; other modes do nothing and
    // answer S_OK.
    if (context_->DisplayMode() != kDisplayGrid && context_->DisplayMode() != kDisplayForm)
        return S_OK;
    HostedObject* target = Target(*context_);
    return target ? target->Invoke("ShowColumnItemList") : S_OK;
}

// -- form and spreadsheet-form commands --

namespace {

// The form control in display mode 2, the spreadsheet control in 3.
HostedObject* FormTarget(RoutingContext& c) {
    const int mode = c.DisplayMode();
    // The designer and grid modes give none.
    return mode == kDisplayForm || mode == kDisplayExcel ? Target(c) : nullptr;
}

// Asks the form control's member in display mode 2 and the spreadsheet
// control's in display mode 3; a null member answers FALSE.
HRESULT FormOrExcelBool(RoutingContext& c, const char* formMember, const char* excelMember,
                        std::initializer_list<VARIANT> args, LONG* pfRet) {
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = FormTarget(c);
    if (!target) return S_OK;
    // A null member means the mode has no such command. Example: CanNewVariableForm in the
    // spreadsheet mode answers FALSE without calling anything.
    const char* member = c.DisplayMode() == kDisplayForm ? formMember : excelMember;
    return member ? AskBool(*target, member, args, pfRet) : S_OK;
}

// The action form of FormOrExcelBool: a null member for the mode does nothing and answers S_OK.
HRESULT FormOrExcelCall(RoutingContext& c, const char* formMember, const char* excelMember,
                        std::initializer_list<VARIANT> args = {}) {
    HostedObject* target = FormTarget(c);
    if (!target) return S_OK;
    const char* member = c.DisplayMode() == kDisplayForm ? formMember : excelMember;
    return member ? target->Invoke(member, args) : S_OK;
}

HRESULT FormOrExcelText(RoutingContext& c, const char* member, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    HostedObject* target = FormTarget(c);
    return target ? AskText(*target, member, pbstrRet) : S_OK;
}

// A member of the form control whatever the display mode.
HRESULT FormBool(RoutingContext& c, const char* member, LONG* pfRet) {
    // The form control is asked even while the grid or the spreadsheet control is displayed.
    HRESULT hr = Begin(pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* form = Form(c);
    return form ? AskBool(*form, member, {}, pfRet) : S_OK;
}

HRESULT FormCall(RoutingContext& c, const char* member, std::initializer_list<VARIANT> args = {}) {
    HostedObject* form = Form(c);
    return form ? form->Invoke(member, args) : S_OK;
}

// The spreadsheet control's member for an alignment or size kind; none for
// the kinds it does not have.
const char* ExcelAlignMember(SHORT kind) {
    // Kind 2 and any kind past 4 have no spreadsheet member, so AlignObject with them does nothing
    // in the spreadsheet mode.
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
    // Any kind other than 0 or 1, such as 2 or a negative value, gives SetAlignWidthHeight.
    return kind == 0 ? "SetAlignWidth" : kind == 1 ? "SetAlignHeight" : "SetAlignWidthHeight";
}

}  // namespace

HRESULT Router::CanNewForm(const BSTR& pszFormName, LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanFormNew", "CanFormNew", {ArgText(pszFormName)}, pfRet);
}

HRESULT Router::NewForm(const BSTR& pszFormName) {
    return FormOrExcelCall(*context_, "FormNew", "FormNew", {ArgText(pszFormName)});
}

HRESULT Router::CanNewVariableForm(const BSTR& pszFormName, LONG* pfRet) {
    // The spreadsheet control has no variable forms: its null member answers FALSE.
    return FormOrExcelBool(*context_, "CanVFormNew", nullptr, {ArgText(pszFormName)}, pfRet);
}

HRESULT Router::NewVariableForm(const BSTR& pszFormName) {
    return FormOrExcelCall(*context_, "VFormNew", nullptr, {ArgText(pszFormName)});
}

HRESULT Router::CanOpenForm(LONG* pfRet) {
    // The form control is asked. In the spreadsheet mode the answer is TRUE whenever that control
    // is hosted, and it is not asked.
    HRESULT hr = FormOrExcelBool(*context_, "CanFormOpen", nullptr, {}, pfRet);
    if (SUCCEEDED(hr) && context_->DisplayMode() == kDisplayExcel && FormTarget(*context_))
        *pfRet = TRUE;
    return hr;
}

HRESULT Router::OpenForm(const BSTR& pszCommandName, const BSTR& pszFormName) {
    return FormOrExcelCall(*context_, "FormOpen", "FormOpen",
                           {ArgText(pszCommandName), ArgText(pszFormName)});
}

HRESULT Router::CanRegisterForm(LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanFormRegister", "CanFormRegister", {}, pfRet);
}

HRESULT Router::RegisterForm() {
    return FormOrExcelCall(*context_, "FormRegister", "FormRegister");
}

HRESULT Router::CanRegisterAsForm(LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanFormRegisterAs", "CanFormRegisterAs", {}, pfRet);
}

HRESULT Router::RegisterAsForm(const BSTR& pszFormName) {
    return FormOrExcelCall(*context_, "FormRegisterAs", "FormRegisterAs", {ArgText(pszFormName)});
}

HRESULT Router::CanDeleteForm(LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanFormDelete", "CanFormDelete", {}, pfRet);
}

HRESULT Router::DeleteForm() {
    return FormOrExcelCall(*context_, "FormDelete", "FormDelete");
}

HRESULT Router::CheckFormName(const BSTR& pszCommandName, const BSTR& pszFormName, LONG* pfRet) {
    return FormOrExcelBool(*context_, "CheckNewFormName", "CheckNewFormName",
                           {ArgText(pszCommandName), ArgText(pszFormName)}, pfRet);
}

HRESULT Router::CanSetupFormProperty(LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanSetupFormProperty", "CanSetupFormProperty", {}, pfRet);
}

HRESULT Router::SetFormProperty() {
    return FormOrExcelCall(*context_, "SetupFormProperty", "SetupFormProperty");
}

HRESULT Router::CanAlignObject(LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanArrangePosition", "CanArrangePosition", {}, pfRet);
}

HRESULT Router::AlignObject(SHORT nKind) {
    if (context_->DisplayMode() == kDisplayForm) {
        // The form control takes the kind as an argument; the spreadsheet control has one member
        // per kind and no argument.
        return FormOrExcelCall(*context_, "ArrangePosition", nullptr, {ArgShort(nKind)});
    }
    return FormOrExcelCall(*context_, nullptr, ExcelAlignMember(nKind));
}

HRESULT Router::CanArrangeObject(LONG* pfRet) {
    // Same pattern as CanOpenForm: the form control is asked, and the spreadsheet mode answers
    // TRUE whenever its control is hosted.
    HRESULT hr = FormOrExcelBool(*context_, "CanArrangeDress", nullptr, {}, pfRet);
    if (SUCCEEDED(hr) && context_->DisplayMode() == kDisplayExcel && FormTarget(*context_))
        *pfRet = TRUE;
    return hr;
}

HRESULT Router::ArrangeObject(SHORT nKind) {
    // Only the form control arranges; in the spreadsheet mode the null member makes this do
    // nothing.
    return FormOrExcelCall(*context_, "ArrangeDress", nullptr, {ArgShort(nKind)});
}

HRESULT Router::CanSetObjectSize(LONG* pfRet) {
    return FormOrExcelBool(*context_, "CanArrangeSize", "CanArrangeSize", {}, pfRet);
}

HRESULT Router::SetObjectSize(SHORT nKind) {
    if (context_->DisplayMode() == kDisplayForm) {
        return FormOrExcelCall(*context_, "ArrangeSize", nullptr, {ArgShort(nKind)});
    }
    return FormOrExcelCall(*context_, nullptr, ExcelSizeMember(nKind));
}

HRESULT Router::CanSetObjectOrder(LONG* pfRet) {
    // Always FALSE in the spreadsheet mode.
    return FormOrExcelBool(*context_, "CanArrangeVisibleOrder", nullptr, {}, pfRet);
}

HRESULT Router::FormTest() {
    // The two controls name their test run differently: Test and TestExec.
    return FormOrExcelCall(*context_, "Test", "TestExec");
}

HRESULT Router::CanFormTest(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = FormTarget(*context_);
    if (!target) return S_OK;
    // The form control gives the label text through a by-reference argument. In the spreadsheet
    // mode a fixed label is set here and CanTest takes no argument.
    if (context_->DisplayMode() == kDisplayForm)
        return AskBool(*target, "CanTest", {TextRef(pbstrText)}, pfRet);
    *pbstrText = BSTR("テスト");
    return AskBool(*target, "CanTest", {}, pfRet);
}

HRESULT Router::CanFormTabOrder(BSTR* pbstrText, LONG* pfRet) {
    HRESULT hr = BeginText(pbstrText, pfRet);
    if (FAILED(hr)) return hr;
    HostedObject* target = FormTarget(*context_);
    // Tab order exists only in the form mode; the spreadsheet mode keeps "" and FALSE.
    if (!target || context_->DisplayMode() != kDisplayForm) return S_OK;
    return AskBool(*target, "CanSetupTabOrder", {TextRef(pbstrText)}, pfRet);
}

HRESULT Router::GetEditFormName(BSTR* pbstrRet) {
    return FormOrExcelText(*context_, "GetEditFormName", pbstrRet);
}

HRESULT Router::GetFormCurrentCommandName(BSTR* pbstrRet) {
    return FormOrExcelText(*context_, "GetCurrentCommandName", pbstrRet);
}

HRESULT Router::IsFormEnabled(LONG* pfRet) {
    return FormOrExcelBool(*context_, "IsFormEnabled", "IsFormEnabled", {}, pfRet);
}

HRESULT Router::FormQueryClose(LONG* pfRet) {
    return FormOrExcelBool(*context_, "QueryClose", "QueryClose", {}, pfRet);
}

HRESULT Router::CanOpenFormProperty(LONG* pfRet) {
    // Only the spreadsheet control is asked; the form mode answers FALSE.
    return FormOrExcelBool(*context_, nullptr, "CanOpenProperty", {}, pfRet);
}

// -- form-control commands whatever the display mode --

HRESULT Router::InsertFormObject(SHORT nType) {
    // Goes to the form control even when another control is displayed, and does nothing when none
    // is hosted.
    return FormCall(*context_, "AddObject", {ArgShort(nType)});
}

HRESULT Router::CanInsertFormObject(LONG* pfRet) {
    return FormBool(*context_, "CanAddObject", pfRet);
}

HRESULT Router::SetObjectOrder(SHORT nOrder) {
    return FormCall(*context_, "ArrangeVisibleOrder", {ArgShort(nOrder)});
}

HRESULT Router::AutoLayout() {
    return FormCall(*context_, "SetupLayout");
}

HRESULT Router::SetTabOrder() {
    return FormCall(*context_, "SetupTabOrder");
}

HRESULT Router::AutoTabOrder() {
    return FormCall(*context_, "SetupAutoTab");
}

HRESULT Router::FormSetupGrid() {
    return FormCall(*context_, "SetupGrid");
}

HRESULT Router::FormCheckGrid() {
    return FormCall(*context_, "CheckGrid");
}

HRESULT Router::FormIsCheckedGrid(LONG* pfRet) {
    return FormBool(*context_, "IsCheckedGrid", pfRet);
}

HRESULT Router::CanSetFontProperty(LONG* pfRet) {
    return FormBool(*context_, "CanSetFontProperty", pfRet);
}

HRESULT Router::IsSelectObject(LONG* pfRet) {
    return FormBool(*context_, "IsSelectObject", pfRet);
}

HRESULT Router::CanFormSetupLayout(LONG* pfRet) {
    return FormBool(*context_, "CanSetupLayout", pfRet);
}

// -- the current command's form lists --

HRESULT Router::GetFormNum(SHORT* pnRet) {
    // With no current command the count is 0 and the result S_OK.
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!command()) return S_OK;
    LONG count = 0;
    HRESULT hr = command()->GetFormNum(&count);
    *pnRet = static_cast<SHORT>(count);
    return hr;
}

HRESULT Router::GetFormName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    return command() ? command()->GetFormName(nIndex, pbstrRet) : S_OK;
}

HRESULT Router::GetExcelFormNum(SHORT* pnRet) {
    if (!pnRet) return E_POINTER;
    *pnRet = 0;
    if (!command()) return S_OK;
    LONG count = 0;
    HRESULT hr = command()->GetExcelFormNum(&count);
    *pnRet = static_cast<SHORT>(count);
    return hr;
}

HRESULT Router::GetExcelFormName(SHORT nIndex, BSTR* pbstrRet) {
    if (!pbstrRet) return E_POINTER;
    *pbstrRet = BSTR("");
    if (!command()) return S_OK;
    // The found flag is asked for but not passed on; only the name and the HRESULT reach the
    // caller.
    LONG found = FALSE;
    return command()->GetExcelFormName(nIndex, pbstrRet, &found);
}

HRESULT Router::IsExcelFormEnabled(LONG* pfRet) {
    if (!pfRet) return E_POINTER;
    *pfRet = TRUE;
    return S_OK;
}

}  // namespace designer::routing

namespace designer::routing {

// -- opening the form editors --

HRESULT Router::EditForm() {
    // The form control needs the command's name and data sites.
    if (!command()) return E_UNEXPECTED;
    // The command file may be none; its pointer is handed to the form as it is.
    ComPtr<ICommandFile> file;
    file = context_->CommandFile();
    BSTR name;
    HRESULT hr = command()->get_CommandName(&name);
    if (FAILED(hr)) return hr;
    // The designer panes are hidden before the form control is sized to the full client area and
    // shown.
    if (hosts().panes) hosts().panes->HidePanes();
    if (auto& form = hosts().form) {
        // Mode 0 comes first, then the command name and the three data sites; only then is the
        // control sized and shown.
        form.put_Mode(0);
        form.put_CommandName(name);
        form.put_VantorDataSite(data());
        form.put_CommandFileDataSite(file.get());
        form.put_CommandInfoDataSite(command());
        form.MoveWindow(CRect(0, 0, context_->ClientSize().cx, context_->ClientSize().cy), TRUE);
        form.ShowWindow(TRUE);
        form.Show(TRUE);
    }
    // The display mode and form editing are set even when no form control is hosted. Routed form
    // commands then find no target and answer FALSE or do nothing.
    context_->SetDisplayMode(kDisplayForm);
    context_->SetFormEditing(true);
    return S_OK;
}

HRESULT Router::EditExcelForm() {
    // With no command this fails before anything is hidden or switched.
    if (!command()) return E_UNEXPECTED;
    BSTR name;
    HRESULT hr = command()->get_CommandName(&name);
    if (FAILED(hr)) return hr;
    if (hosts().panes) hosts().panes->HidePanes();
    if (auto& excel = hosts().excel) {
        excel.put_Mode(0);
        // The spreadsheet control gets its data site through PassDataSite and the command name
        // through BeginEditForm, rather than through property puts.
        excel.PassDataSite(data());
        excel.Invoke("BeginEditForm", {ArgText(name)});
        excel.Show(TRUE);
        excel.MoveWindow(CRect(0, 0, context_->ClientSize().cx, context_->ClientSize().cy), TRUE);
        excel.ShowWindow(TRUE);
    }
    context_->SetDisplayMode(kDisplayExcel);
    context_->SetFormEditing(true);
    return S_OK;
}

// The form of a command-list row, opened by name in the current command.
void Router::OpenFormEditor(int listItem) {
    // The event fires before EditForm runs, so it fires even when EditForm then fails.
    context_->FireEditForm();
    // Row -1 opens the editor with no form loaded, and so does a missing panes object.
    if (FAILED(EditForm()) || listItem == -1 || !hosts().panes) return;
    const std::string name = hosts().panes->CommandListRowName(listItem);
    BSTR commandName;
    // A row with an empty name likewise leaves the editor open with no form.
    if (name.empty() || FAILED(command()->get_CommandName(&commandName))) return;
    // The row's form is opened by name within the current command.
    if (auto& form = hosts().form) form.FormOpen(commandName, BSTR(name));
}

void Router::OpenExcelFormEditor(int listItem) {
    // The same sequence as OpenFormEditor, for the spreadsheet control: event first, editor next,
    // then the row's form by name.
    context_->FireEditExcelForm();
    if (FAILED(EditExcelForm()) || listItem == -1 || !hosts().panes) return;
    const std::string name = hosts().panes->CommandListRowName(listItem);
    BSTR commandName;
    if (name.empty() || FAILED(command()->get_CommandName(&commandName))) return;
    if (auto& excel = hosts().excel) excel.FormOpen(commandName, BSTR(name));
}

}  // namespace designer::routing
