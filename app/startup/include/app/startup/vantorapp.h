#pragma once
// The application object of the desktop program: start-up in its fixed
// order, the settings records it owns, the services the windows reach
// through it, and the settings written back at exit. No display: the main
// window comes through a seam that the program fills with a Qt window.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/recent/recentfiles.h"
#include "app/settings/options.h"
#include "app/settings/output.h"
#include "app/settings/records.h"
#include "app/settings/replacedata.h"
#include "app/startup/commandline.h"
#include "designer/services.h"

namespace app {

// Frame resources and the menu commands the application handles.
inline constexpr UINT IDR_SEARCH_ONLY_FRAME = 30148;
inline constexpr UINT IDR_MAINFRAME = 30149;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_WEB_SITE = 30070;
inline constexpr UINT ID_USER_MANUAL = 35001;
// Show commands of the start-up.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

inline constexpr char kUserManualFile[] = "Vantor Ver.12 ユーザーズマニュアル.pdf";
inline constexpr char kHelpFile[] = "VANTOR.CHM";
inline constexpr char kUserManIni[] = "userman.ini";
inline constexpr char kNoUserManualText[] = "ユーザーズマニュアルが見つかりません。\n%1";

// The interface of the ribbon and classic frames; they come with their own
// windows. Until then the main window is no such frame.
class CFrameInterface;

// The main window as start-up and shutdown see it.
class CMainWindow {
  public:
    virtual ~CMainWindow() = default;
    // Creates the window from a frame resource; false when it cannot.
    virtual bool LoadFrame(UINT resourceId) = 0;
    virtual void ShowAtStartup(int showCommand, const CVantorCommandLineInfo& info) = 0;
    virtual void UpdateWindow() = 0;
    virtual void DragAcceptFiles() = 0;
    // Null for a window that is no frame of the program.
    virtual CFrameInterface* GetFrameInterface() = 0;
    // Whether the frame's view window exists.
    virtual bool HasView() const = 0;
    // The module flag changed: the frame follows it (its buttons, then the
    // menus of its current screen).
    virtual void ModuleChanged(BOOL searchOnly) { (void)searchOnly; }
};
// Makes the ribbon frame (true) or the classic frame (false).
using MainWindowFactory = std::function<std::unique_ptr<CMainWindow>(bool ribbon)>;

class CVantorApp {
  public:
    // The one application object; it registers itself for GetVantorApp.
    explicit CVantorApp(CProfile& profile = AppProfile());
    ~CVantorApp();
    CVantorApp(const CVantorApp&) = delete;
    CVantorApp& operator=(const CVantorApp&) = delete;

    // Start-up; FALSE stops the program (the reason in *error when given).
    BOOL InitInstance(const std::vector<std::string>& args, int showCommand,
                      const MainWindowFactory& makeWindow, std::string* error = nullptr);
    // Writes the settings and the frame kind; 0, or 1 when they could not
    // be written.
    int ExitInstance();

    // The "Server" entries of "userman.ini" next to the program, kept in
    // memory over the machine-wide values (the machine store is never
    // written).
    void CopyServerSettingsToMachine();
    void LoadSettings();
    // Queues every record and writes them in one rewrite of the store.
    bool SaveSettings();

    // The settings put into a new query designer control, in the order its
    // properties depend on (the connect settings reset the explanation
    // switch; Oracle's settings go in last when the kind is Oracle), and the
    // default output as an OutputInfo object; and read back from it before
    // it is destroyed. The view and the frames call them.
    HRESULT ApplySettingsToControl(_DVantor& control);
    void ReadSettingsFromControl(_DVantor& control);

    // DDE commands: refused while the frame or its view does not exist;
    // otherwise the handler the program gives runs them (the interpreters
    // come with the view).
    BOOL OnDDECommand(const char* command);
    using DdeHandler = std::function<BOOL(const std::string& command)>;
    void SetDdeHandler(DdeHandler handler) { ddeHandler_ = std::move(handler); }

    // ---- recent files (none while "MRUCount" is 0)
    int GetRecentCommandFileCount() const;
    int GetRecentMacroFileCount() const;
    std::string GetRecentCommandFileName(int index) const;
    std::string GetRecentMacroFileName(int index) const;
    void SetRecentFileCount(int count);
    // Opens the entry a command id names; FALSE for an id of no list.
    BOOL OpenRecentFile(UINT id) { return mru_.OnOpenRecentFile(id); }
    // The update of a recent file's menu item; FALSE for an id of no list.
    BOOL UpdateRecentFile(CCmdUI& cmd) { return mru_.OnUpdateRecentFile(cmd); }
    void AddToRecentFileList(const std::string& path);
    CQorMruManager& MruManager() { return mru_; }

    // 30070 and 35001. The web site opens only when its address is an http
    // or https address; the command is disabled otherwise.
    bool CanOpenWebSite() const;
    void OnWebSite();
    void OnUserManual();

    BOOL IsSearchOnlyModule() const { return m_bSearchOnlyModule; }
    BOOL SetSearchOnlyModule(BOOL searchOnly);
    const std::string& GetManagingServer() const { return managingServer_; }
    const std::string& GetLogServer() const { return logServer_; }
    const std::string& GetWebSiteUrl() const { return webSiteUrl_; }
    std::string GetProgramFolder() const;
    const std::filesystem::path& GetHelpFile() const { return helpFile_; }
    int GetConnectDBKind() const { return connect.GetConnectDBIndex(); }
    void SetConnectDBKind(int kind) { connect.SetConnectDBIndex(kind); }
    int GetEffectiveDBKind() const { return connect.GetConnectKind(); }
    const CVantorCommandLineInfo& CommandLine() const { return commandLine_; }
    CMainWindow* MainWindow() const { return mainWindow_.get(); }
    CFrameInterface* GetFrameInterface() const;
    void SetLauncher(designer::ProgramLauncher* launcher) { launcher_ = launcher; }

    BOOL m_bUseRibbonBar = TRUE;
    BOOL m_bSearchOnlyModule = FALSE;
    BOOL m_bSaveSettingsAtExit = TRUE;

    // The settings records, one per profile section.
    CConnectData connect;
    CFormData form;
    CReplaceData replace;
    CResultScreenData resultScreen;
    CGeneralData general;
    COracleData oracle;
    CODBCData odbc;
    CNECData nec;
    CHTMLData html;
    CDesignData design;
    CDbInfoArray databases;
    COutputData output;
    CMacroDesignData macroDesign;

  private:
    std::string MachineServer(const char* name) const;

    CProfile& profile_;
    CVantorCommandLineInfo commandLine_;
    std::unique_ptr<CMainWindow> mainWindow_;
    std::map<std::string, std::string> serverOverlay_;
    std::string webSiteUrl_;
    std::string managingServer_;
    std::string logServer_;
    std::filesystem::path helpFile_;
    designer::ProgramLauncher* launcher_ = nullptr;
    std::unique_ptr<designer::ProgramLauncher> ownLauncher_;
    DdeHandler ddeHandler_;
    CQorMruManager mru_;
};

// The application object; null before it exists.
CVantorApp* GetVantorApp();
// The main window as a frame of the program; null when it is no such frame.
CFrameInterface* GetFrameInterface();

}  // namespace app
