// The setting window's mouse as handler tables over the real command model:
// selecting, the item-name edit and its cut to 126 bytes, the display
// toggle, the cells that open the editors, the context menu and the cursor.
#include <gtest/gtest.h>

#include <set>

#include "core/columncondition.h"
#include "designer/setting/conditiondlg.h"
#include "designer/setting/strings.h"
#include "designer/strings.h"
#include "fixture.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"
#include "ui/menu.h"
#include "ui/stdctrl.h"
#include "ui/system.h"

namespace {

using designer::CConditionDlg;
using designer::CQueryWnd;
using settingtest::SettingRig;
using Names = std::vector<std::string>;

// An item-name edit on the fake host: a plain window that tells its parent
// when it loses the focus, as the edit control does.
class FakeCellEdit final : public CWnd, public designer::CellEditControl {
  public:
    CWnd& Window() override { return *this; }
    void GetSel(int& start, int& end) override { start = 0, end = GetTextLength(); }
    int GetTextLength() override { return static_cast<int>(GetWindowText().size()); }
    std::string Text() override { return GetWindowText(); }
    void SelectAll() override { allSelected = true; }
    bool allSelected = false;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KILLFOCUS && GetParent()) {
            GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS),
                                     reinterpret_cast<LPARAM>(m_hWnd));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Mouse : public ::testing::Test {
  public:
    void SetUp() override {
        designer::SetCellEditFactory([] { return std::make_unique<FakeCellEdit>(); });
        ui::SetMenuBackend(menus);
        ui::SetDesktop(desktop);
        rig.AddTable("T", {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
        ASSERT_TRUE(rig.Add("T", {"A", "B", "C", "D", "E"}));
        rig.TakeBoxes();
    }
    void TearDown() override {
        designer::SetCellEditFactory(nullptr);
        ui::SetMenuBackend(nullptr);
        ui::SetDesktop(nullptr);
    }

    CPoint At(int row, int item) {
        CRect cell;
        rig.wnd->GetCellRect(row, item, &cell);
        return cell.CenterPoint();
    }
    void Send(UINT message, int row, int item, UINT flags = 0) {
        const CPoint p = At(row, item);
        rig.wnd->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
    void Click(int row, int item, UINT flags = 0) {
        Send(WM_LBUTTONDOWN, row, item, flags | MK_LBUTTON);
        Send(WM_LBUTTONUP, row, item, flags);
    }
    std::set<int> Selected() {
        std::set<int> out;
        for (int i = 0; i < rig.wnd->ItemCount(); ++i)
            if (rig.wnd->IsItemSelected(i)) out.insert(i);
        return out;
    }
    std::string ItemName(int i) {
        BSTR name;
        rig.Column(i)->get_ColumnItem(&name);
        return name.str();
    }
    FakeCellEdit* Edit() { return dynamic_cast<FakeCellEdit*>(rig.wnd->CellEdit()); }
    // Types into the open name edit.
    void Type(const std::string& text) {
        ASSERT_NE(Edit(), nullptr);
        Edit()->SetWindowText(text);
    }
    void PressKey(UINT vk) {
        designer::NotifyCellEditKey(*Edit(), vk);
        ui::DispatchPostedMessages();
    }
    // The condition editor answering OK with that many rows of "v".
    void ScriptConditions(int rows, int* initialRow = nullptr) {
        rig.dialogs.modelSteps.push_back([rows, initialRow](designer::DialogModel& m) {
            auto& dlg = dynamic_cast<CConditionDlg&>(m);
            if (initialRow) *initialRow = dlg.m_nInitialRow;
            while (dlg.m_Rows.GetSize() < rows) {
                auto row = std::make_unique<designer::CConditionInfo>(TYPE_SBCS);
                row->Condition()->put_OperatorParam(BSTR("v"));
                dlg.m_Rows.Add(std::move(row));
            }
            return static_cast<INT_PTR>(IDOK);
        });
    }
    HCURSOR CursorOver(int row, int item) {
        CPoint p = At(row, item);
        rig.wnd->ClientToScreen(&p);
        desktop->SetCursorPos(p);
        ui::FakeWindowHost::Of(*rig.wnd)->SetCursor(nullptr);
        rig.wnd->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(rig.wnd->m_hWnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ui::FakeWindowHost::Of(*rig.wnd)->Cursor();
    }

    SettingRig rig;
    std::shared_ptr<ui::ScriptedMenus> menus = std::make_shared<ui::ScriptedMenus>();
    std::shared_ptr<ui::FakeDesktop> desktop = std::make_shared<ui::FakeDesktop>();
};

TEST_F(Mouse, SelectionByRowAndKeys) {
    // Items 1 to 5 are 0 to 4 here.
    Click(1, 1);
    Click(1, 3, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3}));
    // A plain click on a selected column name: settled on release, which
    // deselects all of them.
    Send(WM_LBUTTONDOWN, 1, 2, MK_LBUTTON);
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(CWnd::GetCapture(), rig.wnd.get());
    Send(WM_LBUTTONUP, 1, 2);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(Selected(), std::set<int>{});

    // The same click on the item name keeps them and opens the name edit.
    Click(1, 1);
    Click(1, 3, MK_SHIFT);
    Click(0, 2);
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3}));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(rig.wnd->EditedItem(), 2);
    EXPECT_EQ(Edit()->Text(), "C");
    EXPECT_TRUE(Edit()->allSelected);
    EXPECT_TRUE(Edit()->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(CWnd::GetFocus(), Edit());

    // Ctrl toggles one; a plain click on an unselected item selects it alone.
    Click(1, 4, MK_CONTROL);
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3, 4}));
    Click(1, 2, MK_CONTROL);
    EXPECT_EQ(Selected(), (std::set<int>{1, 3, 4}));
    Click(1, 0);
    EXPECT_EQ(Selected(), std::set<int>{0});
}

TEST_F(Mouse, LeavingThePressedColumnNameDragsTheSelection) {
    Click(1, 0);
    Send(WM_LBUTTONDOWN, 1, 0, MK_LBUTTON);
    EXPECT_EQ(rig.wnd->PressedItem(), 0);
    // Inside the cell nothing starts; outside it the drag takes the mouse.
    Send(WM_MOUSEMOVE, 1, 0, MK_LBUTTON);
    EXPECT_EQ(CWnd::GetCapture(), rig.wnd.get());
    Send(WM_MOUSEMOVE, 1, 2, MK_LBUTTON);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The release after the drag leaves the selection alone.
    Send(WM_LBUTTONUP, 1, 2);
    EXPECT_EQ(Selected(), std::set<int>{0});
}

struct NameCase {
    const char* label;
    std::string typed;
    std::string stored;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class NameCut : public Mouse, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCut, EnterStoresAtMost126Bytes) {
    Click(0, 1);
    Type(GetParam().typed);
    PressKey(VK_RETURN);
    EXPECT_EQ(ItemName(1), GetParam().stored);
    EXPECT_EQ(rig.wnd->CellEdit(), nullptr);
    EXPECT_EQ(rig.wnd->EditedItem(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameCut,
    ::testing::Values(
        NameCase{"short", "売上額", "売上額"},
        NameCase{"single130", std::string(130, 'x'), std::string(126, 'x')},
        NameCase{"single126", std::string(126, 'x'), std::string(126, 'x')},
        // A double-byte character from byte 126 on does not fit.
        NameCase{"doubleAt126", std::string(125, 'x') + "漢字", std::string(125, 'x')},
        NameCase{"doubleAt125", std::string(124, 'x') + "漢字", std::string(124, 'x') + "漢"},
        // A character CP932 lacks counts as two bytes.
        NameCase{"notCp932At126", std::string(125, 'x') + "\xF0\x9F\x98\x80",
                 std::string(125, 'x')}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Mouse, TypedNameIsDiscarded) {
    const std::vector<std::pair<const char*, std::function<void(Mouse&)>>> ways = {
        {"Esc", [](Mouse& m) { m.PressKey(VK_ESCAPE); }},
        {"another pane",
         [](Mouse& m) {
             CWnd other;
             other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m.rig.parent.get(), 5);
             other.SetFocus();
         }},
        {"scrolling", [](Mouse& m) { m.rig.wnd->SendMessage(WM_HSCROLL, SB_LINERIGHT); }},
        {"click on the setting row", [](Mouse& m) { m.Click(2, 3); }},
    };
    for (const auto& [label, way] : ways) {
        SCOPED_TRACE(label);
        Click(0, 1);
        Type("新しい名前");
        way(*this);
        ui::DispatchPostedMessages();
        EXPECT_EQ(rig.wnd->CellEdit(), nullptr);
        EXPECT_EQ(ItemName(1), "B");
        rig.wnd->SendMessage(WM_HSCROLL, SB_LEFT);
    }
}

TEST_F(Mouse, HiddenItemNameIsRefusedUntilTheRightButtonShowsIt) {
    rig.Column(2)->put_Display(FALSE);
    Click(0, 2);
    EXPECT_EQ(rig.TakeBoxes(), Names{"検索しない項目の項目名は変更できません。"});
    EXPECT_EQ(rig.wnd->CellEdit(), nullptr);
    // The right button on the item name turns the display on, without a menu.
    Send(WM_RBUTTONDOWN, 0, 2, MK_RBUTTON);
    Send(WM_RBUTTONUP, 0, 2);
    EXPECT_TRUE(menus->ShownMenus().empty());
    LONG display = 0;
    rig.Column(2)->get_Display(&display);
    EXPECT_TRUE(display);
    Click(0, 2);
    EXPECT_TRUE(rig.TakeBoxes().empty());
    EXPECT_NE(rig.wnd->CellEdit(), nullptr);
}

TEST_F(Mouse, ConditionRowsOpenTheEditorUpToTheFirstEmptyOne) {
    // Through the editor: item 0 gets two conditions, item 1 three, so that
    // a row below item 0's first empty row is on the grid.
    int initial = -1;
    ScriptConditions(2, &initial);
    Click(3, 0);
    EXPECT_EQ(initial, 0);
    ScriptConditions(3);
    Click(3, 1);
    ASSERT_EQ(rig.wnd->RowCount(), 3 + 3 + 1);
    LONG n = 0;
    rig.Column(0)->GetConditionNum(&n);
    EXPECT_EQ(n, 2);

    const std::size_t shown = rig.dialogs.shown.size();
    ScriptConditions(2, &initial);
    Click(5, 0);  // the first empty condition row of item 0
    EXPECT_EQ(initial, 2);
    EXPECT_EQ(rig.dialogs.shown.size(), shown + 1);
    EXPECT_EQ(CursorOver(5, 0), LoadStandardCursor(IDC_HAND));
    // The row below it neither opens the editor nor shows the hand.
    Click(6, 0);
    EXPECT_EQ(rig.dialogs.shown.size(), shown + 1);
    EXPECT_NE(CursorOver(6, 0), LoadStandardCursor(IDC_HAND));
    EXPECT_EQ(CursorOver(6, 1), LoadStandardCursor(IDC_HAND));
    // Over the open name edit the edit's own cursor.
    Click(0, 0);
    EXPECT_EQ(CursorOver(0, 0), nullptr);
    EXPECT_EQ(CursorOver(0, 1), LoadStandardCursor(IDC_HAND));
}

TEST_F(Mouse, UnionQueryCellsOnlyTakeTheFocus) {
    rig.command->put_UnionQuery(TRUE);
    Click(1, 4);
    CWnd other;
    other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), rig.parent.get(), 5);
    for (int row : {2, 3}) {
        other.SetFocus();
        Click(row, 1);
        EXPECT_EQ(CWnd::GetFocus(), rig.wnd.get());
        EXPECT_EQ(Selected(), std::set<int>{4});
    }
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST_F(Mouse, EditorCellsSelectTheirItemFirst) {
    ScriptConditions(1);
    Click(1, 0);
    Click(3, 2, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2}));
    ScriptConditions(1);
    Click(3, 4);
    EXPECT_EQ(Selected(), std::set<int>{4});
}

TEST_F(Mouse, ContextMenuRules) {
    const Names all = {"32790 全項目を削除(&A)", "32791 全項目の設定・条件を削除(&L)", "---",
                       "32792 選択項目を削除(&S)", "32793 選択項目の設定・条件を削除(&C)"};
    const Names grayed = {"32790 全項目を削除(&A)", "32791 全項目の設定・条件を削除(&L)", "---",
                          "32792 選択項目を削除(&S) [grayed]",
                          "32793 選択項目の設定・条件を削除(&C) [grayed]"};
    // A right click on a setting cell: the menu, nothing selected.
    Send(WM_RBUTTONDOWN, 2, 1, MK_RBUTTON);
    Send(WM_RBUTTONUP, 2, 1);
    ASSERT_EQ(menus->ShownMenus().size(), 1u);
    EXPECT_EQ(menus->ShownMenus()[0].items, grayed);
    EXPECT_EQ(menus->ShownMenus()[0].flags & TPM_RIGHTBUTTON, UINT(TPM_RIGHTBUTTON));
    EXPECT_EQ(Selected(), std::set<int>{});
    // On a column name it selects like the left button first.
    menus->Choose(CQueryWnd::kCmdDeleteSelectedItems);
    Send(WM_RBUTTONDOWN, 1, 3, MK_RBUTTON);
    Send(WM_RBUTTONUP, 1, 3);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_EQ(menus->ShownMenus().size(), 2u);
    EXPECT_EQ(menus->ShownMenus()[1].items, all);
    ui::DispatchPostedMessages();
    EXPECT_EQ(rig.CommandNames(), (Names{"A", "B", "C", "E"}));
    // Without items no menu.
    rig.boxes->Answer(IDYES);
    menus->Choose(CQueryWnd::kCmdDeleteAllItems);
    Send(WM_RBUTTONUP, 2, 0);
    ui::DispatchPostedMessages();
    EXPECT_EQ(rig.CommandNames(), Names{});
    Send(WM_RBUTTONUP, 2, 0);
    EXPECT_EQ(menus->ShownMenus().size(), 3u);
}

}  // namespace
