// Layout, painting, hit testing and scrolling on the fake host with the fake
// measurer: character width 8, title width 84, row height 24.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/columncondition.h"
#include "core/columnsetting.h"
#include "fixture.h"
#include "testsupport/testing.h"
#include "ui/fakehost.h"
#include "ui/system.h"

namespace {

using designer::CQueryWnd;
using settingtest::kChar;
using settingtest::kNumber;
using settingtest::SettingRig;
using Names = std::vector<std::string>;

// Title column width and row height under the fake measurer, used for hit points and for the
// expected scroll amounts.
constexpr int kTitle = 84;
constexpr int kRow = 24;

// Items C0... of one table.
void AddItems(SettingRig& rig, int n) {
    std::vector<settingtest::CatalogColumn> catalog;
    Names names;
    for (int i = 0; i < n; ++i) {
        catalog.push_back({"C" + std::to_string(i)});
        names.push_back("C" + std::to_string(i));
    }
    rig.AddTable("T", catalog);
    ASSERT_TRUE(rig.Add("T", names));
}

void AddConditions(SettingRig& rig, int item, int count) {
    for (int k = 0; k < count; ++k) {
        auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
        // Uses the same operator as the ItemWidth test, whose text is the parameter quoted after
        // an equals sign.
        condition->put_Operator(6);
        condition->put_OperatorParam(BSTR("v"));
        LONG index = -1;
        rig.Column(item)->AddCondition(condition.get(), &index);
    }
}

// Paints the whole window and hands back what was drawn.
std::vector<ui::DrawOp> Paint(SettingRig& rig) {
    // Invalidating with erase and updating forces a paint at once, so LastPaint holds the
    // operations of this call.
    rig.wnd->Invalidate(TRUE);
    rig.wnd->UpdateWindow();
    return ui::FakeWindowHost::Of(*rig.wnd)->LastPaint();
}

std::vector<std::string> Texts(const std::vector<ui::DrawOp>& ops, const char* name) {
    std::vector<std::string> texts;
    for (const ui::DrawOp& op : ops) {
        if (op.name == name) texts.push_back(op.text);
    }
    return texts;
}

TEST(Metrics, FromTheFontAndTheWindow) {
    SettingRig rig;
    EXPECT_EQ(rig.wnd->CharWidth(), 8);
    EXPECT_EQ(rig.wnd->TextHeight(), 16);
    EXPECT_EQ(rig.wnd->TitleWidth(), kTitle);
    EXPECT_EQ(rig.wnd->RowHeight(), kRow);
    EXPECT_EQ(rig.wnd->ItemLimit(), 1000);
    // x = 85, one pixel right of the titles, accepts a drop, while x = 84, on the titles' edge,
    // does not.
    EXPECT_TRUE(rig.wnd->CanDropAt(std::make_unique<POINT>(POINT{kTitle + 1, 5}).get()));
    const POINT onTitles{kTitle, 5};
    EXPECT_FALSE(rig.wnd->CanDropAt(&onTitles));
}

// The window is wide enough for every position: 3 items plus 16 empty positions make 19, and with
// column numbers on, the digit-only texts painted must be 1 to 19 in order.
TEST(Positions, ItemsAndSixteenEmptyWithinTheLimit) {
    SettingRig rig(CSize(1800, 200));
    AddItems(rig, 3);
    EXPECT_EQ(rig.wnd->PositionCount(), 19);
    rig.ctrl->put_DispColumnNo(TRUE);
    Names numbers;
    for (const std::string& t : Texts(Paint(rig), "DrawText")) {
        // Keeps only texts made entirely of digits, which are the column numbers.
        if (!t.empty() && std::all_of(t.begin(), t.end(), ::isdigit)) numbers.push_back(t);
    }
    Names expected;
    for (int i = 1; i <= 19; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(numbers, expected);
}

// 120 items plus 16 empty positions would be 136, but the NEC/AVX limit of 127 caps the positions
// at 127.
TEST(Positions, LimitOf127With120Items) {
    SettingRig rig;
    AddItems(rig, 120);
    rig.data->m_DBKind = DB_NEC;
    rig.data->m_ServerOS = SV_AVX;
    rig.wnd->SetMaxItemsForDB();
    EXPECT_EQ(rig.wnd->PositionCount(), 127);
}

TEST(ItemWidth, WidestTextPlusTwoCharacters) {
    SettingRig rig;
    rig.AddTable("T", {{"A", kChar}});
    ASSERT_TRUE(rig.Add("T", {"A"}));
    EXPECT_EQ(rig.wnd->GetItemWidth(0), kTitle);  // "A" is narrower than the title
    auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
    condition->put_Operator(6);
    condition->put_OperatorParam(BSTR("ABCDEFGHIJKLMNOPQRST"));  // ='ABCDEFGHIJKLMNOPQRST'
    LONG index = -1;
    rig.Column(0)->AddCondition(condition.get(), &index);
    // The condition text is the 20 letters inside quotes after an equals sign, 23 characters in
    // all. At 8 pixels each that is 184, plus two characters of 16, giving 200.
    EXPECT_EQ(rig.wnd->GetItemWidth(0), 23 * 8 + 2 * 8);
    EXPECT_EQ(rig.wnd->GetItemWidth(1), kTitle);  // an empty position
}

// The row count and the rows painted: never more than 11, with or without
// the number row, so the empty row under a seventh condition shows too.
struct RowCase {
    int conditions;
    bool numbers;
    int rowCount;
    const char* lastTitle;
};

// Seven conditions give 11 rows, the 7 conditions plus 4 more, so the empty row under them is
// painted. Eight give 12, but only 11 are painted, so the last title painted is the same as with
// seven. Two conditions give 6 rows, all painted.
TEST(PaintedRows, AtMostElevenWithOrWithoutNumbers) {
    const RowCase cases[] = {
        {7, false, 11, "条件8"}, {7, true, 11, "条件8"}, {8, false, 12, "条件8"},
        {8, true, 12, "条件8"},  {2, false, 6, "条件3"},
    };
    for (const RowCase& c : cases) {
        SettingRig rig(CSize(600, 400));
        AddItems(rig, 1);
        AddConditions(rig, 0, c.conditions);
        rig.wnd->DeleteSelectedItemSettings();  // nothing selected: the rows counted again
        rig.ctrl->put_DispColumnNo(c.numbers ? TRUE : FALSE);
        EXPECT_EQ(rig.wnd->RowCount(), c.rowCount);
        EXPECT_EQ(rig.wnd->PaintedRowCount(), std::min(c.rowCount, 11));
        Names titles;
        for (const std::string& t : Texts(Paint(rig), "DrawText")) {
            // Keeps the row titles: those starting with the condition prefix plus the three fixed
            // titles.
            if (t.rfind("条件", 0) == 0 || t == "項目名" || t == "列名" || t == "設定") {
                titles.push_back(t);
            }
        }
        ASSERT_EQ(titles.size(), static_cast<std::size_t>(std::min(c.rowCount, 11)));
        EXPECT_EQ(titles.back(), c.lastTitle);
    }
}

// Checks the colours of one paint. SAL's AndOr of 1 paints OR in blue. The selected item's
// explanation, at or below row 1, is drawn in the highlight text colour. NAME's variable condition
// is drawn with a question mark before X, in green. Grid rectangles use a light grey pen.
TEST(Painting, CellsTextsAndColours) {
    SettingRig rig(CSize(600, 300));
    rig.AddTable("T", {{"NAME", kChar, "名前"}, {"SAL", kNumber, "給与"}});
    ASSERT_TRUE(rig.Add("T", {"NAME", "SAL"}));
    ComPtr<IDispatch> made;
    rig.Column(1)->GetSetting(made.put());
    made.As<IColumnSetting>()->put_AndOr(1);
    auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
    condition->put_Operator(6);
    condition->put_OperatorParam(BSTR("X"));
    condition->put_Variable(TRUE);
    LONG index = -1;
    rig.Column(0)->AddCondition(condition.get(), &index);
    rig.wnd->SetItemSelected(1, 0, TRUE);
    rig.ctrl->put_DispColumnNo(FALSE);
    const auto ops = Paint(rig);
    // The first drawing of the text at or below a row's top.
    auto find = [&](const char* name, const std::string& text, int top = 0) -> const ui::DrawOp* {
        for (const ui::DrawOp& op : ops) {
            const int y = op.points.empty() ? op.rect.top : op.points[0].y;
            if (op.name == name && op.text == text && y >= top) return &op;
        }
        return nullptr;
    };
    // Row 0: the item names; row 1 the explanations; row 2 the settings.
    ASSERT_NE(find("DrawText", "名前"), nullptr);
    const ui::DrawOp* or2 = find("DrawText", "OR");
    ASSERT_NE(or2, nullptr);
    EXPECT_EQ(or2->textColor, RGB(0, 0, 255));
    const ui::DrawOp* selected = find("DrawText", "給与", kRow);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->textColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The variable condition's body in green, its parts in a row.
    const ui::DrawOp* body = find("TextOut", "='?X'");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->textColor, RGB(0, 128, 0));
    // The grid pen is light grey.
    bool gridPen = false;
    for (const ui::DrawOp& op : ops) {
        // Each Rectangle overwrites the flag, so the result reflects the last rectangle painted.
        if (op.name == "Rectangle") gridPen = op.pen.lopnColor == RGB(192, 192, 192);
    }
    EXPECT_TRUE(gridPen);
}

TEST(Painting, NothingWithoutACommand) {
    SettingRig rig;
    AddItems(rig, 2);
    rig.ctrl->SetCommandInfoPtr(nullptr);
    // With no current command, every operation painted must be a fill.
    for (const ui::DrawOp& op : Paint(rig)) EXPECT_EQ(op.name, "FillRect") << op.ToString();
}

// A host that repaints without the erase (Qt's does) still gets the window
// colour under the grid, once, before anything else: the client below the
// last row is never left unpainted. With the erase it is not filled twice.
TEST(Painting, UpdateRectangleTakesTheWindowColourOnceWithOrWithoutTheErase) {
    // erase is what Invalidate is given, and command says whether the control keeps its current
    // command.
    struct Case {
        const char* name;
        BOOL erase;
        bool command;
    } cases[] = {
        {"erased", TRUE, true},
        {"not erased", FALSE, true},
        {"not erased, no command", FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingRig rig(CSize(600, 300));
        AddItems(rig, 2);
        if (!c.command) rig.ctrl->SetCommandInfoPtr(nullptr);
        rig.wnd->Invalidate(c.erase);
        rig.wnd->UpdateWindow();
        CRect client;
        rig.wnd->GetClientRect(&client);
        // A fill in the window colour over the whole client.
        const auto coversClient = [&](const ui::DrawOp& op) {
            // A fill counts only if its intersection with the client is the whole client and it
            // uses the window colour.
            CRect covered;
            covered.IntersectRect(op.rect, client);
            return op.name == "FillRect" && op.color == GetSysColor(COLOR_WINDOW) &&
                   covered == client;
        };
        const auto& ops = ui::FakeWindowHost::Of(*rig.wnd)->LastPaint();
        ASSERT_FALSE(ops.empty());
        // The covering fill must be the first operation and must occur exactly once.
        EXPECT_TRUE(coversClient(ops[0])) << ops[0].ToString();
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(), coversClient), 1);
    }
}

struct HitCase {
    const char* name;
    POINT point;
    bool numbers;
    BOOL result;
    int row;
    int item;
};

TEST(HitTest, CellsBordersAndTitles) {
    // Items of width 84 from x 84: item 0 spans 84..168, item 1 168..252.
    const HitCase cases[] = {
        {"FirstCell", {100, 10}, false, TRUE, 0, 0},
        {"SecondItemSetting", {200, 60}, false, TRUE, 2, 1},
        {"TitleColumn", {20, 30}, false, TRUE, 1, -1},
        {"VerticalGridLine", {168, 10}, false, FALSE, -1, -1},
        {"HorizontalGridLine", {100, 24}, false, TRUE, -1, 0},
        {"PastTheItems", {300, 10}, false, FALSE, -1, -1},
        {"NumberRow", {100, 10}, true, TRUE, -1, 0},
        {"BelowNumberRow", {100, 30}, true, TRUE, 0, 0},
    };
    SettingRig rig;
    AddItems(rig, 2);
    for (const HitCase& c : cases) {
        rig.ctrl->put_DispColumnNo(c.numbers ? TRUE : FALSE);
        // Preset to 9, so the cases that return TRUE show which outputs were written.
        int row = 9, item = 9;
        EXPECT_EQ(rig.wnd->HitTest(&c.point, &row, &item), c.result) << c.name;
        if (!c.result) continue;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(item, c.item) << c.name;
    }
}

struct ScrollCase {
    const char* name;
    int bar;
    UINT code;
    int from;
    int to;
};

// Thirty items in a 400-wide window and 8 conditions, giving 12 rows in a 100-high window, make
// both bars scroll. SB_RIGHT and SB_TOP leave the position alone, and line-left stops at 0.
TEST(Scrolling, CodesAndTimers) {
    const ScrollCase cases[] = {
        {"Left", SB_HORZ, SB_LEFT, 5, 0},           {"RightDoesNothing", SB_HORZ, SB_RIGHT, 5, 5},
        {"LineRight", SB_HORZ, SB_LINERIGHT, 5, 6}, {"LineLeft", SB_HORZ, SB_LINELEFT, 5, 4},
        {"LeftAtZero", SB_HORZ, SB_LINELEFT, 0, 0}, {"TopDoesNothing", SB_VERT, SB_TOP, 2, 2},
        {"LineUp", SB_VERT, SB_LINEUP, 2, 1},       {"LineDown", SB_VERT, SB_LINEDOWN, 2, 3},
    };
    SettingRig rig(CSize(400, 100));
    AddItems(rig, 30);
    AddConditions(rig, 0, 8);
    // Follows the existing pattern to make the window count its rows again.
    rig.wnd->DeleteSelectedItemSettings();  // nothing selected: the rows counted again
    for (const ScrollCase& c : cases) {
        if (c.bar == SB_HORZ) {
            rig.wnd->OnHScroll(SB_THUMBPOSITION, static_cast<UINT>(c.from), nullptr);
            ASSERT_EQ(rig.wnd->GetScrollPos(SB_HORZ), c.from) << c.name;
            rig.wnd->OnHScroll(c.code, 0, nullptr);
        } else {
            rig.wnd->OnVScroll(SB_THUMBPOSITION, static_cast<UINT>(c.from), nullptr);
            ASSERT_EQ(rig.wnd->GetScrollPos(SB_VERT), c.from) << c.name;
            rig.wnd->OnVScroll(c.code, 0, nullptr);
        }
        EXPECT_EQ(rig.wnd->GetScrollPos(c.bar), c.to) << c.name;
    }
    // Each scroll timer moves one step in its direction from (5,2); the last id is none of the
    // four and must move nothing.
    const UINT timers[] = {CQueryWnd::kTimerLeft, CQueryWnd::kTimerRight, CQueryWnd::kTimerUp,
                           CQueryWnd::kTimerDown, 0x1234};
    const int steps[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
    for (std::size_t i = 0; i < std::size(timers); ++i) {
        rig.wnd->OnHScroll(SB_THUMBPOSITION, 5, nullptr);
        rig.wnd->OnVScroll(SB_THUMBPOSITION, 2, nullptr);
        rig.wnd->OnTimer(timers[i]);
        EXPECT_EQ(rig.wnd->GetScrollPos(SB_HORZ), 5 + steps[i][0]) << timers[i];
        EXPECT_EQ(rig.wnd->GetScrollPos(SB_VERT), 2 + steps[i][1]) << timers[i];
    }
}

TEST(Scrolling, TitlesAndNumbersStayInPlace) {
    SettingRig rig(CSize(400, 100));
    AddItems(rig, 30);
    AddConditions(rig, 0, 8);
    rig.wnd->DeleteSelectedItemSettings();
    rig.ctrl->put_DispColumnNo(TRUE);
    // The vertical bar is updated after the number row is turned on, so the scrolls below see the
    // current rows.
    rig.wnd->UpdateVertScroll(TRUE);
    auto* host = ui::FakeWindowHost::Of(*rig.wnd);
    rig.wnd->OnHScroll(SB_LINERIGHT, 0, nullptr);
    rig.wnd->OnVScroll(SB_LINEDOWN, 0, nullptr);
    Names scrolls;
    for (const std::string& entry : host->Log()) {
        if (entry.rfind("scroll ", 0) == 0) scrolls.push_back(entry);
    }
    // Right of the titles by the first item's width; below the numbers by a
    // row.
    CRect client;
    rig.wnd->GetClientRect(&client);
    const std::string corner = std::to_string(client.right) + "," + std::to_string(client.bottom);
    // The scrolls must shift by -84 horizontally, the first item's width, and by -24 vertically,
    // one row, ending at the client's bottom-right corner.
    EXPECT_EQ(scrolls, (Names{"scroll -84,0 84,0 " + corner, "scroll 0,-24 0,24 " + corner}));
}

}  // namespace
