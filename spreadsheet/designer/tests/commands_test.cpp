// The sheet window's commands on fake hosts: formats from the primary, delete
// with the sums depending on a cell, alignment and size with the overlap
// rule, item property and subtotals through their dialogs' models, the menus'
// graying and texts, the form commands and the window as the undo sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "sheetfixture.h"
#include "spreadsheet/designer/itemdialogs.h"

namespace {

using sheettest::SheetTest;
using sheettest::Strings;
using Commands = SheetTest;

using Placed = std::vector<std::pair<DWORD, CRect>>;

class Arrange : public SheetTest {
  protected:
    // Only these cells on the form, selected in this order.
    void Lay(const Placed& cells) {
        // Emptying the selection first keeps any stale entries out, so the cells listed are
        // selected in exactly this order and the first of them becomes the primary.
        Wnd().InvalidateSelection(TRUE);
        // Cells 1 to 3 are removed so that only the cells listed stay on the form.
        for (DWORD id : {1u, 2u, 3u}) sheet_->DeleteCell(id);
        for (const auto& [id, rc] : cells) sheet_->AddCell(canvastest::Cell(id, rc), FALSE);
        for (const auto& [id, rc] : cells) Wnd().SelectItem(static_cast<int>(id), FALSE);
    }
    void Command(UINT id) { Wnd().SendMessage(WM_COMMAND, id); }
};

TEST_F(Arrange, AlignAndSizeFromThePrimaryWithinTheRecordArea) {
    struct Case {
        const char* what;
        UINT command;
        Placed before;
        Placed after;
    } cases[] = {
        {"left to column 5",
         exsht::ID_ALIGN_LEFT,
         {{1, {5, 0, 15, 1}}, {2, {30, 1, 40, 2}}, {3, {60, 2, 80, 3}}},
         {{1, {5, 0, 15, 1}}, {2, {5, 1, 15, 2}}, {3, {5, 2, 25, 3}}}},
        {"left to 90 ends at 100",
         exsht::ID_ALIGN_LEFT,
         {{1, {90, 0, 95, 1}}, {2, {10, 1, 30, 2}}},
         {{2, {80, 1, 100, 2}}}},
        {"right not below column 0",
         exsht::ID_ALIGN_RIGHT,
         {{1, {0, 0, 3, 1}}, {2, {20, 1, 30, 2}}},
         {{2, {0, 1, 10, 2}}}},
        {"top",
         exsht::ID_ALIGN_TOP,
         {{1, {0, 1, 10, 2}}, {2, {20, 0, 30, 1}}},
         {{2, {20, 1, 30, 2}}}},
        {"bottom",
         exsht::ID_ALIGN_BOTTOM,
         {{1, {0, 1, 10, 3}}, {2, {20, 0, 30, 1}}},
         {{2, {20, 2, 30, 3}}}},
        {"same width",
         exsht::ID_SAME_WIDTH,
         {{1, {0, 0, 4, 2}}, {2, {20, 0, 30, 1}}},
         {{2, {20, 0, 24, 1}}}},
        {"same height",
         exsht::ID_SAME_HEIGHT,
         {{1, {0, 0, 4, 3}}, {2, {20, 0, 30, 1}}},
         {{2, {20, 0, 30, 3}}}},
        {"same size",
         exsht::ID_SAME_SIZE,
         {{1, {0, 0, 4, 2}}, {2, {20, 0, 30, 1}}},
         {{2, {20, 0, 24, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lay(c.before);
        // The step count is taken after the layout, so each command must add exactly one undo
        // step.
        const int steps = Steps();
        Command(c.command);
        // Only cells that moved are listed after the command. Each must be moved on the form and
        // in its selection copy, converted to pixels the way the window converts it.
        for (const auto& [id, rc] : c.after) {
            EXPECT_EQ(CellRect(id), rc);
            int index = -1;
            ASSERT_TRUE(Wnd().FindSelected(static_cast<int>(id), index, FALSE));
            // In "left to 90 ends at 100" cell 2 is 20 wide, so starting at 90 would end at 110.
            // It is placed at 80 so that it ends at column 100. In the same way, "right" cannot
            // put a 10-wide cell left of column 0.
            CRect pixels = rc;
            Wnd().CellToPixels(pixels);
            EXPECT_EQ(Wnd().m_arrSelect[static_cast<std::size_t>(index)]->m_rect, pixels);
        }
        EXPECT_EQ(Steps(), steps + 1);
        // Arranging without an overlap shows no message box.
        EXPECT_TRUE(boxes_->Shown().empty());
    }
}

TEST_F(Arrange, ASumAsPrimaryGivesItsWidthAndKeepsTopAndBottomAway) {
    Wnd().InvalidateSelection(TRUE);
    sheet_->SetCell(1, canvastest::Cell(1, CRect(0, 0, 4, 1)));
    // The sum is selected first, so it is the primary.
    Wnd().SelectItem(3, TRUE);
    Wnd().SelectItem(1, FALSE);
    Command(exsht::ID_ALIGN_TOP);
    Command(exsht::ID_ALIGN_BOTTOM);
    // With a sum in the selection, top and bottom alignment leave the form unchanged and add no
    // step.
    EXPECT_EQ(Steps(), 0);
    Command(exsht::ID_SAME_WIDTH);
    // The cell takes the sum's width of 10 (columns 40 to 50). The primary sum itself does not
    // move.
    EXPECT_EQ(CellRect(1), CRect(0, 0, 10, 1));
    EXPECT_EQ(SumRect(3), CRect(40, 0, 50, 1));
    // One item alone is not arranged.
    Wnd().InvalidateSelection(TRUE);
    Wnd().SelectItem(2, FALSE);
    Wnd().AlignLeft();
    // Only the earlier width step is counted, because a lone item gives AlignLeft nothing to
    // arrange.
    EXPECT_EQ(Steps(), 1);
}

TEST_F(Arrange, AnOverlapIsTakenBackWithAMessageAndCannotBeRedone) {
    Lay({{2, {20, 0, 30, 1}}, {1, {0, 0, 10, 1}}});
    Click(At(1, 0));  // a step before, so that one stays to undo
    // Dragging 8 pixels, one column, moves cell 1 from 0 to 1.
    Drag(At(1, 0), {{8, 0}});
    Wnd().InvalidateSelection(TRUE);
    Wnd().SelectItem(2, FALSE);
    Wnd().SelectItem(1, FALSE);
    const int steps = Steps();
    Command(exsht::ID_ALIGN_LEFT);
    // Aligning cell 1 to the left of cell 2 at 20 would lay it on cell 2. The move is undone, so
    // cell 1 stays at 1 and a message explains why.
    EXPECT_EQ(CellRect(1), CRect(1, 0, 11, 1));
    EXPECT_EQ(CellRect(2), CRect(20, 0, 30, 1));
    ASSERT_EQ(boxes_->Shown().size(), 1u);
    EXPECT_EQ(boxes_->Shown()[0].text, "項目が重なるため、処理を行えません。");
    EXPECT_EQ(boxes_->Shown()[0].type & MB_ICONINFORMATION, MB_ICONINFORMATION);
    // The rejected step cannot be redone, and the earlier drag stays on top of the history under
    // its own undo text.
    EXPECT_FALSE(sheet_->CanRedo());
    EXPECT_TRUE(sheet_->CanUndo());
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(GetUndoString(sheet_), "項目の移動を元に戻す");
}

TEST_F(Commands, DeletingACellTakesItsSumsAndLowersItsMarkOnce) {
    // A second sum grouped by cell 3, next to the one keyed on it; one of
    // cell 2 stays.
    CSheetSum grouped = canvastest::Sum(4, CRect(50, 0, 60, 1), FALSE);
    grouped.m_dwParent = 3;
    sheet_->AddSum(grouped, FALSE);
    sheet_->AddSum(canvastest::Sum(2, CRect(20, 0, 30, 1), FALSE), FALSE);
    // This selects cell 3, the cell that the fixture's sum and the grouped sum depend on.
    Click(At(41, 1));
    Wnd().SendMessage(WM_KEYDOWN, VK_DELETE);
    EXPECT_FALSE(sheet_->IsUsedItem(3));
    ASSERT_EQ(sheet_->GetSumCount(), 1);
    CSheetSum s;
    EXPECT_FALSE(sheet_->GetSum(3, s));
    EXPECT_FALSE(sheet_->GetSum(4, s));
    EXPECT_TRUE(sheet_->GetSum(2, s));
    // The column's mark goes down once, even though three items that refer to it go away.
    EXPECT_EQ(site_.Only("use"), Strings{"use down 3"});
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(Steps(), 1);

    // Back through the window: selected, with the mark up again.
    site_.calls.clear();
    ASSERT_TRUE(Wnd().Undo());
    EXPECT_EQ(sheet_->GetSumCount(), 3);
    // The undone step selects its sums again before the cell, in the order shown.
    EXPECT_EQ(Selection(), (Strings{"3 sum", "4 sum", "3"}));
    EXPECT_EQ(site_.Only("use"), Strings{"use up 3"});
    ASSERT_TRUE(Wnd().Redo());
    EXPECT_EQ(sheet_->GetSumCount(), 1);
    EXPECT_EQ(site_.Only("use"), (Strings{"use up 3", "use down 3"}));
}

TEST_F(Commands, RemovingAColumnTakesItsCellAndSumInOneStep) {
    Wnd().SelectAll();
    // Column 99 is not on the form and does not make the call fail. The whole removal is still one
    // step.
    ASSERT_TRUE(Wnd().RemoveColumns({3, 99}));
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(sheet_->IsUsedItem(3));
    EXPECT_EQ(sheet_->GetSumCount(), 0);
    EXPECT_EQ(site_.Only("use"), Strings{"use down 3"});
    EXPECT_EQ(Steps(), 1);
    ASSERT_TRUE(Wnd().Undo());
    EXPECT_TRUE(sheet_->IsUsedItem(3));
    EXPECT_EQ(sheet_->GetSumCount(), 1);
}

TEST_F(Commands, FormatsGoToEverySelectedItemFromThePrimary) {
    site_.font.Name = TextVariant("ＭＳ 明朝");
    Wnd().SelectAll();
    Wnd().SendMessage(WM_COMMAND, exsht::ID_FORMAT_FONT);
    CSheetCell c;
    sheet_->GetCell(2, c);
    // The font goes to cells and sums alike, and the selection copies are updated as well.
    EXPECT_TRUE(c.m_style.m_font == site_.font);
    CSheetSum s;
    sheet_->GetSum(3, s);
    EXPECT_TRUE(s.m_style.m_font == site_.font);
    EXPECT_TRUE(Wnd().m_arrSelect.back()->m_style.m_font == site_.font);
    EXPECT_EQ(Steps(), 1);
    // Cancelled: nothing.
    site_.confirm = FALSE;
    Wnd().OnFormatFont();
    EXPECT_EQ(Steps(), 1);
}

TEST_F(Commands, SelectAllAndTheQueriesTheControlAsks) {
    EXPECT_FALSE(Wnd().HasSelection());
    Wnd().SelectAll();
    EXPECT_EQ(Wnd().GetSelectedCount(), 4);
    EXPECT_TRUE(Wnd().HasSelection());
    // With four items selected, the item dialog does not open and nothing is shown.
    EXPECT_FALSE(Wnd().OpenItemProperty());
    EXPECT_TRUE(site_.Only("dialog").empty());
    Click(At(1, 0));
    EXPECT_TRUE(Wnd().OpenItemProperty());
    EXPECT_EQ(site_.Only("dialog"), Strings{"dialog 216"});
    // With the form closed, SelectAll selects nothing.
    pane_.SetSheet(nullptr, nullptr);
    Wnd().SelectAll();
    EXPECT_FALSE(Wnd().HasSelection());
}

TEST_F(Commands, RemovingFromTheTargetGivesNewCustomIdsInTurn) {
    std::vector<std::string> names;
    int preselected = -2;
    // The hooked dialog records its entries and the entry selected at start. It then picks the
    // last entry, 対象から削除, and confirms.
    site_.views[exsht::kItemPropertyDialog] = [&](ui::DialogModel* model) {
        auto* dlg = static_cast<CItemProperty*>(model);
        dlg->OnInitDialog();
        names = dlg->m_arrNames;
        preselected = dlg->Selected();
        dlg->SelectEntry(static_cast<int>(dlg->m_arrNames.size()) - 1);
        dlg->OnOK();
        return IDOK;
    };
    Click(At(1, 0));
    Wnd().SendMessage(WM_COMMAND, exsht::ID_ITEM_PROPERTY);
    EXPECT_EQ(names, (Strings{"得意先", "数量", "備考", "住所", "区分", "対象から削除"}));
    EXPECT_EQ(preselected, 0);
    // The cell now carries the first custom id, 0x100000, which the selection shows in decimal as
    // 1048576.
    EXPECT_TRUE(sheet_->IsUsedItem(0x100000));
    EXPECT_EQ(Selection(), Strings{"1048576"});
    Click(At(21, 0));
    Wnd().SendMessage(WM_COMMAND, exsht::ID_ITEM_PROPERTY);
    // The next removal takes the following id, 0x100001. Each removed column's mark goes down, and
    // each dialog adds one step.
    EXPECT_TRUE(sheet_->IsUsedItem(0x100001));
    EXPECT_EQ(site_.Only("use"), (Strings{"use down 1", "use down 2"}));
    EXPECT_EQ(Steps(), 2);
}

TEST_F(Commands, OnlyTheSwitchesOfACellLeaveTheMarksAlone) {
    site_.views[exsht::kItemPropertyDialog] = [&](ui::DialogModel* model) {
        auto* dlg = static_cast<CItemProperty*>(model);
        dlg->OnInitDialog();
        dlg->SetPageBreak(TRUE);
        dlg->OnOK();
        return IDOK;
    };
    Click(At(1, 0));
    Wnd().OnItemProperty();
    CSheetCell c;
    sheet_->GetCell(1, c);
    EXPECT_TRUE(c.m_bPageBreak);
    // Changing only a switch such as the page break moves no mark but still counts as a step.
    EXPECT_TRUE(site_.Only("use").empty());
    EXPECT_EQ(Steps(), 1);
    // A label goes to the command tree.
    sheet_->AddCell(canvastest::Cell(0x10000, CRect(60, 0, 70, 1)), FALSE);
    Click(At(61, 0));
    Wnd().OnItemProperty();
    // The id 0x10000 is reported through the "label" call, shown here in decimal.
    EXPECT_EQ(site_.Only("label"), Strings{"label 65536"});
}

TEST_F(Commands, ANewSubtotalSitsOnSumRowZeroOrOneByTheSumRows) {
    Strings units;
    site_.views[exsht::kSubTotalDialog] = [&](ui::DialogModel* model) {
        auto* dlg = static_cast<CSubTotalDlg*>(model);
        dlg->OnInitDialog();
        units.clear();
        for (const auto& u : dlg->Units()) units.push_back(u.text);
        dlg->OnByPage();
        dlg->OnOK();
        return IDOK;
    };
    for (int rows : {2, 3}) {
        SCOPED_TRACE(rows);
        sheet_->SetSumArea(CSize(100, rows));
        // Every sum on item 1 is removed, so each pass adds its subtotal to an empty place.
        while (sheet_->DeleteSum(1)) {
        }
        Click(At(1, 0));
        Wnd().SendMessage(WM_COMMAND, exsht::ID_ADD_SUBTOTAL);
        CSheetSum s;
        ASSERT_TRUE(sheet_->GetSum(1, s));
        const int row = rows > 2 ? 1 : 0;
        // With two sum rows the new sum sits on row 0, and with three it sits on row 1. It takes
        // cell 1's columns 0 to 10.
        EXPECT_EQ(s.m_rect, CRect(0, row, 10, row + 1));
        EXPECT_EQ(s.m_dwParent, kExcelNoItem);
        EXPECT_EQ(s.m_nSumType, SUM_SUM);
        EXPECT_TRUE(s.m_bGrandTotal);
        // The summed column is not a unit; unplaced columns are not either.
        EXPECT_EQ(units, (Strings{"商品", "金額"}));
        EXPECT_EQ(Selection(), Strings{"1"});
    }
}

TEST_F(Commands, TheItemMenuIsGrayedByTheSelection) {
    // A new menu is prepared for each query, so its graying follows the selection at that moment.
    auto grayed = [&](UINT item, UINT by = MF_BYCOMMAND) {
        CMenu menu;
        EXPECT_TRUE(Wnd().PrepareContextMenu(menu));
        return (menu.GetSubMenu(0)->GetMenuState(item, by) & MF_GRAYED) != 0;
    };
    struct Case {
        const char* what;
        Strings select;
        bool propertyAndSubtotal, subtotal, topBottom, popups;
    } cases[] = {
        {"one cell", {"1"}, false, false, false, true},
        {"one sum", {"3 sum"}, false, true, false, true},
        {"two cells", {"1", "2"}, true, true, false, false},
        {"a cell and a sum", {"1", "3 sum"}, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wnd().InvalidateSelection(TRUE);
        for (const std::string& s : c.select)
            Wnd().SelectItem(std::stoi(s), s.find("sum") != std::string::npos);
        EXPECT_EQ(grayed(exsht::ID_ITEM_PROPERTY), c.propertyAndSubtotal);
        EXPECT_EQ(grayed(exsht::ID_ADD_SUBTOTAL), c.subtotal);
        EXPECT_EQ(grayed(exsht::ID_ALIGN_TOP), c.topBottom);
        EXPECT_EQ(grayed(exsht::ID_ALIGN_BOTTOM), c.topBottom);
        // Positions 11 and 12 are reached by position, not by command, and are grayed exactly when
        // more than one item is selected.
        EXPECT_EQ(grayed(11, MF_BYPOSITION), c.popups);
        EXPECT_EQ(grayed(12, MF_BYPOSITION), c.popups);
        // Delete is available for every selection in the table.
        EXPECT_FALSE(grayed(exsht::ID_EDIT_DELETE));
    }
}

TEST_F(Commands, TheSheetMenuIsGrayedByTheFormAndNamesItsSteps) {
    auto state = [&](UINT item, UINT by = MF_BYCOMMAND) {
        CMenu menu;
        EXPECT_TRUE(Wnd().PrepareContextMenu(menu));
        std::string text;
        menu.GetSubMenu(0)->GetMenuString(item, text, by);
        return std::make_pair(menu.GetSubMenu(0)->GetMenuState(item, by), text);
    };
    auto grayed = [&](UINT item, UINT by = MF_BYCOMMAND) {
        return (state(item, by).first & MF_GRAYED) != 0;
    };
    CBookInfo info;
    sheet_->GetBookInfo(info);
    EXPECT_FALSE(grayed(exsht::ID_TEST));
    EXPECT_TRUE(grayed(exsht::ID_PAGE_SETUP));  // SetFormat off
    EXPECT_TRUE(grayed(6, MF_BYPOSITION));      // not the hand-made borders
    EXPECT_TRUE(grayed(exsht::ID_REGISTER));    // not modified
    // With nothing to undo, the undo entry uses the fixed "cannot undo" text and is grayed.
    EXPECT_EQ(state(exsht::ID_UNDO).second, "元に戻せません(&U)");
    EXPECT_TRUE(grayed(exsht::ID_UNDO));
    EXPECT_EQ(state(exsht::ID_EDIT_HEADER).second, "ヘッダーを編集(&H)");

    // A drag gives the form a step and marks it modified, which the later checks rely on.
    Drag(At(21, 0), {{8, 0}});
    Wnd().InvalidateSelection(TRUE);
    info.SetFormat = TRUE;
    info.m_option.BorderPattern = 4;
    sheet_->SetBookInfo(info);
    EXPECT_FALSE(grayed(exsht::ID_PAGE_SETUP));
    site_.printer = FALSE;
    // With no printer available, page setup is grayed even though formatting is on.
    EXPECT_TRUE(grayed(exsht::ID_PAGE_SETUP));
    EXPECT_FALSE(grayed(6, MF_BYPOSITION));
    EXPECT_FALSE(grayed(exsht::ID_REGISTER));
    // Once a step exists, the undo entry is named after it and ID_REDO turns available after the
    // undo.
    EXPECT_EQ(state(exsht::ID_UNDO).second, "項目の移動を元に戻す(&U)");
    EXPECT_FALSE(grayed(exsht::ID_UNDO));
    EXPECT_TRUE(grayed(exsht::ID_REDO));
    Wnd().Undo();
    Wnd().InvalidateSelection(TRUE);  // the step came back selected
    EXPECT_FALSE(grayed(exsht::ID_REDO));
    EXPECT_EQ(state(exsht::ID_REDO).second, "項目の移動をやり直す(&R)");

    Wnd().OnEditHeader();
    const auto header = state(exsht::ID_EDIT_HEADER);
    EXPECT_EQ(header.second, "ヘッダー編集を終了(&H)");
    // In header mode the entry is checked and its text changes to "end header editing".
    EXPECT_TRUE(header.first & MF_CHECKED);
    // The header has no cells: nothing to test.
    EXPECT_TRUE(grayed(exsht::ID_TEST));
}

TEST_F(Commands, FormCommandsAskTheControl) {
    Wnd().SendMessage(WM_COMMAND, exsht::ID_TEST);
    Wnd().SendMessage(WM_COMMAND, exsht::ID_REGISTER);
    Wnd().SendMessage(WM_COMMAND, exsht::ID_PROPERTIES);
    // Each form command calls the control once, in order. The test call names the command and the
    // form.
    EXPECT_EQ(site_.calls, (Strings{"test 売上/一覧", "register", "properties"}));

    // Closing kept open in header-edit mode leaves the mode.
    Wnd().OnEditHeader();
    Wnd().SendMessage(WM_COMMAND, exsht::ID_CLOSE);
    // After the close the control receives "reset", and header mode is off both in the window and
    // on the form.
    EXPECT_EQ(site_.calls.back(), "reset");
    EXPECT_FALSE(Wnd().m_bHeaderEdit);
    EXPECT_FALSE(sheet_->GetHeaderMode());
}

TEST_F(Commands, BorderSetsEditAllEightEntriesAsOneStep) {
    site_.borders[BORDER_INSIDE_VERTICAL].LineStyle = LongVariant(1);
    site_.borders[BORDER_TOP].LineStyle = LongVariant(1);
    struct Case {
        UINT command;
        CBorderSet CSheetOption::*set;
    } cases[] = {{exsht::ID_BORDER_HEADER, &CSheetOption::m_headerBorders},
                 {exsht::ID_BORDER_DETAIL, &CSheetOption::m_detailBorders},
                 {exsht::ID_BORDER_TOTAL, &CSheetOption::m_totalBorders}};
    int steps = 0;
    for (const Case& c : cases) {
        Wnd().SendMessage(WM_COMMAND, c.command);
        CBookInfo info;
        sheet_->GetBookInfo(info);
        // Each command stores all eight entries of its own border set together, as one step per
        // command.
        EXPECT_TRUE(info.m_option.*c.set == site_.borders);
        EXPECT_EQ(Steps(), ++steps);
    }
    // Each of the three commands produces this site call once.
    EXPECT_EQ(site_.Only("area borders 1x1").size(), 3u);
    site_.confirm = FALSE;
    Wnd().OnBorderHeader();
    // With the dialog cancelled, no step is added.
    EXPECT_EQ(Steps(), steps);
}

TEST_F(Commands, MacroListsAreStoredWithoutAStep) {
    Wnd().SendMessage(WM_COMMAND, exsht::ID_MACRO_SETTING);
    // Only the columns placed on the form are offered to the macro dialog.
    EXPECT_EQ(site_.macroFields, (Strings{"得意先", "商品", "金額"}));
    CBookInfo info;
    sheet_->GetBookInfo(info);
    EXPECT_EQ(info.m_option.m_arrLoadFiles, Strings{"book.xlsm"});
    EXPECT_EQ(info.m_option.m_arrMacros, (Strings{"Run1", "Run2"}));
    EXPECT_FALSE(info.m_option.CloseFile);
    // The macro lists are stored in the book info without an undo step.
    EXPECT_EQ(Steps(), 0);
}

TEST_F(Commands, HeaderEditTwiceReturnsToTheSameScrollRanges) {
    SCROLLINFO before{}, after{};
    before.cbSize = after.cbSize = sizeof(SCROLLINFO);
    Wnd().GetScrollInfo(SB_VERT, &before, SIF_RANGE);
    Wnd().SelectAll();
    Wnd().SendMessage(WM_COMMAND, exsht::ID_EDIT_HEADER);
    EXPECT_TRUE(sheet_->GetHeaderMode());
    // Entering header mode keeps the four selected items.
    EXPECT_EQ(Wnd().GetSelectedCount(), 4);
    Wnd().SendMessage(WM_COMMAND, exsht::ID_EDIT_HEADER);
    Wnd().GetScrollInfo(SB_VERT, &after, SIF_RANGE);
    // Leaving header mode restores the vertical range it had before, and the three detail cells
    // are still there.
    EXPECT_EQ(after.nMax, before.nMax);
    EXPECT_EQ(sheet_->GetCellCount(), 3);
}

TEST_F(Commands, StepsMadeWithTheMouseReplayThroughTheWindow) {
    // A drop, a move and a resize, undone and redone with the selection and
    // the marks following.
    ASSERT_TRUE(Wnd().DropColumnsAt({4, 6}, At(30, 2)));
    // Dragging 32 pixels up moves the items two rows, from row 2 to row 0.
    Drag(At(31, 2), {{0, -32}});
    ASSERT_EQ(CellRect(5), CRect(30, 0, 40, 1));
    site_.calls.clear();
    ASSERT_TRUE(Wnd().Undo());
    EXPECT_EQ(CellRect(5), CRect(30, 2, 40, 3));
    EXPECT_EQ(Selection(), (Strings{"5", "7"}));
    ASSERT_TRUE(Wnd().Undo());
    EXPECT_FALSE(sheet_->IsUsedItem(5));
    EXPECT_TRUE(Selection().empty());
    // Undoing the drop lowers the marks of both items. Redoing it raises them again and selects
    // both items.
    EXPECT_EQ(site_.Only("use"), (Strings{"use down 5", "use down 7"}));
    ASSERT_TRUE(Wnd().Redo());
    EXPECT_EQ(Selection(), (Strings{"5", "7"}));
    EXPECT_EQ(site_.Only("use"), (Strings{"use down 5", "use down 7", "use up 5", "use up 7"}));
    ASSERT_TRUE(Wnd().Redo());
    EXPECT_EQ(CellRect(5), CRect(30, 0, 40, 1));
    // Both steps have been redone, so nothing is left to redo.
    EXPECT_FALSE(Wnd().Redo());
}

// The kinds of step the form's history keeps, each made through the window
// and replayed through it: the form as it was before and after, the
// selection the replay leaves and the marks it moves in the column list.
TEST_F(Commands, EveryKindOfStepReplaysThroughTheWindow) {
    // Cells and sums with their places, styles and ids; both areas.
    auto form = [this] {
        // The text holds every cell's id, place, width and whether it has the site's font, each
        // sum's id and place, and the row counts of both areas. This way any kind of step changes
        // it.
        std::string out;
        for (int i = 0; i < sheet_->GetCellCount(); ++i) {
            CSheetCell c;
            sheet_->GetCellAt(i, c);
            out += "c" + std::to_string(c.m_dwItem) + "@" + std::to_string(c.m_rect.left) + "," +
                   std::to_string(c.m_rect.top) + "," + std::to_string(c.m_rect.Width()) +
                   (c.m_style.m_font == site_.font ? " font" : "") + " ";
        }
        for (int i = 0; i < sheet_->GetSumCount(); ++i) {
            CSheetSum c;
            sheet_->GetSumAt(i, c);
            out += "s" + std::to_string(c.m_dwItem) + "@" + std::to_string(c.m_rect.left) + "," +
                   std::to_string(c.m_rect.top) + " ";
        }
        CSize record, sum;
        sheet_->GetRecordArea(record);
        sheet_->GetSumArea(sum);
        return out + std::to_string(record.cy) + "/" + std::to_string(sum.cy);
    };
    site_.font.Name = TextVariant("ＭＳ 明朝");
    site_.views[exsht::kItemPropertyDialog] = [](ui::DialogModel* model) {
        auto* dlg = static_cast<CItemProperty*>(model);
        dlg->OnInitDialog();
        // Choosing the last entry removes the clicked cell's column from the target.
        dlg->SelectEntry(static_cast<int>(dlg->m_arrNames.size()) - 1);
        dlg->OnOK();
        return IDOK;
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        Strings undoneSelection;
        Strings undoneMarks;
        Strings redoneMarks;
    } cases[] = {
        {"a cell given a new id in the item dialog",
         [&] {
             Click(At(1, 0));
             Wnd().SendMessage(WM_COMMAND, exsht::ID_ITEM_PROPERTY);
         },
         {"1"},
         {"use up 1"},
         {"use down 1"}},
        {"a font on two cells",
         [&] {
             Click(At(1, 0));
             Click(At(21, 0), MK_SHIFT);
             Wnd().SendMessage(WM_COMMAND, exsht::ID_FORMAT_FONT);
         },
         {"1", "2"},
         {},
         {}},
        {"the cell aligned to the other",
         [&] {
             Click(At(21, 0));
             Click(At(41, 1), MK_SHIFT);
             Wnd().SendMessage(WM_COMMAND, exsht::ID_ALIGN_TOP);
         },
         {"2"},
         {},
         {}},
        {"the sum bar moved up",
         [&] {
             Drag(At(60, 3), {{0, -16}});
         },
         {},
         {},
         {}},
        {"a column dropped (区分, the seventh)",
         [&] { ASSERT_TRUE(Wnd().DropColumnsAt({6}, At(30, 2))); },
         {},
         {"use down 7"},
         {"use up 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh form and window for each.
        pane_.SetSheet(nullptr, nullptr);
        TearDown();
        SetUp();
        const std::string before = form();
        c.make();
        const std::string after = form();
        ASSERT_NE(after, before);
        // Each case must record exactly one step, so that a single undo brings the form back to
        // the text taken before.
        ASSERT_EQ(Steps(), 1);
        site_.calls.clear();
        ASSERT_TRUE(Wnd().Undo());
        EXPECT_EQ(form(), before);
        // The items the step changed, selected again (in the step's order).
        Strings selected = Selection();
        // Sorting makes the check independent of the order the step uses to select its items.
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.undoneSelection);
        EXPECT_EQ(site_.Only("use"), c.undoneMarks);
        site_.calls.clear();
        ASSERT_TRUE(Wnd().Redo());
        EXPECT_EQ(form(), after);
        EXPECT_EQ(site_.Only("use"), c.redoneMarks);
        // After one redo of the single step, nothing is left to redo.
        EXPECT_FALSE(Wnd().Redo());
    }
}

}  // namespace
