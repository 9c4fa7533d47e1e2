// The view's menu-macro files: opened for editing or for running, the
// connection a macro file names, and closing it.
#include "app/macro/macroselect.h"
#include "app/startup/vantorapp.h"
#include "app/view/childview.h"
#include "core/vantordata.h"
#include "shared/comcall.h"
#include "ui/msgbox.h"

namespace app {

// Walks from the control's data object to its command file in two casts. A missing object or
// interface at either step is passed to CheckCall as E_POINTER with that interface's id. Only
// whether GetVantorData filled the pointer is checked, not its own result.
ComPtr<ICommandFile> CChildView::ControlCommandFile() const {
    ComPtr<IDispatch> data;
    control_->GetVantorData(data.put());
    auto vantor = data ? data.As<IVantorData>() : ComPtr<IVantorData>();
    if (!vantor) CheckCall(E_POINTER, IVantorData::kIid);
    ComPtr<IDispatch> file;
    CheckCall(vantor->GetCommandFile(file.put()), IVantorData::kIid);
    auto commands = file ? file.As<ICommandFile>() : ComPtr<ICommandFile>();
    if (!commands) CheckCall(E_POINTER, ICommandFile::kIid);
    return commands;
}

// The terminate flag is read before the scenario is dropped. CloseApplication runs last, after the
// title and path are cleared so that HasVisibleDocument turns false.
void CChildView::CloseMacro() {
    control_->put_DispMessage(TRUE);
    macroFile_.reset();
    bool terminate = false;
    if (macroScenario_) {
        terminate = macroScenario_->GetTerminate() != 0;
        macroScenario_.reset();
    }
    title_.clear();
    pathName_.clear();
    if (terminate) CloseApplication();
}

// Shared first step of editing and running. A declined save returns false with nothing changed.
// Otherwise any open macro and the current document close, and the control takes the database kind
// the macro file names. *inner tells whether the macro carries its own command file, which is then
// loaded into the control's command file; running opens read-only.
bool CChildView::OpenMacroFile(const std::string& path, bool forRunning, bool* inner) {
    if (!SaveModified()) return false;
    if (macroFile_) CloseMacro();
    CloseCurrentDocument();
    macroFile_ = std::make_unique<CMacroFile>();
    SHORT kind = 0;
    control_->GetMacroFileDBKind(BSTR(path), &kind);
    control_->put_DBKind(kind);
    ComPtr<ICommandFile> commands = ControlCommandFile();
    *inner = macroFile_->IsIncludeCommandFile(path) != FALSE;
    const BOOL readOnly = forRunning ? TRUE : FALSE;
    return *inner ? macroFile_->OpenWithCommandFile(path, commands.get(), readOnly) != FALSE
                  : macroFile_->Open(path, readOnly) != FALSE;
}

// Connects with the macro's logon, auto-connecting only when the file asks for it and the control
// does not ignore remembered connections. Both changed control settings are put back afterwards.
// Returns true once the file has opened, whether or not the connection succeeded; only a
// successful connection records the path.
bool CChildView::OpenMacroForEdit(const std::string& path) {
    bool inner = false;
    if (!OpenMacroFile(path, false, &inner)) {
        // The failed file lets go of its document and the edit mode ends.
        macroFile_.reset();
        macroEditMode_ = false;
        return false;
    }
    macroFile_->ApplyLogonToControl(*control_);
    LONG fixConnect = 0, showMemorySet = 0, ignore = FALSE;
    control_->get_FixConnect(&fixConnect);
    control_->get_ShowMemorySet(&showMemorySet);
    control_->IsIgnoreMemoryConnect(&ignore);
    control_->put_FixConnect(macroFile_->GetAutoLogon() && !ignore ? TRUE : FALSE);
    control_->put_ShowMemorySet(FALSE);
    LONG ok = FALSE;
    control_->Connect(FALSE, &ok);
    if (ok) {
        // The command file just loaded is marked clean, so SaveModified does not ask about it.
        ControlCommandFile()->SetDirty(FALSE);
        OnMacroEditOpened(path);
        SetDocumentPath(path, false, true);
        control_->put_DispVariableItemDialog(TRUE);
        LayoutToClient();
    }
    control_->put_FixConnect(fixConnect);
    control_->put_ShowMemorySet(showMemorySet);
    return true;
}

bool CChildView::OpenMacroForRun(const std::string& path) {
    bool inner = false;
    if (!OpenMacroFile(path, true, &inner)) return false;
    CMacroSelectDlg::ResetLastPicked();
    // Messages stay off during connection; exec mode 0 turns them back on, and CloseMacro restores
    // them.
    control_->put_DispMessage(FALSE);
    macroScenario_ = std::make_unique<CMacroScenario>();
    SetDocumentPath(path, false, true);
    macroScenario_->SetExecMode(macroFile_->GetExecMode());
    macroScenario_->SetTerminate(macroFile_->GetTerminate() != 0);
    LayoutToClient();
    // A failed connection leaves a new empty command file. CloseMacro here may end the program
    // when the terminate flag was set just above.
    if (!ConnectForMacro(*macroFile_, inner)) {
        LONG ok = FALSE;
        control_->NewCommandFile(&ok);
        CloseCurrentDocument();
        if (macroFile_) CloseMacro();
        return false;
    }
    // Exec mode 0 is interactive: a single top page runs at once under the root page's title,
    // while several pages post the macro menu. Any other mode prepares every scenario and runs
    // them without the variable dialog, ending the program when none can run.
    if (macroFile_->GetExecMode() == 0) {
        control_->put_DispMessage(TRUE);
        control_->put_DispVariableItemDialog(TRUE);
        if (macroFile_->GetTopPageCount() == 1) {
            BSTR title;
            macroFile_->GetRootPage()->get_Title(&title);
            if (!macroFile_->PrepareScenario(*macroScenario_, title.str(),
                                             ControlCommandFile().get())) {
                macroFile_->LogError(kMacroCommandMissing);
                Ask(kMacroCommandMissing, MB_OK | MB_ICONEXCLAMATION);
                CloseMacro();
                CloseCurrentDocument();
                return false;
            }
            RunMacro();
        } else {
            PostMacroMenu();
        }
    } else {
        control_->put_DispVariableItemDialog(FALSE);
        if (!macroFile_->PrepareAllScenarios(*macroScenario_, ControlCommandFile().get())) {
            macroFile_->LogError(kNoRunnableMacro);
            CloseMacro();
            CloseCurrentDocument();
            CloseApplication();
            return false;
        }
        RunMacro();
    }
    return true;
}

// Uses the same save-and-restore of FixConnect and ShowMemorySet as editing, with the tree hidden
// and Connect2. An inner command file only needs marking clean; otherwise the file the macro names
// is opened. Under a managing server, the program becomes search-only when the control allows no
// update, insert or delete. The logon is logged with the resulting kind whatever the outcome.
bool CChildView::ConnectForMacro(CMacroFile& file, bool inner) {
    file.ApplyLogonToControl(*control_);
    LONG fixConnect = 0, showMemorySet = 0, ignore = FALSE;
    control_->get_FixConnect(&fixConnect);
    control_->get_ShowMemorySet(&showMemorySet);
    control_->IsIgnoreMemoryConnect(&ignore);
    control_->put_FixConnect(file.GetAutoLogon() && !ignore ? TRUE : FALSE);
    control_->put_ShowMemorySet(FALSE);
    control_->put_HideTree(TRUE);
    LONG ok = FALSE;
    control_->Connect2(FALSE, &ok);
    bool result = false;
    if (ok) {
        if (inner) {
            ControlCommandFile()->SetDirty(FALSE);
            result = true;
        } else {
            bool readOnly = false;
            result = OpenCommandDocument(file.GetCommandFileName(), &readOnly) == kDocumentOpen;
            if (!result) ResetDocumentTitle();
        }
        if (!app_.GetManagingServer().empty()) {
            LONG update = FALSE, insert = FALSE, remove = FALSE, hide = FALSE;
            control_->IsUpdateVantor(&update);
            control_->IsInsertVantor(&insert);
            control_->IsDeleteVantor(&remove);
            app_.SetSearchOnlyModule(update || insert || remove ? FALSE : TRUE);
            control_->IsHideDBTree(&hide);
            if (hide) control_->put_HideTree(TRUE);
        }
    }
    control_->put_FixConnect(fixConnect);
    control_->put_ShowMemorySet(showMemorySet);
    SHORT kind = 0;
    control_->get_DBKind(&kind);
    file.LogLogon(kind);
    return result;
}

}  // namespace app
