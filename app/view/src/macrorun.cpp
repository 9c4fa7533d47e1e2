// The run of a menu macro on the view: the menu, each step with the values
// the previous result gives its variables, the fetch end moving the macro
// on, and the user's moves back and forth.
#include "app/macro/macroedit.h"
#include "app/macro/macroselect.h"
#include "app/startup/vantorapp.h"
#include "app/view/vantorview.h"
#include "app/view/viewtexts.h"
#include "core/commandinfo.h"
#include "dialogs/filedlgs.h"
#include "shared/comcall.h"

namespace app {

namespace {

// Trailing blanks and full-width blanks are not part of a value.
std::string TrimTrailingBlanks(std::string value) {
    // The wide blank is compared as a whole byte sequence of kWideBlank.size() bytes, so it is
    // stripped only when the complete sequence ends the string; a partial trailing sequence is
    // left in place.
    static constexpr std::string_view kWideBlank = "　";
    // Each pass removes one trailing ASCII space or one trailing wide blank, so mixed runs are
    // stripped in any order; for example "ab " followed by a wide blank and a space becomes "ab"
    // after three passes. Empty input returns empty.
    for (;;) {
        if (!value.empty() && value.back() == ' ') {
            value.pop_back();
        } else if (value.size() >= kWideBlank.size() &&
                   value.compare(value.size() - kWideBlank.size(), kWideBlank.size(), kWideBlank) ==
                       0) {
            value.resize(value.size() - kWideBlank.size());
        } else {
            return value;
        }
    }
}

}  // namespace

// Hands OnMacroMenu to host_.Post instead of calling it here; every path in this file that goes
// back to the macro menu goes through this method.
void CVantorView::PostMacroMenu() {
    host_.Post([this] { OnMacroMenu(); });
}

// Does nothing unless both a macro file and a scenario exist; the control is put in search mode
// and status panes 2 to 6 are cleared before the menu is shown.
void CVantorView::OnMacroMenu() {
    if (!macroFile_ || !macroScenario_) return;
    control_->put_Mode(MODE_SEARCH);
    if (CFrameInterface* f = frame()) {
        f->SetPaneText(1, texts::kMacroStatus, FALSE);
        for (int pane = 2; pane <= 6; ++pane) f->SetPaneText(pane, "", FALSE);
    }
    ComPtr<ICommandFile> commands = ControlCommandFile();
    // The loop repeats the menu only when ignore-memory-connect is set and the user does not
    // confirm the spreadsheet is closed; every other path returns.
    for (;;) {
        CMacroSelectDlg menu(*macroFile_, commands.get(), spreadsheetWindow_);
        // The spreadsheet window goes to the first menu only; clearing it means a repeated menu in
        // this loop, or a later run, gets null.
        spreadsheetWindow_ = nullptr;
        // Cancelling the menu ends the run: the document closes, then macroFile_ is checked again
        // before CloseMacro because CloseCurrentDocument runs first.
        if (menu.DoModal() != IDOK) {
            CloseCurrentDocument();
            if (macroFile_) CloseMacro();
            return;
        }
        LONG ignore = FALSE;
        control_->IsIgnoreMemoryConnect(&ignore);
        if (ignore && !control_->ConfirmSpreadsheetClosed()) continue;
        // PrepareScenario fills the scenario for the chosen title against the control's command
        // file; on failure the error is logged and shown, and the menu is queued again.
        if (!macroFile_->PrepareScenario(*macroScenario_, menu.GetSelectedTitle(),
                                         commands.get())) {
            macroFile_->LogError(kMacroCommandMissing);
            Ask(kMacroCommandMissing, MB_OK | MB_ICONEXCLAMATION);
            PostMacroMenu();
            return;
        }
        // The variable dialog is switched on before the first step; later steps may switch it off
        // in RunMacroStep and AdvanceMacro.
        control_->put_DispVariableItemDialog(TRUE);
        RunMacroStep();
        return;
    }
}

// Runs the scenario's current action: it copies the previous result's related values, selects the
// action's command, picks a mode from the command type and permissions, feeds the variables, then
// either enters insert or runs the query.
void CVantorView::RunMacroStep() {
    CMacroAction* action = macroScenario_ ? macroScenario_->GetCurrentAction() : nullptr;
    if (!action || !macroFile_) return;
    // The previous result's values at its current record, by column ID.
    std::vector<std::pair<LONG, std::string>> values;
    // All values are read at the single record the control is positioned on, one per relation,
    // keyed by the relation's target ID.
    LONG record = 0;
    control_->GetRecordPos(&record);
    for (const CRelationData& relation : action->Relations()) {
        LONG column = -1;
        control_->ColumnIDtoIndex(relation.SourceId(), &column);
        BSTR value;
        control_->GetQueryData(record, column, &value);
        values.emplace_back(relation.TargetId(), TrimTrailingBlanks(value.str()));
    }
    LONG ok = FALSE;
    // PushQueryData keeps the current result so that a later back move, in DoMacroStepResult's
    // kStepMovedBack, can restore it with PopQueryData.
    control_->PushQueryData(&ok);
    // When the command cannot be selected, the error is logged and the step stops; no menu is
    // queued.
    if (!SelectCommand(action->GetCommandName(), true)) {
        macroFile_->LogError(kCannotSetCommand);
        return;
    }
    macroFile_->LogMacro(action->GetMacroName());

    // Permissions start as all allowed unless the module is search-only; with a managing server
    // set, the control's three flags replace them. For example, a search-only module with no
    // server runs every action as a search.
    bool insert = !app_.IsSearchOnlyModule(), update = insert, remove = insert;
    if (!app_.GetManagingServer().empty()) {
        insert = Is(&_DVantor::IsInsertVantor);
        update = Is(&_DVantor::IsUpdateVantor);
        remove = Is(&_DVantor::IsDeleteVantor);
        if (Is(&_DVantor::IsHideDBTree)) control_->put_HideTree(1);
    }
    // The mode stays search unless the command type is insert, delete or update and its permission
    // holds; for example, a delete command with remove false runs as a query.
    SHORT mode = MODE_SEARCH;
    switch (action->GetCommandType()) {
        case qorCmdInsert:
            if (insert) mode = MODE_INSERT;
            break;
        case qorCmdDelete:
            if (remove) mode = MODE_KEY_DELETE;
            break;
        case qorCmdUpdate:
            if (update) mode = MODE_KEY_UPDATE;
            break;
        default:
            break;
    }
    // Insert is not put here because OnInsertMode below switches into it.
    if (mode != MODE_SEARCH && mode != MODE_INSERT) control_->put_Mode(mode);
    // Variables are set after the command is selected and the mode is set, so they apply to this
    // step's command.
    for (const auto& [variable, value] : values) control_->SetVariableItem2(variable, BSTR(value));
    // A new-window step with a cookie gets the whole variable text the previous step saved into
    // macroVariables_.
    if (action->GetNewWindow() && action->GetCookie()) {
        control_->SetVariableItem(BSTR(macroVariables_));
    }

    // Exec mode 1 is treated as silent: the variable dialog is turned off after the query, import
    // messages are suppressed, and an imported step advances instead of returning to the menu.
    const bool silent = macroScenario_->GetExecMode() == 1;
    if (mode == MODE_INSERT) {
        SHORT kind = 0;
        control_->get_OutputKind(&kind);
        OnInsertMode();
        // If the switch into insert did not take and the output is not a file, the step goes home.
        if (CurrentMode() != MODE_INSERT && kind != kOutputFile) {
            OnHome();
            return;
        }
        if (CFrameInterface* f = frame()) f->SetScreen(SCREEN_MACRO_RECORD);
        LayoutToClient();
        // An insert step whose output is a file takes its records from it.
        if (kind == kOutputFile) ImportMacroStepFile(silent);
        return;
    }
    // A failed query logs the control's error text and queues the menu.
    if (!RunQuery()) {
        BSTR error;
        control_->GetErrorText(&error);
        macroFile_->LogError(error.str());
        PostMacroMenu();
        return;
    }
    if (silent) control_->put_DispVariableItemDialog(FALSE);
    // Only when a next step exists and opens a new window does this method save the command's
    // variable text and queue a step end; otherwise nothing here moves the macro on.
    if (macroScenario_->HasNext() && macroScenario_->GetNextNewWindow()) {
        ComPtr<IDispatch> made;
        ControlCommandFile()->GetCommand(BSTR(action->GetCommandName()), made.put());
        macroVariables_.clear();
        // If GetCommand returns nothing, or the object has no ICommandInfo, macroVariables_ stays
        // empty.
        if (auto command = made ? made.As<ICommandInfo>() : ComPtr<ICommandInfo>()) {
            BSTR saved;
            command->GetVariableItemSave(&saved);
            macroVariables_ = saved.str();
        }
        // The index is captured so that OnMacroStepEnd can tell whether the scenario has already
        // moved past this step.
        const int step = macroScenario_->GetIndex();
        host_.Post([this, step] { OnMacroStepEnd(step); });
    }
}

// Imports the control's configured output file, writes it with UpdateSQL, returns to search with
// the new count and logs any error text; a failed import returns without advancing or queueing the
// menu.
void CVantorView::ImportMacroStepFile(bool silent) {
    control_->put_Mode(MODE_INSERT);
    if (silent) control_->put_DispMessage(FALSE);
    SHORT detail = 0;
    LONG header = FALSE, ok = FALSE;
    BSTR file;
    control_->get_OutputDetail(&detail);
    control_->get_OutputFileColumnName(&header);
    control_->get_OutputFileName(&file);
    control_->Import(detail, header, file, &ok);
    if (!ok) return;
    LONG written = FALSE;
    control_->UpdateSQL(&written);
    BackToSearchWithCount();
    BSTR error;
    control_->GetErrorText(&error);
    if (!error.str().empty()) macroFile_->LogText(error.str());
    // A silent run moves straight to the next step; otherwise the user picks again from the menu.
    if (silent) {
        AdvanceMacro();
    } else {
        PostMacroMenu();
    }
}

void CVantorView::OnMacroStepEnd(int step) {
    // The fetch end of a silent run may have moved the macro on already.
    if (!macroScenario_ || macroScenario_->GetIndex() != step) return;
    // While a fetch is still running, the check is queued again, so the macro advances only after
    // the fetch ends; each retry rechecks the step index first.
    if (IsFetching()) {
        host_.Post([this, step] { OnMacroStepEnd(step); });
        return;
    }
    AdvanceMacro();
}

// True when the current action does not output to the screen and no new-window step follows;
// MacroFetchEnd uses it to go home after a fetch that found records.
bool CVantorView::IsLastMacroStepDone() const {
    const CMacroAction* action = macroScenario_ ? macroScenario_->GetCurrentAction() : nullptr;
    return action && !action->OutputsToScreen() &&
           !(macroScenario_->HasNext() && macroScenario_->GetNextNewWindow());
}

// Logs the count, and any exec mode other than 0 advances at once. In mode 0 with no records,
// display output shows a message and steps back, while file, clipboard or application-with-detail
// output on the last step returns to the menu. With records, the last done step goes home unless
// the output is application with detail 0.
void CVantorView::MacroFetchEnd(LONG count) {
    macroFile_->LogText(SearchEndLine(count));
    if (macroScenario_->GetExecMode() != 0) {
        AdvanceMacro();
        return;
    }
    SHORT kind = 0, detail = 0;
    control_->get_OutputKind(&kind);
    control_->get_OutputDetail(&detail);
    if (count == 0) {
        if (kind == kOutputDisplay) {
            Ask(texts::kNoRecords, MB_OK | MB_ICONINFORMATION);
            // The result of Prev is acted on like a user's back move, but without the
            // pending-changes question that GoBackInMacro asks.
            DoMacroStepResult(macroScenario_->Prev());
        } else if (!macroScenario_->HasNext() && (kind == kOutputFile || kind == kOutputClipboard ||
                                                  (kind == kOutputApplication && detail != 0))) {
            PostMacroMenu();
        }
    } else if (IsLastMacroStepDone() && !(kind == kOutputApplication && detail == 0)) {
        OnHome();
    }
}

// Without a scenario, kStepLastDone is reported. When Next moves to a step, the variable dialog
// shows only for a new-window step without a cookie outside silent mode, and it is switched back
// on after the step runs.
int CVantorView::AdvanceMacro() {
    if (!macroScenario_) return kStepLastDone;
    const int result = macroScenario_->Next();
    if (result == kStepMovedNext) {
        const CMacroAction* next = macroScenario_->GetCurrentAction();
        const bool ask =
            next->GetNewWindow() && !next->GetCookie() && macroScenario_->GetExecMode() != 1;
        control_->put_DispVariableItemDialog(ask ? TRUE : FALSE);
        DoMacroStepResult(result);
        control_->put_DispVariableItemDialog(TRUE);
    } else {
        DoMacroStepResult(result);
    }
    return result;
}

// Returns -1, leaving the scenario where it is, when the user declines to drop pending inserts,
// updates or deletes; No is the default button. Any running fetch is cancelled first.
int CVantorView::GoBackInMacro() {
    if (!macroScenario_) return kStepAtFirst;
    if (IsRecordScreen() || IsMacroRunning()) {
        if (IsFetching()) CancelFetch();
        if (CurrentMode() != MODE_SEARCH) {
            LONG inserted = 0, updated = 0, deleted = 0;
            control_->GetUpdateRecordNum(&inserted, &updated, &deleted);
            if ((inserted > 0 || updated > 0 || deleted > 0) &&
                Ask(texts::kNotDone, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
                return -1;
            }
            LONG ok = FALSE;
            // The select lock is released only outside search mode, once nothing is pending or the
            // user has agreed.
            control_->UnlockSelect(&ok);
        }
    }
    const int result = macroScenario_->Prev();
    DoMacroStepResult(result);
    return result;
}

// kStepMovedBack reselects the current command, pops the result pushed by RunMacroStep, shows it
// in search mode and refreshes the frame's count and position. kStepAtFirst resets the layout,
// screen, mode and saved variables, then queues the menu. Other values, such as kStepLastDone, do
// nothing.
void CVantorView::DoMacroStepResult(int result) {
    CFrameInterface* f = frame();
    switch (result) {
        case kStepMovedNext:
            RunMacroStep();
            break;
        case kStepAtFirst:
            LayoutControl(0, 0);
            if (f) f->SetScreen(SCREEN_MAIN);
            control_->put_Mode(MODE_SEARCH);
            macroVariables_.clear();
            PostMacroMenu();
            break;
        case kStepEndProgram:
            CloseApplication();
            break;
        case kStepMovedBack: {
            if (!SelectCommand(macroScenario_->GetCurrentCommandName(), true)) {
                if (macroFile_) macroFile_->LogError(kCannotSetCommand);
                break;
            }
            LONG ok = FALSE;
            control_->PopQueryData(&ok);
            ShowScreenOutput();
            control_->put_Mode(MODE_SEARCH);
            control_->ResetQueryData(&ok);
            if (f) {
                LONG count = 0, position = 0;
                control_->GetRecordNum(&count);
                control_->GetRecordPos(&position);
                f->SetRecordCount(RECORD_POSITION | RECORD_COUNT, count);
                f->SetRecordPosition(RECORD_POSITION | RECORD_COUNT, position);
            }
            break;
        }
        default:
            break;
    }
}

// Builds a macro from the control's commands, each added as a query action, arranged from the
// design data with exec mode 0. With exactly one top page, the root page's title is prepared and
// run at once; otherwise the menu is shown.
void CVantorView::CreateAutomaticMacro() {
    if (macroFile_) CloseMacro();
    macroFile_ = std::make_unique<CMacroFile>();
    macroFile_->NewMacroFile(*control_);
    ComPtr<ICommandFile> commands = ControlCommandFile();
    const SHORT count = CommandNum();
    {
        // The wait cursor covers only the loop over commands.
        ui::WaitCursorScope wait(host_.Busy());
        for (SHORT i = 0; i < count; ++i) {
            BSTR name;
            control_->GetCommandName(i, &name);
            ComPtr<IDispatch> made;
            commands->GetCommand(name, made.put());
            // Commands that GetCommand does not return are skipped, so the macro can hold fewer
            // actions than count.
            if (made) macroFile_->AddMacro(name.str(), made.As<ICommandInfo>().get(), qorCmdQuery);
        }
    }
    const CMacroDesignData& design = app_.macroDesign;
    macroFile_->SetTitle(design.Title);
    macroFile_->SetArrangeDir(design.Direction);
    macroFile_->SetAutoLogon(0);
    macroFile_->SetDlgType(design.WindowType);
    macroFile_->SetExecMode(0);
    macroFile_->SetHorzArrange(1);
    // SetHorzArrange gets 1 and SetVertArrange the command count; for example, 5 commands give 1
    // and 5.
    macroFile_->SetVertArrange(count);
    macroScenario_ = std::make_unique<CMacroScenario>();
    LayoutToClient();
    if (macroFile_->GetTopPageCount() != 1) {
        PostMacroMenu();
        return;
    }
    BSTR title;
    macroFile_->GetRootPage()->get_Title(&title);
    if (!macroFile_->PrepareScenario(*macroScenario_, title.str(), commands.get())) {
        Ask(kMacroCommandMissing, MB_OK | MB_ICONEXCLAMATION);
        PostMacroMenu();
        return;
    }
    control_->put_DispVariableItemDialog(TRUE);
    RunMacroStep();
}

namespace {

constexpr char kUnsavedCommandFile[] =
    "保存されていないコマンドファイルではマクロ編集は行えません。";
constexpr char kOpenTitle[] = "開く";

// What the editor asks of the program: the macro-file dialog and the
// recent list.
class ProgramMacroEditHost final : public MacroEditHost {
  public:
    // Holds a reference to the app, so the app must outlive this host.
    explicit ProgramMacroEditHost(CVantorApp& app) : app_(app) {}
    // Returns nullopt on cancel, leaving *include untouched. Opening sets the dialog title, and
    // saving starts in the default folder; include is true only for a save with the dialog's
    // command-file option set.
    std::optional<std::string> ChooseMacroFile(bool open, const std::string& name,
                                               bool* include) override {
        CQorMacroFileDlg dialog(open ? TRUE : FALSE, name);
        if (open) dialog.title = kOpenTitle;
        if (!open) dialog.folder = app_.general.GetDefaultFolder();
        if (dialog.DoModal() != IDOK) return std::nullopt;
        *include = !open && dialog.IsIncludeCommandFile();
        return dialog.GetPathName();
    }
    void AddToRecentFileList(const std::string& path) override { app_.AddToRecentFileList(path); }

  private:
    CVantorApp& app_;
};

}  // namespace

void CVantorView::OnMacroEdit() {
    if (pathName_.empty()) {
        Ask(kUnsavedCommandFile, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ProgramMacroEditHost host(app_);
    // A running macro's file is shown as it is, read-only; the file opened
    // for editing is edited in place; otherwise a new one.
    const bool running = IsMacroRunning();
    // Editing in place needs a macro file loaded in edit mode and no run in progress.
    const bool editing = macroEditMode_ && macroFile_ && !running;
    std::unique_ptr<CMacroFile> fresh;
    CMacroFile* file = macroFile_.get();
    if (!running && !editing) {
        fresh = std::make_unique<CMacroFile>();
        file = fresh.get();
    }
    CMacroEditDlg editor(*control_, *file, app_.general, app_.macroDesign, host);
    if (running || editing) editor.SetPathName(pathName_);
    editor.SetReadOnly(running ? TRUE : FALSE);
    editor.DoModal();
    // After a modified edit of the open file, the file author is read and written back unchanged.
    if (editing && editor.IsModified()) {
        BSTR author;
        control_->get_FileAuthor(&author);
        control_->put_FileAuthor(author);
    }
}

// Returns false only for ids it does not own; its own ids return true even when nothing runs. Back
// at the first step goes home, and forward runs only when a next step exists.
bool CVantorView::ExecuteMacroCommand(UINT id) {
    if (id == ID_MACRO_EDIT) {
        if (IsControlConnected()) OnMacroEdit();
        return true;
    }
    if (id != ID_MACRO_BACK && id != ID_MACRO_FORWARD) return false;
    if (!IsControlConnected() || !IsMacroRunning()) return true;
    if (id == ID_MACRO_BACK) {
        if (macroScenario_->IsFirst()) {
            OnHome();
        } else {
            GoBackInMacro();
        }
    } else if (macroScenario_->HasNext()) {
        AdvanceMacro();
    }
    return true;
}

// Back and forward are enabled whenever a macro runs on a connected control; whether a step exists
// in that direction is checked only when the command runs.
bool CVantorView::UpdateMacroCommand(UINT id, CommandState& state) {
    if (id == ID_MACRO_EDIT) {
        state.enabled = IsControlConnected();
        return true;
    }
    if (id != ID_MACRO_BACK && id != ID_MACRO_FORWARD) return false;
    state.enabled = IsControlConnected() && IsMacroRunning();
    return true;
}

}  // namespace app
