// The classic frame with a recording window and a scripted view: creation,
// screens, the module, the record displays, the closing sequence, the start,
// the popups and the commands nobody handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "app/frame/mainframe.h"
#include "app/frame/resources.h"
#include "app/frame/staticplate.h"
#include "dialogs/qordialog2.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "ui/help.h"
#include "ui/menu.h"

namespace app {
namespace {

// Records each call FakeHost gets, so a test can check what the frame asked of the window layer.
// Preset fields also supply the host's answers: the placement, the minimized and enabled states,
// the saved arrangement and the help answer.
struct HostLog {
    bool created = false;
    UINT menu = 0;
    std::map<UINT, bool> shown;
    std::string title;
    std::optional<WindowPlacement> placement;
    int show = -1;
    bool minimized = false;
    bool enabled = true;
    // The text SaveDockState hands out, which tests set in order to see where it gets stored.
    std::string state = "state-0";
    std::vector<std::string> restored;
    // One description per popup tracked below a button, in call order.
    std::vector<std::vector<std::string>> tracked;
    // Counts per bar id; a status-bar refresh is counted under BAR_STATUS.
    std::map<UINT, int> refreshed;
    bool destroyed = false;
    bool answersHelp = false;
    int helpOffers = 0;
};

// Writes into a log held by reference, so the log must outlive the host.
class FakeHost final : public FrameHost {
  public:
    explicit FakeHost(HostLog& log) : log_(log) {}
    // The assignment's value makes creation succeed and marks it done in one step.
    bool Create(CMainFrame&) override { return log_.created = true; }
    bool SetMenuBar(BCMenu* menu) override {
        // The menu is recorded by its resource id, with 0 for no menu.
        log_.menu = menu ? menu->ResourceId() : 0;
        return true;
    }
    void ShowBar(UINT barId, bool show) override { log_.shown[barId] = show; }
    void RefreshBar(UINT barId) override { ++log_.refreshed[barId]; }
    void RefreshStatusBar(bool) override { ++log_.refreshed[BAR_STATUS]; }
    void SetTitle(const std::string& title) override { log_.title = title; }
    std::string SaveDockState() override { return log_.state; }
    bool RestoreDockState(const std::string& state) override {
        log_.restored.push_back(state);
        return true;
    }
    std::optional<WindowPlacement> GetPlacement() override { return log_.placement; }
    void SetPlacement(const WindowPlacement& p) override { log_.placement = p; }
    void Show(int show) override { log_.show = show; }
    bool IsMinimized() override { return log_.minimized; }
    bool IsEnabled() override { return log_.enabled; }
    void TrackBelowButton(CMenu& popup, UINT, UINT) override {
        log_.tracked.push_back(popup.Describe());
    }
    void Destroy() override { log_.destroyed = true; }
    bool OfferCommandHelp() override {
        ++log_.helpOffers;
        return log_.answersHelp;
    }

  private:
    HostLog& log_;
};

// A FrameClient whose answers are public fields set by a test, and whose calls are counted or
// recorded.
class ScriptedView : public FrameClient {
  public:
    int viewStyle = 1;
    int mode = 0;
    bool running = false;
    bool cancelled = false;
    BOOL endEdit = TRUE;
    int endEditCalls = 0;
    bool dde = false;
    bool modified = false;
    bool saveAnswer = true;
    int saveAsked = 0;
    std::vector<std::string> opened;
    int startDialogs = 0;
    std::vector<int> kinds;
    std::string file;
    std::set<UINT> handled;
    std::vector<UINT> commands;
    std::vector<LONG> moved;
    int helpShown = 0;
    void MoveToRecord(LONG index) override { moved.push_back(index); }
    void ShowHelp() override { ++helpShown; }

    int ViewStyle() override { return viewStyle; }
    int Mode() override { return mode; }
    bool IsQueryRunning() override { return running; }
    void CancelQuery() override { cancelled = true; }
    BOOL EndEditForm() override {
        ++endEditCalls;
        return endEdit;
    }
    bool IsDdeDriven() override { return dde; }
    bool SaveModified() override {
        ++saveAsked;
        return saveAnswer;
    }
    int OpenFile(const std::string& path) override {
        opened.push_back(path);
        file = path;
        return 0;
    }
    void ShowStartDialog() override { ++startDialogs; }
    void SetDbKind(int kind) override { kinds.push_back(kind); }
    std::string FileName() override { return file; }
    bool IsFileModified() override { return modified; }
    bool OnCommand(UINT id) override {
        // Only ids listed in handled are taken; any other id is left for the frame.
        if (!handled.count(id)) return false;
        commands.push_back(id);
        return true;
    }
    bool OnUpdateCommand(CCmdUI& cmd) override {
        if (!handled.count(cmd.m_nID)) return false;
        cmd.Enable(TRUE);
        return true;
    }
};

class Frame : public ::testing::Test {
  protected:
    // Frames are built for the full module unless a test changes the flag before Make.
    Frame() { theApp_.m_bSearchOnlyModule = FALSE; }

    std::unique_ptr<CMainFrame> Make() {
        auto frame =
            std::make_unique<CMainFrame>(theApp_, profile_, std::make_unique<FakeHost>(log_));
        frame->SetClient(&view_);
        return frame;
    }

    // Bars whose last ShowBar call was true, in kBars order, hence the Sorted comparisons.
    std::vector<UINT> Shown() const {
        std::vector<UINT> bars;
        for (const ToolBarDef& def : ToolBarDefs())
            if (log_.shown.count(def.barId) && log_.shown.at(def.barId)) bars.push_back(def.barId);
        return bars;
    }

    static std::vector<UINT> Sorted(std::vector<UINT> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    // Declaration order is construction order: the settings folders exist before profile_, and
    // profile_ exists before theApp_, which is built from it.
    testsupport::SettingsFolders folders_;
    CProfile profile_;
    CVantorApp theApp_{profile_};
    HostLog log_;
    ScriptedView view_;
};

TEST_F(Frame, CreatesTheMainScreenAndAnswersTheInterface) {
    // Before any frame is loaded, no frame interface is registered.
    EXPECT_EQ(GetFrameInterface(), nullptr);
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    EXPECT_TRUE(log_.created);
    EXPECT_EQ(frame->GetFrameInterface(), frame.get());
    // The main screen is the one a new frame starts on.
    EXPECT_EQ(frame->GetScreen(), SCREEN_MAIN);
    EXPECT_EQ(log_.menu, 30149u);
    EXPECT_EQ(Sorted(Shown()), Sorted({BAR_STANDARD, BAR_COMMAND, BAR_SEARCH}));
    // The standard bar breaks after its third button.
    EXPECT_TRUE(frame->Bar(BAR_STANDARD)->Buttons()[3].state & TBSTATE_WRAP);
    // The status bar: the message pane and six indicators; pane 1 has the tip.
    ASSERT_EQ(frame->StatusBar().PaneCount(), 7);
    EXPECT_EQ(frame->StatusBar().GetPane(1).sizing, "画像処理モード");
    EXPECT_EQ(frame->StatusBar().GetPane(1).tip, "ロックされています");
    EXPECT_EQ(frame->StatusBar().GetPane(6).sizing, "削除 000件");
    EXPECT_EQ(log_.title, "Vantor");
    // Nothing saved yet: no arrangement is applied.
    EXPECT_TRUE(log_.restored.empty());
}

// Each step sets the view mode, switches the screen, and checks the menu and the bars, which match
// that screen's row of kScreenBars. On screen 4, mode 2 changes the menu but not the bars.
TEST_F(Frame, SwitchingScreensSwapsMenusAndBars) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    const struct {
        int screen;
        int mode;
        UINT menu;
        std::vector<UINT> bars;
    } steps[] = {
        {3, 0, 30154, {BAR_RECORD, BAR_RECORD_PROCESS, BAR_EDIT}},
        {0, 0, 30149, {BAR_STANDARD, BAR_COMMAND, BAR_SEARCH}},
        {1, 0, 30145, {BAR_FORMAT, BAR_LAYOUT, BAR_OBJECT, BAR_EDIT}},
        {2, 0, 30144, {BAR_LAYOUT, BAR_EDIT}},
        {4, 0, 30159, {BAR_RECORD, BAR_MOVE, BAR_RECORD_PROCESS, BAR_EDIT}},
        {4, 2, 30161, {BAR_RECORD, BAR_MOVE, BAR_RECORD_PROCESS, BAR_EDIT}},
    };
    for (const auto& s : steps) {
        view_.mode = s.mode;
        frame->SetScreen(s.screen);
        EXPECT_EQ(frame->GetScreen(), s.screen);
        EXPECT_EQ(log_.menu, s.menu) << s.screen;
        EXPECT_EQ(Sorted(Shown()), Sorted(s.bars)) << s.screen;
    }
    // A screen out of range changes nothing.
    frame->SetScreen(7);
    EXPECT_EQ(frame->GetScreen(), 4);
    EXPECT_EQ(log_.menu, 30161u);
    // The plain view style has its own main menu.
    view_.viewStyle = 0;
    frame->SetScreen(0);
    EXPECT_EQ(log_.menu, 30163u);
}

// The module hides two processing buttons, and neither a repeated TRUE nor a repeated FALSE
// changes the list again. Restored buttons get back their definition positions as images, as well
// as their labels.
TEST_F(Frame, TheModuleRemovesAndPutsBackTheProcessingButtons) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    auto ids = [&] {
        std::vector<UINT> v;
        for (const auto& b : frame->Bar(BAR_RECORD_PROCESS)->Buttons()) v.push_back(b.id);
        return v;
    };
    const std::vector<UINT> full = {30118, 30117, 30119, 30110, 0, 30199, 30204, 0, 30203, 30202};
    // Exactly the BAR_RECORD_PROCESS list of kBars.
    EXPECT_EQ(ids(), full);
    frame->ApplyModule(TRUE);
    EXPECT_EQ(ids(), (std::vector<UINT>{30118, 30119, 0, 30199, 30204, 0, 30203, 30202}));
    frame->ApplyModule(TRUE);
    EXPECT_EQ(ids().size(), 8u);
    frame->ApplyModule(FALSE);
    EXPECT_EQ(ids(), full);
    const auto& buttons = frame->Bar(BAR_RECORD_PROCESS)->Buttons();
    EXPECT_EQ(buttons[1].image, 1);
    EXPECT_EQ(buttons[3].image, 3);
    EXPECT_EQ(buttons[3].label, "削除指定");
    frame->ApplyModule(FALSE);
    EXPECT_EQ(ids(), full);
}

TEST_F(Frame, TheFrameFollowsAModuleChangeOfTheApplication) {
    theApp_.m_bSearchOnlyModule = TRUE;
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_SEARCH_ONLY_FRAME));
    // Created for the search-only module: no processing buttons.
    EXPECT_EQ(frame->Bar(BAR_RECORD_PROCESS)->CommandToIndex(30117), -1);
    EXPECT_EQ(log_.menu, 30148u);
    frame->SetScreen(SCREEN_RECORD);
    EXPECT_EQ(log_.menu, 30153u);
    // As the application tells it: the flag first, then the frame.
    theApp_.m_bSearchOnlyModule = FALSE;
    // The frame takes the module from the flag, keeps the current screen and rebuilds that
    // screen's menu and bars.
    frame->ModuleChanged(FALSE);
    EXPECT_EQ(frame->GetScreen(), SCREEN_RECORD);
    EXPECT_EQ(log_.menu, 30154u);
    EXPECT_EQ(frame->Bar(BAR_RECORD_PROCESS)->CommandToIndex(30117), 1);
}

TEST_F(Frame, RecordDisplaysFollowTheirTargetsAndTheSliderMovesTheView) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    const CNumButton& number = frame->RecordBar().Number();
    const CNumButton& count = frame->SearchBar().Number();
    // Both displays are targeted; the record bar's slider runs from 0 to the count minus one.
    frame->SetRecordCount(RECORD_POSITION | RECORD_COUNT, 40);
    EXPECT_EQ(number.Count(), 40);
    EXPECT_EQ(count.Text(), "40");
    EXPECT_EQ(frame->RecordBar().Slider().max, 39);
    // The position moves whatever the targets say.
    frame->SetRecordPosition(RECORD_COUNT, 7);
    // The position is one-based over the count: index 7 of 40 shows "8/40".
    EXPECT_EQ(number.Text(), "8/40");
    EXPECT_EQ(frame->RecordBar().Slider().pos, 7);
    // A count of -1 empties the count display and leaves the number's count as it was.
    frame->SetRecordCount(RECORD_COUNT, -1);
    EXPECT_FALSE(count.Text());
    EXPECT_EQ(number.Count(), 40);
    frame->EnableRecordInfo(RECORD_COUNT, FALSE);
    EXPECT_FALSE(frame->IsRecordInfoEnabled(RECORD_COUNT));
    EXPECT_TRUE(frame->IsRecordInfoEnabled(RECORD_POSITION));
    // A fetch shows the query colour behind the number.
    frame->SetQueryColor(RGB(0, 0, 200));
    frame->SetQueryRunning(TRUE);
    EXPECT_EQ(number.BackColor(), RGB(0, 0, 200));
    frame->SetQueryRunning(FALSE);
    EXPECT_NE(number.BackColor(), RGB(0, 0, 200));
    // The slider's end is the last record, straight to the view.
    frame->RecordBar().OnHScroll(SB_BOTTOM, 0);
    frame->RecordBar().OnHScroll(SB_ENDSCROLL, 0);
    EXPECT_EQ(view_.moved, (std::vector<LONG>{39}));
}

TEST_F(Frame, TheOutputAndJoinButtonsShowTheChoice) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    const struct {
        int kind;
        int image;
    } cases[] = {{0, 6}, {1, 7}, {2, 8}, {3, 9}, {9, 9}, {-1, 9}};
    for (const auto& c : cases) {
        frame->SetOutputKind(c.kind);
        const ToolButton& b =
            frame->CommandBar().Buttons()[frame->CommandBar().OutputButtonIndex()];
        EXPECT_EQ(b.id, ID_OUTPUT_DETAIL);
        EXPECT_EQ(b.image, c.image) << c.kind;
        EXPECT_EQ(b.style, TBSTYLE_DROPDOWN);
    }
    // The image is set on the button with the given command id.
    frame->SetJoinImage(31004, 5);
    const int join = frame->Bar(BAR_SEARCH)->CommandToIndex(31004);
    ASSERT_GE(join, 0);
    EXPECT_EQ(frame->Bar(BAR_SEARCH)->Buttons()[join].image, 5);
}

TEST_F(Frame, TheTitleNamesTheFileAndItsChange) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    view_.file = "goods.kqf";
    EXPECT_EQ(frame->Title(), "Vantor - goods.kqf");
    view_.modified = true;
    EXPECT_EQ(frame->Title(), "Vantor - goods.kqf *");
    view_.file.clear();
    EXPECT_EQ(frame->Title(), "Vantor *");
}

// Each case gives the show code, the file, the database kind and the OpeningDlg setting, then
// expects the start dialogs and kind hand-overs. A file opens without a dialog, and a minimized
// start or setting 0 shows none. Kind 6 shows the dialog but hands no kind on.
TEST_F(Frame, StartOpensTheFileOrTheStartDialog) {
    const struct {
        const char* name;
        int show;
        const char* file;
        int dbKind;
        int opening;
        int startDialogs;
        std::vector<int> kinds;
    } cases[] = {
        {"file", 1, "/data/a.kqf", 0, 1, 0, {}}, {"normal", 1, "", 2, 1, 1, {2}},
        {"maximized", 3, "", 7, 1, 1, {7}},      {"minimized", 6, "", 0, 1, 0, {}},
        {"no dialog asked", 1, "", 0, 0, 0, {}}, {"kind 6", 1, "", 6, 1, 1, {}},
    };
    for (const auto& c : cases) {
        // A fresh view and log per case, so the counts start at zero.
        ScriptedView view;
        HostLog log;
        CMainFrame frame(theApp_, profile_, std::make_unique<FakeHost>(log));
        frame.SetClient(&view);
        ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
        ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER,
                                std::string("Software\\TOLQ\\Vantor\\Multi\\General"), "OpeningDlg",
                                static_cast<DWORD>(c.opening)));
        // The registry value is read only by this load, so it has to come after the write.
        theApp_.general.Load();
        CVantorCommandLineInfo info;
        info.m_strFileName = c.file;
        info.m_nDBKind = c.dbKind;
        frame.ShowAtStart(c.show, info);
        EXPECT_EQ(log.show, c.show) << c.name;
        EXPECT_EQ(view.startDialogs, c.startDialogs) << c.name;
        EXPECT_EQ(view.kinds, c.kinds) << c.name;
        EXPECT_EQ(view.opened.size(), std::string(c.file).empty() ? 0u : 1u) << c.name;
    }
}

TEST_F(Frame, APlacementSavedMaximizedOrMinimizedReopensAsItShould) {
    // The saved placement's second field decides the start: 2 shows as asked, 3 shows maximized;
    // the last four fields are the normal rectangle.
    profile_.WriteString(kSettingsSection, kWindowPosKey, "2,2,-1,-1,-1,-1,10,20,810,620");
    ASSERT_TRUE(profile_.Flush());
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    EXPECT_EQ(log_.show, SW_SHOWNORMAL);
    ASSERT_TRUE(log_.placement);
    EXPECT_EQ(log_.placement->normal, CRect(10, 20, 810, 620));

    profile_.WriteString(kSettingsSection, kWindowPosKey, "2,3,-1,-1,-1,-1,10,20,810,620");
    ASSERT_TRUE(profile_.Flush());
    frame->ShowAtStart(SW_SHOWNORMAL, {});
    EXPECT_EQ(log_.show, SW_SHOWMAXIMIZED);
}

TEST_F(Frame, ClosingSavesPlacementAndArrangementButNotWhenMinimized) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    frame->SetScreen(SCREEN_RECORD);
    // Serialises in the order of its fields, as the saved string below shows.
    log_.placement = WindowPlacement{2, 3, {-1, -1}, {-1, -1}, CRect(1, 2, 301, 202)};
    log_.state = "record arrangement";
    ASSERT_TRUE(frame->OnClose());
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(profile_.GetString(kSettingsSection, kWindowPosKey, ""),
              "2,3,-1,-1,-1,-1,1,2,301,202");
    EXPECT_EQ(profile_.GetBinary("ControlBar8\\RECORD", kDockStateValue),
              std::optional<std::string>("record arrangement"));
    // Only the screen open at closing gets its arrangement written.
    EXPECT_FALSE(profile_.GetBinary("ControlBar8\\MAIN", kDockStateValue));

    // Restarted on the record screen? The screen at creation is the main
    // one, so its record is applied; the record screen's stays kept.
    profile_.WriteBinary("ControlBar8\\MAIN", kDockStateValue, "main arrangement");
    ASSERT_TRUE(profile_.Flush());
    HostLog second;
    CMainFrame again(theApp_, profile_, std::make_unique<FakeHost>(second));
    ASSERT_TRUE(again.LoadFrame(IDR_MAINFRAME));
    // Creation restores the main screen's record only, while the record screen's stays stored for
    // later.
    EXPECT_EQ(second.restored, std::vector<std::string>{"main arrangement"});
    EXPECT_EQ(again.DockState(SCREEN_RECORD), "record arrangement");

    // Minimized: the placement is saved, the arrangement is not.
    second.minimized = true;
    second.state = "minimized arrangement";
    second.placement = WindowPlacement{0, 2, {-1, -1}, {-1, -1}, CRect(5, 5, 105, 105)};
    ASSERT_TRUE(again.OnClose());
    ASSERT_TRUE(profile_.Flush());
    EXPECT_EQ(profile_.GetString(kSettingsSection, kWindowPosKey, ""),
              "0,2,-1,-1,-1,-1,5,5,105,105");
    // The main arrangement written before still stands: the minimized close saved none.
    EXPECT_EQ(profile_.GetBinary("ControlBar8\\MAIN", kDockStateValue),
              std::optional<std::string>("main arrangement"));
}

TEST_F(Frame, CloseIsRefusedByTheFormOrTheSaveQuestion) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    view_.running = true;
    frame->SetScreen(SCREEN_FORM);
    view_.endEdit = FALSE;
    // A form that refuses to end editing stops the close after the running query is cancelled,
    // without any save question.
    EXPECT_FALSE(frame->OnClose());
    EXPECT_TRUE(view_.cancelled);
    EXPECT_EQ(frame->GetScreen(), SCREEN_FORM);
    EXPECT_EQ(view_.saveAsked, 0);

    view_.endEdit = TRUE;
    view_.saveAnswer = false;
    EXPECT_FALSE(frame->OnClose());
    // Past the form, the frame is back on the main screen before the save question, so a refusal
    // leaves it there.
    EXPECT_EQ(frame->GetScreen(), SCREEN_MAIN);
    EXPECT_EQ(view_.saveAsked, 1);

    // Driven by DDE: an unmodified file is not asked about, a modified one is.
    view_.dde = true;
    view_.modified = true;
    EXPECT_FALSE(frame->OnClose());
    EXPECT_EQ(view_.saveAsked, 2);
    view_.modified = false;
    // A DDE-driven view with an unmodified file closes without being asked.
    EXPECT_TRUE(frame->OnClose());
    EXPECT_EQ(view_.saveAsked, 2);
}

TEST_F(Frame, ACommandNobodyHandlesIsDisabled) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    view_.handled = {57601};
    CMenu menu;
    menu.CreatePopupMenu();
    // Only 57601 is handled by the view, 30140 and ID_TOOLBAR_TEXT belong to the frame, and the
    // others are handled by no one.
    for (UINT id : {57601u, 57600u, 30140u, ID_TOOLBAR_TEXT, 57664u})
        menu.AppendMenu(MF_STRING, id, "x");
    for (const auto& item : menu.Items()) {
        CCmdUI cmd;
        cmd.m_nID = item.id;
        cmd.m_pMenu = &menu;
        frame->OnUpdateCommand(cmd);
    }
    auto state = [&](UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND); };
    EXPECT_EQ(state(57601) & MF_GRAYED, 0u);
    EXPECT_NE(state(57600) & MF_GRAYED, 0u);
    // The bar toggles and the label switch are the frame's own, checked.
    EXPECT_EQ(state(30140), MF_CHECKED);
    EXPECT_EQ(state(ID_TOOLBAR_TEXT), MF_CHECKED);

    frame->OnCommand(57601);
    frame->OnCommand(57600);
    EXPECT_EQ(view_.commands, std::vector<UINT>{57601});
    frame->OnCommand(30140);
    // 30140 toggles the search bar, which was shown, so the command hides it.
    EXPECT_FALSE(log_.shown[BAR_SEARCH]);
    frame->OnCommand(ID_TOOLBAR_TEXT);
    EXPECT_FALSE(frame->ShowButtonTexts());
    EXPECT_FALSE(frame->Bar(BAR_EDIT)->TextMode());
}

TEST_F(Frame, TheScreenMenuListsTheFormsAndMarksThePosition) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    // Forms get ids from 30005 and accelerators from &1. The position counts menu entries,
    // separator included, so 3 checks the first form.
    frame->ShowScreenMenu({"伝票", "一覧"}, 3);
    ASSERT_EQ(log_.tracked.size(), 1u);
    EXPECT_EQ(log_.tracked[0],
              (std::vector<std::string>{"30141 シート(&S)", "---", "30134 デフォルトフォーム(&F)",
                                        "30005 伝票(&1) [checked]", "30006 一覧(&2)"}));
    frame->ShowScreenMenu({}, 0);
    EXPECT_EQ(log_.tracked[1][0], "30141 シート(&S) [checked]");
}

TEST_F(Frame, DropDownsOfTheSearchAndCommandBars) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    frame->OnDropDown(BAR_SEARCH, ID_JOIN_FIRST);
    ASSERT_EQ(log_.tracked.size(), 1u);
    // Sixteen entries, with the unjoin entry last.
    EXPECT_EQ(log_.tracked[0].size(), 16u);
    EXPECT_EQ(log_.tracked[0][15], "31014 結合解除(&F)");
    // With the plain view style the join drop-down does nothing.
    view_.viewStyle = 0;
    frame->OnDropDown(BAR_SEARCH, ID_JOIN_FIRST);
    EXPECT_EQ(log_.tracked.size(), 1u);
    frame->OnDropDown(BAR_COMMAND, 30024);
    ASSERT_EQ(log_.tracked.size(), 2u);
    // The four output entries are the last four ids of the command bar's definition.
    EXPECT_EQ(log_.tracked[1],
              (std::vector<std::string>{"30024 画面(&V)", "30025 アプリケーション(&A)",
                                        "30027 ファイル(&F)", "30026 クリップボード(&C)"}));
}

// Kind 2 and kind 1 each get their own text for the registration entry, and the other kinds lose
// it. The size check keeps the menu object's item list in step with the real menu after a removal.
TEST_F(Frame, TheToolsMenuFollowsTheDatabaseKind) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    const struct {
        int kind;
        const char* text;
    } cases[] = {{2, "ステーション名登録(&D)..."},
                 {1, "データベース名登録(&D)..."},
                 {3, nullptr},
                 {5, nullptr},
                 {7, nullptr}};
    for (const auto& c : cases) {
        theApp_.connect.SetConnectDBIndex(c.kind);
        frame->SetScreen(SCREEN_MAIN);
        BCMenu* menu = frame->CurrentMenu();
        ASSERT_NE(menu, nullptr);
        BCMenu* tools = nullptr;
        for (const auto& d : menu->Items())
            if (d.popup && d.text == "ツール(&T)") tools = d.popup;
        ASSERT_NE(tools, nullptr);
        frame->OnInitMenuPopup(*tools);
        std::string text;
        const bool present = tools->Menu().GetMenuString(ID_ENTRY_DB, text, MF_BYCOMMAND) > 0;
        EXPECT_EQ(present, c.text != nullptr) << c.kind;
        if (c.text) EXPECT_EQ(text, c.text);
        EXPECT_EQ(tools->Items().size(),
                  static_cast<std::size_t>(tools->Menu().GetMenuItemCount()));
    }
}

// The tools menu's registration opens the database-name dialog, whose OK
// rewrites the application's list.
TEST_F(Frame, TheDatabaseNameRegistrationIsTheFramesOwn) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_ENTRY_DB, "x");
    CCmdUI cmd;
    cmd.m_nID = ID_ENTRY_DB;
    cmd.m_pMenu = &menu;
    frame->OnUpdateCommand(cmd);
    EXPECT_EQ(menu.GetMenuState(ID_ENTRY_DB, MF_BYCOMMAND) & MF_GRAYED, 0u);
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    // The script fills the dialog's fields, clicks a button and confirms the dialog, all inside
    // the runner.
    runner->Script([](CQorModal& d) {
        d.OnItemText(1046, "SALES");
        d.OnItemText(1141, "scott");
        d.OnItemClicked(1000);
        d.OnOK();
    });
    // Emptied first, so the single entry comes from the dialog.
    theApp_.databases.RemoveAll();
    frame->OnCommand(ID_ENTRY_DB);
    SetDialogRunner(nullptr);
    EXPECT_EQ(runner->Shown(), std::vector<UINT>{314});
    ASSERT_EQ(theApp_.databases.GetSize(), 1u);
    EXPECT_EQ(theApp_.databases[0].GetDbUser(), "scott");
}

// The tools menu's options open the options sheet, enabled in both
// screens' menus; OK writes the pages shown to the application's settings.
TEST_F(Frame, TheOptionsSheetIsTheFramesOwn) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_OPTIONS, "x");
    CCmdUI cmd;
    cmd.m_nID = ID_OPTIONS;
    cmd.m_pMenu = &menu;
    frame->OnUpdateCommand(cmd);
    EXPECT_EQ(menu.GetMenuState(ID_OPTIONS, MF_BYCOMMAND) & MF_GRAYED, 0u);
    auto runner = std::make_shared<ScriptedDialogRunner>();
    SetDialogRunner(runner);
    std::string caption;
    runner->Script([&](CQorModal& d) {
        auto& sheet = static_cast<CQorPropertySheet&>(d);
        caption = sheet.GetCaption();
        // The first page's field set to "3" becomes the MRU count on OK.
        sheet.GetPage(0)->OnItemText(1056, "3");
        sheet.OnOK();
    });
    theApp_.general.SetMRUCount(7);
    theApp_.design.queryColor = RGB(0, 0, 200);
    frame->OnCommand(ID_OPTIONS);
    EXPECT_EQ(runner->Shown().size(), 1u);
    EXPECT_EQ(caption, "オプション");
    EXPECT_EQ(theApp_.general.GetMRUCount(), 3);
    // The searching colour the settings hold after OK, not after a cancel.
    EXPECT_EQ(frame->QueryColor(), RGB(0, 0, 200));
    theApp_.design.queryColor = RGB(200, 0, 0);
    runner->Script([](CQorModal& d) { d.OnCancel(); });
    frame->OnCommand(ID_OPTIONS);
    SetDialogRunner(nullptr);
    EXPECT_EQ(frame->QueryColor(), RGB(0, 0, 200));
}

TEST_F(Frame, DroppedFilesOpenOnTheMainScreenOnly) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    frame->SetScreen(SCREEN_FORM);
    // On the form screen, dropped files are ignored.
    frame->OnDropFiles({"/a.kqf"});
    EXPECT_TRUE(view_.opened.empty());
    frame->SetScreen(SCREEN_MAIN);
    frame->OnDropFiles({"/a.kqf", "/b.kqf", "/c.kqf"});
    EXPECT_EQ(view_.opened, (std::vector<std::string>{"/a.kqf", "/b.kqf", "/c.kqf"}));
    // Several files open in drop order, so the title names the last one.
    EXPECT_EQ(log_.title, "Vantor - /c.kqf");
}

TEST_F(Frame, DdeTextsAreBoundedAndDroppedUnderAModalDialog) {
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    // 519 characters are accepted and 520 refused.
    EXPECT_FALSE(frame->OnDdeExecute(std::string(520, 'x')));
    EXPECT_TRUE(frame->OnDdeExecute(std::string(519, 'x')));
    log_.enabled = false;
    // With the host disabled, as under a modal dialog, the text is still reported as taken.
    EXPECT_TRUE(frame->OnDdeExecute("[Open(a)]"));
}

// The plate passes on what its controls send: to its parent window, whose
// answer to a notification is the plate's, or, without a parent, to the bar
// that carries it.
TEST(StaticPlate, PassesItsControlsMessagesOn) {
    struct Parent : CWnd {
        std::vector<UINT> heard;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_HSCROLL ||
                message == WM_VSCROLL) {
                heard.push_back(message);
                // A notification is answered with 7, which the plate must hand back to its sender.
                return message == WM_NOTIFY ? 7 : 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    ASSERT_TRUE(parent.Create(WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CStaticPlate plate;
    ASSERT_TRUE(plate.CreatePlate(WS_VISIBLE, CRect(0, 0, 100, 30), &parent, 2001));
    EXPECT_EQ(plate.SendMessage(WM_COMMAND, MAKEWPARAM(30021, CBN_SELCHANGE), 0), 0);
    EXPECT_EQ(plate.SendMessage(WM_NOTIFY, 30021, 0), 7);
    plate.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 0);
    plate.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // Timer messages stay with the plate.
    plate.SendMessage(WM_TIMER, 1, 0);  // its own, not passed on
    EXPECT_EQ(parent.heard, (std::vector<UINT>{WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL}));

    CStaticPlate loose;
    std::vector<UINT> forwarded;
    ASSERT_TRUE(loose.CreatePlate(0, CRect(0, 0, 100, 30), nullptr, 2001));
    loose.SendMessage(WM_COMMAND, 0, 0);  // nobody to tell: dropped
    loose.SetForward([&](UINT message, WPARAM, LPARAM) -> LRESULT {
        forwarded.push_back(message);
        return 3;
    });
    // The forward's result becomes the plate's answer.
    EXPECT_EQ(loose.SendMessage(WM_NOTIFY, 0, 0), 3);
    EXPECT_EQ(forwarded, (std::vector<UINT>{WM_NOTIFY}));
}

// F1 on the current item: a highlighted menu command's page, unless a help
// launch already failed; else a window that answers for itself; else the
// control's own help.
TEST_F(Frame, HelpOnTheCurrentItem) {
    testsupport::TempFolder dir;
    const UINT command = 30123;
    // The help page is a file named after kCommandHelpBase plus the command, in the help folder.
    std::ofstream(dir / (std::to_string(kCommandHelpBase + command) + ".html")) << "x";
    ui::SetHelpFolder(dir.path().string());
    auto frame = Make();
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    struct Case {
        const char* what;
        DWORD pending;
        bool windowAnswers;
        const char* page;  // opened, or none
        int offers, viewHelp;
    };
    const std::string page = std::to_string(kCommandHelpBase + command) + ".html";
    const Case cases[] = {
        {"highlighted command", kCommandHelpBase + command, false, page.c_str(), 0, 0},
        {"failed launch", kFailedHelpContext, false, nullptr, 0, 0},
        {"a window answers", 0, true, nullptr, 1, 0},
        {"nobody answers", 0, false, nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        auto help = std::make_shared<ui::RecordingHelp>();
        ui::SetHelpBackend(help);
        log_.helpOffers = 0;
        log_.answersHelp = c.windowAnswers;
        view_.helpShown = 0;
        // Each case's context is handed over as a command number, so the frame rebuilds it by
        // adding kCommandHelpBase.
        frame->SetPromptCommand(c.pending ? c.pending - kCommandHelpBase : 0);
        frame->OnCommand(ID_HELP);
        if (c.page) {
            ASSERT_EQ(help->Opened().size(), 1u) << c.what;
            EXPECT_EQ(help->Opened()[0], (dir / c.page).string()) << c.what;
        } else {
            EXPECT_TRUE(help->Opened().empty()) << c.what;
        }
        EXPECT_EQ(log_.helpOffers, c.offers) << c.what;
        EXPECT_EQ(view_.helpShown, c.viewHelp) << c.what;
        // The pending context is used once.
        EXPECT_EQ(frame->PromptContext(), 0u) << c.what;
    }
    // Resets the help folder, so later tests do not look in the deleted temporary folder.
    ui::SetHelpFolder({});
}

}  // namespace
}  // namespace app
