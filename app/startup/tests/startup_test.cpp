// The application object over a real settings store: the module and server
// entries, the command line, start-up with a stand-in window, the settings
// pushed into a real control, a round trip through the store, and a save
// killed half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/startup/servers.h"
#include "app/startup/vantorapp.h"
#include "com/classtable.h"
#include "designer/vantorctrl.h"
#include "settings/profile.h"
#include "testsupport/settingsfolders.h"
#include "ui/msgbox.h"

namespace {

using app::CVantorApp;
using app::CVantorCommandLineInfo;

// Root of the user store's sections for this program; Key appends a section name.
constexpr char kMulti[] = "Software\\TOLQ\\Vantor\\Multi\\";

std::string Key(const char* section) {
    return std::string(kMulti) + section;
}

// Records what the application does to its main window: the resource loaded, the show command, the
// file, and whether updating and file drops were enabled. The loads flag decides what LoadFrame
// returns.
class FakeWindow : public app::CMainWindow {
  public:
    struct Log {
        UINT resource = 0;
        int show = -1;
        std::string file;
        bool updated = false;
        bool drops = false;
    };
    FakeWindow(Log& log, bool loads) : log_(log), loads_(loads) {}
    bool LoadFrame(UINT id) override {
        log_.resource = id;
        return loads_;
    }
    void ShowAtStartup(int show, const CVantorCommandLineInfo& info) override {
        log_.show = show;
        log_.file = info.m_strFileName;
    }
    void UpdateWindow() override { log_.updated = true; }
    void DragAcceptFiles() override { log_.drops = true; }
    // No frame interface and no view, so GetFrameInterface gives null and DDE commands are
    // refused.
    app::CFrameInterface* GetFrameInterface() override { return nullptr; }
    bool HasView() const override { return false; }

  private:
    Log& log_;
    bool loads_;
};

class Startup : public ::testing::Test {
  protected:
    // Declared before the profile, so the folders exist when the profile is built.
    testsupport::SettingsFolders folders_;
    app::CProfile profile_;
};

// Pairs the user's Module with the machine's, where nullopt leaves a value unset. Values 1 and 5
// defer to the machine. 0xFFFFFFFF is -1 as an int, so it is not search-only, while an absent
// value or 3 is.
TEST_F(Startup, TheModuleFollowsTheProfileThenTheMachine) {
    const struct {
        std::optional<DWORD> profile;
        std::optional<DWORD> machine;
        BOOL searchOnly;
    } cases[] = {
        {0, 1, FALSE},
        {2, 0, TRUE},
        {std::nullopt, std::nullopt, TRUE},
        {1, 0, FALSE},
        {1, std::nullopt, TRUE},
        {5, 0xFFFFFFFF, FALSE},
        {std::nullopt, 3, TRUE},
    };
    for (const auto& c : cases) {
        testsupport::SettingsFolders folders;
        if (c.profile)
            ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, Key("Settings"), "Module", *c.profile));
        if (c.machine) {
            ASSERT_TRUE(RegSetDword(HKEY_LOCAL_MACHINE, app::kProductKey, "Module", *c.machine));
        }
        CVantorApp theApp(profile_);
        theApp.LoadSettings();
        EXPECT_EQ(theApp.IsSearchOnlyModule(), c.searchOnly)
            << c.profile.value_or(99) << "/" << c.machine.value_or(99);
        // The choice must also reach design, which is set before design loads.
        EXPECT_EQ(theApp.design.searchOnlyModule, c.searchOnly);
    }
}

// With no machine key and no ini, the servers and website are empty and the site cannot open.
TEST_F(Startup, ServersComeFromTheMachineWithUsermanIniOverThemInMemory) {
    {
        CVantorApp theApp(profile_);
        theApp.LoadSettings();
        EXPECT_EQ(theApp.GetManagingServer(), "");
        EXPECT_EQ(theApp.GetWebSiteUrl(), "");
        EXPECT_FALSE(theApp.CanOpenWebSite());
    }
    // The empty ManagingServer makes the managing server fall back to UserManFile.
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, app::kProductKey, "ManagingServer", ""));
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, app::kProductKey, "UserManFile", "/srv/users"));
    ASSERT_TRUE(RegSetString(HKEY_LOCAL_MACHINE, app::kProductKey, "LogServer", "log1"));
    {
        CVantorApp theApp(profile_);
        theApp.CopyServerSettingsToMachine();
        theApp.LoadSettings();
        EXPECT_EQ(theApp.GetManagingServer(), "/srv/users");
        EXPECT_EQ(theApp.GetLogServer(), "log1");
    }
    // The ini overrides ManagingServer. Its empty LogServer is skipped, so the machine's log1
    // stays.
    const std::string ini = (folders_.module() / "userman.ini").string();
    ASSERT_TRUE(WritePrivateProfileString("Server", "ManagingServer", "管理サーバー", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Server", "LogServer", "", ini.c_str()));
    // The machine store's bytes are kept to show that the overlay changes nothing on disk.
    const std::string machineStore =
        testsupport::ReadFileBytes(folders_.machine() / "registry" / "machine.reg");
    CVantorApp theApp(profile_);
    theApp.CopyServerSettingsToMachine();
    theApp.LoadSettings();
    EXPECT_EQ(theApp.GetManagingServer(), "管理サーバー");
    EXPECT_EQ(theApp.GetLogServer(), "log1");  // an empty entry leaves the machine's
    EXPECT_EQ(testsupport::ReadFileBytes(folders_.machine() / "registry" / "machine.reg"),
              machineStore);
}

// Each case gives arguments and the expected kind, web service, file, shell command and screenshot
// path. With several names, as in the /d case, only the first file is kept. No arguments means a
// new file.
TEST_F(Startup, CommandLines) {
    using SC = CVantorCommandLineInfo::ShellCommand;
    const struct {
        std::vector<std::string> args;
        int kind;
        const char* web;
        const char* file;
        SC shell;
        const char* screenshot;
    } cases[] = {
        {{"/S", "/w:http://host/svc", "goods.kqf"},
         7,
         "http://host/svc",
         "goods.kqf",
         SC::FileOpen,
         ""},
        {{"/x", "a.kqf"}, 0, "", "a.kqf", SC::FileOpen, ""},
        {{"-o", "/home/利用者/一覧.kqf"}, 1, "", "/home/利用者/一覧.kqf", SC::FileOpen, ""},
        {{"/W:ws", "/n"}, 2, "ws", "", SC::FileNew, ""},
        {{"--screenshot", "/tmp/p.png", "/c"}, 5, "", "", SC::FileNew, "/tmp/p.png"},
        {{"/d", "a.kqf", "b.kqf", "/f"}, 3, "", "a.kqf", SC::FileOpen, ""},
        {{"/dde"}, 0, "", "", SC::FileDDE, ""},
        {{}, 0, "", "", SC::FileNew, ""},
    };
    for (const auto& c : cases) {
        CVantorCommandLineInfo info;
        ASSERT_TRUE(info.Parse(c.args));
        const std::string line = c.args.empty() ? "" : c.args[0];
        EXPECT_EQ(info.m_nDBKind, c.kind) << line;
        EXPECT_EQ(info.m_strWebService, c.web) << line;
        EXPECT_EQ(info.m_strFileName, c.file) << line;
        EXPECT_EQ(info.m_nShellCommand, c.shell) << line;
        EXPECT_EQ(info.m_strScreenshot, c.screenshot) << line;
    }
    // --run sets m_bRun and may follow the file name.
    CVantorCommandLineInfo run;
    ASSERT_TRUE(run.Parse({"a.kqf", "--run", "--screenshot", "/tmp/p.png"}));
    EXPECT_TRUE(run.m_bRun);
    EXPECT_EQ(run.m_strFileName, "a.kqf");
    EXPECT_EQ(run.m_nShellCommand, SC::FileOpen);
    EXPECT_EQ(run.m_strScreenshot, "/tmp/p.png");
    // --screenshot without a path fails, the error names the option, and m_bRun stays false.
    CVantorCommandLineInfo info;
    std::string error;
    EXPECT_FALSE(info.Parse({"a.kqf", "--screenshot"}, &error));
    EXPECT_FALSE(info.m_bRun);
    EXPECT_NE(error.find("--screenshot"), std::string::npos);
}

// Module 2 must select the search-only frame, and the stored UseRibbonBar 0 must reach the factory
// as false.
TEST_F(Startup, StartsTheFrameOfTheModuleAndKeepsTheSettingsWhenItCannot) {
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, Key("Settings"), "Module", 2));
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, Key("VantorExe"), "UseRibbonBar", 0));
    FakeWindow::Log log;
    bool ribbon = true;
    {
        CVantorApp theApp(profile_);
        ASSERT_TRUE(theApp.InitInstance({"/o", "一覧.kqf"}, app::SW_SHOWMAXIMIZED, [&](bool r) {
            ribbon = r;
            return std::make_unique<FakeWindow>(log, true);
        }));
        EXPECT_EQ(app::GetVantorApp(), &theApp);
        EXPECT_EQ(app::GetFrameInterface(), nullptr);
        EXPECT_FALSE(ribbon);
        EXPECT_EQ(log.resource, app::IDR_SEARCH_ONLY_FRAME);
        EXPECT_EQ(log.show, app::SW_SHOWMAXIMIZED);
        EXPECT_EQ(log.file, "一覧.kqf");
        EXPECT_TRUE(log.updated && log.drops);
        EXPECT_EQ(theApp.GetHelpFile(), folders_.module() / "VANTOR.CHM");
        // Refused because the window reports no view.
        EXPECT_FALSE(theApp.OnDDECommand("[open(\"a.kqf\")]"));  // no view yet
        // Changing a record before exit shows that ExitInstance saved the records: the store then
        // holds 3.
        theApp.general.SetMRUCount(3);
        EXPECT_EQ(theApp.ExitInstance(), 0);
    }
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, Key("General"), "MRUCount"), 3u);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, Key("VantorExe"), "UseRibbonBar"), 0u);

    // Here LoadFrame fails, so InitInstance turns off the exit save. The 9 set afterwards is never
    // written and the store keeps 3, while ExitInstance still returns 0.
    CVantorApp theApp(profile_);
    EXPECT_FALSE(theApp.InitInstance(
        {}, app::SW_SHOWNORMAL, [&](bool) { return std::make_unique<FakeWindow>(log, false); }));
    EXPECT_FALSE(theApp.m_bSaveSettingsAtExit);
    theApp.general.SetMRUCount(9);
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, Key("General"), "MRUCount"), 3u);
}

// Values of every record changed from their defaults.
void Change(CVantorApp& a, int n) {
    a.connect.memoryServer = "server" + std::to_string(n);
    a.connect.password.fill(static_cast<BYTE>(n));
    // Keeps the index in 1 to 5; for n 42 it is 3.
    a.connect.connectDbIndex = 1 + n % 5;
    // mruCount carries the generation that Generation reads back.
    a.general.mruCount = n;
    a.general.custColors[15] = n;
    a.form.staticSize = std::to_string(n) + ",1";
    a.resultScreen.cellDirection = n;
    a.oracle.GetDateFormats().assign({"F" + std::to_string(n)});
    a.oracle.synonymType = n;
    a.odbc.queryTimeOut = n;
    a.nec.SetSortDbTree(n);
    a.html.title = "表" + std::to_string(n);
    a.design.tableColors[3] = n;
    a.design.fontFace = "書体" + std::to_string(n);
    a.databases.RemoveAll();
    // Twenty entries, each named with the generation, so a partly written list shows as a
    // mismatch.
    for (int i = 0; i < 20; ++i) a.databases.Add("db" + std::to_string(n), "u");
    a.output.kind = n % 4;
    a.output.fileName = "/tmp/" + std::to_string(n);
}

// The generation n that every record holds, or -1 when they disagree.
int Generation(const CVantorApp& a) {
    // The generation is taken from mruCount. Every other record is then compared with a fresh
    // object changed using that same n.
    const int n = a.general.mruCount;
    CVantorApp expected;
    Change(expected, n);
    const bool same =
        a.connect.memoryServer == expected.connect.memoryServer &&
        a.connect.password == expected.connect.password &&
        a.connect.connectDbIndex == expected.connect.connectDbIndex &&
        a.general.custColors[15] == expected.general.custColors[15] &&
        a.form.staticSize == expected.form.staticSize && a.resultScreen.cellDirection == n &&
        a.oracle.GetDateFormats() == expected.oracle.GetDateFormats() &&
        a.oracle.synonymType == n && a.odbc.queryTimeOut == n && a.nec.GetSortDbTree() == n &&
        a.html.title == expected.html.title &&
        a.design.tableColors[3] == static_cast<COLORREF>(n) &&
        a.design.fontFace == expected.design.fontFace && a.databases.GetSize() == 20 &&
        a.databases[19].GetDbName() == expected.databases[19].GetDbName() &&
        a.output.kind == n % 4 && a.output.fileName == expected.output.fileName;
    return same ? n : -1;
}

// A first load gives MRUCount 7. After saving generation 42, a new object must load it all back,
// and the store file must be readable and writable by its owner only.
TEST_F(Startup, SettingsRoundTripThroughTheStore) {
    {
        CVantorApp theApp(profile_);
        theApp.LoadSettings();
        EXPECT_EQ(theApp.general.mruCount, 7);
        Change(theApp, 42);
        ASSERT_TRUE(theApp.SaveSettings());
    }
    CVantorApp theApp(profile_);
    theApp.LoadSettings();
    EXPECT_EQ(Generation(theApp), 42);
    const auto store = folders_.user() / "registry" / "user.reg";
    EXPECT_EQ(std::filesystem::status(store).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Startup, AKillDuringTheExitSaveLeavesTheOldSettingsWhole) {
    {
        CVantorApp theApp(profile_);
        Change(theApp, 1);
        // Generation 1 is stored first, so any whole generation read later is above 0.
        ASSERT_TRUE(theApp.SaveSettings());
    }
    for (int round = 0; round < 12; ++round) {
        // The child saves forever. The parent kills it after a delay growing 7 ms per round, from
        // 3 to 80 ms, to land at different points of a save.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Saves generation after generation until it is killed.
            for (int n = 2;; ++n) {
                CVantorApp theApp;
                Change(theApp, n);
                theApp.SaveSettings();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child must have died from the signal; it never exits on its own.
        ASSERT_TRUE(WIFSIGNALED(status));
        CVantorApp theApp(profile_);
        theApp.LoadSettings();
        // Generation gives -1 for a mix of generations, so a value above 0 means one whole
        // generation loaded.
        EXPECT_GT(Generation(theApp), 0) << "round " << round;
    }
}

// Per the table, the expected DispExplanation follows useOracleComment for kind 1 and showExplain
// for kind 2.
TEST_F(Startup, SettingsReachANewControlInTheirOrder) {
    const struct {
        int kind;
        int useOracleComment;
        int showExplain;
        LONG explanation;
    } cases[] = {{1, 0, 1, 0}, {1, 1, 0, 1}, {2, 0, 1, 1}, {2, 1, 0, 0}, {5, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CVantorApp theApp(profile_);
        theApp.LoadSettings();
        theApp.connect.connectDbIndex = c.kind;
        theApp.oracle.SetUseOracleComment(c.useOracleComment);
        theApp.nec.SetShowExplain(c.showExplain);
        theApp.output.kind = app::kOutputFile;
        theApp.output.fileName = "/tmp/結果.csv";
        auto control = MakeComObject<designer::CVantorCtrl>();
        ASSERT_EQ(control->Initialize(designer::Neighbours{}), S_OK);
        // S_OK here also covers making the output-info object and handing it to the control.
        ASSERT_EQ(theApp.ApplySettingsToControl(*control), S_OK);
        LONG explanation = -1;
        control->get_DispExplanation(&explanation);
        EXPECT_EQ(explanation, c.explanation);
        // The control keeps its own copy of the output settings.
        ComPtr<IOutputInfo> info = control->GetTempOutputInfoPtr();
        ASSERT_TRUE(info);
        BSTR file;
        info->get_FileName(&file);
        EXPECT_EQ(file.str(), "/tmp/結果.csv");

        // A value changed on the control must come back into odbc through ReadSettingsFromControl.
        control->put_QueryTimeOut(123);
        theApp.ReadSettingsFromControl(*control);
        EXPECT_EQ(theApp.odbc.queryTimeOut, 123);
    }
}

// Records the verb and file of each Open and reports success. Start fails and FindProgram finds
// nothing.
class RecordingLauncher : public designer::ProgramLauncher {
  public:
    bool Open(const std::string& verb, const std::string& file, const std::string&,
              const std::string&) override {
        opened.push_back(verb + " " + file);
        return true;
    }
    bool Start(const std::vector<std::string>&, const std::string&) override { return false; }
    std::string FindProgram(const std::string&) override { return ""; }
    std::vector<std::string> opened;
};

TEST_F(Startup, WebSiteAndManualOpenOnlyWhatIsThere) {
    auto boxes = std::make_shared<ui::ScriptedMessageBoxes>();
    ui::SetMessageBoxBackend(boxes);
    RecordingLauncher launcher;
    // Only the https URL is opened; the file URL and plain path fail CanOpenWebSite.
    for (const char* url : {"https://example.org/vantor", "file:///etc/passwd", "/usr/bin/xterm"}) {
        ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, Key("Settings"), "WebSiteURL", url));
        CVantorApp theApp(profile_);
        theApp.SetLauncher(&launcher);
        theApp.LoadSettings();
        theApp.OnWebSite();
    }
    EXPECT_EQ(launcher.opened, std::vector<std::string>{"open https://example.org/vantor"});

    launcher.opened.clear();
    CVantorApp theApp(profile_);
    theApp.SetLauncher(&launcher);
    // No manual exists yet, so nothing opens and exactly one message is shown.
    theApp.OnUserManual();
    EXPECT_TRUE(launcher.opened.empty());
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text.rfind("ユーザーズマニュアルが見つかりません。\n", 0), 0u);
    const auto manual = folders_.module() / app::kUserManualFile;
    // Once the file exists the manual opens and the message count stays at one.
    testsupport::WriteFileBytes(manual, "%PDF-1.4\n");
    theApp.OnUserManual();
    EXPECT_EQ(launcher.opened, std::vector<std::string>{"open " + manual.string()});
    EXPECT_EQ(boxes->Shown().size(), 1u);
    ui::SetMessageBoxBackend(nullptr);
}

// The web document's class is written into a store that lacks it, and the
// control's name for it then makes a document.
TEST(WebDocumentClass, IsRegisteredWhenTheStoreLacksIt) {
    // The ProgID is absent at first. After registering, it resolves, and an object with
    // OpenDocument can be made. The second call returns true through the early check.
    testsupport::SettingsFolders folders;
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID("QorWeb.QorWebFile", &clsid), CO_E_CLASSSTRING);
    ASSERT_TRUE(app::RegisterWebDocumentClass());
    ASSERT_EQ(CLSIDFromProgID("QorWeb.QorWebFile", &clsid), S_OK);
    ComPtr<IDispatch> doc;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::kIid, doc.put_void()), S_OK);
    DISPID id = 0;
    const char* name = "OpenDocument";
    EXPECT_EQ(doc->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_TRUE(app::RegisterWebDocumentClass());
}

TEST(WebCommandClass, IsRegisteredWhenTheStoreLacksIt) {
    testsupport::SettingsFolders folders;
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID("QorWeb.Command", &clsid), CO_E_CLASSSTRING);
    ASSERT_TRUE(app::RegisterWebCommandClass());
    ASSERT_EQ(CLSIDFromProgID("QorWeb.Command", &clsid), S_OK);
    // The versioned ProgID resolves too, and OpenCommand has dispatch id 34.
    ASSERT_EQ(CLSIDFromProgID("QorWeb.Command.1", &clsid), S_OK);
    ComPtr<IDispatch> command;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::kIid, command.put_void()),
              S_OK);
    DISPID id = 0;
    const char* name = "OpenCommand";
    EXPECT_EQ(command->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 34);
    EXPECT_TRUE(app::RegisterWebCommandClass());
}

}  // namespace
