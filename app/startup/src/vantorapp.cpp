/*
 * Runs the application object: startup, settings, recent files and the main window. The
 * constructor sets a global pointer, and every settings record shares one profile. Server names
 * come from the machine store, overlaid in memory by an ini file in the module folder.
 * InitInstance fills that overlay before LoadSettings reads it, then parses the command line, adds
 * the recent lists, registers classes and makes the window through the caller's factory.
 * ExitInstance drops the window and writes the lists, the ribbon flag and, if still wanted, every
 * record, in one profile flush.
 */
#include "app/startup/vantorapp.h"

#include <strings.h>

#include <cstdio>

#include "app/startup/files.h"
#include "app/startup/servers.h"
#include "com/classtable.h"
#include "designer/ctlclass.h"
#include "designer/output/outside.h"
#include "exsht/exshtclass.h"
#include "formctl/formdisp.h"
#include "settings/paths.h"
#include "settings/profile.h"
#include "ui/msgbox.h"
#include "ui/system.h"
#include "web/documenthooks.h"

namespace app {

namespace {

// Each constructor sets this, and only the destructor of the object it still points to clears it,
// so the newest object wins.
CVantorApp* theApp = nullptr;

constexpr char kVantorExeSection[] = "VantorExe";
constexpr char kSettingsSection[] = "Settings";
constexpr char kServerSection[] = "Server";
// ManagingServer and UserManFile both feed the managing server; UserManFile is used only when
// ManagingServer is empty.
const char* const kServerNames[] = {"ManagingServer", "UserManFile", "LogServer"};

}  // namespace

CVantorApp* GetVantorApp() {
    return theApp;
}

CFrameInterface* GetFrameInterface() {
    return theApp ? theApp->GetFrameInterface() : nullptr;
}

CVantorApp::CVantorApp(CProfile& profile)
    : connect(profile),
      form(profile),
      replace(profile),
      resultScreen(profile),
      general(profile),
      oracle(profile),
      odbc(profile),
      nec(profile),
      html(profile),
      design(profile),
      databases(profile),
      output(profile),
      macroDesign(profile),
      profile_(profile),
      mru_(profile) {
    theApp = this;
}

CVantorApp::~CVantorApp() {
    if (theApp == this) theApp = nullptr;
}

CFrameInterface* CVantorApp::GetFrameInterface() const {
    return mainWindow_ ? mainWindow_->GetFrameInterface() : nullptr;
}

std::string CVantorApp::GetProgramFolder() const {
    return GetModuleFolder().string();
}

// Fills the in-memory overlay only and writes nothing to the machine store. Clearing first means a
// repeated call drops old entries. Empty ini values are skipped, so they leave the machine value
// in force.
void CVantorApp::CopyServerSettingsToMachine() {
    serverOverlay_.clear();
    const std::string ini = (GetModuleFolder() / kUserManIni).string();
    for (const char* name : kServerNames) {
        std::string value = GetPrivateProfileString(kServerSection, name, "", ini);
        if (!value.empty()) serverOverlay_[name] = std::move(value);
    }
}

// A machine-wide server entry, "userman.ini" first.
std::string CVantorApp::MachineServer(const char* name) const {
    if (const auto it = serverOverlay_.find(name); it != serverOverlay_.end()) return it->second;
    // A missing registry value gives an empty string.
    return RegGetString(HKEY_LOCAL_MACHINE, kProductKey, name).value_or("");
}

void CVantorApp::LoadSettings() {
    // A profile value of 0 selects the full module and 2 selects search-only. Any other value,
    // including the default 1, defers to the machine's Module. That counts as search-only when it
    // is absent or positive as an int, so 0xFFFFFFFF, which is -1, is not.
    const int module = profile_.GetInt(kSettingsSection, "Module", 1);
    if (module == 0) {
        m_bSearchOnlyModule = FALSE;
    } else if (module == 2) {
        m_bSearchOnlyModule = TRUE;
    } else {
        const auto machine = RegGetDword(HKEY_LOCAL_MACHINE, kProductKey, "Module");
        m_bSearchOnlyModule = static_cast<int>(machine.value_or(1)) > 0;
    }

    webSiteUrl_ = profile_.GetString(kSettingsSection, "WebSiteURL", "");

    // The key is opened only to learn whether the machine has it, and is closed at once.
    HKEY key = nullptr;
    const bool machineKey =
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (key) RegCloseKey(key);
    // Servers are read if the machine key exists or the ini gave entries. Otherwise both are
    // cleared, so an earlier load leaves nothing behind.
    if (machineKey || !serverOverlay_.empty()) {
        managingServer_ = MachineServer("ManagingServer");
        // Example: an empty ManagingServer with UserManFile "/srv/users" gives "/srv/users".
        if (managingServer_.empty()) managingServer_ = MachineServer("UserManFile");
        logServer_ = MachineServer("LogServer");
    } else {
        managingServer_.clear();
        logServer_.clear();
    }

    // The user-level EnableFixConnect, default 0, is handed to general ahead of its Load.
    general.SetEnableFixConnect(static_cast<int>(
        RegGetDword(HKEY_CURRENT_USER, kProductKey, "EnableFixConnect").value_or(0)));
    general.Load();
    connect.Load();
    form.Load();
    replace.Load();
    resultScreen.Load();
    oracle.Load();
    odbc.Load();
    nec.Load();
    html.Load();
    // The module choice made above is copied into design as 1 or 0 before design loads.
    design.searchOnlyModule = m_bSearchOnlyModule ? 1 : 0;
    design.Load();
    output.Load();
    databases.Load();
    macroDesign.Load();
}

// Records only write into the profile; nothing reaches the store until Flush. If the flush fails,
// pending writes are discarded so a later flush cannot write them.
bool CVantorApp::SaveSettings() {
    connect.Save();
    databases.Save();
    form.Save();
    replace.Save();
    resultScreen.Save();
    general.Save();
    oracle.Save();
    odbc.Save();
    nec.Save();
    html.Save();
    design.Save();
    output.Save();
    macroDesign.Save();
    if (profile_.Flush()) return true;
    profile_.DiscardPending();
    return false;
}

// Order matters: general writes first, then FixConnect is read back from the control and passed to
// connect. The output settings go through a newly made output-info object. The first failing
// HRESULT is returned and later output steps are skipped.
HRESULT CVantorApp::ApplySettingsToControl(_DVantor& c) {
    databases.WriteToControl(c);
    general.WriteToControl(c);
    LONG fixConnect = FALSE;
    c.get_FixConnect(&fixConnect);
    connect.WriteToControl(c, fixConnect);
    resultScreen.ApplyToControl(c);
    form.WriteToControl(c);
    oracle.ApplyToControl(c);
    odbc.ApplyToControl(c);
    nec.ApplyToControl(c);
    html.WriteToControl(c);
    design.WriteToControl(c);
    if (GetEffectiveDBKind() == DB_ORACLE) oracle.ApplyToControl(c);
    ComPtr<IOutputInfo> info;
    HRESULT hr = CoCreateInstance(CLSID_OutputInfo, &info);
    if (SUCCEEDED(hr)) hr = output.ToOutputInfo(info.get());
    if (SUCCEEDED(hr)) hr = c.put_OutputInfo(info.get());
    return hr;
}

// FixConnect is read before connect, as in the apply direction. Nec, databases, output and
// macroDesign are not read back.
void CVantorApp::ReadSettingsFromControl(_DVantor& c) {
    LONG fixConnect = FALSE;
    c.get_FixConnect(&fixConnect);
    connect.ReadFromControl(c, fixConnect);
    general.ReadFromControl(c);
    resultScreen.ReadFromControl(c);
    form.ReadFromControl(c);
    oracle.ReadFromControl(c);
    odbc.ReadFromControl(c);
    html.ReadFromControl(c);
    design.ReadFromControl(c);
}

BOOL CVantorApp::InitInstance(const std::vector<std::string>& args, int showCommand,
                              const MainWindowFactory& makeWindow, std::string* error) {
    CopyServerSettingsToMachine();
    LoadSettings();
    if (!commandLine_.Parse(args, error)) return FALSE;
    // A count of 0 adds no lists at all, and AddToRecentFileList then skips every Add too.
    if (const int count = general.GetMRUCount(); count != 0) {
        mru_.AddList(kRecentCommandFileBase, kRecentFileSection, kRecentEntryFormat,
                     IsCommandFilePath, count, FALSE, kRecentDisplayLength, 0);
        mru_.AddList(kRecentMacroFileBase, kRecentMacroFileSection, kRecentEntryFormat,
                     IsMacroFilePath, count, FALSE, kRecentDisplayLength, 0);
    }
    // The control opens menu-macro files, and makes its form control, by
    // the classes' names; the page generators read commands the same way,
    // and the control's properties verb makes its pages by their ProgIDs.
    designer::RegisterControlClasses();
    RegisterWebDocumentClass();
    RegisterWebCommandClass();
    // Designed forms in generated pages are placed at the screen's
    // resolution, as the form designer shows them.
    web::SetPageLogPixels(ui::kLogPixels);
    formctl::RegisterFormControlClass();
    exsht::RegisterExcelSheetControlClass();
    helpFile_ = GetModuleFolder() / kHelpFile;

    // The stored flag, defaulting to the member's current value, goes to the factory. A null
    // factory counts as a failed window.
    m_bUseRibbonBar = profile_.GetInt(kVantorExeSection, "UseRibbonBar", m_bUseRibbonBar) != 0;
    mainWindow_ = makeWindow ? makeWindow(m_bUseRibbonBar) : nullptr;
    if (!mainWindow_ ||
        !mainWindow_->LoadFrame(m_bSearchOnlyModule ? IDR_SEARCH_ONLY_FRAME : IDR_MAINFRAME)) {
        // With the exit save off, ExitInstance flushes only the lists and ribbon flag, so records
        // this run never loaded into a window are not written.
        m_bSaveSettingsAtExit = FALSE;
        mainWindow_.reset();
        if (error) *error = "the main window could not be made";
        return FALSE;
    }
    mainWindow_->ShowAtStartup(showCommand, commandLine_);
    mainWindow_->UpdateWindow();
    mainWindow_->DragAcceptFiles();
    return TRUE;
}

int CVantorApp::ExitInstance() {
    mainWindow_.reset();
    // The lists go with the settings, in the one rewrite.
    mru_.WriteLists();
    profile_.WriteInt(kVantorExeSection, "UseRibbonBar", m_bUseRibbonBar ? 1 : 0);
    // SaveSettings writes every record and flushes. Otherwise only the writes just made are
    // flushed. On failure the pending writes are dropped and the exit code is 1.
    const bool saved = m_bSaveSettingsAtExit ? SaveSettings() : profile_.Flush();
    if (!saved) {
        profile_.DiscardPending();
        std::fprintf(stderr, "vantor: the settings could not be written\n");
        return 1;
    }
    return 0;
}

BOOL CVantorApp::OnDDECommand(const char* command) {
    // Commands are refused for a null command, until a window with a view exists, and while no
    // handler is set.
    if (!command || !mainWindow_ || !mainWindow_->HasView() || !ddeHandler_) return FALSE;
    return ddeHandler_(command) ? TRUE : FALSE;
}

namespace {

// A missing list counts as empty and an out-of-range index gives an empty name, so callers need
// not check sizes first.
int ListSize(const CQorMruManager& mru, UINT base) {
    const CQorRecentFileList* list = mru.FindListById(base);
    return list ? list->GetSize() : 0;
}

std::string ListEntry(const CQorMruManager& mru, UINT base, int index) {
    const CQorRecentFileList* list = mru.FindListById(base);
    if (!list || index < 0 || index >= list->GetSize()) return {};
    return (*list)[index];
}

}  // namespace

int CVantorApp::GetRecentCommandFileCount() const {
    return ListSize(mru_, kRecentCommandFileBase);
}

int CVantorApp::GetRecentMacroFileCount() const {
    return ListSize(mru_, kRecentMacroFileBase);
}

std::string CVantorApp::GetRecentCommandFileName(int index) const {
    return ListEntry(mru_, kRecentCommandFileBase, index);
}

std::string CVantorApp::GetRecentMacroFileName(int index) const {
    return ListEntry(mru_, kRecentMacroFileBase, index);
}

void CVantorApp::SetRecentFileCount(int count) {
    mru_.SetListSize(count);
}

void CVantorApp::AddToRecentFileList(const std::string& path) {
    if (general.GetMRUCount() == 0) return;
    mru_.Add(path);
}

BOOL CVantorApp::SetSearchOnlyModule(BOOL searchOnly) {
    // Any nonzero value is normalised to TRUE so the compare with the stored flag works. An
    // unchanged value does not notify the window.
    searchOnly = searchOnly ? TRUE : FALSE;
    if (searchOnly == m_bSearchOnlyModule) return TRUE;
    m_bSearchOnlyModule = searchOnly;
    if (mainWindow_) mainWindow_->ModuleChanged(searchOnly);
    return TRUE;
}

bool CVantorApp::CanOpenWebSite() const {
    return strncasecmp(webSiteUrl_.c_str(), "https://", 8) == 0 ||
           strncasecmp(webSiteUrl_.c_str(), "http://", 7) == 0;
}

namespace {

// A caller's launcher is used as given. Otherwise a system launcher is made on first use and kept
// for later calls.
designer::ProgramLauncher& Launcher(designer::ProgramLauncher* given,
                                    std::unique_ptr<designer::ProgramLauncher>& own) {
    if (given) return *given;
    if (!own) own = std::make_unique<designer::SystemLauncher>();
    return *own;
}

}  // namespace

void CVantorApp::OnWebSite() {
    if (!CanOpenWebSite()) return;
    Launcher(launcher_, ownLauncher_).Open("open", webSiteUrl_, "", "");
}

void CVantorApp::OnUserManual() {
    const std::filesystem::path manual = GetModuleFolder() / kUserManualFile;
    std::error_code ec;
    // An error from the check counts as no file, so the message names the expected path in place
    // of "%1".
    if (std::filesystem::is_regular_file(manual, ec)) {
        Launcher(launcher_, ownLauncher_).Open("open", manual.string(), "", "");
        return;
    }
    std::string text = kNoUserManualText;
    text.replace(text.find("%1"), 2, manual.string());
    ui::MessageBox(nullptr, text, "Vantor", MB_OK | MB_ICONINFORMATION);
}

}  // namespace app
