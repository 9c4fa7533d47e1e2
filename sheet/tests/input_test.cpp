// The user at the grid: presses by zone, drags with the drag line and
// automatic scrolling on the fake clock, double-clicks, the context menu by
// mode and band, cursors, the wheel, typing and the editor's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editfixture.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/system.h"

namespace {

using sheettest::EditFixture;
using sheettest::FakeEditor;
using sheettest::kId;
using sheettest::kName;

// The staff grid in a 400 x 300 window, with a fake desktop, scripted menus
// and an editor that keeps what it is asked.
struct InputGrid : EditFixture {
    // Installed as the global desktop by the constructor and removed by the destructor. Ticks read
    // the pointer from it rather than from a message.
    std::shared_ptr<ui::FakeDesktop> desktop = std::make_shared<ui::FakeDesktop>();
    std::shared_ptr<ui::ScriptedMenus> menus = std::make_shared<ui::ScriptedMenus>();
    // Every FakeEditor the factory makes writes to this one log.
    std::vector<std::string> editorLog;
    // The factory hands ownership to its caller, so this pointer is valid only while that editor
    // is kept.
    FakeEditor* lastEditor = nullptr;

    // Defaults to 6 records in mode 1 inside a 400 x 300 window.
    explicit InputGrid(int rows = 6, SHORT mode = 1)
        : EditFixture(rows, mode, CRect(0, 0, 400, 300)) {
        ui::SetDesktop(desktop);
        ui::SetMenuBackend(menus);
        sheet::SetEditorFactory([this] {
            auto e = std::make_unique<FakeEditor>(&editorLog);
            lastEditor = e.get();
            return e;
        });
    }
    // Clears the three globals so that a later test does not reach a destroyed fixture.
    ~InputGrid() {
        sheet::SetEditorFactory(nullptr);
        ui::SetMenuBackend(nullptr);
        ui::SetDesktop(nullptr);
    }
    // Client x goes in the low word and y in the high word, as mouse messages carry them.
    static LPARAM At(CPoint p) { return MAKELPARAM(p.x, p.y); }
    void Press(CPoint p, UINT flags = 0) {
        ctrl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, At(p));
    }
    // Sets the fake cursor first, since auto-scroll ticks read the pointer from the desktop.
    void Move(CPoint p) {
        desktop->SetCursorPos(p);
        ctrl->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(p));
    }
    void Release(CPoint p) {
        desktop->SetCursorPos(p);
        ctrl->SendMessage(WM_LBUTTONUP, 0, At(p));
    }
    CPoint CellPt(int col, int row) const {
        return ctrl->CellArea().GetCellRect(CSsPos(col, row)).CenterPoint();
    }
    CPoint ColumnHeader(int col) const {
        CRect r;
        ctrl->ColumnGuide().GetRangeRect(r, col, col);
        return r.CenterPoint();
    }
    CPoint RowHeader(int row) const {
        CRect r;
        ctrl->RowGuide().GetRangeRect(r, row, row);
        return r.CenterPoint();
    }
    // One pixel inside the header's right edge, at mid height, where a press or a double-click
    // counts as on the border.
    CPoint ColumnBorder(int col) const {
        CRect r;
        ctrl->ColumnGuide().GetRangeRect(r, col, col);
        return CPoint(r.right - 1, r.CenterPoint().y);
    }
    CPoint RowBorder(int row) const {
        CRect r;
        ctrl->RowGuide().GetRangeRect(r, row, row);
        return CPoint(r.CenterPoint().x, r.bottom - 1);
    }
    // Formats the active range as "left,top-right,bottom".
    std::string Active() const {
        const CSsSel& a = ctrl->Selection().GetActive();
        return std::to_string(a.GetTopLeft().GetCol()) + "," +
               std::to_string(a.GetTopLeft().GetRow()) + "-" +
               std::to_string(a.GetBottomRight().GetCol()) + "," +
               std::to_string(a.GetBottomRight().GetRow());
    }
    std::string Caret() const {
        const CSsPos c = ctrl->Selection().GetCaret();
        return std::to_string(c.GetCol()) + "," + std::to_string(c.GetRow());
    }
    // rfind with position 0 tests for a prefix. The last timer set or kill in the host log wins.
    std::string LastTimer() const {
        std::string out;
        for (const std::string& l : host->Log())
            if (l.rfind("timer ", 0) == 0 || l.rfind("kill ", 0) == 0) out = l;
        return out;
    }
    // The ids of the menu last shown, separators as 0, submenus left out.
    std::vector<UINT> ShownIds() const {
        std::vector<UINT> out;
        for (const std::string& line : menus->ShownMenus().back().items) {
            if (line.empty() || line[0] == ' ') continue;
            if (line[0] == '>') {
                out.push_back(UINT(-1));
                continue;
            }
            out.push_back(line == "---" ? 0 : static_cast<UINT>(std::stoul(line)));
        }
        return out;
    }
};

TEST(SheetInput, PressesStartSelectionsByZone) {
    struct Case {
        const char* name;
        int zone;  // 0 cell (1,2), 1 column header 1, 2 row header 2, 3 corner
        UINT flags;
        BOOL flag;  // the zone's selection flag
        const char* active;
        const char* caret;
        int kind;
        bool dragging;
    } cases[] = {
        {"cell", 0, 0, TRUE, "1,2-1,2", "1,2", CSsSelection::kCells, true},
        {"cell with shift", 0, MK_SHIFT, TRUE, "0,0-1,2", "0,0", CSsSelection::kCells, true},
        {"column", 1, 0, TRUE, "1,0-1,5", "1,0", CSsSelection::kColumns, true},
        {"column with shift", 1, MK_SHIFT, TRUE, "0,0-1,5", "0,0", CSsSelection::kColumns, true},
        {"column flag off", 1, 0, FALSE, "0,0-0,0", "0,0", CSsSelection::kCells, false},
        {"row", 2, 0, TRUE, "0,2-3,2", "0,2", CSsSelection::kRows, true},
        {"row with shift", 2, MK_SHIFT, TRUE, "0,0-3,2", "0,0", CSsSelection::kRows, true},
        {"row flag off", 2, 0, FALSE, "0,0-0,0", "0,0", CSsSelection::kCells, false},
        {"corner", 3, 0, TRUE, "0,0-3,5", "0,0", CSsSelection::kCells, false},
        // The band's leading edge selects everything without the flag.
        {"corner flag off", 3, 0, FALSE, "0,0-3,5", "0,0", CSsSelection::kCells, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputGrid g;
        // Only the flag of the zone under test varies; the others stay TRUE.
        g.ctrl->SetColSelectFlag(c.zone == 1 ? c.flag : TRUE);
        g.ctrl->SetRowSelectFlag(c.zone == 2 ? c.flag : TRUE);
        g.ctrl->SetAllSelectFlag(c.zone == 3 ? c.flag : TRUE);
        const CPoint p = c.zone == 0   ? g.CellPt(1, 2)
                         : c.zone == 1 ? g.ColumnHeader(1)
                         : c.zone == 2 ? g.RowHeader(2)
                                       : CPoint(5, 5);
        g.Press(p, c.flags);
        EXPECT_EQ(g.Active(), c.active);
        EXPECT_EQ(g.Caret(), c.caret);
        EXPECT_EQ(g.ctrl->Selection().GetKind(), c.kind);
        const bool dragging =
            g.ctrl->IsCellDragging() || g.ctrl->IsColumnSelecting() || g.ctrl->IsRowSelecting();
        EXPECT_EQ(dragging, c.dragging);
        // Every drag that starts arms timer 1 at 300 ms, and a press that starts none arms
        // nothing.
        EXPECT_EQ(g.LastTimer() == "timer 1 300", c.dragging);
        EXPECT_EQ(g.ctrl->CornerBox().IsSelected(), c.zone == 3);
        g.Release(p);
        EXPECT_FALSE(g.ctrl->IsCellDragging() || g.ctrl->IsColumnSelecting() ||
                     g.ctrl->IsRowSelecting());
        EXPECT_FALSE(g.ctrl->HasCapture());
    }
}

// Ctrl adds column 2 as a second range and moves the caret there. The header marks both picked
// columns whole and leaves column 1 out.
TEST(SheetInput, CtrlAddsWholeColumnsAndTheHeaderMarksThemWhole) {
    InputGrid g;
    g.Press(g.ColumnHeader(0));
    g.Release(g.ColumnHeader(0));
    g.Press(g.ColumnHeader(2), MK_CONTROL);
    g.Release(g.ColumnHeader(2));
    EXPECT_TRUE(g.ctrl->Selection().IsMulti());
    EXPECT_EQ(g.Caret(), "2,0");
    EXPECT_EQ(g.ctrl->ColumnHeaderSelection().GetState(0), CSsGuideSelList::kWhole);
    EXPECT_EQ(g.ctrl->ColumnHeaderSelection().GetState(1), CSsGuideSelList::kNone);
    EXPECT_EQ(g.ctrl->ColumnHeaderSelection().GetState(2), CSsGuideSelList::kWhole);
    // A drag across the band extends the last columns picked.
    g.Press(g.ColumnHeader(1));
    g.Move(g.ColumnHeader(3));
    g.Release(g.ColumnHeader(3));
    EXPECT_EQ(g.Active(), "1,0-3,5");
    EXPECT_FALSE(g.ctrl->Selection().IsMulti());
}

// One PatBlt overlay marks the drag line. The release removes the line and applies the 30 pixels
// moved.
TEST(SheetInput, BorderDragShowsALineAndAppliesTheWidthOnRelease) {
    InputGrid g;
    const CPoint border = g.ColumnBorder(0);
    const int before = g.ctrl->GetColumnWidth(0);
    g.Press(border);
    ASSERT_TRUE(g.ctrl->IsBorderDragging());
    ASSERT_EQ(g.host->Overlay().size(), 1u);
    EXPECT_EQ(g.host->Overlay()[0].name, "PatBlt");
    g.Move(CPoint(border.x + 30, border.y));
    // The old line is erased, the new one drawn.
    ASSERT_EQ(g.host->Overlay().size(), 1u);
    // The window is validated first, so the paint count rises only through the release.
    g.host->Validate(nullptr);
    const int paints = g.host->PaintCount();
    g.Release(CPoint(border.x + 30, border.y));
    EXPECT_FALSE(g.ctrl->IsBorderDragging());
    EXPECT_TRUE(g.host->Overlay().empty());
    EXPECT_EQ(g.ctrl->GetColumnWidth(0), before + 30);
    // The widened column and those right of it are repainted.
    EXPECT_GT(g.host->PaintCount(), paints);

    // Without the flag the border press selects nothing and drags nothing.
    g.ctrl->SetColBorderDragFlag(FALSE);
    g.Press(g.ColumnBorder(1));
    EXPECT_FALSE(g.ctrl->IsBorderDragging());
    g.Release(g.ColumnBorder(1));

    // Rows have no flag.
    const CPoint row = g.RowBorder(1);
    g.Press(row);
    EXPECT_TRUE(g.ctrl->IsBorderDragging());
    g.Release(CPoint(row.x, row.y + 10));
    // The row's default 20 plus the 10 moved.
    EXPECT_EQ(g.ctrl->RowSizes().GetSize(1), 30);
}

TEST(SheetInput, DraggingAcrossTheFrozenColumnsUncoversOneColumnPerStep) {
    InputGrid g;
    // Four columns of 200 overflow the 400-wide window, so SB_RIGHT can scroll to column 3.
    for (int c = 0; c < 4; ++c) g.ctrl->SetColumnWidth(c, 200);
    g.ctrl->SetFixedCellCount(1);
    // Frozen column 0; scroll so that column 3 is first shown.
    g.ctrl->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    ASSERT_EQ(g.ctrl->ColumnScroll().GetFirst(), 3);
    g.Press(g.CellPt(3, 1));
    ASSERT_EQ(g.Caret(), "3,1");
    // Into the frozen part: column 2, then 1 come into view, one per move.
    const CPoint frozen = g.CellPt(0, 1);
    // Each move into the frozen column scrolls back by one column and extends the range to the
    // column uncovered.
    g.Move(frozen);
    EXPECT_EQ(g.ctrl->ColumnScroll().GetFirst(), 2);
    EXPECT_EQ(g.Active(), "2,1-3,1");
    g.Move(frozen);
    EXPECT_EQ(g.ctrl->ColumnScroll().GetFirst(), 1);
    EXPECT_EQ(g.Active(), "1,1-3,1");
    // All scrolled columns shown: the target is the frozen column itself.
    g.Move(frozen);
    EXPECT_EQ(g.Active(), "0,1-3,1");
    g.Release(frozen);
    EXPECT_EQ(g.Caret(), "3,1");

    // From the frozen part outwards the target is scrolled into view:
    // column 3, shown in part, comes fully into view.
    for (int c = 0; c < 4; ++c) g.ctrl->SetColumnWidth(c, 100);
    g.ctrl->SendMessage(WM_HSCROLL, SB_LEFT, 0);
    ASSERT_EQ(g.ctrl->ColumnScroll().GetFirst(), 1);
    const CPoint outside(399, g.CellPt(0, 2).y);
    g.Press(g.CellPt(0, 2));
    g.Move(outside);
    EXPECT_EQ(g.ctrl->ColumnScroll().GetFirst(), 2);
    EXPECT_EQ(g.Active(), "0,2-3,2");
    g.Release(outside);
    EXPECT_EQ(g.Caret(), "0,2");
}

// The interval is 10 ms where the pointer is outside the cells in a direction the mode scrolls,
// and 300 otherwise. Column drags ignore vertical distance and row drags ignore horizontal
// distance.
TEST(SheetInput, AutoScrollIntervalsByZoneAndMode) {
    struct Case {
        const char* name;
        int mode;  // 0 cells, 1 columns, 2 rows
        CPoint pointer;
        const char* timer;  // after one tick; "" when the interval stays
    } cases[] = {
        {"cells above the window", 0, {200, -5}, "timer 1 10"},
        {"cells just below the band", 0, {200, 30}, "timer 1 300"},
        {"cells below the window", 0, {200, 400}, "timer 1 10"},
        {"cells near the bottom", 0, {200, 270}, "timer 1 300"},
        {"cells left of the cells", 0, {30, 150}, "timer 1 10"},
        {"cells right of the window", 0, {450, 150}, "timer 1 10"},
        {"cells in the middle", 0, {200, 150}, "timer 1 300"},
        {"columns below the window", 1, {200, 400}, "timer 1 300"},
        {"columns right of the window", 1, {450, 10}, "timer 1 10"},
        {"rows right of the window", 2, {450, 150}, "timer 1 300"},
        {"rows below the window", 2, {30, 400}, "timer 1 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 40 records, so there is room to scroll both ways.
        InputGrid g(40, 0);
        const CPoint start = c.mode == 0   ? g.CellPt(1, 3)
                             : c.mode == 1 ? g.ColumnHeader(1)
                                           : g.RowHeader(3);
        g.Press(start);
        ASSERT_EQ(g.LastTimer(), "timer 1 300");
        // Only the cursor moves, with no message; the next tick picks the new position up.
        g.desktop->SetCursorPos(c.pointer);
        // The press set 300 ms; the interval the tick chooses replaces it.
        ui::Clock().Advance(300);
        EXPECT_EQ(g.LastTimer(), c.timer);
        g.Release(c.pointer);
        // Releasing the button kills timer 1 wherever the pointer is.
        EXPECT_EQ(g.LastTimer(), "kill 1");
    }
}

// After the first tick picks 10 ms, each 10 ms scrolls one record and extends the range end by
// one. The 50 ms that follow bring five more steps, to first + 6.
TEST(SheetInput, EachTickBelowTheWindowScrollsOneRecord) {
    InputGrid g(100, 0);
    g.Press(g.CellPt(1, 2));
    g.desktop->SetCursorPos(CPoint(200, 500));
    ui::Clock().Advance(300);
    const int first = g.ctrl->RowScroll().GetFirst();
    const int end = g.ctrl->Selection().GetActive().GetEnd().GetRow();
    ui::Clock().Advance(10);
    EXPECT_EQ(g.ctrl->RowScroll().GetFirst(), first + 1);
    EXPECT_EQ(g.ctrl->Selection().GetActive().GetEnd().GetRow(), end + 1);
    ui::Clock().Advance(50);
    EXPECT_EQ(g.ctrl->RowScroll().GetFirst(), first + 6);
    // Above the cells the end goes to the record before the first shown.
    g.desktop->SetCursorPos(CPoint(200, 10));
    ui::Clock().Advance(10);
    // One tick above the cells scrolls back one, to first + 5.
    EXPECT_EQ(g.ctrl->RowScroll().GetFirst(), first + 5);
    // Just inside the bottom edge: one step per 300 ms.
    g.desktop->SetCursorPos(CPoint(200, 270));
    // This tick sets the interval back to 300, so no step comes within 299 ms.
    ui::Clock().Advance(10);
    const int slow = g.ctrl->RowScroll().GetFirst();
    ui::Clock().Advance(299);
    EXPECT_EQ(g.ctrl->RowScroll().GetFirst(), slow);
    g.Release(CPoint(200, 270));
    // Cancel mode ends a drag like a release.
    g.Press(g.CellPt(1, 8));
    g.ctrl->SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(g.ctrl->IsCellDragging());
    EXPECT_FALSE(g.ctrl->HasCapture());
    EXPECT_EQ(g.LastTimer(), "kill 1");
}

// Only modes 0, 1 and 4 open an editor, and it opens on the cell's text with the text caret at 0.
// Double-clicking a column border fits the width and opens no editor.
TEST(SheetInput, DoubleClickFitsABorderOrEditsACellByMode) {
    for (SHORT mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        InputGrid g(6, mode);
        g.editorLog.clear();
        g.ctrl->SendMessage(WM_LBUTTONDBLCLK, 0, InputGrid::At(g.CellPt(kName, 1)));
        const bool edits = mode == 0 || mode == 1 || mode == 4;
        EXPECT_EQ(g.editorLog,
                  edits ? std::vector<std::string>{"create すずき"} : std::vector<std::string>{});
        if (edits) {
            // The text caret at the start, nothing selected.
            EXPECT_EQ(g.lastEditor->selStart, 0);
            EXPECT_EQ(g.lastEditor->selEnd, 0);
        }
    }
    // Width 10 is narrower than the name column's text, so the fit widens it.
    InputGrid g;
    g.ctrl->SetColumnWidth(kName, 10);
    g.ctrl->SendMessage(WM_LBUTTONDBLCLK, 0, InputGrid::At(g.ColumnBorder(kName)));
    EXPECT_GT(g.ctrl->GetColumnWidth(kName), 10);
    EXPECT_TRUE(g.editorLog.empty());
}

TEST(SheetInput, RightClickKeepsTheSelectionItHitsAndSelectsOtherwise) {
    InputGrid g(6, 4);
    g.Press(g.CellPt(0, 0));
    g.Move(g.CellPt(2, 3));
    g.Release(g.CellPt(2, 3));
    ASSERT_EQ(g.Active(), "0,0-2,3");
    // A right press inside the active range keeps it. A press outside selects just the clicked
    // cell, and neither press captures the mouse.
    g.ctrl->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, InputGrid::At(g.CellPt(1, 1)));
    EXPECT_EQ(g.Active(), "0,0-2,3");
    g.ctrl->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, InputGrid::At(g.CellPt(3, 4)));
    EXPECT_EQ(g.Active(), "3,4-3,4");
    EXPECT_FALSE(g.ctrl->HasCapture());
    // The release asks for the menu, which acts on the clicked cell.
    g.ctrl->SendMessage(WM_RBUTTONUP, 0, InputGrid::At(g.CellPt(3, 4)));
    ASSERT_EQ(g.menus->ShownMenus().size(), 1u);
    EXPECT_EQ(g.menus->ShownMenus()[0].flags & TPM_RIGHTBUTTON, UINT(TPM_RIGHTBUTTON));
    // A whole column right-clicked in its header stays selected.
    g.Press(g.ColumnHeader(1));
    g.Release(g.ColumnHeader(1));
    g.ctrl->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, InputGrid::At(g.ColumnHeader(1)));
    EXPECT_EQ(g.Active(), "1,0-1,5");
}

TEST(SheetInput, MenuItemsFollowModeAndBand) {
    using sheet::kCmdFixColumns;
    using sheet::kCmdHideRecords;
    using sheet::kCmdInsertRecords;
    using sheet::kCmdMarkDelete;
    using sheet::kCmdMarkKey;
    // Items common to every menu, ending in a separator.
    const std::vector<UINT> head = {57643, 57644, 0, 57635, 57634, 57637, 57632, 0};
    // A cell menu: the common items, the mode's record commands, a separator, Fix Columns only
    // when fix is true, then two more items. The row-header menu passes false.
    auto rows = [&](std::vector<UINT> records, bool fix) {
        std::vector<UINT> out = head;
        out.insert(out.end(), records.begin(), records.end());
        out.push_back(0);
        if (fix) out.push_back(kCmdFixColumns);
        out.insert(out.end(), {32796, 32798});
        return out;
    };
    // The column-header menu: the key command appears in modes 1, 2 and 4 only, and UINT(-1)
    // stands for the submenu entry.
    auto columns = [&](bool key) {
        std::vector<UINT> out = head;
        out.insert(out.end(), {32793, kCmdFixColumns, 0, 32796, 32798, 0});
        if (key) out.push_back(kCmdMarkKey);
        out.insert(out.end(), {32789, 0, UINT(-1), 0, 32800});
        return out;
    };
    struct Case {
        SHORT mode;
        std::vector<UINT> records;
        bool key;
    } cases[] = {
        {0, {kCmdHideRecords}, false},
        {1, {kCmdInsertRecords, kCmdHideRecords}, true},
        {2, {kCmdMarkDelete, kCmdHideRecords}, true},
        // Mode 3 keeps the separators around the removed items side by side.
        {3, {}, false},
        {4, {kCmdInsertRecords, kCmdMarkDelete, kCmdHideRecords}, true},
        {5, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        InputGrid g(6, c.mode);
        // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
        auto menuAt = [&](CPoint client) {
            g.ctrl->ClientToScreen(&client);
            g.ctrl->SendMessage(WM_CONTEXTMENU, 0, InputGrid::At(client));
            return g.ShownIds();
        };
        EXPECT_EQ(menuAt(g.CellPt(1, 1)), rows(c.records, true));
        EXPECT_EQ(menuAt(g.RowHeader(1)), rows(c.records, false));
        EXPECT_EQ(menuAt(g.ColumnHeader(1)), columns(c.key));
    }
}

TEST(SheetInput, AKeyboardMenuRequestOpensTheRowsMenuAtTheCaret) {
    InputGrid g(6, 4);
    g.ctrl->SetCurrentPos(2, 3);
    // (-1,-1) in lParam is the keyboard form of the menu request. The menu then opens at the caret
    // cell's bottom-left corner, in screen coordinates.
    g.ctrl->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    ASSERT_EQ(g.menus->ShownMenus().size(), 1u);
    const CRect cell = g.ctrl->CellArea().GetCellRect(CSsPos(2, 3));
    CPoint at(cell.left, cell.bottom);
    g.ctrl->ClientToScreen(&at);
    EXPECT_EQ(g.menus->ShownMenus()[0].at, at);
    // Index 8 is the first record item after the eight common ones; in mode 4 that is Insert
    // Records.
    EXPECT_EQ(g.ShownIds()[8], sheet::kCmdInsertRecords);
    // No menu without records or without a result set.
    InputGrid empty(0, 4);
    empty.ctrl->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_TRUE(empty.menus->ShownMenus().empty());
}

TEST(SheetInput, TheCursorFollowsTheZone) {
    InputGrid g;
    // Column 2 is hidden, so two pixels right of column 1's border lie on the hidden column's
    // border.
    g.ctrl->SetColumnWidth(2, 0);
    const ui::Module& m = ui::Module::Get("VantorSheet");
    struct Case {
        const char* name;
        CPoint at;
        UINT cursor;  // 0: the default arrow
    } cases[] = {
        {"corner", {5, 5}, sheet::kCursorCross},
        {"column header", g.ColumnHeader(1), sheet::kCursorCross},
        {"column border", g.ColumnBorder(0), sheet::kCursorColBorder},
        {"after a hidden column", CPoint(g.ColumnBorder(1).x + 2, g.ColumnBorder(1).y),
         sheet::kCursorColHidden},
        {"row header", g.RowHeader(2), sheet::kCursorCross},
        {"row border", g.RowBorder(2), sheet::kCursorRowBorder},
        {"cell", g.CellPt(1, 1), sheet::kCursorCross},
        {"below the cells", {200, 290}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.desktop->SetCursorPos(c.at);
        g.ctrl->SendMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // A zero code expects the standard arrow, and any other code expects the cursor loaded
        // from the module.
        EXPECT_EQ(g.desktop->Current(),
                  c.cursor ? m.LoadCursor(c.cursor) : LoadStandardCursor(IDC_ARROW));
    }
}

// Units build up across messages, one record per 20: -120 gives 6, fifteen -8s also add up to 120,
// and -120 then +60 gives 6 - 3 = 3.
TEST(SheetInput, WheelStepsOneRecordPerTwentyUnits) {
    struct Case {
        const char* name;
        std::vector<short> deltas;
        int first;
    } cases[] = {
        {"one notch down", {-120}, 6},
        {"twenty", {-20}, 1},
        {"fifteen fine steps of 8", std::vector<short>(15, -8), 6},
        {"down and back up", {-120, 60}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputGrid g(60, 0);
        for (short d : c.deltas) {
            CPoint p(200, 150);
            g.ctrl->ClientToScreen(&p);
            g.ctrl->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(d)),
                                InputGrid::At(p));
        }
        EXPECT_EQ(g.ctrl->RowScroll().GetFirst(), c.first);
    }
    // Outside the window the wheel does nothing.
    InputGrid g(60, 0);
    // The lParam is taken as screen coordinates, and (900, 900) lies outside the window.
    g.ctrl->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                        MAKELPARAM(900, 900));
    EXPECT_EQ(g.ctrl->RowScroll().GetFirst(), 0);
}

// In modes 0, 1 and 4 a character opens the editor on the cell, empties its text and forwards
// WM_CHAR (258) with 'a' (97).
TEST(SheetInput, TypingOpensTheEditorWhereTheModeAllows) {
    for (SHORT mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        InputGrid g(6, mode);
        g.ctrl->SetCurrentPos(kName, 1);
        g.editorLog.clear();
        g.ctrl->SendMessage(WM_CHAR, 'a', 1);
        const bool edits = mode == 0 || mode == 1 || mode == 4;
        EXPECT_EQ(g.editorLog,
                  edits ? (std::vector<std::string>{"create すずき", "text ", "message 258 97"})
                        : std::vector<std::string>{});
    }
    InputGrid g(6, 1);
    // Ctrl held: nothing; Tab, Enter and Esc open no editor.
    g.desktop->SetKeyDown(VK_CONTROL, true);
    g.ctrl->SendMessage(WM_CHAR, 'a', 1);
    g.desktop->SetKeyDown(VK_CONTROL, false);
    // Tab, carriage return and Esc characters.
    for (UINT ch : {0x09u, 0x0Du, 0x1Bu}) g.ctrl->SendMessage(WM_CHAR, ch, 1);
    EXPECT_TRUE(g.editorLog.empty());
    // A composition opens the editor at its start; its pieces replace the text.
    g.ctrl->SendMessage(WM_IME_STARTCOMPOSITION);
    // The editor opens at the composition start, and the forwarded WM_IME_COMPOSITION (271)
    // carries only the low 16 bits of 0x12345.
    g.ctrl->SendMessage(WM_IME_COMPOSITION, 0x12345, GCS_COMPSTR);
    EXPECT_EQ(g.editorLog, (std::vector<std::string>{"create 1", "text ",
                                                     "message 271 " + std::to_string(0x2345)}));
}

// The direction codes step after a commit: 0 stays, 1 goes up, 2 down, 3 left and 4 right, and
// shift reverses each. Tab and Enter from the editor behave the same.
TEST(SheetInput, EditorCommitStepsByDirection) {
    struct Case {
        SHORT direction;
        BOOL shift;
        const char* caret;  // from (1,2)
    } cases[] = {
        {0, FALSE, "1,2"}, {1, FALSE, "1,1"}, {1, TRUE, "1,3"},
        {2, FALSE, "1,3"}, {2, TRUE, "1,1"},  {3, FALSE, "0,2"},
        {3, TRUE, "2,2"},  {4, FALSE, "2,2"}, {4, TRUE, "0,2"},
    };
    for (const Case& c : cases) {
        for (UINT message : {sheet::kEditorTabMessage, sheet::kEditorEnterMessage}) {
            SCOPED_TRACE(std::to_string(c.direction) + (c.shift ? " shift " : " ") +
                         std::to_string(message));
            InputGrid g(6, 1);
            g.ctrl->SetDirection(c.direction);
            g.ctrl->SetCurrentPos(kName, 2);
            g.ctrl->InPlaceEdit();
            g.lastEditor->value = "佐藤";
            g.editorLog.clear();
            g.ctrl->SendMessage(message, c.shift, sheet::kEditorId);
            EXPECT_EQ(g.Cell(kName, 2), "佐藤");
            EXPECT_EQ(g.Caret(), c.caret);
            // Editing goes on in the new caret cell.
            ASSERT_FALSE(g.editorLog.empty());
            // After the step, a new editor opens on the new caret cell.
            EXPECT_EQ(g.editorLog.back().rfind("create ", 0), 0u);
        }
    }
}

// With the direction down at the last record, mode 4 appends a record and moves the caret to
// column 0 of it. Mode 0 keeps the record count and the caret.
TEST(SheetInput, EnterInTheLastCellAppendsInTheModesThatInsert) {
    for (SHORT mode : {0, 4}) {
        SCOPED_TRACE(mode);
        InputGrid g(3, mode);
        g.ctrl->SetDirection(2);
        g.ctrl->SetCurrentPos(3, 2);
        g.ctrl->InPlaceEdit();
        g.lastEditor->value = "5";
        g.ctrl->SendMessage(sheet::kEditorEnterMessage, 0, sheet::kEditorId);
        EXPECT_EQ(g.Records(), mode == 4 ? 4 : 3);
        EXPECT_EQ(g.Caret(), mode == 4 ? "0,3" : "3,2");
    }
}

TEST(SheetInput, ARefusedValueReopensTheEditorAndKeepsTheCaret) {
    InputGrid g(6, 1);
    g.ctrl->SetDirection(2);
    g.ctrl->SetCurrentPos(kId, 2);
    g.ctrl->InPlaceEdit();
    g.lastEditor->value = "abc";
    g.editorLog.clear();
    // The id column refuses "abc": the numeric message appears, the value and caret stay, and the
    // editor reopens on the old "3".
    g.ctrl->SendMessage(sheet::kEditorEnterMessage, 0, sheet::kEditorId);
    EXPECT_EQ(g.Messages(), std::vector<std::string>{sheettest::kMsgNumeric});
    EXPECT_EQ(g.Caret(), "0,2");
    EXPECT_EQ(g.Cell(kId, 2), "3");
    EXPECT_EQ(g.editorLog, std::vector<std::string>{"create 3"});
    // Esc in the editor stores nothing.
    g.ctrl->SendMessage(sheet::kEditorEscMessage, 0, sheet::kEditorId);
    EXPECT_EQ(g.ctrl->GetEditor(), nullptr);
    EXPECT_EQ(g.Cell(kId, 2), "3");
    // A late Enter with no editor open stores nothing and only steps.
    g.ctrl->SendMessage(sheet::kEditorEnterMessage, 0, sheet::kEditorId);
    EXPECT_EQ(g.Cell(kId, 2), "3");
    EXPECT_EQ(g.Caret(), "0,3");
}

TEST(SheetInput, TabInTheGridStepsRightWhateverTheDirection) {
    InputGrid g(6, 1);
    g.ctrl->SetDirection(2);
    g.ctrl->SetCurrentPos(1, 1);
    // Tab steps right even though the direction is down, and Enter follows the direction.
    g.ctrl->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(g.Caret(), "2,1");
    g.ctrl->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(g.Caret(), "2,2");
}

TEST(SheetInput, InputModeCommandsSetTheSelectedColumnsAndCheckTheirMode) {
    InputGrid g(6, 1);
    g.Press(g.ColumnHeader(1));
    g.Move(g.ColumnHeader(2));
    g.Release(g.ColumnHeader(2));
    for (SHORT mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        // Each input-mode command sets the mode of both selected columns. The menu then checks
        // only the item of the selected columns' shared mode.
        g.ctrl->SendMessage(WM_COMMAND, sheet::kCmdInputModes[mode], 0);
        for (LONG col : {1, 2}) {
            SHORT ime = -1;
            g.result->GetColumnIME(col, &ime);
            EXPECT_EQ(ime, mode);
        }
        CMenu menu;
        menu.CreatePopupMenu();
        for (UINT id : sheet::kCmdInputModes) menu.AppendMenu(MF_STRING, id, "?");
        menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, g.ctrl.get());
        const std::vector<std::string>& items = g.menus->ShownMenus().back().items;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(items[i].find("[checked]") != std::string::npos, i == mode) << items[i];
    }
    // Columns of different modes: no check mark.
    SHORT ime = 0;
    g.result->SetColumnIME(2, 3);
    g.result->GetColumnIME(1, &ime);
    // Once the selected columns hold different modes, the shared mode reads -1, and no item gets a
    // check.
    EXPECT_EQ(g.ctrl->GetSelectedColumnsIME(), -1);
}

TEST(SheetInput, UndoItemsCarryTheTextOfWhatTheyUndo) {
    InputGrid g(6, 1);
    g.ctrl->SetCurrentPos(kName, 1);
    g.ctrl->InPlaceEdit();
    g.lastEditor->value = "佐藤";
    g.ctrl->SendMessage(sheet::kEditorEnterMessage, 0, sheet::kEditorId);
    g.ctrl->EndEdit();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, sheet::kCmdUndo, "?");
    menu.AppendMenu(MF_STRING, sheet::kCmdRedo, "?");
    menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, g.ctrl.get());
    const std::vector<std::string>& items = g.menus->ShownMenus().back().items;
    // The Undo item is relabelled with the text of the edit it undoes. Redo is grayed because
    // nothing has been undone.
    EXPECT_EQ(items[0], "57643 入力を元に戻す(&U)");
    EXPECT_NE(items[1].find("[grayed]"), std::string::npos);
}

}  // namespace
