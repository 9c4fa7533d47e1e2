/*
 * Implements the form-design dialogs over the designer control. Each dialog reads its lists in
 * Load, which the shared DoModal calls before anything shows, so a failed read becomes one message
 * and IDCANCEL with no dialog. FormCommandFile and FormCommand do the reading and turn a failed
 * call or a missing object into ComError. The new dialogs keep list_ and the view's item list in
 * the same order and check the chosen command on OK. The open dialogs fill the form list from the
 * chosen command, leaving out the form being edited. The register dialog trims the name and asks
 * the control whether it is free.
 */
#include "app/forms/formdialogs.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/vantordata.h"
#include "dialogs/dlgutil.h"
#include "shared/comcall.h"

namespace {

constexpr UINT kNewHelp = 65549;
constexpr UINT kOpenHelp = 65550;
constexpr UINT kRegisterHelp = 65551;
constexpr SHORT kUserSqlCommand = 1;

// The HRESULT is checked before presence, so a failed call reports its own code rather than
// E_POINTER; callers checking only presence pass S_OK.
void Need(bool present, HRESULT hr, const IID& iid) {
    CheckCall(hr, iid);
    if (!present) throw ComError(E_POINTER, iid);
}

// Any failure of GetCommandKind leaves the kind at 0, which is not kUserSqlCommand.
SHORT KindOf(_DVantor* control, const std::string& name) {
    SHORT kind = 0;
    control->GetCommandKind(BSTR(name), &kind);
    return kind;
}

}  // namespace

// With kMaxFormsPerCommand at 20 the text ends "フォームの数は 20です。"; the constant must contain "%d",
// since find's result is used unchecked.
std::string TooManyFormsMessage() {
    std::string text = app::formtexts::kTooManyForms;
    text.replace(text.find("%d"), 2, std::to_string(kMaxFormsPerCommand));
    return text;
}

// A null control, a failed call or an object missing at any of the three steps raises ComError, so
// callers get either a command file or an exception.
ComPtr<ICommandFile> FormCommandFile(_DVantor* control) {
    if (!control) throw ComError(E_POINTER, _DVantor::kIid);
    ComPtr<IDispatch> data;
    Need(true, control->GetVantorData(data.put()), _DVantor::kIid);
    ComPtr<IVantorData> vantorData = data ? data.As<IVantorData>() : ComPtr<IVantorData>();
    Need(static_cast<bool>(vantorData), S_OK, IVantorData::kIid);
    ComPtr<IDispatch> file;
    Need(true, vantorData->GetCommandFile(file.put()), IVantorData::kIid);
    ComPtr<ICommandFile> commandFile = file ? file.As<ICommandFile>() : ComPtr<ICommandFile>();
    Need(static_cast<bool>(commandFile), S_OK, ICommandFile::kIid);
    return commandFile;
}

ComPtr<ICommandInfo> FormCommand(ICommandFile* file, const std::string& name) {
    if (!file) throw ComError(E_POINTER, ICommandFile::kIid);
    ComPtr<IDispatch> made;
    Need(true, file->GetCommand(BSTR(name), made.put()), ICommandFile::kIid);
    ComPtr<ICommandInfo> command = made ? made.As<ICommandInfo>() : ComPtr<ICommandInfo>();
    Need(static_cast<bool>(command), S_OK, ICommandInfo::kIid);
    return command;
}

// ---- the base

CFormDialogBase::CFormDialogBase(UINT templateId, UINT helpId, _DVantor* control, CWnd* parent)
    : CQorDialog2(templateId, helpId, parent), control_(control) {}

// Load runs before the base DoModal, so a read failure shows only the message; the test with no
// command file sees no dialog shown.
INT_PTR CFormDialogBase::DoModal() {
    try {
        Load();
    } catch (const std::exception& failure) {
        Report(failure);
        return IDCANCEL;
    }
    return CQorDialog2::DoModal();
}

// A ComError adds its code, for example " (0x80004003)" for E_POINTER; 24 bytes hold those 13
// characters and the terminator. Returning false lets a handler report and return in one step.
bool CFormDialogBase::Report(const std::exception& failure) const {
    std::string text = app::formtexts::kFormSourceUnreadable;
    if (const auto* com = dynamic_cast<const ComError*>(&failure)) {
        char code[24];
        std::snprintf(code, sizeof code, " (0x%08X)", static_cast<unsigned>(com->Error()));
        text += code;
    }
    MessageBox(text, MB_OK | MB_ICONSTOP);
    return false;
}

// ---- new

CFormNewDlg::CFormNewDlg(_DVantor* control, std::string command, CWnd* parent)
    : CFormNewDlg(IDD_FORM_NEW, control, std::move(command), parent) {
    caption = "レコードフォームの新規作成";
}

CFormNewDlg::CFormNewDlg(UINT templateId, _DVantor* control, std::string command, CWnd* parent)
    : CFormDialogBase(templateId, kNewHelp, control, parent), command_(std::move(command)) {}

// Data-entry entries carry no count; FormCount reads the live number instead.
WORD CFormNewDlg::EntryCount(const std::string&) {
    return 0;
}

// The entry count is ignored: the command file is read again on each OK, so a failure here reaches
// OnOK's catch.
LONG CFormNewDlg::FormCount(const std::string& name, WORD) {
    LONG n = 0;
    CheckCall(FormCommand(FormCommandFile(control_).get(), name)->GetFormNum(&n),
              ICommandInfo::kIid);
    return n;
}

BOOL CFormNewDlg::CanCreate(const std::string& name) {
    // ok starts FALSE, so a call that leaves it unset refuses the form; the refusal shows no
    // message of its own.
    LONG ok = FALSE;
    control_->CanNewForm(BSTR(name), &ok);
    return ok;
}

// list_ and the item list are filled in the same order, so an index from the view selects the same
// command in list_. With no control n stays 0 and both lists are empty; an EntryCount failure
// escapes to DoModal.
void CFormNewDlg::Load() {
    list_.ResetContent();
    Item(IDC_FORM_COMMANDS).list.clear();
    SHORT n = 0;
    if (control_) control_->GetCommandNum(&n);
    for (SHORT i = 0; i < n; ++i) {
        BSTR name;
        control_->GetCommandName(i, &name);
        const WORD count = EntryCount(name.str());
        list_.AddItem(name.str(), static_cast<WORD>(KindOf(control_, name.str())), count);
        Item(IDC_FORM_COMMANDS).list.push_back(name.str());
    }
}

BOOL CFormNewDlg::OnInitDialog() {
    // A name not in the list selects nothing, which leaves OK off until the user picks one.
    list_.SetCurSel(list_.FindStringExact(command_));
    EnableOk();
    GotoDlgCtrl(IDC_FORM_COMMANDS);
    // FALSE because the focus was already set on the command list.
    return FALSE;
}

void CFormNewDlg::EnableOk() {
    // Mirrors list_'s selection into the item state the view shows, and enables OK only while a
    // command is selected.
    Item(IDC_FORM_COMMANDS).sel = list_.GetCurSel();
    Item(IDOK).enabled = list_.GetCurSel() >= 0;
}

void CFormNewDlg::OnItemSelChange(int id, int index) {
    if (id != IDC_FORM_COMMANDS) return;
    list_.SetCurSel(index);
    EnableOk();
}

void CFormNewDlg::OnOK() {
    // The focus moves first so every refusal below leaves it on the command list.
    GotoDlgCtrl(IDC_FORM_COMMANDS);
    const int sel = list_.GetCurSel();
    if (sel < 0) {
        MessageBox(app::formtexts::kChooseCommand, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::string name;
    WORD kind = 0, count = 0;
    list_.GetItem(sel, name, &kind, &count);
    // The checks run in this order: a selection, then not a user SQL command, then room for a
    // form, then the control's consent; each refusal keeps the dialog open.
    if (kind == kUserSqlCommand) {
        MessageBox(app::formtexts::kUserSqlHasNoForms, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    try {
        // For example a command already holding 20 forms gives 20 >= 20 and the limit message.
        if (FormCount(name, count) >= kMaxFormsPerCommand) {
            MessageBox(TooManyFormsMessage(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    } catch (const std::exception& failure) {
        Report(failure);
        return;
    }
    if (!CanCreate(name)) return;
    command_ = name;
    EndDialog(IDOK);
}

CExcelFormNewDlg::CExcelFormNewDlg(_DVantor* control, std::string command, CWnd* parent)
    : CFormNewDlg(IDD_EXCEL_FORM_NEW, control, std::move(command), parent) {
    caption = "フォームの新規作成";
}

// Read once at Load time and stored in the list entry; FormCount below then returns that stored
// number without reaching the command file again.
WORD CExcelFormNewDlg::EntryCount(const std::string& name) {
    LONG n = 0;
    CheckCall(FormCommand(FormCommandFile(control_).get(), name)->GetExcelFormNum(&n),
              ICommandInfo::kIid);
    return static_cast<WORD>(n);
}

LONG CExcelFormNewDlg::FormCount(const std::string&, WORD entryCount) {
    return entryCount;
}

// ---- open

CFormOpenDlg::CFormOpenDlg(_DVantor* control, CWnd* parent)
    : CFormOpenDlg(IDD_FORM_OPEN, control, parent) {}

CFormOpenDlg::CFormOpenDlg(UINT templateId, _DVantor* control, CWnd* parent)
    : CFormDialogBase(templateId, kOpenHelp, control, parent) {
    caption = "フォームを開く";
}

// Names from GetFormNum's count come first, then those from GetVariableFormNum; any failed call
// raises, and OnCommandChange turns it into a message.
std::vector<std::string> CFormOpenDlg::FormsOf(ICommandInfo* command) {
    std::vector<std::string> names;
    LONG n = 0;
    CheckCall(command->GetFormNum(&n), ICommandInfo::kIid);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        CheckCall(command->GetFormName(i, &name), ICommandInfo::kIid);
        names.push_back(name.str());
    }
    LONG variables = 0;
    CheckCall(command->GetVariableFormNum(&variables), ICommandInfo::kIid);
    for (LONG i = 0; i < variables; ++i) {
        BSTR name;
        CheckCall(command->GetVariableFormName(i, &name), ICommandInfo::kIid);
        names.push_back(name.str());
    }
    return names;
}

// FormCommandFile throws on a null control, so the unchecked uses of control_ below are only
// reached with one. file_ is kept for the form reads of later command changes.
void CFormOpenDlg::Load() {
    file_ = FormCommandFile(control_);
    BSTR editing;
    if (control_) control_->GetEditFormName(&editing);
    editing_ = editing.str();
    commands_.ResetContent();
    Item(IDC_FORM_COMMANDS).list.clear();
    SHORT n = 0;
    control_->GetCommandNum(&n);
    for (SHORT i = 0; i < n; ++i) {
        BSTR name;
        control_->GetCommandName(i, &name);
        commands_.AddItem(name.str(), static_cast<WORD>(KindOf(control_, name.str())));
        Item(IDC_FORM_COMMANDS).list.push_back(name.str());
    }
    // The first command's forms are read here, so that a missing command
    // shows no dialog.
    if (n > 0) FormCommand(file_.get(), commands_.GetLBText(0));
}

BOOL CFormOpenDlg::OnInitDialog() {
    if (commands_.GetCount() > 0) commands_.SetCurSel(0);
    OnCommandChange();
    // TRUE: no focus is set here.
    return TRUE;
}

void CFormOpenDlg::OnItemSelChange(int id, int index) {
    if (id == IDC_FORM_COMMANDS) {
        commands_.SetCurSel(index);
        OnCommandChange();
    } else if (id == IDC_FORM_FORMS) {
        Item(IDC_FORM_FORMS).sel = index;
    }
}

void CFormOpenDlg::OnCommandChange() {
    // The form list, its selection and OK are reset before the read, so a failed read leaves an
    // empty list with OK off.
    DlgItemState& forms = Item(IDC_FORM_FORMS);
    forms.list.clear();
    forms.sel = -1;
    Item(IDC_FORM_COMMANDS).sel = commands_.GetCurSel();
    Item(IDOK).enabled = false;
    const int sel = commands_.GetCurSel();
    if (sel < 0) return;
    std::vector<std::string> all;
    try {
        all = FormsOf(FormCommand(file_.get(), commands_.GetLBText(sel)).get());
    } catch (const std::exception& failure) {
        Report(failure);
        return;
    }
    for (const std::string& name : all)
        if (name != editing_) forms.list.push_back(name);
    if (!forms.list.empty()) forms.sel = 0;
    // The counts decide, not the entries shown: a command whose only form
    // is the one being edited still offers OK (and then asks for a form).
    Item(IDOK).enabled = !all.empty();
}

// A missing command selection returns without a message. The form check comes before the user SQL
// check, so an empty form list always asks for a form first.
void CFormOpenDlg::OnOK() {
    const int sel = commands_.GetCurSel();
    if (sel < 0) return;
    std::string name;
    short kind = 0;
    commands_.GetItem(sel, name, &kind);
    const DlgItemState& forms = Item(IDC_FORM_FORMS);
    // Covers the empty list, whose selection is -1, and an index the view passed beyond the list.
    if (forms.sel < 0 || forms.sel >= static_cast<int>(forms.list.size())) {
        MessageBox(app::formtexts::kChooseForm, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_FORM_FORMS);
        return;
    }
    if (kind == kUserSqlCommand) {
        MessageBox(app::formtexts::kUserSqlHasNoForms, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    command_ = name;
    form_ = forms.list[static_cast<std::size_t>(forms.sel)];
    EndDialog(IDOK);
}

CExcelFormOpenDlg::CExcelFormOpenDlg(_DVantor* control, CWnd* parent)
    : CFormOpenDlg(IDD_EXCEL_FORM_OPEN, control, parent) {}

std::vector<std::string> CExcelFormOpenDlg::FormsOf(ICommandInfo* command) {
    std::vector<std::string> names;
    LONG n = 0;
    CheckCall(command->GetExcelFormNum(&n), ICommandInfo::kIid);
    for (LONG i = 0; i < n; ++i) {
        BSTR name;
        LONG ok = FALSE;
        CheckCall(command->GetExcelFormName(i, &name, &ok), ICommandInfo::kIid);
        names.push_back(name.str());
    }
    return names;
}

// ---- register

CFormRegisterDlg::CFormRegisterDlg(_DVantor* control, CWnd* parent)
    : CFormDialogBase(IDD_FORM_REGISTER, kRegisterHelp, control, parent) {
    caption = "名前を付けて登録";
    // The name is read here rather than in Load, so a failure of the control cannot cancel this
    // dialog before it shows.
    BSTR name;
    if (control_) control_->GetEditFormName(&name);
    name_ = name.str();
}

BOOL CFormRegisterDlg::OnInitDialog() {
    Item(IDC_FORM_NAME).text = name_;
    GotoDlgCtrl(IDC_FORM_NAME);
    return FALSE;
}

void CFormRegisterDlg::OnOK() {
    const std::string name = TrimText(Item(IDC_FORM_NAME).text);
    if (name.empty()) {
        MessageBox(app::formtexts::kEnterFormName, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_FORM_NAME);
        return;
    }
    BSTR command;
    control_->GetFormCurrentCommandName(&command);
    LONG free = FALSE;
    control_->CheckFormName(command, BSTR(name), &free);
    // A free name still needs CanRegisterAs; a taken one needs a Yes to the overwrite question,
    // whose default button is No.
    if (free) {
        LONG can = FALSE;
        control_->CanRegisterAsForm(&can);
        if (!can) {
            MessageBox(TooManyFormsMessage(), MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(IDC_FORM_NAME);
            return;
        }
    } else {
        // Built by appending: GCC 12 reports a false overflow on replace here.
        const std::string_view text = app::formtexts::kOverwriteForm;
        // With name "F1" the question becomes "F1 はすでに存在します。\n上書きしますか？"; without "%1" it is the
        // whole text unchanged.
        const std::size_t at = text.find("%1");
        std::string question(text.substr(0, at));
        if (at != std::string_view::npos) {
            question += name;
            question += text.substr(at + 2);
        }
        // Any answer but Yes keeps the dialog open with name_ and overwrite_ unchanged.
        if (MessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
        overwrite_ = true;
    }
    name_ = name;
    EndDialog(IDOK);
}
