// The control's window on the fake hosts: creation with the hosted grid,
// sizing, the splitter drags, the tree tabs, painting, help, keys and the
// order of destruction.
#include "designer/window/ctrlwnd.h"

#include <gtest/gtest.h>

#include <fstream>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "designer/strings.h"
#include "designertest/recording.h"
#include "sheet/sheetctrl.h"
#include "testsupport/tempfolder.h"
#include "ui/fakehost.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/system.h"

namespace designer::window {
namespace {

using designertest::CallLog;

std::string Text(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// A pane that keeps the keys it is sent.
class KeyPane final : public CWnd {
  public:
    std::vector<std::string> keys;
    void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back("down " + std::to_string(vk)); }
    void OnKeyUp(UINT vk, UINT, UINT) override { keys.push_back("up " + std::to_string(vk)); }
};

class CtrlWindow : public ::testing::Test {
  protected:
    CtrlWindow() {
        ui::SetDesktop(desktop_);
        ui::SetHelpBackend(help_);
        ui::ResetHelpNotice();
        ctrl_->ResetState();
        ctrl_->Advise(&events_);
    }
    ~CtrlWindow() override {
        wnd_.reset();
        ctrl_->Unadvise(&events_);
        ui::SetHelpBackend(nullptr);
        ui::SetDesktop(nullptr);
    }

    void Create(int cx, int cy) {
        wnd_ = std::make_unique<CVantorCtrlWnd>(*ctrl_);
        ASSERT_TRUE(wnd_->Create(WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, 0));
    }
    void Resize(int cx, int cy) { wnd_->MoveWindow(0, 0, cx, cy); }
    void Mouse(UINT message, int x, int y) {
        wnd_->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    void Click(int x, int y) {
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    }
    // Where a pane is and whether it shows ("hidden" when it does not).
    std::string Where(UINT id) {
        CWnd* pane = wnd_->Pane(id);
        if (!pane) return "none";
        if (!pane->IsWindowVisible()) return "hidden";
        return Text(ui::FakeWindowHost::Of(*pane)->WindowRect());
    }
    // The cursor the window sets with the pointer at the point.
    HCURSOR CursorAt(int x, int y) {
        desktop_->SetCursorPos(CPoint(x, y));
        ::SetCursor(nullptr);
        wnd_->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd_->GetSafeHwnd()),
                          MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return desktop_->Current();
    }
    ui::FakeWindowHost& Host() { return *ui::FakeWindowHost::Of(*wnd_); }
    CVantorCtrl& ctrl() { return *ctrl_; }

    std::shared_ptr<ui::FakeDesktop> desktop_ = std::make_shared<ui::FakeDesktop>();
    std::shared_ptr<ui::RecordingHelp> help_ = std::make_shared<ui::RecordingHelp>();
    std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
    designertest::RecordingEvents events_{log_};
    ComPtr<CVantorCtrl> ctrl_ = MakeComObject<CVantorCtrl>();
    std::unique_ptr<CVantorCtrlWnd> wnd_;
};

TEST_F(CtrlWindow, CreatedAtZeroOrFullSizeThenSized) {
    struct Case {
        CSize created, sized;
        int w, h;
        const char *tree, *join, *setting;
    } cases[] = {
        // Never seeded: the first real size takes a quarter and three fifths.
        {{0, 0}, {1000, 600}, 250, 360, "0,0,250,583", "255,0,1000,360", "255,365,1000,600"},
        // Seeded at full size: 200 and 400 stay.
        {{1000, 600}, {1000, 600}, 200, 400, "0,0,200,583", "205,0,1000,400", "205,405,1000,600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created.cx);
        ctrl_ = MakeComObject<CVantorCtrl>();
        ctrl_->ResetState();
        Create(c.created.cx, c.created.cy);
        Resize(c.sized.cx, c.sized.cy);
        EXPECT_EQ(ctrl().areas().treeWidth, c.w);
        EXPECT_EQ(TableHeight(ctrl().areas()), c.h);
        // View style 0 with the tree shown: the database tree, the join
        // diagram over the table area and the setting window.
        EXPECT_EQ(Where(kDbTreeId), c.tree);
        EXPECT_EQ(Where(kCommandTreeId), "hidden");
        EXPECT_EQ(Where(kJoinWndId), c.join);
        EXPECT_EQ(Where(kTableWndId), "hidden");
        EXPECT_EQ(Where(kSettingWndId), c.setting);
        EXPECT_EQ(Where(kSqlEditId), "hidden");
        EXPECT_EQ(Where(kInfoTabId), "hidden");
        // The grid is there, hidden, handed to the control with its window.
        ASSERT_NE(wnd_->Grid(), nullptr);
        EXPECT_FALSE(wnd_->Grid()->IsWindowVisible());
        EXPECT_EQ(wnd_->GetDlgItem(kGridChildId), wnd_->Grid());
        EXPECT_EQ(ctrl().neighbours().grid.Dispatch(), wnd_->Grid()->GetIDispatch());
        EXPECT_EQ(wnd_->ImageList().GetImageCount(), kImageListCount);
        wnd_.reset();
    }
}

TEST_F(CtrlWindow, ShrinkingBelowTheSettingAreaAndResultSizes) {
    Create(1000, 600);
    EXPECT_EQ(Text(ctrl().areas().setting), "338,305,1000,600");
    Resize(900, 250);
    EXPECT_EQ(Text(ctrl().areas().setting), "338,250,900,250");
    EXPECT_EQ(ctrl().areas().table.bottom, 245);
    // The layout still goes by the table height: the setting window keeps
    // an empty rectangle below the window's bottom.
    EXPECT_EQ(Where(kSettingWndId), "205,405,900,405");

    // In a display mode every hosted control fills the window.
    ctrl().SetDisplayMode(kDisplayGrid);
    Resize(700, 500);
    EXPECT_EQ(Text(ui::FakeWindowHost::Of(*wnd_->Grid())->WindowRect()), "0,0,700,500");
}

TEST_F(CtrlWindow, DraggingTheBarsKeepsThemInside) {
    Create(1000, 600);
    EXPECT_EQ(CursorAt(202, 100), ControlModule().LoadCursor(kCursorVerticalBar));
    EXPECT_EQ(CursorAt(600, 402), ControlModule().LoadCursor(kCursorHorizontalBar));
    EXPECT_NE(CursorAt(600, 300), ControlModule().LoadCursor(kCursorHorizontalBar));

    Mouse(WM_LBUTTONDOWN, 202, 100);
    EXPECT_TRUE(wnd_->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), wnd_.get());
    EXPECT_FALSE(Host().Overlay().empty());  // the tracking rectangle, inverted
    Mouse(WM_MOUSEMOVE, -20, 100);
    EXPECT_EQ(Text(wnd_->TrackingRect()), "0,0,5,600");
    EXPECT_EQ(Where(kDbTreeId), "0,0,0,583");  // the panes follow the mouse
    Mouse(WM_LBUTTONUP, -20, 100);
    EXPECT_FALSE(wnd_->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(Host().Overlay().empty());
    EXPECT_EQ(ctrl().areas().treeWidth, 0);
    EXPECT_EQ(Where(kSettingWndId), "5,405,1000,600");

    Mouse(WM_LBUTTONDOWN, 600, 402);
    Mouse(WM_MOUSEMOVE, 600, 700);
    Mouse(WM_LBUTTONUP, 600, 700);
    EXPECT_EQ(TableHeight(ctrl().areas()), 595);
    EXPECT_EQ(Where(kJoinWndId), "5,0,1000,595");
    EXPECT_EQ(Where(kSettingWndId), "5,600,1000,600");
    // The drop is kept in the size properties.
    LONG tree = 0, table = 0, setting = 0;
    ctrl().get_DBTreeSize(&tree);
    ctrl().get_TableWindowSize(&table);
    ctrl().get_SettingWindowSize(&setting);
    EXPECT_EQ(tree, 600);
    EXPECT_EQ(table, (995 << 16) | 595);
    EXPECT_EQ(setting, (995 << 16) | 0);

    // Outside a bar a click starts nothing; in a display mode neither does a
    // bar.
    Click(600, 300);
    EXPECT_FALSE(wnd_->IsDragging());
    ctrl().SetDisplayMode(kDisplayGrid);
    Mouse(WM_LBUTTONDOWN, 2, 100);
    EXPECT_FALSE(wnd_->IsDragging());
}

TEST_F(CtrlWindow, HiddenTreeInViewStyle1) {
    ctrl().put_ViewStyle(1);
    ctrl().put_HideTree(TRUE);
    Create(1000, 600);
    // A hidden tree seeds an empty tree area, which the first size takes as
    // never seeded.
    EXPECT_EQ(Where(kTableWndId), "0,0,1000,360");
    EXPECT_EQ(Where(kSettingWndId), "0,365,1000,600");
    EXPECT_EQ(Where(kDbTreeId), "hidden");
    EXPECT_EQ(Where(kColumnTreeId), "hidden");
    EXPECT_EQ(Where(kJoinWndId), "hidden");
    // No vertical bar, no tabs: no cursor, no drag, no tab change.
    EXPECT_NE(CursorAt(202, 100), ControlModule().LoadCursor(kCursorVerticalBar));
    Mouse(WM_LBUTTONDOWN, 202, 100);
    EXPECT_FALSE(wnd_->IsDragging());
    Click(150, 590);
    EXPECT_EQ(wnd_->TreeTab1(), kTreeTabDatabase);
    // Only the horizontal bar is painted.
    wnd_->Invalidate();
    wnd_->UpdateWindow();
    int frames = 0;
    for (const ui::DrawOp& op : Host().LastPaint()) {
        if (op.name == "DrawFrameControl") ++frames;
        EXPECT_NE(op.name, "DrawText");
    }
    EXPECT_EQ(frames, 1);
}

// The two tab halves as painted: their texts and which is pushed.
std::vector<std::string> Tabs(ui::FakeWindowHost& host) {
    std::vector<std::string> tabs;
    const std::vector<ui::DrawOp>& ops = host.LastPaint();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].name != "DrawText") continue;
        UINT state = 0;
        for (std::size_t j = i; j-- > 0;) {
            if (ops[j].name == "DrawFrameControl") {
                state = ops[j].flags2;
                break;
            }
        }
        tabs.push_back(ops[i].text + ((state & DFCS_PUSHED) ? " pushed" : " up"));
    }
    return tabs;
}

TEST_F(CtrlWindow, TabHalvesInBothViewStyles) {
    ctrl().put_ViewStyle(1);
    Create(1000, 600);
    wnd_->Invalidate();
    wnd_->UpdateWindow();
    EXPECT_EQ(Tabs(Host()), (std::vector<std::string>{"データベース up", "列一覧 pushed"}));
    Click(150, 590);
    EXPECT_EQ(wnd_->TreeTab1(), kTreeTabColumns);
    EXPECT_EQ(Where(kColumnTreeId), "0,0,200,583");
    EXPECT_EQ(Where(kDbTreeId), "hidden");
    wnd_->Invalidate();
    wnd_->UpdateWindow();
    EXPECT_EQ(Tabs(Host()), (std::vector<std::string>{"データベース pushed", "列一覧 up"}));
    Click(10, 590);
    EXPECT_EQ(Where(kDbTreeId), "0,0,200,583");
    EXPECT_EQ(Where(kColumnTreeId), "hidden");
    wnd_.reset();

    // View style 0: the tabs set HideTree, which brings up the command tree.
    ctrl_ = MakeComObject<CVantorCtrl>();
    ctrl_->ResetState();
    Create(1000, 600);
    Click(150, 590);
    LONG hidden = FALSE;
    ctrl().get_HideTree(&hidden);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(wnd_->TreeTab0(), kTreeTabCommands);
    EXPECT_EQ(Where(kCommandTreeId), "0,0,200,583");
    EXPECT_EQ(Where(kDbTreeId), "hidden");
    wnd_->Invalidate();
    wnd_->UpdateWindow();
    EXPECT_EQ(Tabs(Host()), (std::vector<std::string>{"データベース pushed", "コマンド up"}));
    // Back to the database with a table chosen in the command tree: the join
    // diagram fills the table area again.
    wnd_->SetCommandItemKind(kItemKindTable);
    wnd_->SetInfoPane(kCommandListId);
    wnd_->LayoutTableArea(0);
    EXPECT_EQ(Where(kInfoTabId), "205,0,1010,18");
    EXPECT_EQ(Where(kCommandListId), "205,18,1000,400");
    Click(10, 590);
    ctrl().get_HideTree(&hidden);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(Where(kDbTreeId), "0,0,200,583");
    EXPECT_EQ(wnd_->CommandItemKind(), kItemKindCommand);
    EXPECT_EQ(wnd_->InfoPane(), wnd_->Pane(kJoinWndId));
    EXPECT_EQ(Where(kJoinWndId), "205,0,1000,400");
    EXPECT_EQ(Where(kCommandListId), "hidden");
    EXPECT_EQ(Where(kInfoTabId), "hidden");
}

TEST_F(CtrlWindow, HelpByDisplayMode) {
    testsupport::TempFolder pages;
    for (UINT_PTR context :
         {kHelpDesigner, kHelpResult, kHelpFormEditing, kHelpExcelForm, UINT_PTR{77}}) {
        std::ofstream(pages.path() / (std::to_string(context) + ".html")) << "<p>";
    }
    ui::SetHelpFolder(pages.path().string());
    Create(800, 600);
    struct Case {
        int mode;
        bool formEditing;
        UINT_PTR asked;
        UINT_PTR opened;
    } cases[] = {
        {kDisplayDesigner, false, 0, kHelpDesigner},
        {kDisplayGrid, false, 0, kHelpResult},
        {kDisplayForm, false, 0, kHelpResult},
        {kDisplayForm, true, 0, kHelpFormEditing},
        {kDisplayExcel, false, 0, kHelpExcelForm},
        {9, false, 0, kHelpDesigner},
        {kDisplayGrid, false, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ctrl().SetDisplayMode(c.mode);
        ctrl().SetFormEditing(c.formEditing);
        HELPINFO info;
        info.dwContextId = c.asked;
        EXPECT_EQ(wnd_->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
        ASSERT_FALSE(help_->Opened().empty());
        EXPECT_EQ(help_->Opened().back(),
                  (pages.path() / (std::to_string(c.opened) + ".html")).string());
    }
    ui::SetHelpFolder("");
}

TEST_F(CtrlWindow, ArrowKeysGoToTheFocusedPane) {
    Create(800, 600);
    auto owned = std::make_unique<KeyPane>();
    KeyPane* pane = owned.get();
    ASSERT_TRUE(
        pane->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), wnd_.get(), kSettingWndId));
    wnd_->Panes().Install(kSettingWndId, std::move(owned));
    pane->SetFocus();
    for (UINT vk = VK_END; vk <= VK_DOWN; ++vk) {
        MSG down{nullptr, WM_KEYDOWN, vk, 0};
        MSG up{nullptr, WM_KEYUP, vk, 0};
        EXPECT_TRUE(wnd_->PreTranslateMessage(&down));
        EXPECT_TRUE(wnd_->PreTranslateMessage(&up));
    }
    EXPECT_EQ(pane->keys.size(), 12u);
    EXPECT_EQ(pane->keys.front(), "down " + std::to_string(VK_END));
    MSG enter{nullptr, WM_KEYDOWN, VK_RETURN, 0};
    MSG character{nullptr, WM_CHAR, VK_LEFT, 0};
    EXPECT_FALSE(wnd_->PreTranslateMessage(&enter));
    EXPECT_FALSE(wnd_->PreTranslateMessage(&character));
    // A focus outside the control keeps its keys.
    CWnd outside;
    ASSERT_TRUE(outside.Create(WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    outside.SetFocus();
    MSG left{nullptr, WM_KEYDOWN, VK_LEFT, 0};
    EXPECT_FALSE(wnd_->PreTranslateMessage(&left));
    EXPECT_EQ(pane->keys.size(), 12u);
}

TEST_F(CtrlWindow, CommandTreeSelectionsChooseTheInformationPane) {
    Create(1000, 600);
    struct Case {
        int kind;
        int tab;
        UINT pane;
        bool tabs;
    } cases[] = {
        {2, 1, kRestrictWndId, true},  {2, 0, kCommandListId, true},
        {1, 0, kCommandListId, false}, {5, 0, kCommandInfoTemplate, false},
        {0, 0, kJoinWndId, false},     {9, 0, kJoinWndId, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        wnd_->SetInfoTab(c.tab);
        wnd_->OnCommandTreeSelChanged(MAKELPARAM(c.kind, 3));
        EXPECT_EQ(wnd_->InfoPane(), wnd_->Pane(c.pane));
        EXPECT_EQ(Where(c.pane), c.tabs ? "205,18,1000,400" : "205,0,1000,400");
        EXPECT_EQ(Where(kInfoTabId), c.tabs ? "205,0,1010,18" : "hidden");
        // The others are hidden, or never placed (created shown, empty).
        for (UINT other : {kJoinWndId, kCommandListId, kRestrictWndId, kCommandInfoTemplate}) {
            const std::string where = Where(other);
            if (other != c.pane) EXPECT_TRUE(where == "hidden" || where == "0,0,0,0") << other;
        }
    }
    // A table chosen, then the tab "制約" from the tab control.
    wnd_->SetInfoTab(0);
    wnd_->OnCommandTreeSelChanged(2);
    NMHDR tab{nullptr, kInfoTabId, TCN_SELCHANGE};
    wnd_->SendMessage(WM_NOTIFY, kInfoTabId, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(wnd_->InfoTab(), 0);  // a blank tab control answers its first tab
    wnd_->OnInfoTabChanged(1);
    EXPECT_EQ(Where(kRestrictWndId), "205,18,1000,400");
    EXPECT_EQ(Where(kCommandListId), "hidden");
}

TEST_F(CtrlWindow, TreeContextMenusComeBackAsCommands) {
    auto menus = std::make_shared<ui::ScriptedMenus>();
    ui::SetMenuBackend(menus);
    Create(800, 600);
    // No item under the cursor: the menu without its two commands.
    NMHDR db{nullptr, kDbTreeId, NM_RCLICK};
    wnd_->SendMessage(WM_NOTIFY, kDbTreeId, reinterpret_cast<LPARAM>(&db));
    ASSERT_EQ(menus->ShownMenus().size(), 1u);
    EXPECT_TRUE(menus->ShownMenus()[0].items.empty());
    // The column tree's menu: its command reaches the control.
    menus->Choose(kCmdAddColumnItems);
    NMHDR columns{nullptr, kColumnTreeId, NM_RCLICK};
    wnd_->SendMessage(WM_NOTIFY, kColumnTreeId, reinterpret_cast<LPARAM>(&columns));
    ASSERT_EQ(menus->ShownMenus().size(), 2u);
    EXPECT_EQ(menus->ShownMenus()[1].items,
              (std::vector<std::string>{"32815 設定ウィンドウに追加(&S)"}));
    EXPECT_EQ(menus->Refused(), 0);
    ui::SetMenuBackend(nullptr);
}

// The database and column trees live in their slots: the control fills
// both under one root, and a right click on a table of the database tree
// comes to the window as its notice and shows the menu with both commands.
TEST_F(CtrlWindow, TreesInTheirSlotsReachTheWindow) {
    auto menus = std::make_shared<ui::ScriptedMenus>();
    ui::SetMenuBackend(menus);
    Create(800, 600);
    auto* db = dynamic_cast<panes::CDbTreeCtrl*>(wnd_->Pane(kDbTreeId));
    auto* columns = dynamic_cast<panes::CColumnTreeCtrl*>(wnd_->Pane(kColumnTreeId));
    ASSERT_TRUE(db && columns);
    ctrl().neighbours().panes->FillTreesUnderRoot("DB");
    EXPECT_EQ(db->GetItemText(db->GetRootItem()), "DB");
    EXPECT_EQ(columns->GetItemText(columns->GetRootItem()), "DB");
    HTREEITEM owner = db->InsertOwnerItem(db->GetRootItem(), "SCOTT");
    db->Expand(db->GetRootItem(), TVE_EXPAND);
    HTREEITEM table = db->InsertTableItem(owner, "EMP", FALSE);
    db->Expand(owner, TVE_EXPAND);
    CRect label = db->GetItemRect(table, TRUE);
    CPoint at(label.left + 2, label.top + 2), screen = at;
    db->ClientToScreen(&screen);
    desktop_->SetCursorPos(screen);
    db->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(db->GetSelectedItem(), table);
    ASSERT_EQ(menus->ShownMenus().size(), 1u);
    EXPECT_EQ(menus->ShownMenus()[0].items.size(), 2u);
    ui::SetMenuBackend(nullptr);
}

TEST_F(CtrlWindow, GridEventsReachTheControlUntilTheWindowGoes) {
    Create(800, 600);
    wnd_->Grid()->ChangeRecordCount(12, FALSE);
    EXPECT_EQ(*log_, (CallLog{"event.ChangeRecordNum(12)"}));

    // Destruction: the control forgets the panes, the grid and the window
    // before they go, so a setter that would lay them out calls nothing.
    wnd_->DestroyWindow();
    EXPECT_EQ(ctrl().neighbours().panes, nullptr);
    EXPECT_EQ(ctrl().neighbours().window, nullptr);
    EXPECT_FALSE(ctrl().neighbours().grid);
    EXPECT_EQ(wnd_->Grid(), nullptr);
    EXPECT_EQ(wnd_->Pane(kSettingWndId), nullptr);
    EXPECT_EQ(ctrl().put_HideTree(TRUE), S_OK);
}

// The panes' setting calls reach the setting window in slot 1002: a stored
// command shown, the item commands' Can and do answers, a table's columns
// removed.
TEST_F(CtrlWindow, SettingCallsReachTheSettingWindow) {
    auto data = MakeComObject<designertest::RecordingData>(log_);
    data->m_DBKind = DB_ODBC;
    Neighbours given;
    given.createData = [data](ComPtr<IVantorData>* out) {
        *out = ComPtr<IVantorData>(data.get());
        return S_OK;
    };
    wnd_ = std::make_unique<CVantorCtrlWnd>(*ctrl_);
    wnd_->SetNeighbours(given);
    ASSERT_TRUE(wnd_->Create(WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    PaneSlots& panes = wnd_->Panes();
    CQueryWnd* setting = panes.Setting();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting, wnd_->Pane(kSettingWndId));
    EXPECT_FALSE(panes.SettingCan(SettingItems::DeleteAllItems));
    panes.UpdateSettingItemLimit();
    EXPECT_EQ(setting->ItemLimit(), 1000);

    ComPtr<ICommandFile> file;
    ASSERT_EQ(CoCreateInstance(CLSID_CommandFile, &file), S_OK);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    auto command = made.As<ICommandInfo>();
    ColumnDragBlock block;
    for (const char* name : {"A", "B"}) {
        ComPtr<IDispatch> c;
        command->CreateColumn(c.put());
        auto column = c.As<IColumnInfo>();
        column->put_OwnerName(BSTR("SCOTT"));
        column->put_TableName(BSTR("EMP"));
        column->put_ColumnName(BSTR(name));
        column->put_Display(TRUE);
        LONG index = -1;
        command->AddColumn(-1, column.get(), TRUE, &index);
        block.columns.push_back(ColumnEntryOf(column.get()));
    }
    ctrl().SetCommandInfoPtr(command.get());
    panes.AddColumns(block, false);  // showing the stored command
    EXPECT_EQ(setting->ItemCount(), 2);
    LONG columns = 0;
    command->GetColumnNum(FALSE, &columns);
    EXPECT_EQ(columns, 2);

    EXPECT_TRUE(panes.SettingCan(SettingItems::DeleteAllItems));
    EXPECT_TRUE(panes.SettingCan(SettingItems::DeleteAllSettings));
    EXPECT_FALSE(panes.SettingCan(SettingItems::DeleteItem));
    EXPECT_FALSE(panes.SettingCan(SettingItems::DeleteItemSetting));
    EXPECT_FALSE(panes.SettingCanEdit(designer::SettingEdit::Copy));
    setting->SetItemSelected(0, 0, TRUE);
    EXPECT_TRUE(panes.SettingCan(SettingItems::DeleteItem));
    EXPECT_TRUE(panes.SettingCan(SettingItems::DeleteItemSetting));
    EXPECT_TRUE(panes.SettingDo(SettingItems::DeleteItem));
    command->GetColumnNum(FALSE, &columns);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(setting->ItemCount(), 1);
    EXPECT_TRUE(panes.IsTableUsed("SCOTT", "EMP"));
    panes.RemoveTableColumns("SCOTT", "EMP");
    EXPECT_EQ(setting->ItemCount(), 0);
    EXPECT_FALSE(panes.IsTableUsed("SCOTT", "EMP"));
    ctrl().SetCommandInfoPtr(nullptr);
}

}  // namespace
}  // namespace designer::window

namespace designer::window {
namespace {

// A drag from the database tree, dropped nowhere, still stops the scroll
// timer the setting window's drop target may have left running.
TEST_F(CtrlWindow, ATreeDragEndsTheSettingWindowsScrollTimer) {
    Create(800, 600);
    CQueryWnd* setting = wnd_->Panes().Setting();
    panes::CDbTreeCtrl* tree = wnd_->Panes().DbTree();
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(tree, nullptr);
    HTREEITEM owner = tree->InsertOwnerItem(tree->InsertRootItem("DB"), "SCOTT");
    HTREEITEM table = tree->InsertTableItem(owner, "EMP", FALSE);
    ctrl().SetTreeItemName(reinterpret_cast<TreeItem>(table), "EMP", "EMP");
    tree->SelectItem(table);
    auto session = std::make_shared<ui::FakeDragSession>();
    session->cancel = true;
    ui::SetDragSession(session);
    setting->StartScrollTimer(0xFF00, 100);
    EXPECT_EQ(tree->DragSelection(), DROPEFFECT_NONE);
    ui::SetDragSession(nullptr);
    EXPECT_EQ(session->runs, 1);
    EXPECT_NE(setting->ScrollTimerId(), 0xFF00u);
}

}  // namespace
}  // namespace designer::window
