// The table window's handlers on the fake host and the recording surface:
// selection by click, Ctrl and Shift, the detail toggle, the pending click,
// drags of the selection (both blocks, and the join by drag), double-click,
// the context menu's states, the wheel and painting.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/dragdrop/blocks.h"
#include "designer/tablewnd/tablewnd.h"
#include "fixture.h"
#include "ui/fakehost.h"
#include "ui/system.h"

namespace tablewndtest {
namespace {

using designer::CTableWnd;

// Six numeric columns, so range selection and presses on several cells of one box have room.
const std::vector<CatalogColumn> kSix = {{"C0", TYPE_NUM}, {"C1", TYPE_NUM}, {"C2", TYPE_NUM},
                                         {"C3", TYPE_NUM}, {"C4", TYPE_NUM}, {"C5", TYPE_NUM}};

// EMP (table 0) has C0 to C5, and DEPT (table 1) has numeric C0 and text DNAME. Grayed reads one
// command's state by id from a freshly prepared menu.
class Handlers : public testing::Test {
  protected:
    Handlers() {
        rig.Catalog("EMP", kSix);
        rig.Catalog("DEPT", {{"C0", TYPE_NUM}, {"DNAME", TYPE_SBCS}});
        rig.Add("EMP");
        rig.Add("DEPT");
    }
    std::vector<int> SelectedColumns(int table) {
        std::vector<int> out;
        for (int c = 0; c < rig.wnd->Tables()[table]->m_columns.GetSize(); ++c) {
            if (rig.wnd->IsColumnSelected(table, c)) out.push_back(c);
        }
        return out;
    }
    std::vector<std::string> Menu() { return rig.wnd->PrepareContextMenu().Describe(); }
    bool Grayed(UINT id) {
        CMenu menu = rig.wnd->PrepareContextMenu();
        return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    TableRig rig;
};

// A plain title click selects one table, and Ctrl adds a second. With two tables, the single-table
// commands (definition and index/key information) are greyed while delete stays enabled.
TEST_F(Handlers, CtrlClickOnASecondTitleKeepsBoth) {
    rig.Click(0, -1);
    rig.Click(1, -1, MK_CONTROL);
    EXPECT_TRUE(rig.wnd->IsTableSelected(0));
    EXPECT_TRUE(rig.wnd->IsTableSelected(1));
    EXPECT_EQ(rig.wnd->SelectedCount(), 2);
    EXPECT_TRUE(Grayed(CTableWnd::kCmdTableDefinition));
    EXPECT_TRUE(Grayed(CTableWnd::kCmdIndexKeyInfo));
    EXPECT_FALSE(Grayed(CTableWnd::kCmdDeleteTable));
    // Ctrl-click on a selected title takes it out.
    rig.Click(0, -1, MK_CONTROL);
    EXPECT_FALSE(rig.wnd->IsTableSelected(0));
    EXPECT_EQ(rig.wnd->SelectedCount(), 1);
}

// The plain click on column 2 sets the anchor. Shift selects from the anchor to the clicked
// column, giving 2 to 5.
TEST_F(Handlers, ShiftClickSelectsTheRangeFromTheAnchor) {
    rig.Click(0, 2);
    rig.Click(0, 5, MK_SHIFT);
    EXPECT_EQ(SelectedColumns(0), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(rig.wnd->SelectedCount(), 4);
    // Back from the same anchor.
    rig.Click(0, 1, MK_SHIFT);
    EXPECT_EQ(SelectedColumns(0), (std::vector<int>{1, 2}));
}

TEST_F(Handlers, TheTitlesLastTenPixelsOpenAndCloseTheDetail) {
    CRect title;
    rig.wnd->GetItemRect(0, -1, &title);
    // A press and release within the title's last ten pixels toggles the detail of that table.
    // right - 5 falls inside that strip, right - 11 outside it.
    const CPoint toggle(title.right - 5, title.CenterPoint().y);
    rig.wnd->OnLButtonDown(MK_LBUTTON, toggle);
    rig.wnd->OnLButtonUp(0, toggle);
    EXPECT_EQ(rig.wnd->DetailTable(), 0);
    EXPECT_EQ(
        rig.wnd->PrepareContextMenu().GetMenuState(CTableWnd::kCmdTableDefinition, MF_BYCOMMAND) &
            MF_CHECKED,
        MF_CHECKED);
    // Eleven pixels in: an ordinary press, the detail stays.
    const CPoint inside(title.right - 11, toggle.y);
    rig.wnd->OnLButtonDown(MK_LBUTTON, inside);
    rig.wnd->OnLButtonUp(0, inside);
    EXPECT_EQ(rig.wnd->DetailTable(), 0);
    // Table 0 is selected alone again before the second toggle press, which closes the detail to
    // -1.
    rig.wnd->SelectTable(0, 0, TRUE);
    rig.wnd->OnLButtonDown(MK_LBUTTON, toggle);
    rig.wnd->OnLButtonUp(0, toggle);
    EXPECT_EQ(rig.wnd->DetailTable(), -1);
}

TEST_F(Handlers, APendingClickSettlesOnRelease) {
    rig.Click(0, 1);
    rig.Click(0, 3, MK_CONTROL);
    // A press on a selected item keeps the selection for a drag...
    const CPoint p = rig.Centre(0, 1);
    // A press on an item that is already selected leaves a multiple selection as it is, so a drag
    // can carry it all. The window captures the mouse.
    rig.wnd->OnLButtonDown(MK_LBUTTON, p);
    EXPECT_EQ(SelectedColumns(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(CWnd::GetCapture(), rig.wnd.get());
    // ...and the release leaves only that item.
    rig.wnd->OnLButtonUp(0, p);
    EXPECT_EQ(SelectedColumns(0), (std::vector<int>{1}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // A click on the only selected item takes it out.
    rig.Click(0, 1);
    EXPECT_EQ(rig.wnd->SelectedCount(), 0);
}

// A window that takes drops and keeps what it was given.
class KeepingTarget final : public COleDropTarget {
  public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override {
        tables = data->GetGlobalData(designer::dragdrop::TableFormat());
        columns = data->GetGlobalData(designer::dragdrop::ColumnFormat());
        return TRUE;
    }
    std::optional<std::string> tables, columns;
};

TEST_F(Handlers, LeavingThePressedCellDragsColumnsAndTables) {
    // The connected flag is set because a drag starts only while connected, as the next test
    // shows.
    rig.data->m_Api->m_Connected = 1;
    CWnd other;
    other.Create(WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 9);
    KeepingTarget target;
    target.Register(&other);
    auto session = std::make_shared<ui::FakeDragSession>();
    // The fake session drives the drag along this path and drops at the last point, here inside
    // the other window.
    session->path = {{&other, CPoint(10, 10)}};
    ui::SetDragSession(session);
    int stops = 0;
    // The scroll timer stop is counted instead of run, to show the drag stops it once.
    rig.wnd->SetStopScrollTimer([&] { ++stops; });

    const CPoint title = rig.Centre(1, -1);
    rig.wnd->OnLButtonDown(MK_LBUTTON, title);
    // Moves inside the pressed cell start nothing.
    rig.wnd->OnMouseMove(MK_LBUTTON, CPoint(title.x + 1, title.y));
    EXPECT_EQ(session->runs, 0);
    rig.wnd->OnMouseMove(MK_LBUTTON, rig.Centre(1, 0));
    EXPECT_EQ(session->runs, 1);
    EXPECT_EQ(stops, 1);
    // A press on DEPT's title drags both blocks: a column block with every DEPT column, carrying
    // the table colour of index 1, and a table block with DEPT's record.
    ASSERT_TRUE(target.columns && target.tables);
    auto columns = designer::dragdrop::ReadColumnBlock(*target.columns);
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->columns.size(), 2u);
    EXPECT_EQ(columns->columns[1].column, "DNAME");
    EXPECT_EQ(columns->columns[1].color, rig.ctrl->TableColorFromIndex(1));
    // The table block's length and the two bytes after its first eight are fixed by the fake
    // format.
    EXPECT_EQ(target.tables->size(), 8u + 770u);
    EXPECT_EQ((*target.tables)[8], '\0');
    EXPECT_EQ((*target.tables)[9], '\1');
    auto tables = designer::dragdrop::ReadTableBlock(*target.tables);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->window, ui::DragWindowId(rig.wnd.get()));
    EXPECT_EQ(tables->records[0].table, "DEPT");
    EXPECT_EQ(tables->records[0].text, "");
    // A drop clears the selection.
    EXPECT_EQ(rig.wnd->SelectedCount(), 0);
    ui::SetDragSession(nullptr);
    other.DestroyWindow();
}

TEST_F(Handlers, NotConnectedNoDragStarts) {
    auto session = std::make_shared<ui::FakeDragSession>();
    ui::SetDragSession(session);
    // With the rig's unchanged connection state, leaving the pressed cell starts no session at
    // all.
    rig.wnd->OnLButtonDown(MK_LBUTTON, rig.Centre(1, -1));
    rig.wnd->OnMouseMove(MK_LBUTTON, rig.Centre(1, 0));
    EXPECT_EQ(session->runs, 0);
    ui::SetDragSession(nullptr);
}

TEST_F(Handlers, AColumnDroppedOnAnotherTablesColumnJoinsThem) {
    rig.data->m_Api->m_Connected = 1;
    auto session = std::make_shared<ui::FakeDragSession>();
    // Over its own table's other column, over a text column of the same
    // type... then onto DEPT.C0.
    session->path = {{rig.wnd.get(), rig.Centre(0, 3)},
                     {rig.wnd.get(), rig.Centre(1, 1)},
                     {rig.wnd.get(), rig.Centre(1, 0)}};
    ui::SetDragSession(session);
    // The drag starts from EMP.C2. Over EMP's own C3 and over DEPT.DNAME, a text column, the
    // window answers DROPEFFECT_NONE. Over DEPT.C0, numeric like C2, it answers DROPEFFECT_MOVE,
    // and the drop joins the two columns under the next free number, 0.
    rig.wnd->OnLButtonDown(MK_LBUTTON, rig.Centre(0, 2));
    rig.wnd->OnMouseMove(MK_LBUTTON, rig.Centre(0, 3));
    ASSERT_EQ(session->runs, 1);
    EXPECT_EQ(session->effects,
              (std::vector<DROPEFFECT>{DROPEFFECT_NONE, DROPEFFECT_NONE, DROPEFFECT_MOVE}));
    EXPECT_EQ(rig.JoinOf(0, 2), 0);
    EXPECT_EQ(rig.JoinOf(1, 0), 0);
    EXPECT_EQ(rig.wnd->SelectedCount(), 0);
    ui::SetDragSession(nullptr);
}

TEST_F(Handlers, DoubleClickOnATitleHandsOverAllItsColumnsAndKeepsTheSelection) {
    rig.Click(1, -1);
    rig.log->clear();
    // A double click on DEPT's title hands all its columns to the panes in the "add" mode and
    // leaves the table selected.
    rig.wnd->OnLButtonDblClk(MK_LBUTTON, rig.Centre(1, -1));
    EXPECT_NE(std::find(rig.log->begin(), rig.log->end(), "panes.AddColumns(C0,DNAME,add)"),
              rig.log->end());
    EXPECT_TRUE(rig.wnd->IsTableSelected(1));
}

TEST_F(Handlers, ContextMenuStates) {
    // Nothing selected: only the join-free commands of tables are greyed.
    EXPECT_TRUE(Grayed(CTableWnd::kCmdTableDefinition));
    EXPECT_TRUE(Grayed(CTableWnd::kCmdDeleteTable));
    EXPECT_TRUE(Grayed(CTableWnd::kCmdCancelAllJoins));
    EXPECT_TRUE(Grayed(CTableWnd::kCmdAddToSetting));
    EXPECT_FALSE(Grayed(CTableWnd::kCmdRefreshTables));
    // One column selected: the join pictures; cancel greyed while unjoined.
    rig.Click(0, 0);
    const std::vector<std::string> lines = Menu();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  32774 1 [image]"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  32788 Cancel [grayed] [image]"),
              lines.end());
    // One table without indexes or keys: 30035, greyed.
    rig.Click(0, -1);
    const std::vector<std::string> one = Menu();
    EXPECT_NE(std::find(one.begin(), one.end(),
                        "32772 インデックス／キー情報（ありません）(&I)... [grayed]"),
              one.end());
}

TEST(ContextMenu, AnEmptyWindowGreysAllButRefresh) {
    TableRig rig;
    CMenu menu = rig.wnd->PrepareContextMenu();
    // Every entry except the separators is checked: only refresh may be enabled in an empty
    // window.
    for (const CMenu::Item& item : menu.Items()) {
        if (item.separator) continue;
        const bool greyed = (item.state & MF_GRAYED) != 0;
        EXPECT_EQ(greyed, item.id != CTableWnd::kCmdRefreshTables) << item.text;
    }
}

TEST(ContextMenu, NoIndexKeyEntryForNecAndFujitsu) {
    for (DB_KIND kind : {DB_NEC, DB_FUJITSU}) {
        TableRig rig(kind);
        rig.Catalog("EMP", kSix);
        rig.Add("EMP");
        rig.Click(0, -1);
        CMenu menu = rig.wnd->PrepareContextMenu();
        // GetMenuState returns -1 for an id the menu does not hold, so the index/key entry is
        // absent for these two kinds rather than greyed.
        EXPECT_EQ(menu.GetMenuState(CTableWnd::kCmdIndexKeyInfo, MF_BYCOMMAND),
                  static_cast<UINT>(-1))
            << kind;
    }
}

TEST_F(Handlers, WheelDeltasAddUpToNotchesOfThreeLines) {
    // A window too small for both boxes: content 164 high.
    rig.wnd->MoveWindow(0, 0, 300, 80);
    rig.wnd->UpdateScrollRanges();
    CRect client;
    rig.wnd->GetClientRect(&client);
    // Box 1 ends at 48 + 100, and the 16 margin makes the content 164 high. The last scroll
    // position is 164 minus the client height plus one.
    const int last = 164 - client.Height() + 1;
    // Deltas add up to whole notches of 120, and each notch scrolls three 16-pixel lines. The
    // first -60 moves nothing; the second completes a notch and scrolls 48.
    rig.wnd->OnMouseWheel(0, -60, CPoint());
    EXPECT_EQ(rig.wnd->GetScrollPos(SB_VERT), 0);
    rig.wnd->OnMouseWheel(0, -60, CPoint());
    EXPECT_EQ(rig.wnd->GetScrollPos(SB_VERT), 3 * 16);
    // Stopping at the end of the range.
    rig.wnd->OnMouseWheel(0, -240, CPoint());
    EXPECT_EQ(rig.wnd->GetScrollPos(SB_VERT), last);
    rig.wnd->OnMouseWheel(0, 120, CPoint());
    EXPECT_EQ(rig.wnd->GetScrollPos(SB_VERT), last - 48);
}

TEST_F(Handlers, ASelectedJoinedColumnShowsItsMarkUnderTheHighlight) {
    rig.wnd->SelectColumn(0, 0, 0, TRUE, TRUE);
    rig.wnd->SelectColumn(1, 0, MK_CONTROL, TRUE, TRUE);
    rig.wnd->SetJoin(15);  // past the fourteen colours: the second again
    // Re-selecting EMP.C0 alone puts a selected, joined cell under the highlight.
    rig.wnd->SelectColumn(0, 0, 0, TRUE, TRUE);
    const auto ops = rig.Paint();
    CRect cell;
    rig.wnd->GetItemRect(0, 0, &cell);
    // The mark fills the cell's lower third under the highlight. For a 20-high cell, 20 / 3 is 6,
    // so the mark starts 12 below the top.
    const int split = cell.top + 2 * (cell.Height() / 3);
    const auto filled = [&](COLORREF c, int top) {
        return std::any_of(ops.begin(), ops.end(), [&](const ui::DrawOp& o) {
            return o.name == "FillRect" && o.color == c && o.rect.top == top &&
                   o.rect.left == cell.left + 1;
        });
    };
    EXPECT_TRUE(filled(GetSysColor(COLOR_HIGHLIGHT), cell.top + 1));
    EXPECT_TRUE(filled(designer::CVantorCtrl::GetMarkColor(1), split));
}

// A database kind and the detail row labels expected in drawing order.
struct LabelCase {
    DB_KIND kind;
    std::vector<std::string> labels;
};

TEST(DetailRows, LabelsByDatabaseKind) {
    const LabelCase cases[] = {
        {DB_ORACLE, {"型", "長さ", "空白値", "オーナー名"}},
        {DB_SQLSERVER, {"型", "長さ", "空白値", "オーナー"}},
        {DB_NEC, {"型", "長さ", "列名", "スキーマ"}},
    };
    for (const LabelCase& c : cases) {
        TableRig rig(c.kind);
        rig.Catalog("EMP", kSix);
        rig.Add("EMP");
        // The detail opens on EMP, so its row labels are drawn in red.
        rig.wnd->SelectTable(0, 0, TRUE);
        rig.wnd->OnTableDefinition();
        const auto ops = rig.Paint();
        std::vector<std::string> red;
        for (const ui::DrawOp& o : ops) {
            // The "+" sign and the title "EMP" are also drawn in red; leaving them out keeps only
            // the row labels, whose last two entries differ by kind.
            if (o.name == "DrawText" && o.textColor == RGB(255, 0, 0) && o.text != "+" &&
                o.text != "EMP") {
                red.push_back(o.text);
            }
        }
        EXPECT_EQ(red, c.labels) << c.kind;
    }
}

}  // namespace
}  // namespace tablewndtest
