// The ribbon frame with a recording window and a scripted view, over the
// layout files the program ships.
#include <gtest/gtest.h>

#include "app/frame/resources.h"
#include "app/ribbon/ribbonframe.h"
#include "app/startup/files.h"
#include "testsupport/settingsfolders.h"
#include "ui/menu.h"

namespace app {
namespace {

using namespace ribbon;

// Lives in the fixture and outlives each frame, so tests can read afterwards what the host was
// asked: creation, posted work, warnings, look changes and refreshes.
struct HostLog {
    bool created = false;
    std::vector<std::function<void()>> posted;
    std::vector<std::string> warnings;
    int looks = 0;
    int refreshed = 0;
};

// Create succeeds and records it. Post queues work instead of running it, so a test decides when
// posted work runs. Warn, ApplyLook and RefreshRibbon are logged. The rest do nothing, with no
// saved placement, never minimised and always enabled.
class FakeHost final : public RibbonHost {
  public:
    explicit FakeHost(HostLog& log) : log_(log) {}
    // Assigns true to the log and returns it.
    bool Create(CMainFrame4Ribbon&) override { return log_.created = true; }
    void RefreshRibbon() override { ++log_.refreshed; }
    void RefreshElement(CRibbonElement&) override {}
    void RefreshStatusBar(bool) override {}
    void Post(std::function<void()> work) override { log_.posted.push_back(std::move(work)); }
    void ApplyLook(int) override { ++log_.looks; }
    void Warn(const std::string& text) override { log_.warnings.push_back(text); }
    void SetTitle(const std::string&) override {}
    std::optional<WindowPlacement> GetPlacement() override { return std::nullopt; }
    void SetPlacement(const WindowPlacement&) override {}
    void Show(int) override {}
    bool IsMinimized() override { return false; }
    bool IsEnabled() override { return true; }
    void Destroy() override {}

  private:
    HostLog& log_;
};

// The view the frame queries: ViewStyle and Mode return what the test sets, and font sizes and
// chosen commands are recorded for later checks.
class ScriptedView : public FrameClient {
  public:
    int viewStyle = 1;
    int mode = 0;
    std::vector<int> sizes;
    std::vector<std::pair<int, std::string>> chosen;
    int ViewStyle() override { return viewStyle; }
    int Mode() override { return mode; }
    void OnFontSize(int tenths) override { sizes.push_back(tenths); }
    void OnCommandChosen(int index, const std::string& name) override {
        chosen.emplace_back(index, name);
    }
};

class RibbonFrame : public ::testing::Test {
  protected:
    // Each test starts from the full module; tests that need the search-only one set the flag
    // themselves.
    RibbonFrame() { theApp_.m_bSearchOnlyModule = FALSE; }

    // Builds a frame over folder, the shipped files by default. It gives the frame a new FakeHost
    // writing to log_ and attaches view_ before LoadFrame, which must succeed.
    std::unique_ptr<CMainFrame4Ribbon> Make(
        const std::filesystem::path& folder = VANTOR_RIBBON_FILES) {
        auto frame = std::make_unique<CMainFrame4Ribbon>(theApp_, profile_,
                                                         std::make_unique<FakeHost>(log_), folder);
        frame->SetClient(&view_);
        EXPECT_TRUE(frame->LoadFrame(0));
        return frame;
    }

    // Members are built in declaration order: theApp_ takes profile_ and so is declared after it,
    // and folders_ comes first, so it is built before both and destroyed after them.
    testsupport::SettingsFolders folders_;
    CProfile profile_;
    CVantorApp theApp_{profile_};
    HostLog log_;
    ScriptedView view_;
};

// With the default view (style 1, mode 0) the loaded frame shows the home tab and application menu
// 30167. It also holds the quick access commands, one exit button at the menu's bottom, four
// sub-items on the tab element and sixteen font sizes ending in 72.
TEST_F(RibbonFrame, CreatesTheRibbonAndTheApplicationMenu) {
    auto frame = Make();
    EXPECT_TRUE(log_.created);
    EXPECT_TRUE(log_.warnings.empty());
    CRibbonBarEx& bar = frame->Ribbon();
    ASSERT_EQ(bar.Categories().size(), 5u);
    EXPECT_EQ(bar.Categories()[bar.GetActiveCategory()]->GetName(), "ホーム");
    EXPECT_EQ(frame->ApplicationMenuId(), 30167u);
    const CRibbonPanel* menu = bar.GetMainPanel();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), "全メニュー");
    // Top-level entries are 29999 and show their fixed pictures.
    const CRibbonElement& file = *menu->Elements().front();
    EXPECT_EQ(file.GetID(), kTopLevelMenuId);
    EXPECT_EQ(file.GetSmallImageIndex(), 0);
    EXPECT_EQ(bar.quickAccess, (std::vector<int>{57600, 57603, 30056, 30129}));
    ASSERT_EQ(menu->Bottom().size(), 1u);
    EXPECT_EQ(menu->Bottom()[0]->GetID(), 57665);
    EXPECT_EQ(menu->Bottom()[0]->GetText(), "Vantorを終了する(&X)");
    ASSERT_NE(bar.tabElement, nullptr);
    EXPECT_EQ(bar.tabElement->SubItems().size(), 4u);
    EXPECT_EQ(bar.tabElement->SubItems()[0]->GetID(), 30236);
    // The size box holds the sixteen sizes.
    auto* sizes = dynamic_cast<CRibbonComboBox*>(bar.FindByID(ID_FONT_SIZE));
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->GetCount(), 16);
    EXPECT_EQ(sizes->GetItem(15), "72");
}

// A folder without files leaves no tabs but still fills the application menu. Exactly two warnings
// come, the catalogue's before the layout's, each starting with its file name.
TEST_F(RibbonFrame, MissingFilesLeaveTheApplicationMenuAndWarnings) {
    auto frame = Make(std::filesystem::path(VANTOR_RIBBON_FILES) / "absent");
    EXPECT_TRUE(frame->Ribbon().Categories().empty());
    ASSERT_NE(frame->Ribbon().GetMainPanel(), nullptr);
    EXPECT_FALSE(frame->Ribbon().GetMainPanel()->Elements().empty());
    ASSERT_EQ(log_.warnings.size(), 2u);
    EXPECT_EQ(log_.warnings[0].rfind("MainPanelImages.xml: ", 0), 0u);
    EXPECT_EQ(log_.warnings[1].rfind("RibbonBar.xml: ", 0), 0u);
    // Every operation on a missing element does nothing.
    frame->SetRecordCount(RECORD_POSITION | RECORD_COUNT, 5);
    // The record call changed nothing, so record info still reports enabled.
    EXPECT_TRUE(frame->IsRecordInfoEnabled(RECORD_COUNT));
    EXPECT_FALSE(frame->HasNextCommand());
}

// Each step sets the view's mode and style and then the screen, and the frame answers with the
// application menu and active tab for that combination. Screen 4 gives 30161 in mode 2 instead of
// 30174, and screen 0 with style 0 goes back to home.
TEST_F(RibbonFrame, ScreensChooseCategoriesAndMenus) {
    auto frame = Make();
    const struct {
        int screen, mode, viewStyle;
        UINT menu;
        const char* category;
    } steps[] = {
        {3, 0, 1, 30173, "レコード"},   {1, 0, 1, 30169, "レイアウト"},
        {2, 0, 1, 30171, "レイアウト"}, {4, 0, 1, 30174, "レコード"},
        {4, 2, 1, 30161, "レコード"},   {0, 0, 0, 30168, "ホーム"},
    };
    for (const auto& s : steps) {
        view_.mode = s.mode;
        view_.viewStyle = s.viewStyle;
        frame->SetScreen(s.screen);
        EXPECT_EQ(frame->ApplicationMenuId(), s.menu) << s.screen;
        const auto& cats = frame->Ribbon().Categories();
        EXPECT_EQ(cats[frame->Ribbon().GetActiveCategory()]->GetName(), s.category);
    }
    // With the search-only flag set, the main and record screens give menus 30165 and 30172.
    theApp_.m_bSearchOnlyModule = TRUE;
    view_.viewStyle = 1;
    frame->SetScreen(SCREEN_MAIN);
    EXPECT_EQ(frame->ApplicationMenuId(), 30165u);
    frame->SetScreen(SCREEN_RECORD);
    EXPECT_EQ(frame->ApplicationMenuId(), 30172u);
    // The screen-switch button holds the sheet, a separator and the default form.
    const CRibbonElement* sw = frame->Ribbon().FindCategory("レコード")->FindByID(ID_SCREEN_SWITCH);
    ASSERT_NE(sw, nullptr);
    ASSERT_EQ(sw->SubItems().size(), 3u);
    EXPECT_EQ(sw->SubItems()[0]->GetID(), static_cast<int>(ID_SHEET));
    EXPECT_EQ(sw->SubItems()[2]->GetID(), static_cast<int>(ID_DEFAULT_FORM));
}

// Looks the three record controls up by ID; each must be there with its type.
TEST_F(RibbonFrame, RecordDisplay) {
    auto frame = Make();
    auto* number = dynamic_cast<CRibbonTextBox*>(frame->Ribbon().FindByID(ID_RECORD_NUMBER));
    auto* count = dynamic_cast<CRibbonTextBox*>(frame->Ribbon().FindByID(ID_RECORD_COUNT));
    auto* slider = dynamic_cast<CRibbonSlider*>(frame->Ribbon().FindByID(ID_RECORD_SLIDER));
    ASSERT_TRUE(number && count && slider);
    frame->SetRecordCount(RECORD_COUNT, 12);
    EXPECT_EQ(count->GetEditText(), "12");
    // A count of -1 shows an empty box.
    frame->SetRecordCount(RECORD_COUNT, -1);
    EXPECT_EQ(count->GetEditText(), "");
    // With no records the position reads "1/0".
    frame->SetRecordCount(RECORD_POSITION, 0);
    EXPECT_EQ(number->GetEditText(), "1/0");
    // The slider range runs from 0 to count − 1, so 64 records give 63.
    frame->SetRecordCount(RECORD_POSITION, 64);
    EXPECT_EQ(slider->GetRangeMax(), 63);
    // The position is 0-based: 9 shows as "10/64" in the box and as 9 on the slider.
    frame->SetRecordPosition(RECORD_POSITION, 9);
    EXPECT_EQ(number->GetEditText(), "10/64");
    EXPECT_EQ(slider->GetPos(), 9);
    // Turning off count info makes position info report off too, while the number box stays
    // visible and enabled.
    frame->EnableRecordInfo(RECORD_COUNT, FALSE);
    EXPECT_FALSE(frame->IsRecordInfoEnabled(RECORD_POSITION));
    EXPECT_TRUE(number->IsVisible());
    EXPECT_FALSE(number->IsDisabled());
}

// The rows show the sizes at indexes 0, 2 and 5 are sent as 80, 100 and 140 tenths. Empty, 0 or
// non-numeric text falls back to the selected size, or to the first size when nothing is selected.
TEST_F(RibbonFrame, FontSizeBoxSendsTenths) {
    auto frame = Make();
    auto* box = dynamic_cast<CRibbonComboBox*>(frame->Ribbon().FindByID(ID_FONT_SIZE));
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* typed;
        int selected;
        int tenths;
    };
    const Case cases[] = {
        {"", -1, 80},     // nothing selected: the first size
        {"0", -1, 80},    // 0 restores the (first) selected size
        {"abc", 2, 100},  // not a number restores the selected size
        {"13", 2, 130},   // a typed size is taken as it is
        {"", 5, 140},
    };
    // Each row selects, then types; OnFontSizeChosen returns the tenths and also passes them to
    // the view, collected in sizes.
    for (const Case& c : cases) {
        box->SelectItem(c.selected);
        box->SetEditText(c.typed);
        EXPECT_EQ(frame->OnFontSizeChosen(), c.tenths) << c.typed;
    }
    EXPECT_EQ(view_.sizes, (std::vector<int>{80, 80, 100, 130, 140}));
    // SetFontSize takes tenths: 5 shows as "1" in the edit box, and 120 selects the "12" entry.
    frame->SetFontSize(5);
    EXPECT_EQ(box->GetEditText(), "1");
    frame->SetFontSize(120);
    EXPECT_EQ(box->GetItem(box->GetCurSel()), "12");
}

TEST_F(RibbonFrame, CommandListKeepsTheChosenCommandOverARebuild) {
    auto frame = Make();
    // The entry added with 1 carries item data kUserSqlMark, as checked below.
    frame->AddCommand("一覧", 0);
    frame->AddCommand("集計", 1);
    frame->AddCommand("明細", 0);
    auto* list = dynamic_cast<CRibbonDecoComboBox*>(frame->Ribbon().FindByID(ID_COMMAND_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemData(1), static_cast<std::uintptr_t>(kUserSqlMark));
    EXPECT_EQ(frame->SelectCommand("集計"), 1);
    EXPECT_TRUE(frame->HasPreviousCommand());
    // Moving on from 集計 selects 明細 at index 2 and tells the view; being last, it leaves no next
    // command.
    frame->SelectNextCommand();
    EXPECT_EQ(view_.chosen.back(), (std::pair<int, std::string>{2, "明細"}));
    EXPECT_FALSE(frame->HasNextCommand());
    // Removing the earlier 一覧 shifts 明細 to index 1, and the view is told the new index.
    frame->RemoveCommand("一覧");
    EXPECT_EQ(view_.chosen.back(), (std::pair<int, std::string>{1, "明細"}));

    // The module change posts the rebuild; until it runs nothing changes.
    frame->ModuleChanged(TRUE);
    ASSERT_EQ(log_.posted.size(), 1u);
    EXPECT_EQ(frame->Ribbon().FindByID(30117) != nullptr, true);
    // The flag is set only after the rebuild is posted, so the rebuild reads the search-only
    // layout when it runs and 30117 disappears.
    theApp_.m_bSearchOnlyModule = TRUE;
    log_.posted[0]();
    EXPECT_EQ(frame->Ribbon().FindByID(30117), nullptr);
    // Without a control the list cannot be refilled: it stays empty.
    list = dynamic_cast<CRibbonDecoComboBox*>(frame->Ribbon().FindByID(ID_COMMAND_LIST));
    EXPECT_EQ(list->GetCount(), 0);
}

// Both lists are registered before the frame is made, four entries each. The two .kqf paths land
// in the command list and the .vmq path in the macro list. The command list shows newest first
// from ID 10000 under a label, and the macro list's single entry gets 10016.
TEST_F(RibbonFrame, RecentListsShowNonEmptyEntries) {
    CQorMruManager& mru = theApp_.MruManager();
    mru.AddList(kRecentCommandFileBase, kRecentFileSection, kRecentEntryFormat, IsCommandFilePath,
                4, TRUE, kRecentDisplayLength, 0);
    mru.AddList(kRecentMacroFileBase, kRecentMacroFileSection, kRecentEntryFormat, IsMacroFilePath,
                4, TRUE, kRecentDisplayLength, 0);
    auto frame = Make();
    frame->UpdateRecentFiles("/tmp/在庫.kqf");
    frame->UpdateRecentFiles("/tmp/売上.kqf");
    frame->UpdateRecentFiles("/tmp/月次.vmq");
    const CRibbonElement* right = frame->Ribbon().GetMainPanel()->GetRight();
    ASSERT_NE(right, nullptr);
    std::vector<std::string> lines;
    // Describe writes one line per element, type then ID and text, indenting sub-items two spaces
    // per level.
    right->Describe(lines, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"ButtonsList", "  Label 最近使ったコマンドファイル",
                                               "  Button 10000 /tmp/売上.kqf",
                                               "  Button 10001 /tmp/在庫.kqf"}));
    const CRibbonElement* macros = frame->Ribbon().FindByID(ID_RECENT_MACROS);
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->SubItems().size(), 1u);
    EXPECT_EQ(macros->SubItems()[0]->GetID(), 10016);
    EXPECT_EQ(macros->SubItems()[0]->GetText(), "/tmp/月次.vmq");
}

// Kind 2 renames the register entry, kind 1 keeps its text, and kinds 3, 5 and 7 remove it. A
// fresh popup is built each round, since AdjustMenuPopup changes it.
TEST_F(RibbonFrame, ToolsPopupFollowsTheDatabaseKind) {
    auto frame = Make();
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
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(0, ID_OPTIONS, "オプション(&O)...");
        popup.AppendMenu(0, ID_ENTRY_DB, "データベース名登録(&D)...");
        frame->AdjustMenuPopup(popup);
        std::string text;
        // GetMenuString returns the text length, 0 when the ID is absent.
        const bool present = popup.GetMenuString(ID_ENTRY_DB, text, MF_BYCOMMAND) > 0;
        EXPECT_EQ(present, c.text != nullptr) << c.kind;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }
}

// Command 30237 sets look 6, and the update handler then checks that command's menu item;
// ID_TOOLBAR_TEXT switches button texts from on to off.
TEST_F(RibbonFrame, LooksAndTheToolbarTextToggle) {
    {
        auto frame = Make();
        EXPECT_EQ(frame->Look(), kDefaultLook);
        frame->OnCommand(30237);
        EXPECT_EQ(frame->Look(), 6);
        CCmdUI cmd;
        CMenu scratch;
        scratch.AppendMenu(0, 30237, "x");
        cmd.m_nID = 30237;
        cmd.m_pMenu = &scratch;
        frame->OnUpdateCommand(cmd);
        EXPECT_TRUE(scratch.GetMenuState(30237, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(frame->ShowButtonTexts());
        frame->OnCommand(ID_TOOLBAR_TEXT);
        EXPECT_FALSE(frame->ShowButtonTexts());
    }
    // The look is kept when the frame goes and read by the next one.
    ASSERT_TRUE(profile_.Flush());
    auto again = Make();
    EXPECT_EQ(again->Look(), 6);
}

}  // namespace
}  // namespace app
