/*
 * Connects the main view to the query-designer ActiveX control and keeps the frame's lists,
 * indicators, screens and menus in step with it. Document operations (connect, new, open, save,
 * close) drive the control and then rebuild the frame's command list through RefreshCommandList
 * and SelectCommand. Control events such as BeginQuery, Fetch and FetchEnd update the record
 * indicators and the fetching flag; FetchEnd defers its work through the host. Execute carries out
 * menu commands and Update reports their enabled, checked and text state, and the two mostly share
 * the same rule helpers. The output settings in output_ are reloaded from the stored application
 * settings and then overlaid by whichever command becomes current.
 */
#include "app/view/vantorview.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/commands/cmddialogs.h"
#include "app/commands/cmdproperty.h"
#include "app/commands/commandinfodlg.h"
#include "app/commands/filedetails.h"
#include "app/frame/frameinterface.h"
#include "app/frame/notice.h"
#include "app/macro/macrodlgs.h"
#include "app/recent/startdlg.h"
#include "app/startup/vantorapp.h"
#include "app/view/viewtexts.h"
#include "com/classtable.h"
#include "core/guids.h"
#include "shared/comcall.h"
#include "ui/msgbox.h"

namespace app {

namespace {

// Replaces only the first "%1" with the number and returns the text unchanged when there is none;
// for example "max %1" with 5 gives "max 5".
std::string FillNumber(std::string text, int value) {
    const auto at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

// Replaces only the first "%s" with the value, so a template holding two of them keeps the second
// one as it is.
std::string FillText(std::string text, const std::string& value) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Bit flags combined so that a single frame call updates both the position and the count
// indicators.
constexpr int kBothIndicators = RECORD_POSITION | RECORD_COUNT;

}  // namespace

CVantorView::CVantorView(CVantorApp& app, CProfile& profile, ViewHost& host)
    : CChildView(app, profile, host) {}

// The service registered with the frame must not outlive this view, so it is released here as well
// as in OnDestroy.
CVantorView::~CVantorView() {
    LetGoOfDetails();
}

// The global service is cleared only while it is still this view's own object, so a service
// another view has registered since stays in place. A second call does nothing, because details_
// is already empty after the reset.
void CVantorView::LetGoOfDetails() {
    if (details_ && GetFileDetailsService() == details_.get()) SetFileDetailsService(nullptr);
    details_.reset();
}

namespace {

// Macro files show their details dialog, command files their sheet.
class ProgramFileDetails final : public FileDetailsService {
  public:
    // Takes shared ownership of the command-file details handler but not of the control, which
    // stays owned by the view. ShowDetails asks the macro inspector first, and only files it
    // reports as macros get the macro dialog; that dialog needs the control and is skipped when it
    // is null. When there is no inspector, or the file is not a macro, the request goes to the
    // command-file handler.
    ProgramFileDetails(std::shared_ptr<CommandFileDetails> commands, _DVantor* control)
        : commands_(std::move(commands)), control_(control) {}
    void ShowDetails(const std::string& path, bool extended) override {
        MacroFileInspector* macros = GetMacroFileInspector();
        if (macros && macros->IsVantorMacro(path)) {
            if (control_) ShowMacroFileDetails(path, *control_);
            return;
        }
        commands_->ShowDetails(path, extended);
    }

  private:
    std::shared_ptr<CommandFileDetails> commands_;
    _DVantor* control_;
};

}  // namespace

int CVantorView::OnCreate(designer::Neighbours neighbours) {
    // A nonzero result from the base class means the control was not made, so nothing is bound or
    // registered.
    const int result = CChildView::OnCreate(std::move(neighbours));
    if (result != 0) return result;
    // The view-change helper must be bound before any screen switch calls Set, ShowSheet or Toggle
    // on it.
    viewChange_.Bind(control_.get());
    // The file dialogs' details button reads files through this control.
    details_ = std::make_shared<ProgramFileDetails>(
        std::make_shared<CommandFileDetails>(control_.get(), !app_.GetManagingServer().empty()),
        control_.get());
    // The second constructor argument tells the command-file handler whether a managing server is
    // configured.
    SetFileDetailsService(details_);
    // Before any command is current the settings are the stored ones.
    static_cast<COutputFields&>(output_) = app_.output;
    return 0;
}

void CVantorView::OnDestroy() {
    // The base class is torn down first, and only then is the helper unbound and the details
    // service released, matching the reverse of OnCreate.
    CChildView::OnDestroy();
    viewChange_.Bind(nullptr);
    LetGoOfDetails();
}

CFrameInterface* CVantorView::frame() const {
    // An explicitly assigned frame wins; otherwise the application's frame is used, and this may
    // be null.
    return frame_ ? frame_ : app_.GetFrameInterface();
}

int CVantorView::Screen() const {
    CFrameInterface* f = frame();
    // Without a frame the view counts as being on the main screen, so the main-screen rules still
    // apply.
    return f ? f->GetScreen() : SCREEN_MAIN;
}

bool CVantorView::IsRecordScreen() const {
    const int s = Screen();
    return s == SCREEN_RECORD || s == SCREEN_MACRO_RECORD;
}

bool CVantorView::OnFormScreen() const {
    const int s = Screen();
    return s == SCREEN_FORM || s == SCREEN_SHEET_FORM;
}

// Calls one of the control's LONG getters through a member pointer and turns it into a bool. With
// no control the value stays FALSE, so every such rule reads false. The HRESULT is ignored, and a
// getter that fails without writing also leaves FALSE.
bool CVantorView::Is(HRESULT (_DVantor::*method)(LONG*)) const {
    LONG value = FALSE;
    if (control_) (control_.get()->*method)(&value);
    return value != FALSE;
}

SHORT CVantorView::CurrentMode() const {
    // Falls back to search mode when there is no control, which is the mode every edit guard
    // treats as harmless.
    SHORT mode = MODE_SEARCH;
    if (control_) control_->get_Mode(&mode);
    return mode;
}

SHORT CVantorView::CommandNum() const {
    // These counters return 0 without a control, so rules like "CommandNum() != 0" fail closed.
    SHORT n = 0;
    if (control_) control_->GetCommandNum(&n);
    return n;
}

SHORT CVantorView::ColumnNum() const {
    SHORT n = 0;
    if (control_) control_->GetColumnNum(FALSE, &n);
    return n;
}

SHORT CVantorView::TableNum() const {
    SHORT n = 0;
    if (control_) control_->GetTableNum(&n);
    return n;
}

ComPtr<IOutputInfo> CVantorView::NewOutputInfo() const {
    ComPtr<IOutputInfo> info;
    // The CoCreateInstance result goes through CheckCall together with the interface id; each
    // caller fills the new object before handing it to the control.
    CheckCall(CoCreateInstance(CLSID_OutputInfo, &info), IOutputInfo::kIid);
    return info;
}

int CVantorView::ViewStyle() {
    SHORT style = 0;
    if (control_) control_->get_ViewStyle(&style);
    return style;
}

int CVantorView::Mode() {
    return CurrentMode();
}

BOOL CVantorView::EndEditForm() {
    // Defaults to TRUE when there is no control, so OnHome can leave a form screen even then.
    LONG ok = TRUE;
    if (control_) control_->EndEditForm(&ok);
    return ok;
}

// ---- document operations

void CVantorView::SetDocumentPath(const std::string& path, bool readOnlyTitle, bool addToRecent) {
    // The full path is kept for saving, while the title shows only the file name: "/data/q.qry"
    // gives "q.qry", wrapped by the read-only template when asked.
    pathName_ = path;
    const std::string name = std::filesystem::path(path).filename().string();
    title_ = readOnlyTitle ? FillText(texts::kReadOnlyTitle, name) : name;
    if (addToRecent) {
        if (CFrameInterface* f = frame()) f->UpdateRecentFiles(path);
    }
}

void CVantorView::ShowStartDialog() {
    // A run that only takes a picture has nobody to answer the dialog.
    if (!app_.CommandLine().m_strScreenshot.empty()) return;
    CQorStartDlg dlg(control_.get(), app_.general.startUpCurIndex);
    std::vector<std::string> commands, macros;
    for (int i = 0; i < app_.GetRecentCommandFileCount(); ++i)
        commands.push_back(app_.GetRecentCommandFileName(i));
    for (int i = 0; i < app_.GetRecentMacroFileCount(); ++i)
        macros.push_back(app_.GetRecentMacroFileName(i));
    // Recent command files and recent macro files are gathered as separate lists in their
    // recent-list order, so the dialog's selected index matches the index the application uses for
    // the chosen list.
    dlg.SetRecentFiles(std::move(commands), std::move(macros));
    if (dlg.DoModal() != IDOK) return;
    // The "show at start" choice and the last selection are stored only when the dialog is
    // confirmed; cancelling keeps the earlier values.
    if (control_) control_->put_StartConnectDlg(dlg.GetShowAtStart());
    app_.general.startUpCurIndex = dlg.GetChoice();
    // The two connect choices are handed on to Execute, so they pass through the same CanConnect
    // rules as the menu commands.
    switch (dlg.GetChoice()) {
        case START_NEW:
            Execute(ID_CONNECT);
            return;
        case START_REMEMBERED:
            Execute(ID_CONNECT_REMEMBERED);
            return;
        default:
            break;
    }
    // A file choice with no selected recent entry falls back to the ordinary open dialog.
    if (dlg.GetSelectedPath().empty()) {
        OnFileOpen();
        return;
    }
    const UINT base =
        dlg.GetChoice() == START_COMMAND_FILE ? kRecentCommandFileBase : kRecentMacroFileBase;
    // Turns the selection into the recent-file command id; for example the third recent command
    // file (index 2) becomes kRecentCommandFileBase + 2.
    app_.OpenRecentFile(base + static_cast<UINT>(dlg.GetSelectedIndex()));
}

void CVantorView::CloseAfterDdeRun() {
    // The flag is set before the close is posted, so it is already in effect when CloseApplication
    // runs after the current call stack returns.
    closeUnasked_ = true;
    host_.Post([this] { CloseApplication(); });
}

void CVantorView::ResetDocumentTitle() {
    title_ = texts::kNewCommandFile;
}

void CVantorView::RightsAndModule() {
    // Rights are applied only when a managing server is configured; otherwise the module stays as
    // it is.
    if (app_.GetManagingServer().empty()) return;
    const bool any = Is(&_DVantor::IsUpdateVantor) || Is(&_DVantor::IsInsertVantor) ||
                     Is(&_DVantor::IsDeleteVantor);
    // Without the update, insert or delete right the application is limited to searching.
    app_.SetSearchOnlyModule(any ? FALSE : TRUE);
    if (Is(&_DVantor::IsHideDBTree)) control_->put_HideTree(1);
}

void CVantorView::SelectFirstCommand() {
    // With an empty file nothing is selected and currentCommand_ keeps its earlier value.
    if (CommandNum() == 0) return;
    BSTR name;
    control_->GetCommandName(0, &name);
    SelectCommand(name.str(), false);
}

bool CVantorView::NewCommandDocument(bool useRememberedLogon) {
    // The list is cleared first, so a failed connect leaves the frame with no stale commands.
    if (CFrameInterface* f = frame()) f->ClearCommandList();
    // An existing connection is reused; only a new connection prompts, optionally with the
    // remembered logon, and then applies the server rights.
    if (!IsControlConnected()) {
        control_->put_ShowMemorySet(1);
        LONG ok = FALSE;
        control_->Connect(useRememberedLogon ? TRUE : FALSE, &ok);
        if (!ok) return false;
        RightsAndModule();
    }
    control_->put_ExtractCondition(1);
    // A new file starts from the stored output settings, not from whatever the previous command
    // used.
    ComPtr<IOutputInfo> info = NewOutputInfo();
    CheckCall(app_.output.ToOutputInfo(info.get()), IOutputInfo::kIid);
    control_->put_OutputInfo(info.get());
    LONG ok = FALSE;
    control_->NewCommandFile(&ok);
    // If the control refuses the new file the view's flags, path and list are left as they were
    // after the clear.
    if (!ok) return false;
    readOnly_ = false;
    RefreshCommandList();
    SelectFirstCommand();
    // An empty path makes a later save go through save-as, and a fresh file always shows the tree.
    pathName_.clear();
    treeShown_ = true;
    if (CFrameInterface* f = frame()) f->UpdateConnectButton();
    return true;
}

bool CVantorView::SaveCommandDocument(const std::string& path) {
    LONG ok = FALSE;
    control_->SaveCommandFile(BSTR(path), &ok);
    // The read-only flag is cleared only when the save succeeds; a failed save keeps the earlier
    // state.
    if (ok) readOnly_ = false;
    return ok != FALSE;
}

int CVantorView::OpenCommandDocument(const std::string& path, bool* readOnly) {
    // readOnly is both input and output: the caller's wish goes in, and the control may change it,
    // for example when the file cannot be written.
    LONG ro = *readOnly ? TRUE : FALSE;
    SHORT code = 0;
    control_->OpenCommandFile(BSTR(path), &ro, &code);
    // A nonzero code from the control is passed back as it is, before any view state, list or flag
    // is touched.
    if (code != 0) return code;
    *readOnly = ro != FALSE;
    readOnly_ = *readOnly;
    RightsAndModule();
    RefreshCommandList();
    // A running macro picks its own command, so the first one is selected only for interactive
    // opens.
    if (!IsMacroRunning()) SelectFirstCommand();
    treeShown_ = !Is(&_DVantor::get_FileHideTree);
    // The automatic macro starts only for an interactive, server-managed open of a file flagged
    // for it; DDE-driven opens and opens from inside a macro skip it.
    if (!app_.GetManagingServer().empty() && !IsMacroRunning() && !ddeDriven_ &&
        Is(&_DVantor::IsAutoMacroMode)) {
        CreateAutomaticMacro();
        // The path and title are set here only on the automatic-macro path; the path is also added
        // to the recent list.
        SetDocumentPath(path, *readOnly, true);
    }
    if (CFrameInterface* f = frame()) f->UpdateConnectButton();
    return 0;
}

void CVantorView::OnConnected() {
    // Called after a connect that did not go through NewCommandDocument or OpenCommandDocument, so
    // it repeats their post-connect steps.
    RightsAndModule();
    RefreshCommandList();
    SelectFirstCommand();
    treeShown_ = !Is(&_DVantor::get_FileHideTree);
}

bool CVantorView::CloseCurrentDocument() {
    // Returns false when there is nothing to close or the user declines to save; in both cases the
    // connection stays.
    if (!IsControlConnected() || !CChildView::SaveModified()) return false;
    // A running fetch is cancelled before the disconnect.
    if (IsFetching()) CancelFetch();
    LONG ok = FALSE;
    control_->Disconnect(&ok);
    CFrameInterface* f = frame();
    if (f) {
        f->ClearCommandList();
        f->EnableRecordInfo(kBothIndicators, TRUE);
        // The count is reset to -1, the same value RunQuery sets before a count arrives.
        f->SetRecordCount(kBothIndicators, -1);
    }
    currentCommand_.clear();
    title_.clear();
    pathName_.clear();
    // A macro bound to the closed file is closed with it, and the control is laid out to zero
    // size.
    if (macroFile_) CloseMacro();
    LayoutControl(0, 0);
    if (f && f->GetScreen() != SCREEN_MAIN) f->SetScreen(SCREEN_MAIN);
    if (f) f->UpdateConnectButton();
    return true;
}

bool CVantorView::HasVisibleDocument() const {
    // The record screen counts as a visible document even when the base class sees none.
    return CChildView::HasVisibleDocument() || IsRecordScreen();
}

bool CVantorView::QuerySaveCommand() {
    // An unchanged command needs no question and lets the caller go on.
    if (!Is(&_DVantor::IsCommandModified)) return true;
    CFrameInterface* f = frame();
    switch (Ask(texts::kCommandModified, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDCANCEL:
            // The frame list may already show the newly clicked command, so Cancel selects the
            // current one again and reports false.
            if (f) f->SelectCommand(currentCommand_);
            return false;
        case IDYES:
            // Yes registers the edits under the current name, and the caller goes on only if
            // registering succeeds.
            return RegisterCurrentCommand(currentCommand_);
        default: {
            SHORT done = 0;
            // No discards the edits in the control and rebuilds the list, since an unregistered
            // command may have been listed.
            control_->CancelCommandUpdate(&done);
            RefreshCommandList();
            if (f) f->SelectCommand(currentCommand_);
            return true;
        }
    }
}

// ---- services

int CVantorView::RefreshCommandList() {
    CFrameInterface* f = frame();
    if (f) f->ClearCommandList();
    // Returns the control's count even when there is no frame, which OnCustomizeCommands uses to
    // see whether any commands remain.
    const SHORT n = CommandNum();
    for (SHORT i = 0; i < n; ++i) {
        BSTR name;
        control_->GetCommandName(i, &name);
        SHORT kind = 0;
        // Each command's kind comes from the control by name so the frame can show it next to the
        // name.
        control_->GetCommandKind(name, &kind);
        if (f) f->AddCommand(name.str(), kind);
    }
    return n;
}

bool CVantorView::SelectCommand(const std::string& name, bool forRunning) {
    LONG ok = FALSE;
    // Selecting to run uses SetCommand2 and selecting to view uses SetCommand; on failure
    // currentCommand_ and the frame stay unchanged.
    if (forRunning) {
        control_->SetCommand2(BSTR(name), &ok);
    } else {
        control_->SetCommand(BSTR(name), &ok);
    }
    if (!ok) return false;
    currentCommand_ = name;
    if (CFrameInterface* f = frame()) {
        f->SelectCommand(name);
        // The count indicator is reset because the new command has not been counted yet.
        f->SetRecordCount(RECORD_COUNT, -1);
    }
    ComPtr<IDispatch> d;
    control_->get_OutputInfo(d.put());
    ComPtr<IOutputInfo> own = d ? d.As<IOutputInfo>() : ComPtr<IOutputInfo>();
    // The control must give back an output object that supports IOutputInfo; otherwise E_POINTER
    // goes through CheckCall.
    if (!own) CheckCall(E_POINTER, IOutputInfo::kIid);
    OUTPUT_KIND kind{};
    own->get_Kind(&kind);
    // In an edit mode the output is forced to the screen: a display-only object is built from
    // output_ and set as both the temporary and the regular output.
    if (CurrentMode() != MODE_SEARCH && kind != kOutputDisplay) {
        // Edited records are shown on the screen whatever the command says.
        ComPtr<IOutputInfo> screen = NewOutputInfo();
        CheckCall(output_.PutDisplayTo(screen.get()), IOutputInfo::kIid);
        control_->put_TempOutputInfo(screen.get());
        control_->put_OutputInfo(screen.get());
        output_.FromOutputInfo(screen.get());
    } else {
        control_->put_TempOutputInfo(own.get());
        // The destinations the command does not use take the stored
        // settings: a command shown on the screen carries no file name or
        // append flag, and choosing the file must still write the stored
        // file as stored.
        static_cast<COutputFields&>(output_) = app_.output;
        // Order matters: the stored settings go in first and the command's own settings are laid
        // over them.
        output_.FromOutputInfo(own.get());
        // The record keeps its file name for the exports; the current
        // command's own file is taken, or choosing the screen and then the
        // file again would hand the control another name.
        if (kind == kOutputFile) {
            BSTR file;
            own->get_FileName(&file);
            output_.fileName = file.str();
        }
    }
    UpdateOutputButton();
    return true;
}

void CVantorView::MakeCurrent(const std::string& name) {
    SelectCommand(name, false);
}

void CVantorView::OnCommandListChoice(const std::string& name) {
    // Choosing the command that is already current does nothing; otherwise the edits are settled
    // first, and Cancel keeps the old command.
    if (name != currentCommand_ && QuerySaveCommand()) MakeCurrent(name);
}

void CVantorView::OnCommandChosen(int index, const std::string& name) {
    (void)index;
    OnCommandListChoice(name);
}

bool CVantorView::RegisterCurrentCommand(const std::string& proposed) {
    if (!IsControlConnected()) return false;
    CCmdAddDlg dialog(control_.get(), proposed);
    // The name comes from the dialog, which starts with the proposed name.
    if (dialog.DoModal() == IDCANCEL) return false;
    const std::string name = dialog.GetName();
    // Below the limit any name is accepted; at the limit the current names are searched until a
    // match is found.
    if (CommandNum() >= kMaxCommands) {
        // A full file takes a name it already holds (the command is
        // replaced), never a new one.
        bool known = false;
        for (SHORT i = 0, n = CommandNum(); i < n && !known; ++i) {
            BSTR existing;
            control_->GetCommandName(i, &existing);
            known = existing.str() == name;
        }
        if (!known) {
            // The message fills the limit into the text, so for a limit of 5 the user sees "5"
            // wherever the template has "%1".
            Ask(FillNumber(texts::kCannotRegister, kMaxCommands), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // The form is registered before the command itself.
    control_->RegisterForm();
    LONG ok = FALSE;
    control_->RegisterCommand(BSTR(name), &ok);
    if (!ok) return false;
    RefreshCommandList();
    // The list is rebuilt first, and then the registered name becomes current in both the view and
    // the frame.
    currentCommand_ = name;
    if (CFrameInterface* f = frame()) f->SelectCommand(name);
    return true;
}

void CVantorView::SetFetching(bool fetching) {
    fetching_ = fetching;
    // The frame's running indicator always follows the flag.
    if (CFrameInterface* f = frame()) f->SetQueryRunning(fetching ? TRUE : FALSE);
}

bool CVantorView::IsFetching() const {
    // A stale flag does not count once the control is disconnected.
    return IsControlConnected() && fetching_;
}

void CVantorView::CancelFetch() {
    if (!IsControlConnected()) return;
    // The flag is cleared right away, without waiting for a fetch-end event.
    control_->CancelQuery();
    SetFetching(false);
}

void CVantorView::UpdateOutputButton() {
    if (CFrameInterface* f = frame()) f->SetOutputKind(output_.kind);
}

void CVantorView::ShowScreenOutput() {
    ComPtr<IOutputInfo> screen = NewOutputInfo();
    CheckCall(output_.PutDisplayTo(screen.get()), IOutputInfo::kIid);
    OUTPUT_KIND detail{};
    screen->get_Detail(&detail);
    BSTR form;
    screen->get_FormName(&form);
    // The detail level and the form name from the display settings pick what the view-change
    // helper shows; the screen switches after that.
    viewChange_.Set(static_cast<SHORT>(detail), form.str());
    if (CFrameInterface* f = frame())
        f->SetScreen(IsMacroRunning() ? SCREEN_MACRO_RECORD : SCREEN_RECORD);
}

bool CVantorView::RunQuery() {
    // Running the query while a fetch is active acts as a stop, and still reports success.
    if (IsFetching()) {
        CancelFetch();
        return true;
    }
    if (CFrameInterface* f = frame()) {
        // Both indicators are reset to a blank state before the query, so leftover numbers do not
        // show while it runs.
        f->SetRecordPosition(kBothIndicators, 0);
        f->SetRecordCount(kBothIndicators, -1);
        f->EnableRecordInfo(kBothIndicators, TRUE);
        f->UpdateRecordInfo(RECORD_COUNT);
    }
    LONG ok = FALSE;
    control_->QuerySQL(FALSE, &ok);
    if (!ok) return false;
    SetFetching(true);
    // In search mode with output going to a file, the clipboard or an application, the main screen
    // stays as it is; only screen output or an edit mode opens the record screen.
    if (CurrentMode() == MODE_SEARCH && output_.kind != kOutputDisplay) return true;
    ShowScreenOutput();
    return true;
}

void CVantorView::OnFetchEnd(LONG state, LONG count) {
    // Runs later through the host queue, after the control's fetch code has returned.
    SetFetching(false);
    if (IsMacroRunning()) LayoutToClient();
    if (CFrameInterface* f = frame()) {
        // The indicators are enabled only when the control reports a nonzero state, and both show
        // the final count.
        f->EnableRecordInfo(kBothIndicators, state != 0);
        f->SetRecordCount(kBothIndicators, count);
    }
    if (IsMacroRunning()) {
        MacroFetchEnd(count);
    } else if (count == 0) {
        OnHome();
    }
}

void CVantorView::OnHome() {
    if (!IsControlConnected()) return;
    CFrameInterface* f = frame();
    // Leaving the record screen may throw away pending edits, so the counts are checked and the
    // user is asked first.
    if (IsRecordScreen() || IsMacroRunning()) {
        if (IsFetching()) CancelFetch();
        if (CurrentMode() != MODE_SEARCH) {
            LONG inserted = 0, updated = 0, deleted = 0;
            control_->GetUpdateRecordNum(&inserted, &updated, &deleted);
            // The default button is No; declining keeps the user on the record screen with the
            // edits intact.
            if ((inserted > 0 || updated > 0 || deleted > 0) &&
                Ask(texts::kNotDone, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
        }
        control_->EndQueryResult();
    } else if (OnFormScreen()) {
        // A form that refuses to end its editing keeps the user on the form screen.
        if (!EndEditForm()) return;
    }
    if (IsMacroRunning()) PostMacroMenu();
    // The screen switches to main before the mode goes back to search.
    if (f) f->SetScreen(SCREEN_MAIN);
    control_->put_Mode(MODE_SEARCH);
    if (f) {
        // The count indicator is enabled only if the position indicator is, and it shows the
        // control's current record count.
        f->EnableRecordInfo(RECORD_COUNT, f->IsRecordInfoEnabled(RECORD_POSITION));
        LONG count = 0;
        control_->GetRecordNum(&count);
        f->SetRecordCount(RECORD_COUNT, count);
    }
}

void CVantorView::OnIdle() {
    CFrameInterface* f = frame();
    // The command list is enabled or disabled only on the main screen; other screens keep their
    // own state.
    if (f && f->GetScreen() == SCREEN_MAIN) f->EnableCommandList(IsControlConnected());
}

// ---- events

void CVantorView::Fetch(LONG count) {
    // Sent during a fetch; the running count goes to both indicators.
    if (CFrameInterface* f = frame()) f->SetRecordCount(kBothIndicators, count);
}

void CVantorView::FetchEnd(LONG state, LONG count) {
    // Handled once the control's own fetch code has returned.
    host_.Post([this, state, count] { OnFetchEnd(state, count); });
}

void CVantorView::CommandChange(const BSTR& name) {
    // The list is rebuilt before the control's new command becomes current.
    RefreshCommandList();
    MakeCurrent(name.str());
}

void CVantorView::BeginQuery() {
    // Same rule as the end of RunQuery, for a query the control starts on its own.
    SetFetching(true);
    if (CurrentMode() == MODE_SEARCH && output_.kind != kOutputDisplay) return;
    ShowScreenOutput();
}

void CVantorView::ChangeCurrentRecord(LONG record) {
    if (CFrameInterface* f = frame()) f->SetRecordPosition(RECORD_POSITION, record);
}

void CVantorView::ChangeRecordNum(LONG count) {
    // The total goes to the position indicator only, not to the count indicator.
    if (CFrameInterface* f = frame()) f->SetRecordCount(RECORD_POSITION, count);
}

void CVantorView::EditForm() {
    if (CFrameInterface* f = frame()) f->SetScreen(SCREEN_FORM);
}

void CVantorView::EditExcelForm() {
    if (CFrameInterface* f = frame()) f->SetScreen(SCREEN_SHEET_FORM);
}

// ---- rules

bool CVantorView::IsUserSqlCommand() const {
    if (!IsControlConnected()) return false;
    SHORT kind = 0;
    // Looks up the kind of the current command by name; a command being edited as SQL also counts
    // as a user SQL command.
    control_->GetCommandKind(BSTR(currentCommand_), &kind);
    return kind == kUserSqlCommand || Is(&_DVantor::IsEditSQL);
}

bool CVantorView::CanRunQuery() const {
    // A command needs either user SQL or at least one column to run, and neither query can start
    // from a form screen or during a fetch.
    return IsControlConnected() && !IsFetching() && !OnFormScreen() && Is(&_DVantor::CanQuerySQL) &&
           (IsUserSqlCommand() || ColumnNum() != 0);
}

bool CVantorView::CanRunCountQuery() const {
    // Also needs the user to be off the record screen; otherwise the same as CanRunQuery.
    return IsControlConnected() && !IsFetching() && !OnFormScreen() && !IsRecordScreen() &&
           Is(&_DVantor::CanQueryCount) && (IsUserSqlCommand() || ColumnNum() != 0);
}

bool CVantorView::CanRegisterCommand() const {
    // Limited to files holding fewer than kMaxCommands commands.
    return IsControlConnected() && CommandNum() < kMaxCommands;
}

bool CVantorView::CanAddCommand() const {
    return CanRegisterCommand();
}

bool CVantorView::HasCommandColumns() const {
    return IsControlConnected() && CommandNum() != 0 && ColumnNum() != 0;
}

bool CVantorView::CanEditForms() const {
    return HasCommandColumns();
}

bool CVantorView::CanJoinTables() const {
    // Joins are only possible on the main screen with at least one table in the command.
    if (!IsControlConnected() || !OnMainScreen() || TableNum() == 0) return false;
    SHORT style = 0;
    control_->get_ViewStyle(&style);
    // View style 0 asks whether the join can be shown, any other style asks whether it can be set.
    return style == 0 ? Is(&_DVantor::CanShowTableJoin) : Is(&_DVantor::CanSetTableJoin);
}

bool CVantorView::CanDeleteCommands() const {
    return IsControlConnected() && OnMainScreen() && CommandNum() != 0 &&
           !currentCommand_.empty() && TableNum() != 0;
}

bool CVantorView::CanConnect() const {
    return !IsControlConnected() && OnMainScreen();
}

bool CVantorView::RecordScreenRule() const {
    if (!IsControlConnected() || !OnMainScreen() || IsFetching()) return false;
    LONG records = 0;
    control_->GetRecordNum(&records);
    // The record screen needs at least one fetched record, some columns and screen output.
    return records >= 1 && ColumnNum() != 0 && output_.kind == kOutputDisplay;
}

std::string CVantorView::DestinationText() const {
    if (!IsControlConnected()) return {};
    // Screen output, and any other kind, falls to the default branch, which names the form, the
    // default form or the sheet.
    switch (output_.kind) {
        case kOutputApplication:
            return texts::kDestApplication;
        case kOutputFile:
            return texts::kDestFile;
        case kOutputClipboard:
            return texts::kDestClipboard;
        default:
            if (output_.display == DISPLAY_FORM)
                return output_.formName.empty() ? texts::kDestDefaultForm : output_.formName;
            return texts::kDestSheet;
    }
}

std::string CVantorView::ModeText() const {
    if (!control_) return {};
    const SHORT mode = CurrentMode();
    // kModeTexts is indexed by the mode value itself, so modes outside the range give an empty
    // pane text.
    if (mode < MODE_SEARCH || mode > MODE_BULK_UPDATE) return {};
    return texts::kModeTexts[mode];
}

bool CVantorView::ModeAllowed(SHORT mode, bool* marked) const {
    *marked = false;
    // marked is cleared first so that every early return leaves it false.
    if (!IsControlConnected() || IsFetching()) return false;
    LONG can = FALSE;
    control_->CanChangeMode(mode, &can);
    if (!can) return false;
    // While a macro runs, any mode numbered at or below MODE_INSERT is refused.
    if (mode <= MODE_INSERT && IsMacroRunning()) return false;
    // Under a managing server each editing mode also needs its own right: insert, delete for both
    // delete modes, update for both update modes.
    if (!app_.GetManagingServer().empty()) {
        bool right = true;
        if (mode == MODE_INSERT) right = Is(&_DVantor::IsInsertVantor);
        if (mode == MODE_KEY_DELETE || mode == MODE_BULK_DELETE)
            right = Is(&_DVantor::IsDeleteVantor);
        if (mode == MODE_KEY_UPDATE || mode == MODE_BULK_UPDATE)
            right = Is(&_DVantor::IsUpdateVantor);
        if (!right) return false;
    }
    *marked = CurrentMode() == mode;
    return true;
}

void CVantorView::UpdateJoinMenu(CMenu& popup) {
    // Acts only on the join popup, recognised by ID_JOIN_FIRST as its first item.
    if (popup.GetMenuItemCount() == 0 || popup.GetMenuItemID(0) != ID_JOIN_FIRST) return;
    const UINT joins = CanJoinTables() ? MF_ENABLED : MF_GRAYED;
    // All join ids share one enabled state, and cancel has its own.
    for (UINT id = ID_JOIN_FIRST; id <= ID_JOIN_LAST; ++id)
        popup.EnableMenuItem(id, MF_BYCOMMAND | joins);
    popup.EnableMenuItem(
        ID_JOIN_CANCEL,
        MF_BYCOMMAND | (Is(&_DVantor::CanCancelTableJoin) ? MF_ENABLED : MF_GRAYED));
}

// ---- commands

void CVantorView::SetOutputKind(int kind) {
    if (!IsControlConnected()) return;
    // Outside search mode only screen output is accepted, which matches SelectCommand forcing
    // edited records onto the screen.
    if (kind != kOutputDisplay && CurrentMode() != MODE_SEARCH) return;
    if (output_.kind == kind) return;
    output_.kind = kind;
    ComPtr<IOutputInfo> info = NewOutputInfo();
    // The whole of output_ is sent to the control again, not only the kind.
    CheckCall(output_.ToOutputInfo(info.get()), IOutputInfo::kIid);
    control_->put_OutputInfo(info.get());
    if (CFrameInterface* f = frame()) f->SetOutputKind(kind);
}

void CVantorView::OnRecordScreen() {
    if (!RecordScreenRule()) return;
    ComPtr<IOutputInfo> screen = NewOutputInfo();
    CheckCall(output_.PutDisplayTo(screen.get()), IOutputInfo::kIid);
    OUTPUT_KIND detail{};
    screen->get_Detail(&detail);
    BSTR form;
    screen->get_FormName(&form);
    viewChange_.Set(static_cast<SHORT>(detail), form.str());
    // Unlike ShowScreenOutput, this applies the view change at once because no query follows.
    viewChange_.Apply();
    if (CFrameInterface* f = frame()) {
        f->SetScreen(SCREEN_RECORD);
        f->SetRecordCount(RECORD_COUNT, -1);
    }
}

void CVantorView::OnNewCommand() {
    if (!IsControlConnected() || !OnMainScreen()) return;
    // Pending edits must be settled before a new command replaces them in the control.
    if (Is(&_DVantor::IsCommandModified)) {
        // At the limit the edits cannot be registered, so the user is only told and nothing
        // changes.
        if (!CanAddCommand()) {
            Ask(FillNumber(texts::kCannotRegister, kMaxCommands), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        switch (Ask(texts::kRegisterEdited, MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                // A failed or cancelled registration stops here, and no new command is made.
                if (!RegisterCurrentCommand(currentCommand_)) return;
                break;
            case IDNO: {
                SHORT done = 0;
                control_->CancelCommandUpdate(&done);
                RefreshCommandList();
                break;
            }
            default:
                return;
        }
    }
    BSTR name;
    LONG ok = FALSE;
    // The control picks the new command's name.
    control_->NewCommand(&name, &ok);
    if (!ok) return;
    ComPtr<IOutputInfo> info = NewOutputInfo();
    // The new command starts from the stored output settings.
    CheckCall(app_.output.ToOutputInfo(info.get()), IOutputInfo::kIid);
    control_->put_OutputInfo(info.get());
    RefreshCommandList();
    MakeCurrent(name.str());
}

void CVantorView::OnDeleteCommand() {
    if (!CanDeleteCommands()) return;
    const int question = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    LONG used = FALSE;
    // A command used as a subquery by others gets an extra warning that names it before the usual
    // confirmation.
    control_->IsSubqueryCommand(BSTR(currentCommand_), &used);
    if (used && Ask(FillText(texts::kUsedByOthers, currentCommand_), question) != IDYES) return;
    if (Ask(texts::kDeleteCommand, question) != IDYES) return;
    // The name is copied because currentCommand_ may change once the control deletes the command.
    const std::string deleted = currentCommand_;
    LONG ok = FALSE;
    control_->DeleteCommand(BSTR(deleted), &ok);
    if (!ok) return;
    // When commands remain only the frame entry is removed; currentCommand_ keeps the deleted
    // name.
    if (CommandNum() > 0) {
        if (CFrameInterface* f = frame()) f->RemoveCommand(deleted);
        return;
    }
    BSTR name;
    // When the last command is gone a new one is created so the file is not left empty.
    control_->NewCommand(&name, &ok);
    RefreshCommandList();
    if (ok) MakeCurrent(name.str());
}

void CVantorView::OnCustomizeCommands() {
    if (!IsControlConnected() || !OnMainScreen() || CommandNum() == 0) return;
    CCmdCustomizeDlg dialog(control_.get());
    if (dialog.DoModal() != IDOK) return;
    std::vector<std::string> names;
    std::vector<WORD> positions;
    // names holds the new order and positions[i] the old index of the i-th entry; for example
    // before = {A, B, C}, names = {C, A2} and positions = {2, 0}.
    dialog.GetCommandOrder(names, positions);
    std::vector<std::string> before;
    for (SHORT i = 0, n = CommandNum(); i < n; ++i) {
        BSTR name;
        control_->GetCommandName(i, &name);
        before.push_back(name.str());
    }
    const int question = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    const auto usedAndKept = [&](const std::string& name) {
        LONG used = FALSE;
        control_->IsSubqueryCommand(BSTR(name), &used);
        return used && Ask(FillText(texts::kUsedByOthers, name), question) != IDYES;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Entries whose old index is out of range are skipped.
        if (positions[i] >= before.size()) continue;
        const std::string& old = before[positions[i]];
        if (names[i] == old) continue;
        // In the example A becomes A2 unless A is used by others and the user keeps it, in which
        // case names[1] goes back to A.
        if (usedAndKept(old)) {
            names[i] = old;
        } else {
            control_->RenameCommand(BSTR(old), BSTR(names[i]));
        }
    }
    // Runs from the last old index to the first; in the example only B (index 1) is missing from
    // positions and is deleted, unless it is used and the user keeps it.
    for (std::size_t i = before.size(); i-- > 0;) {
        const bool kept =
            std::find(positions.begin(), positions.end(), static_cast<WORD>(i)) != positions.end();
        if (kept || usedAndKept(before[i])) continue;
        LONG ok = FALSE;
        control_->DeleteCommand(BSTR(before[i]), &ok);
    }
    // Positions are then set in the new order: 0 to C and 1 to A2.
    for (std::size_t i = 0; i < names.size(); ++i)
        control_->SetCommandPos(static_cast<SHORT>(i), BSTR(names[i]));
    // If commands remain the first is selected; otherwise a new one is created so the file is not
    // left empty.
    if (RefreshCommandList() > 0) {
        SelectFirstCommand();
        return;
    }
    BSTR name;
    LONG ok = FALSE;
    control_->NewCommand(&name, &ok);
    RefreshCommandList();
    if (ok) MakeCurrent(name.str());
}

void CVantorView::OnFileProperties() {
    if (!IsControlConnected()) return;
    CCmdCommandPage commands(control_.get());
    // The command page reads the tree first, and a failure is shown as a message.
    if (FAILED(commands.TreeResult())) {
        // The file does not give what it lists: said, and no sheet.
        Ask(kCommandFileUnreadable, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CCmdUserInfoPage user(control_.get());
    CCmdPropertySheet sheet;
    sheet.AddPage(&commands);
    sheet.AddPage(&user);
    if (sheet.DoModal() != IDOK) return;
    // Properties may have changed the file's hide-tree flag; the tree is hidden when set, but
    // clearing the flag does not show it again.
    treeShown_ = !Is(&_DVantor::get_FileHideTree);
    if (!treeShown_) control_->put_HideTree(TRUE);
}

void CVantorView::OnSetMode(SHORT mode) {
    // A request for the current mode, or during a fetch, does nothing.
    if (!IsControlConnected() || CurrentMode() == mode || IsFetching()) return;
    LONG can = FALSE;
    control_->CanChangeMode(mode, &can);
    if (!can) return;
    const SHORT previous = CurrentMode();
    // If the control rejects the mode, the previous mode is put back.
    if (FAILED(control_->put_Mode(mode))) control_->put_Mode(previous);
}

void CVantorView::OnInsertMode() {
    if (!IsControlConnected() || CurrentMode() == MODE_INSERT || IsFetching()) return;
    LONG can = FALSE;
    control_->CanChangeMode(MODE_INSERT, &can);
    if (!can) return;
    CFrameInterface* f = frame();
    // The screen and mode are saved so a failed switch can restore both.
    const int screen = Screen();
    const SHORT previous = CurrentMode();
    if (f) f->EnableRecordInfo(kBothIndicators, TRUE);
    if (FAILED(control_->put_Mode(MODE_INSERT))) {
        control_->put_Mode(previous);
        if (f) f->SetScreen(screen);
        return;
    }
    SHORT display = 0;
    control_->GetDisplayMode(&display);
    // Grid display opens the sheet; form display opens the named form with its detail level, or
    // the default form when no form is named.
    if (display == designer::kDisplayGrid) {
        viewChange_.ShowSheet();
    } else if (display == designer::kDisplayForm) {
        ComPtr<IOutputInfo> screenOutput = NewOutputInfo();
        CheckCall(output_.PutDisplayTo(screenOutput.get()), IOutputInfo::kIid);
        BSTR form;
        screenOutput->get_FormName(&form);
        if (!form.str().empty()) {
            OUTPUT_KIND detail{};
            screenOutput->get_Detail(&detail);
            viewChange_.Set(static_cast<SHORT>(detail), form.str());
        } else {
            viewChange_.ShowDefaultForm();
        }
    }
    // The record screen is shown only after the view change is set.
    if (f) f->SetScreen(SCREEN_RECORD);
}

int CVantorView::OpenFile(const std::string& path) {
    // Opened files are reported as kDocumentOpen, and any failure leaves kDocumentUnchanged.
    return OpenFileByPath(path, false, false) ? kDocumentOpen : kDocumentUnchanged;
}

std::string CVantorView::FileName() {
    // The title is hidden while disconnected or while a macro runs.
    if (!IsControlConnected() || IsMacroRunning()) return {};
    return title_;
}

bool CVantorView::IsFileModified() {
    return IsDocumentModified();
}

bool CVantorView::OnUpdateCommand(CCmdUI& cmd) {
    CommandState state;
    // An id that Update does not recognise is left for other handlers.
    if (!Update(cmd.m_nID, state)) return false;
    cmd.Enable(state.enabled ? TRUE : FALSE);
    cmd.SetCheck(state.check);
    // The text is changed only when the rule supplied one, so other items keep theirs.
    if (state.text) cmd.SetText(*state.text);
    return true;
}

bool CVantorView::Execute(UINT id) {
    // The record, macro and form handlers are asked first, and the first one to take the id wins.
    if (ExecuteRecordCommand(id) || ExecuteMacroCommand(id) || ExecuteFormCommand(id)) return true;
    const bool connected = IsControlConnected();
    const bool main = OnMainScreen();
    LONG ok = FALSE;
    if (id >= ID_JOIN_FIRST && id <= ID_JOIN_LAST) {
        if (!CanJoinTables()) return true;
        if (ViewStyle() == 0) {
            control_->ShowTableJoin();
        } else {
            // The image index is 1-based and the join index 0-based: ID_JOIN_FIRST + 2 gives image
            // 3 and join 2.
            if (CFrameInterface* f = frame()) f->SetJoinImage(id, id - (ID_JOIN_FIRST - 1));
            control_->SetTableJoin(static_cast<SHORT>(id - ID_JOIN_FIRST), &ok);
        }
        return true;
    }
    // Always returns true, so a known command is taken even when its rule does not let it run.
    const auto when = [&](bool rule, auto action) {
        if (rule) action();
        return true;
    };
    // Commands of the main screen that the control both judges and carries out.
    struct ControlCommand {
        UINT id;
        HRESULT (_DVantor::*can)(LONG*);
        HRESULT (_DVantor::*run)(LONG*);
    };
    static constexpr ControlCommand kControlCommands[] = {
        {ID_DELETE_TABLE, &_DVantor::CanDeleteTable, &_DVantor::DeleteTable},
        {ID_INSERT_ITEM, &_DVantor::CanInsertItem, &_DVantor::InsertItem},
        {ID_DELETE_ITEM, &_DVantor::CanDeleteItem, &_DVantor::DeleteItem},
        {ID_DELETE_ALL_ITEMS, &_DVantor::CanDeleteAllItems, &_DVantor::DeleteAllItems},
        {ID_DELETE_ITEM_SETTING, &_DVantor::CanDeleteItemSetting, &_DVantor::DeleteItemSetting},
        {ID_DELETE_ALL_SETTINGS, &_DVantor::CanDeleteAllSettings, &_DVantor::DeleteAllSettings},
        {ID_JOIN_CANCEL, &_DVantor::CanCancelTableJoin, &_DVantor::CancelTableJoin},
    };
    for (const ControlCommand& c : kControlCommands) {
        if (c.id != id) continue;
        // A command in the table runs only when connected, on the main screen and allowed by the
        // control; it is taken either way.
        if (connected && main && Is(c.can)) (control_.get()->*c.run)(&ok);
        return true;
    }
    switch (id) {
        case ID_FILE_NEW:
        case ID_CONNECT:
            // File-new needs only the main screen, while connect also needs no connection yet.
            return when(id == ID_FILE_NEW ? main : CanConnect(), [&] { OnFileNew(); });
        case ID_FILE_OPEN:
            return when(main, [&] { OnFileOpen(); });
        case ID_FILE_SAVE:
            return when(connected, [&] { OnFileSave(); });
        case ID_FILE_SAVE_AS:
            return when(connected, [&] { OnFileSaveAs(); });
        case ID_CONNECT_REMEMBERED:
            return when(CanConnect() && !Is(&_DVantor::IsIgnoreMemoryConnect),
                        [&] { OpenOrCreateCommandDocument(nullptr, true, false); });
        case ID_DISCONNECT:
            return when(connected, [&] { CloseCurrentDocument(); });
        case ID_COMMAND_NEW:
            OnNewCommand();
            return true;
        case ID_COMMAND_REGISTER:
            return when(connected, [&] { RegisterCurrentCommand(currentCommand_); });
        case ID_COMMAND_DELETE:
            OnDeleteCommand();
            return true;
        case ID_COMMAND_DELETE_ALL:
            return when(CanDeleteCommands(), [&] {
                if (Ask(texts::kDeleteAllCommands, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
                    IDYES)
                    return;
                // After this confirmed delete the list is rebuilt and OnNewCommand creates a fresh
                // command.
                control_->DeleteCommand(BSTR(), &ok);
                RefreshCommandList();
                OnNewCommand();
            });
        case ID_COMMAND_CUSTOMIZE:
            OnCustomizeCommands();
            return true;
        case ID_FILE_PROPERTIES:
            OnFileProperties();
            return true;
        case ID_COMMAND_INFO:
            return when(connected, [&] {
                ComPtr<ICommandFile> file;
                control_->GetCommandFilePtr(&file);
                ComPtr<IDispatch> made;
                // The dialog opens even when no command object comes back, with its command left
                // unset.
                if (file) file->GetCommand(BSTR(currentCommand_), made.put());
                CCommandInfoDlg dialog;
                if (made) dialog.command = made.As<ICommandInfo>();
                dialog.DoModal();
            });
        case ID_COMMAND_NEXT:
        case ID_COMMAND_PREVIOUS:
            return when(connected && main, [&] {
                CFrameInterface* f = frame();
                if (!f) return;
                if (id == ID_COMMAND_NEXT && f->HasNextCommand()) f->SelectNextCommand();
                if (id == ID_COMMAND_PREVIOUS && f->HasPreviousCommand())
                    f->SelectPreviousCommand();
            });
        case ID_COMMAND_IMPORT:
            return when(Is(&_DVantor::CanImportCommand), [&] {
                FileRequest request;
                request.title = texts::kImportTitle;
                const auto choice = chooser().Choose(request);
                if (!choice) return;
                control_->ImportCommand(BSTR(choice->path), &ok);
                if (!ok) return;
                RefreshCommandList();
                // The current command is selected again because the import rebuilt the list.
                MakeCurrent(currentCommand_);
            });
        case ID_EDIT_SQL:
            return when(connected && main && !IsFetching(), [&] { control_->EditSQL2(&ok); });
        case ID_RUN_QUERY:
            return when(CanRunQuery(), [&] { RunQuery(); });
        case ID_RUN_COUNT:
            return when(CanRunCountQuery(), [&] {
                CFrameInterface* f = frame();
                // The count waits for the database: the user sees why.
                ui::WaitCursorScope wait(host_.Busy());
                CdtcMessageBox notice(IDS_COUNTING, false);
                if (f) {
                    f->SetRecordCount(RECORD_COUNT, -1);
                    f->EnableRecordInfo(RECORD_COUNT, TRUE);
                }
                LONG count = 0;
                control_->QueryCount(&count);
                if (f) f->SetRecordCount(RECORD_COUNT, count);
            });
        case ID_BULK_DELETE:
            return when(connected && main && CurrentMode() == MODE_BULK_DELETE &&
                            Is(&_DVantor::CanAllDelete) && !IsFetching(),
                        [&] {
                            control_->UpdateSQL(&ok);
                            // Only a successful bulk delete goes back to search with a new count.
                            if (ok) BackToSearchWithCount();
                        });
        case ID_INSERT_TABLE:
            return when(
                connected && main && !Is(&_DVantor::IsHideDBTree) && Is(&_DVantor::CanInsertTable),
                [&] { control_->InsertTable(&ok); });
        case ID_JOIN_CANCEL_ALL:
            return when(connected && main && Is(&_DVantor::CanCancelTableJoinAll), [&] {
                if (CFrameInterface* f = frame()) f->SetJoinImage(ID_JOIN_FIRST, 1);
                control_->CancelTableJoinAll(&ok);
            });
        case ID_JOIN_INFO:
            return when(
                connected && main && ViewStyle() == 0 && Is(&_DVantor::CanShowTableJoinInfo),
                [&] { control_->ShowTableJoinInfo(); });
        case ID_COMMENT:
            return when(connected, [&] { control_->ShowComment(); });
        case ID_ARRANGE_TABLES:
            return when(Is(&_DVantor::CanArrangeTablePos), [&] { control_->ArrangeTablePos(); });
        case ID_SAVE_TABLE_POS:
            return when(Is(&_DVantor::CanSaveTablePos), [&] { control_->SaveTablePos(); });
        case ID_DB_TREE:
            // Toggling needs the control, the main screen, and a file that shows the tree.
            return when(control_ && main && treeShown_, [&] {
                LONG hidden = FALSE;
                control_->get_HideTree(&hidden);
                control_->put_HideTree(hidden ? FALSE : TRUE);
            });
        case ID_MODE_SEARCH:
            OnSetMode(MODE_SEARCH);
            return true;
        case ID_MODE_INSERT:
            OnInsertMode();
            return true;
        case ID_MODE_KEY_DELETE:
            OnSetMode(MODE_KEY_DELETE);
            return true;
        case ID_MODE_BULK_DELETE:
            OnSetMode(MODE_BULK_DELETE);
            return true;
        case ID_MODE_KEY_UPDATE:
            OnSetMode(MODE_KEY_UPDATE);
            return true;
        case ID_MODE_BULK_UPDATE:
            OnSetMode(MODE_BULK_UPDATE);
            return true;
        case ID_OUTPUT_SCREEN:
            SetOutputKind(kOutputDisplay);
            return true;
        case ID_OUTPUT_APPLICATION:
            SetOutputKind(kOutputApplication);
            return true;
        case ID_OUTPUT_FILE:
            SetOutputKind(kOutputFile);
            return true;
        case ID_OUTPUT_CLIPBOARD:
            SetOutputKind(kOutputClipboard);
            return true;
        case ID_OUTPUT_DETAIL:
            OnOutputDetail();
            return true;
        case ID_RECORD_SCREEN:
            OnRecordScreen();
            return true;
        case ID_HOME:
            OnHome();
            return true;
        case ID_EDIT_FORM:
            return when(CanEditForms(), [&] {
                if (CFrameInterface* f = frame()) f->SetScreen(SCREEN_FORM);
                control_->EditForm();
            });
        case ID_EDIT_EXCEL_FORM:
            return when(CanEditForms(), [&] {
                if (CFrameInterface* f = frame()) f->SetScreen(SCREEN_SHEET_FORM);
                control_->EditExcelForm();
            });
        case ID_TOGGLE_DISPLAY:
            return when(connected && IsRecordScreen(), [&] { viewChange_.Toggle(); });
        default:
            // Ids not matched here are left to other handlers.
            return false;
    }
}

bool CVantorView::Update(UINT id, CommandState& state) {
    // The state is reset so no value from the previous id carries over.
    state = CommandState{};
    if (UpdateRecordCommand(id, state) || UpdateMacroCommand(id, state) ||
        UpdateFormCommand(id, state))
        return true;
    const bool connected = IsControlConnected();
    const bool main = OnMainScreen();
    if (id >= ID_JOIN_FIRST && id <= ID_JOIN_LAST) {
        state.enabled = CanJoinTables();
        return true;
    }
    // Enabled when ModeAllowed permits the mode, and checked when it is the current mode.
    const auto mode = [&](SHORT m) {
        bool marked = false;
        state.enabled = ModeAllowed(m, &marked);
        state.check = marked ? 1 : 0;
        return true;
    };
    const auto destination = [&](int kind) {
        // Follows SetOutputKind: screen output is always offered when connected, other kinds only
        // in search mode.
        state.enabled = connected && (kind == kOutputDisplay || CurrentMode() == MODE_SEARCH);
        state.check = output_.kind == kind ? 1 : 0;
        return true;
    };
    switch (id) {
        case ID_FILE_NEW:
        case ID_FILE_OPEN:
            state.enabled = main;
            return true;
        case ID_FILE_SAVE:
            // Save is off for read-only files, unchanged files and while a macro runs.
            state.enabled = connected && !IsMacroRunning() && !readOnly_ && IsDocumentModified();
            return true;
        case ID_FILE_SAVE_AS:
            state.enabled = connected;
            return true;
        case ID_CONNECT:
            state.enabled = CanConnect();
            return true;
        case ID_CONNECT_REMEMBERED:
            state.enabled = !Is(&_DVantor::IsIgnoreMemoryConnect) && CanConnect();
            return true;
        case ID_DISCONNECT:
        case ID_COMMENT:
        case ID_FILE_PROPERTIES:
        case ID_COMMAND_INFO:
            state.enabled = connected;
            return true;
        case ID_COMMAND_NEW:
        case ID_UNION_QUERY:
            state.enabled = CanAddCommand();
            return true;
        case ID_COMMAND_REGISTER:
            // A full file still registers a command it holds.
            state.enabled = connected;
            return true;
        case ID_COMMAND_DELETE:
        case ID_COMMAND_DELETE_ALL:
            state.enabled = CanDeleteCommands();
            return true;
        case ID_COMMAND_CUSTOMIZE:
            state.enabled = connected && CommandNum() != 0;
            return true;
        case ID_COMMAND_NEXT:
        case ID_COMMAND_PREVIOUS: {
            CFrameInterface* f = frame();
            // Enabled only when the frame has a next or previous command to move to.
            state.enabled = connected && main && f &&
                            (id == ID_COMMAND_NEXT ? f->HasNextCommand() : f->HasPreviousCommand());
            return true;
        }
        case ID_COMMAND_IMPORT:
            state.enabled = Is(&_DVantor::CanImportCommand);
            return true;
        case ID_EDIT_SQL:
            state.enabled = connected && main && !IsFetching() && Is(&_DVantor::CanEditSQL);
            // Checked while the command is being edited as SQL, even if editing is not allowed
            // now.
            state.check = Is(&_DVantor::IsEditSQL) ? 1 : 0;
            return true;
        case ID_RUN_QUERY:
            state.enabled = CanRunQuery();
            return true;
        case ID_RUN_COUNT:
            state.enabled = CanRunCountQuery();
            return true;
        case ID_BULK_DELETE:
            state.enabled =
                connected && Is(&_DVantor::CanAllDelete) && CurrentMode() == MODE_BULK_DELETE;
            return true;
        case ID_INSERT_TABLE:
            state.enabled =
                connected && main && !Is(&_DVantor::IsHideDBTree) && Is(&_DVantor::CanInsertTable);
            return true;
        case ID_DELETE_TABLE:
            state.enabled = connected && Is(&_DVantor::CanDeleteTable);
            return true;
        case ID_INSERT_ITEM:
            state.enabled = connected && main && Is(&_DVantor::CanInsertItem);
            return true;
        case ID_DELETE_ITEM:
            state.enabled = connected && main && Is(&_DVantor::CanDeleteItem);
            return true;
        case ID_DELETE_ALL_ITEMS:
            state.enabled = connected && main && Is(&_DVantor::CanDeleteAllItems);
            return true;
        case ID_DELETE_ITEM_SETTING:
            state.enabled = connected && main && Is(&_DVantor::CanDeleteItemSetting);
            return true;
        case ID_DELETE_ALL_SETTINGS:
            state.enabled = connected && main && Is(&_DVantor::CanDeleteAllSettings);
            return true;
        case ID_JOIN_CANCEL:
            state.enabled = connected && main && Is(&_DVantor::CanCancelTableJoin);
            return true;
        case ID_JOIN_CANCEL_ALL:
            state.enabled = connected && main && Is(&_DVantor::CanCancelTableJoinAll);
            return true;
        case ID_JOIN_INFO:
            state.enabled =
                connected && main && ViewStyle() == 0 && Is(&_DVantor::CanShowTableJoinInfo);
            return true;
        case ID_ARRANGE_TABLES:
            state.enabled = Is(&_DVantor::CanArrangeTablePos);
            return true;
        case ID_SAVE_TABLE_POS:
            state.enabled = Is(&_DVantor::CanSaveTablePos);
            return true;
        case ID_DB_TREE: {
            // With no control, or the tree hidden by rights, the item keeps the reset state.
            if (!control_ || Is(&_DVantor::IsHideDBTree)) return true;
            LONG hidden = FALSE;
            control_->get_HideTree(&hidden);
            state.enabled = treeShown_;
            // Checked when the tree is currently showing.
            state.check = !hidden ? 1 : 0;
            return true;
        }
        case ID_MODE_SEARCH:
            return mode(MODE_SEARCH);
        case ID_MODE_INSERT:
            return mode(MODE_INSERT);
        case ID_MODE_KEY_DELETE:
            return mode(MODE_KEY_DELETE);
        case ID_MODE_BULK_DELETE:
            return mode(MODE_BULK_DELETE);
        case ID_MODE_KEY_UPDATE:
            return mode(MODE_KEY_UPDATE);
        case ID_MODE_BULK_UPDATE:
            return mode(MODE_BULK_UPDATE);
        case ID_OUTPUT_SCREEN:
            return destination(kOutputDisplay);
        case ID_OUTPUT_APPLICATION:
            return destination(kOutputApplication);
        case ID_OUTPUT_FILE:
            return destination(kOutputFile);
        case ID_OUTPUT_CLIPBOARD:
            return destination(kOutputClipboard);
        case ID_OUTPUT_DETAIL:
            state.enabled = connected;
            return true;
        case ID_RECORD_SCREEN:
            state.enabled = RecordScreenRule();
            return true;
        case ID_HOME:
            state.enabled = connected;
            return true;
        case ID_EDIT_FORM:
        case ID_EDIT_EXCEL_FORM:
            state.enabled = CanEditForms();
            return true;
        case ID_TOGGLE_DISPLAY:
            state.enabled = connected && IsRecordScreen();
            return true;
        case ID_PANE_MODE:
            state.enabled = true;
            state.text = ModeText();
            if (CFrameInterface* f = frame()) {
                LONG locked = FALSE;
                if (control_) control_->get_Locked(&locked);
                // The frame's lock indicator follows the control's lock state; it reads FALSE when
                // there is no control.
                f->SetPaneLock(locked, FALSE);
            }
            return true;
        case ID_PANE_COMMAND:
            state.enabled = true;
            state.text = currentCommand_;
            return true;
        case ID_PANE_DESTINATION:
            state.enabled = connected;
            // The destination text is empty while disconnected.
            state.text = DestinationText();
            return true;
        default:
            return false;
    }
}

}  // namespace app
