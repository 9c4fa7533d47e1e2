// The form life cycle of the form control: new, open, register, rename,
// delete and close, the names of new forms and the question before an
// edited form is replaced. Every automation member catches a failing call
// of the command model: the error is shown, the member answers FALSE, and
// the canvas shows a whole form or none.
#include <cstdlib>

#include "form/control.h"
#include "form/selectvalues.h"
#include "form/variableform.h"
#include "form/wizard.h"
#include "formctl/formctrl.h"
#include "formctl/itemlists.h"
#include "shared/comcall.h"
#include "text/encoding.h"
#include "ui/gdi.h"

using namespace formctl;

namespace {

// Converts a BSTR result into std::string through its str().
std::string Str(const BSTR& b) {
    return b.str();
}

// The command's stored forms of either type, by name.
std::vector<std::string> AllFormNames(ICommandInfo* command) {
    // Asks for the count, then reads each name by index. This helper has no guard of its own; the
    // members that call it catch ComError.
    std::vector<std::string> names;
    LONG n = 0;
    SHARED_CALL(ICommandInfo, command->GetAllFormNum(&n));
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        SHARED_CALL(ICommandInfo, command->GetFormNameInAll(i, &name));
        names.push_back(Str(name));
    }
    return names;
}

}  // namespace

// The catch clause of a function try block: it shows the error and returns failed. A comma
// expression such as (ResetForm(TRUE), FALSE) runs a cleanup first.
#define FORMS_GUARD(failed)     \
    catch (const ComError& e) { \
        ShowError(e);           \
        return failed;          \
    }

// An empty name or a missing command file gives FALSE; otherwise the command names are searched
// for an exact match.
BOOL CVantorFormCtrl::CommandExists(const std::string& command) try {
    if (command.empty() || !m_CommandFileSite) return FALSE;
    LONG n = 0;
    SHARED_CALL(ICommandFile, m_CommandFileSite->GetCommandNum(&n));
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        SHARED_CALL(ICommandFile, m_CommandFileSite->GetCommandName(i, &name));
        if (Str(name) == command) return TRUE;
    }
    return FALSE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::FormExists(const std::string& command, const std::string& form) try {
    // The command must exist before its forms are searched; names of all form types are compared
    // exactly.
    if (!CommandExists(command)) return FALSE;
    ComPtr<ICommandInfo> info = FindCommand(command);
    if (!info) return FALSE;
    for (const std::string& name : AllFormNames(info.get()))
        if (name == form) return TRUE;
    return FALSE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::CheckNewFormName(const std::string& command, const std::string& form) {
    if (form.empty()) return FALSE;
    if (static_cast<int>(Cp932ByteCount(form)) > GetMaxFormNameLength()) return FALSE;
    return FormExists(command, form) ? FALSE : TRUE;
}

// Returns the command name followed by one more than the highest number in parentheses. For
// command "Q" with forms "Q(1)", "Q(3)" and "Qx", max is 3 and the result is "Q(4)". With no
// numbered forms it is "Q(1)". atol stops at ')' and gives 0 for text that is not a number.
std::string CVantorFormCtrl::MakeNewFormName(const std::string& command) {
    long max = 0;
    ComPtr<ICommandInfo> info = FindCommand(command);
    if (info) {
        for (const std::string& name : AllFormNames(info.get())) {
            // Only names longer than the command's can carry a number.
            if (name.size() <= command.size()) continue;
            if (name.compare(0, command.size(), command) != 0) continue;
            const std::string suffix = name.substr(command.size());
            if (suffix.size() < 2 || suffix.front() != '(' || suffix.back() != ')') continue;
            max = std::max(max, std::atol(suffix.c_str() + 1));
        }
    }
    return command + "(" + std::to_string(max + 1) + ")";
}

// With editing on, an empty command gives TRUE and an unknown command gives FALSE. A command whose
// kind is 1 cannot get a new form.
BOOL CVantorFormCtrl::CanFormNew(const std::string& command) try {
    if (!m_bEditEnabled) return FALSE;
    if (command.empty()) return TRUE;
    if (!CommandExists(command)) return FALSE;
    ComPtr<ICommandInfo> info = FindCommand(command);
    LONG n = 0;
    SHARED_CALL(ICommandInfo, info->GetFormNum(&n));
    // From the limit on, not only at it.
    if (n >= m_nMaxFormNum) return FALSE;
    COMMAND_KIND kind{};
    SHARED_CALL(ICommandInfo, info->get_CommandKind(&kind));
    return kind == 1 ? FALSE : TRUE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::CanVFormNew(const std::string& command) try {
    if (!m_bEditEnabled) return FALSE;
    if (command.empty()) return TRUE;
    if (!CommandExists(command)) return FALSE;
    ComPtr<ICommandInfo> info = FindCommand(command);
    VARIANT ids;
    LONG count = 0;
    SHARED_CALL(ICommandInfo, info->GetVariableIDs(&ids, &count));
    if (count == 0) return FALSE;
    LONG forms = 0;
    SHARED_CALL(ICommandInfo, info->GetVariableFormNum(&forms));
    if (forms > 0) return FALSE;
    if (IsFormEnabled() && !m_FormWnd.IsDataForm()) return FALSE;
    return TRUE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::CanFormOpen() try {
    if (!m_bEditEnabled || !m_CommandFileSite) return FALSE;
    LONG n = 0;
    SHARED_CALL(ICommandFile, m_CommandFileSite->GetCommandNum(&n));
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        SHARED_CALL(ICommandFile, m_CommandFileSite->GetCommandName(i, &name));
        ComPtr<ICommandInfo> info = FindCommand(Str(name));
        LONG forms = 0;
        if (info) SHARED_CALL(ICommandInfo, info->GetAllFormNum(&forms));
        if (forms > 0) return TRUE;
    }
    return FALSE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::SaveModified() {
    if (!m_FormWnd.IsModified()) return TRUE;
    const int answer =
        ControlModule().MessageBox(kStrRegisterEdited, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return FALSE;
    if (answer == IDNO) {
        // An unsaved form's node goes with its edits.
        if (!FormExists(m_strCurrentCommandName, m_FormWnd.GetFormName()) && m_pCmdTree)
            m_pCmdTree->DeleteForm(m_strCurrentCommandName, m_FormWnd.GetFormName());
        return TRUE;
    }
    if (CFeControl* unbound = m_FormWnd.FindUnboundControl()) {
        ControlModule().MessageBox(kStrUnboundControl, MB_OK);
        CFeObjectList& list = m_FormWnd.GetObjectList();
        list.ClearSelection(&m_FormWnd);
        list.SelectObject(unbound, &m_FormWnd, TRUE, TRUE);
        FireSelectChange();
        return FALSE;
    }
    return RegisterForm(nullptr);
}

// The previous form is released and the canvas reset before the command is looked up, so a missing
// command leaves an empty canvas. bNormal chooses a data form from the items or a variable form
// from the variables. The wizard runs only for data forms.
BOOL CVantorFormCtrl::NewForm(const std::string& command, BOOL bWizard, BOOL bNormal) try {
    ReleaseFormInTree();
    ResetForm(TRUE);
    ComPtr<ICommandInfo> info = FindCommand(command);
    if (!info) return FALSE;
    m_strCurrentCommandName = command;
    m_strCurrentFormName = MakeNewFormName(command);
    m_FormWnd.SetDataForm(bNormal);
    if (bNormal) {
        m_Items.LoadFromCommand(m_DataSite.get(), info.get());
    } else {
        m_Variables.Load(m_DataSite.get(), info.get());
    }
    m_FormWnd.SetFormName(m_strCurrentFormName);
    if (bWizard && bNormal) {
        CFont font;
        font.CreateFontIndirect(&m_DefaultFormFont);
        CLayoutData layout;
        layout.ResetLayout(&font);
        CItemStyleArray styles;
        styles.LoadFromItems(m_Items);
        std::string name = m_strCurrentFormName;
        BOOL standard = TRUE;
        // Cancel leaves no form behind.
        if (!form::RunFormWizard(&ui::DialogRegistry::Of(form::FormModule().Name()), m_Items,
                                 layout, styles, GetVantorData(), GetMaxFormNameLength(), name,
                                 standard)) {
            ResetForm(TRUE);
            return FALSE;
        }
        m_strCurrentFormName = name;
        m_FormWnd.SetFormName(name);
        if (standard) {
            m_FormWnd.GenerateWizardForm(m_Items, layout, styles);
        } else {
            m_FormWnd.GenerateWizardFlowForm(m_Items, layout, styles);
        }
    } else {
        CFont font;
        font.CreateFontIndirect(&m_DefaultFormFont);
        CopyLayoutFlags();
        if (bNormal) {
            m_FormWnd.GenerateSimpleForm(m_Items, &font, TRUE);
        } else {
            m_FormWnd.GenerateVariableForm(m_Variables, &font, TRUE);
        }
    }
    // A new form counts as modified, and its undo history starts from the generated form.
    m_FormWnd.SetModified(TRUE);
    m_FormWnd.ResetUndo();
    FillItemLists();
    LayoutCanvas();
    AddFormToTree(m_strCurrentCommandName, m_strCurrentFormName, bNormal);
    return TRUE;
}
FORMS_GUARD((ResetForm(TRUE), FALSE))

BOOL CVantorFormCtrl::OpenForm(const std::string& command, const std::string& form) try {
    ReleaseFormInTree();
    ResetForm(FALSE);
    if (!CommandExists(command)) return FALSE;
    ComPtr<ICommandInfo> info = FindCommand(command);
    ComPtr<IDispatch> d;
    SHARED_CALL(ICommandInfo, info->GetFormInAll(BSTR(form), d.put()));
    ComPtr<IFormInfo> stored = d ? d.As<IFormInfo>() : ComPtr<IFormInfo>();
    if (!stored) {
        ControlModule().MessageBox(kStrFormNotFound, MB_OK);
        return FALSE;
    }
    SHORT type = 0;
    SHARED_CALL(IFormInfo, stored->get_Type(&type));
    const BOOL data = type == form::kFormData;
    m_strCurrentCommandName = command;
    m_strCurrentFormName = form;
    m_FormWnd.SetDataForm(data);
    if (data) {
        m_Items.LoadFromCommand(m_DataSite.get(), info.get());
    } else {
        m_Variables.Load(m_DataSite.get(), info.get());
    }
    // A form that cannot be read leaves none open (the canvas said why).
    if (!m_FormWnd.LoadForm(stored.get())) {
        ResetForm(FALSE);
        return FALSE;
    }
    if (data) {
        m_FormWnd.BindElementsToItems(m_Items);
    } else {
        m_FormWnd.BindElementsToVariables(m_Variables);
    }
    m_FormWnd.ResetUndo();
    FillItemLists();
    // The tree reloads the command's forms before the open form is selected in it.
    if (m_pCmdTree) m_pCmdTree->LoadForms(command);
    LayoutCanvas();
    SelectFormInTree(command, form);
    return TRUE;
}
FORMS_GUARD((ResetForm(FALSE), FALSE))

BOOL CVantorFormCtrl::RegisterForm(const std::string* newName) try {
    ComPtr<ICommandInfo> info = FindCommand(m_strCurrentCommandName);
    if (!info) return FALSE;
    if (m_FormWnd.IsDataForm()) {
        m_Items.SaveSelectValues(info.get());
    } else {
        m_Variables.SaveSelectValues(info.get());
    }
    const std::string name = newName ? *newName : m_strCurrentFormName;
    ComPtr<IDispatch> d;
    SHARED_CALL(ICommandInfo, info->GetFormInAll(BSTR(name), d.put()));
    ComPtr<IFormInfo> stored = d ? d.As<IFormInfo>() : ComPtr<IFormInfo>();
    // Another stored form of the new name is not written over.
    if (stored && newName && name != m_strCurrentFormName) return FALSE;
    // The whole form is written into a fresh form first: a failing call
    // leaves the stored one as it was.
    ComPtr<IDispatch> fresh;
    SHARED_CALL(ICommandInfo, info->CreateForm(fresh.put()));
    ComPtr<IFormInfo> written = fresh ? fresh.As<IFormInfo>() : ComPtr<IFormInfo>();
    if (!written) throw ComError(E_NOINTERFACE, IFormInfo::kIid);
    const std::string oldName = m_FormWnd.GetFormName();
    // The canvas takes the target name before SaveForm, so the written form carries it; a failing
    // save puts the old name back.
    m_FormWnd.SetFormName(name);
    try {
        m_FormWnd.SaveForm(written.get());
    } catch (...) {
        m_FormWnd.SetFormName(oldName);
        throw;
    }
    // An existing stored form is emptied and filled from the written copy; otherwise the copy is
    // added to the command.
    if (stored) {
        SHARED_CALL(IFormInfo, stored->DeleteAllObjects());
        LONG ok = 0;
        SHARED_CALL(IFormInfo, stored->Duplicate(written.get(), &ok));
    } else {
        LONG index = 0;
        SHARED_CALL(ICommandInfo, info->AddForm(written.get(), &index));
    }
    if (name != m_strCurrentFormName) {
        // The node of the form as it was goes; the new name gets its own.
        ReleaseFormInTree();
        AddFormToTree(m_strCurrentCommandName, name, m_FormWnd.IsDataForm());
    }
    m_strCurrentFormName = name;
    m_FormWnd.SetModified(FALSE);
    return TRUE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::DeleteForm(const std::string& command, const std::string& form) try {
    ComPtr<ICommandInfo> info = FindCommand(command);
    if (!info) return FALSE;
    LONG ok = 0;
    SHARED_CALL(ICommandInfo, info->DeleteForm(BSTR(form), &ok));
    if (command == m_strCurrentCommandName && form == m_FormWnd.GetFormName()) {
        ResetForm(FALSE);
        if (m_FormWnd.GetSafeHwnd()) {
            m_FormWnd.Invalidate(TRUE);
            m_FormWnd.UpdateWindow();
        }
        FireSelectChange();
    }
    if (m_pCmdTree) m_pCmdTree->DeleteForm(command, form);
    return TRUE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::RenameForm(const std::string& command, const std::string& oldName,
                                 const std::string& newName) try {
    const bool open = command == m_strCurrentCommandName && m_FormWnd.GetFormName() == oldName;
    if (!FormExists(command, oldName)) {
        if (!m_FormWnd.HasForm() || m_FormWnd.GetFormName() != oldName) return FALSE;
        m_FormWnd.SetFormName(newName);
        m_strCurrentFormName = newName;
        return TRUE;
    }
    ComPtr<ICommandInfo> info = FindCommand(command);
    ComPtr<IDispatch> d;
    SHARED_CALL(ICommandInfo, info->GetFormInAll(BSTR(oldName), d.put()));
    ComPtr<IFormInfo> stored = d ? d.As<IFormInfo>() : ComPtr<IFormInfo>();
    if (!stored) return FALSE;
    SHARED_CALL(IFormInfo, stored->put_Name(BSTR(newName)));
    if (open) {
        m_FormWnd.SetFormName(newName);
        m_strCurrentFormName = newName;
    }
    return TRUE;
}
FORMS_GUARD(FALSE)

BOOL CVantorFormCtrl::RenameCommand(const std::string& oldName, const std::string& newName) {
    // The host renames the command itself; the open form of the old
    // command follows the new name.
    if (m_strCurrentCommandName != oldName) return FALSE;
    m_strCurrentCommandName = newName;
    if (m_strCommandName == oldName) m_strCommandName = newName;
    return TRUE;
}

// Each of these asks to save pending edits first and repaints the canvas after a successful
// change.
void CVantorFormCtrl::FormNew(const std::string& command) {
    if (!SaveModified()) return;
    if (NewForm(command, FALSE, TRUE) && m_FormWnd.GetSafeHwnd()) m_FormWnd.UpdateWindow();
}

void CVantorFormCtrl::VFormNew(const std::string& command) {
    if (!SaveModified()) return;
    if (NewForm(command, FALSE, FALSE) && m_FormWnd.GetSafeHwnd()) m_FormWnd.UpdateWindow();
}

void CVantorFormCtrl::FormOpen(const std::string& command, const std::string& form) {
    if (!SaveModified()) return;
    if (OpenForm(command, form) && m_FormWnd.GetSafeHwnd()) m_FormWnd.UpdateWindow();
}

// The result is dropped; failures have already been shown by the guard.
void CVantorFormCtrl::FormRegister() {
    RegisterForm(nullptr);
}

void CVantorFormCtrl::FormRegisterAs(const std::string& name) {
    RegisterForm(&name);
}

void CVantorFormCtrl::FormDelete() {
    DeleteForm(m_strCurrentCommandName, m_FormWnd.GetFormName());
}

// Has effect only in design mode.
void CVantorFormCtrl::FormClose() {
    if (m_nMode != kModeDesign) return;
    ReleaseFormInTree();
    ResetForm(TRUE);
    FireSelectChange();
}

// FALSE keeps the host open, which happens when the user cancels the save question.
BOOL CVantorFormCtrl::QueryClose() {
    if (!IsFormEnabled()) return TRUE;
    if (!SaveModified()) return FALSE;
    FormClose();
    return TRUE;
}

namespace {

// The condition dialog's host: the control's services with variables of
// its own, loaded from the command, so that the unregistered choice edits
// of a condition form open in the designer stay as they are.
class VariableDialogHost final : public form::CFormHost {
  public:
    // Item lookups find nothing and record navigation does nothing; variables are looked up only
    // in this host's own array.
    VariableDialogHost(CVantorFormCtrl& ctrl, ICommandInfo* command)
        : ctrl_(ctrl), command_(command) {}
    CVariableInfoArray variables;

    const CItemInfo* FindItemByID(int) override { return nullptr; }
    int IndexOfItem(int) override { return -1; }
    const CVariableInfo* FindVariableByID(int id) override { return variables.FindByID(id); }
    IVantorData* GetVantorData() override { return ctrl_.GetVantorData(); }
    ICommandInfo* GetCommandInfo() override { return command_; }
    IQueryData* GetQueryData() override { return ctrl_.GetQueryData(); }
    int GetSQLMode() override { return ctrl_.GetSQLMode(); }
    COLORREF GetRecordColor(LONG kind) override { return ctrl_.GetRecordColor(kind); }
    void ShowInputError(int code) override { ctrl_.ShowInputError(code); }
    LONG GetCurrentRecord() override { return 0; }
    LONG GetRecordCount() override { return 0; }
    void InsertNewRecord() override {}
    void MoveNextRecord() override {}
    void MovePrevRecord() override {}
    void SendCommand(UINT) override {}
    void Beep() override { ctrl_.Beep(); }
    void ReportError(const ComError& e) override { ctrl_.ShowError(e); }

  private:
    CVantorFormCtrl& ctrl_;
    ICommandInfo* command_;
};

}  // namespace

// Returns 0 when the dialog ends with OK, and 1 on cancel, on error or when no command is found. A
// null command falls back to the current one. The first stored variable form is shown; when there
// is none, or it cannot be loaded, a form is generated from the variables with a default layout.
SHORT CVantorFormCtrl::ShowVariableItemForm(ICommandInfo* command) try {
    ComPtr<ICommandInfo> info(command);
    if (!info) info = FindCommand(m_strCurrentCommandName);
    if (!info) return 1;
    VariableDialogHost host(*this, info.get());
    host.variables.Load(m_DataSite.get(), info.get());
    CVariableDlg dlg(&host, info.get(), m_hWnd ? this : nullptr);
    LONG forms = 0;
    SHARED_CALL(ICommandInfo, info->GetVariableFormNum(&forms));
    ComPtr<IFormInfo> stored;
    if (forms > 0) {
        BSTR name;
        SHARED_CALL(ICommandInfo, info->GetVariableFormName(0, &name));
        ComPtr<IDispatch> d;
        SHARED_CALL(ICommandInfo, info->GetVariableForm(name, d.put()));
        if (d) stored = d.As<IFormInfo>();
    }
    if (!stored || !dlg.LoadForm(stored.get())) {
        dlg.GenerateForm(host.variables, CLayoutData());
    }
    return dlg.DoModal() == IDOK ? 0 : 1;
}
FORMS_GUARD(1)

// ---- the command tree

void CVantorFormCtrl::AddFormToTree(const std::string& command, const std::string& form,
                                    BOOL bNormal) {
    if (!m_pCmdTree) return;
    m_pCmdTree->AddForm(command, form, bNormal);
    m_pCmdTree->MarkForm(command, form, TRUE);
    m_pCmdTree->SelectForm(command, form);
}

void CVantorFormCtrl::SelectFormInTree(const std::string& command, const std::string& form) {
    if (!m_pCmdTree) return;
    m_pCmdTree->MarkForm(command, form, TRUE);
    m_pCmdTree->SelectForm(command, form);
}

// On leaving a form, a stored form's node loses its mark and an unstored form's node is removed.
// Nothing happens without a tree or both names.
void CVantorFormCtrl::ReleaseFormInTree() {
    if (!m_pCmdTree || m_strCurrentCommandName.empty() || m_strCurrentFormName.empty()) return;
    if (FormExists(m_strCurrentCommandName, m_strCurrentFormName)) {
        m_pCmdTree->MarkForm(m_strCurrentCommandName, m_strCurrentFormName, FALSE);
    } else {
        m_pCmdTree->DeleteForm(m_strCurrentCommandName, m_strCurrentFormName);
    }
}

// FALSE destroys and frees all three panes. TRUE creates them once and only when the control has a
// window. If the tree fails nothing is created; a list that fails leaves its pointer null.
void CVantorFormCtrl::CreatePanes(BOOL bCreate) {
    if (!bCreate) {
        if (m_pCmdTree && m_pCmdTree->GetSafeHwnd()) m_pCmdTree->DestroyWindow();
        m_pCmdTree.reset();
        for (CListWnd* list : {static_cast<CListWnd*>(m_pDataSourceList.get()),
                               static_cast<CListWnd*>(m_pVariableList.get())}) {
            if (list && list->GetSafeHwnd()) list->DestroyWindow();
        }
        m_pDataSourceList.reset();
        m_pVariableList.reset();
        return;
    }
    if (m_pCmdTree || !m_hWnd) return;
    auto tree = std::make_unique<CCmdTree>(&m_TreeHost);
    if (!tree->Create(WS_CHILD | WS_CLIPSIBLINGS, m_Panes.tree, this, kTreePaneId)) return;
    // Commands and forms dropped onto the canvas open there.
    tree->SetDropTarget(&m_FormWnd);
    m_pCmdTree = std::move(tree);
    auto items = std::make_unique<CDataSourceList>(*this);
    auto variables = std::make_unique<CVariableValueList>(*this);
    if (items->Create(WS_CHILD | WS_CLIPSIBLINGS, m_Panes.list, this, kDataSourceListId)) {
        items->SetDropTarget(&m_FormWnd);
        m_pDataSourceList = std::move(items);
    }
    if (variables->Create(WS_CHILD | WS_CLIPSIBLINGS, m_Panes.list, this, kVariableListId)) {
        variables->SetDropTarget(&m_FormWnd);
        m_pVariableList = std::move(variables);
    }
    FillItemLists();
}

// Gives the list that matches the open form's type, or null when no form is open.
CListWnd* CVantorFormCtrl::ItemList() const {
    if (!IsFormEnabled()) return nullptr;
    if (m_FormWnd.IsDataForm()) return m_pDataSourceList.get();
    return m_pVariableList.get();
}

// Both lists are cleared and only the one matching the open form is filled, then the used marks
// are refreshed.
void CVantorFormCtrl::FillItemLists() {
    if (m_pDataSourceList) {
        m_pDataSourceList->Clear();
        if (IsFormEnabled() && m_FormWnd.IsDataForm()) m_pDataSourceList->SetItems();
    }
    if (m_pVariableList) {
        m_pVariableList->Clear();
        if (IsFormEnabled() && !m_FormWnd.IsDataForm()) m_pVariableList->SetVariables();
    }
    RefreshItemLists();
}

void CVantorFormCtrl::RefreshItemLists() {
    if (CListWnd* list = ItemList()) list->UpdateUsedMarks();
}

// Selected rows beyond the array of the open form's type are skipped; the rest become IDs removed
// from the canvas.
void CVantorFormCtrl::RemoveSelectedItems() {
    CListWnd* list = ItemList();
    if (!list) return;
    std::vector<int> rows;
    list->GetSelectedRows(&rows);
    std::vector<int> ids;
    for (int row : rows) {
        if (m_FormWnd.IsDataForm() && row < m_Items.GetSize()) {
            ids.push_back(static_cast<int>(m_Items.GetAt(row)->GetID()));
        } else if (!m_FormWnd.IsDataForm() && row < m_Variables.GetSize()) {
            ids.push_back(static_cast<int>(m_Variables.GetAt(row)->GetID()));
        }
    }
    if (ids.empty()) return;
    m_FormWnd.RemoveItems(ids);
    RefreshItemLists();
}

// Only the first selected row is edited. The dialog works on a copy, and the choices are written
// back, marking the form modified, only when it ends with OK.
void CVantorFormCtrl::EditSelectedChoices() {
    CListWnd* list = ItemList();
    if (!list) return;
    std::vector<int> rows;
    list->GetSelectedRows(&rows);
    if (rows.empty()) return;
    const int row = rows.front();
    CSelectValueDlg dlg(GetVantorData());
    CSelectValueArray* target = nullptr;
    if (m_FormWnd.IsDataForm() && row < m_Items.GetSize()) {
        dlg.SetItem(*m_Items.GetAt(row));
        target = m_Items.GetAt(row)->GetSelectValues();
    } else if (!m_FormWnd.IsDataForm() && row < m_Variables.GetSize()) {
        dlg.SetVariable(*m_Variables.GetAt(row));
        target = m_Variables.GetAt(row)->GetSelectValues();
    }
    if (!target) return;
    dlg.SetSelectValues(*target);
    if (dlg.DoModal(&ui::DialogRegistry::Of(form::FormModule().Name())) != IDOK) return;
    target->Assign(dlg.GetSelectValues());
    m_FormWnd.SetModified(TRUE);
}

// The tree's calls pass string views, which are copied into strings for the control.
BOOL CVantorFormCtrl::TreeHost::FormExists(std::string_view command, std::string_view form) {
    return ctrl_.FormExists(std::string(command), std::string(form));
}

// 0 when the user cancels the save question; otherwise NewForm's result as a data form without the
// wizard.
long CVantorFormCtrl::TreeHost::FormNew(std::string_view command) {
    if (!ctrl_.SaveModified()) return 0;
    return ctrl_.NewForm(std::string(command), FALSE, TRUE);
}

long CVantorFormCtrl::TreeHost::FormOpen(std::string_view command, std::string_view form) {
    if (!ctrl_.SaveModified()) return 0;
    return ctrl_.OpenForm(std::string(command), std::string(form));
}

long CVantorFormCtrl::TreeHost::RenameForm(std::string_view command, std::string_view oldForm,
                                           std::string_view newForm) {
    return ctrl_.RenameForm(std::string(command), std::string(oldForm), std::string(newForm));
}

short CVantorFormCtrl::TreeHost::GetMaxFormNameLength() {
    return static_cast<short>(ctrl_.GetMaxFormNameLength());
}

#undef FORMS_GUARD
