/*
 * Tests the form history. CWorkSheet gathers edits made between BeginUndo and EndUndo into one
 * step. UndoFormStep and RedoFormStep replay that step onto the sheet and tell an IUndoReplaySink
 * what the window must repaint, select and count. RecordingSink turns each sink call into a line
 * of text, so tests can compare the whole sequence or filter it by prefix. GetUndoString and
 * GetRedoString build the menu text from the step's kind and its first recorded item type, and
 * return fixed texts when there is no step or no sheet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formfixture.h"
#include "spreadsheet/undoreplay.h"

namespace {

using sheettest::Cell;
using sheettest::Sum;

// What the sheet window would be asked to do, one line per call.
class RecordingSink : public IUndoReplaySink {
  public:
    // Each override logs one line. The prefixes are chosen for Only: "use" matches both "use up"
    // and "use down", and "invalidate" also matches "invalidate all".
    void InvalidateSelection(BOOL bEmpty) override { Log("paint selection", bEmpty); }
    void SelectItem(DWORD item, BOOL bSum) override { Log("select", item, bSum); }
    void InvalidateItem(DWORD item, BOOL bSum) override { Log("invalidate", item, bSum); }
    void CountColumnUse(DWORD item, BOOL bUse) override { Log(bUse ? "use up" : "use down", item); }
    void FitRecordArea() override { Log("fit"); }
    void UpdateScrollRanges() override { Log("scroll ranges"); }
    void InvalidateAll() override { Log("invalidate all"); }

    std::vector<std::string> calls;
    // The calls of one kind.
    std::vector<std::string> Only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.rfind(kind, 0) == 0) out.push_back(c);
        }
        return out;
    }

  private:
    // -1 marks an absent argument. The flag b adds " sum" when nonzero and nothing when zero, so
    // "select 5" means a cell and "select 5 sum" means a sum. InvalidateSelection passes its flag
    // as a, giving "paint selection 1" or "paint selection 0".
    void Log(const char* what, long a = -1, long b = -1) {
        std::string s = what;
        if (a != -1) s += " " + std::to_string(a);
        if (b != -1) s += b ? " sum" : "";
        calls.push_back(s);
    }
};

using Calls = std::vector<std::string>;

// With nothing recorded, or with a null sheet, both menu texts are fixed and both replays return
// FALSE without touching the sink.
TEST(FormUndo, NewFormHasNothingToUndoOrRedo) {
    CWorkSheet ws;
    RecordingSink sink;
    EXPECT_EQ(GetUndoString(&ws), "元に戻せません");
    EXPECT_EQ(GetRedoString(&ws), "やり直せません");
    EXPECT_EQ(GetUndoString(nullptr), "元に戻せません");
    EXPECT_EQ(GetRedoString(nullptr), "やり直せません");
    EXPECT_FALSE(UndoFormStep(&ws, sink));
    EXPECT_FALSE(RedoFormStep(&ws, sink));
    EXPECT_FALSE(UndoFormStep(nullptr, sink));
    EXPECT_TRUE(sink.calls.empty());
}

// One step inserts three cells. Undo removes them and counts each column down in insert order,
// with no selection, bracketed by "paint selection 1" first and "paint selection 0" last. Redo
// re-adds them, selects each one, counts up, and fits the record area once.
TEST(FormUndo, DroppedCellsAreUndoneAndRedone) {
    CWorkSheet ws;
    ws.BeginUndo(UNDO_INSERT);
    for (DWORD id : {1u, 2u, 3u}) ws.AddCell(Cell(id, CRect(id * 5, 0, id * 5 + 5, 1)), TRUE);
    ws.EndUndo();
    EXPECT_EQ(GetUndoString(&ws), "項目の挿入を元に戻す");

    RecordingSink undo;
    ASSERT_TRUE(UndoFormStep(&ws, undo));
    EXPECT_EQ(ws.GetCellCount(), 0);
    EXPECT_TRUE(undo.Only("select").empty());
    EXPECT_EQ(undo.Only("use"), (Calls{"use down 1", "use down 2", "use down 3"}));
    EXPECT_EQ(undo.calls.front(), "paint selection 1");
    EXPECT_EQ(undo.calls.back(), "paint selection 0");
    EXPECT_FALSE(ws.CanUndo());
    EXPECT_TRUE(ws.CanRedo());
    EXPECT_EQ(GetRedoString(&ws), "項目の挿入をやり直す");

    RecordingSink redo;
    ASSERT_TRUE(RedoFormStep(&ws, redo));
    EXPECT_EQ(ws.GetCellCount(), 3);
    EXPECT_EQ(redo.Only("select"), (Calls{"select 1", "select 2", "select 3"}));
    EXPECT_EQ(redo.Only("use"), (Calls{"use up 1", "use up 2", "use up 3"}));
    EXPECT_EQ(redo.Only("fit"), Calls{"fit"});
    EXPECT_TRUE(ws.CanUndo());
    EXPECT_FALSE(ws.CanRedo());
}

// The cell and both sums are deleted in one step, so one undo brings back all three in their old
// order: the sum at index 1 keeps SUM_AVERAGE. Only the cell counts column use, giving a single
// "use up 5".
TEST(FormUndo, ACellAndItsSumsAreOneStep) {
    CWorkSheet ws;
    ws.AddCell(Cell(5, CRect(0, 0, 4, 1), "数量"), FALSE);
    ws.AddSum(Sum(5, CRect(0, 0, 4, 1), SUM_SUM), FALSE);
    ws.AddSum(Sum(5, CRect(0, 1, 4, 2), SUM_AVERAGE), FALSE);
    ws.BeginUndo(UNDO_DELETE);
    ws.DeleteCell(5);
    ws.DeleteSum(5);
    ws.DeleteSum(5);
    ws.EndUndo();
    EXPECT_EQ(ws.GetSumCount(), 0);

    RecordingSink undo;
    ASSERT_TRUE(UndoFormStep(&ws, undo));
    CSheetCell cell;
    ASSERT_TRUE(ws.GetCell(5, cell));
    EXPECT_EQ(cell.m_strLabel, "数量");
    ASSERT_EQ(ws.GetSumCount(), 2);
    CSheetSum sum;
    ws.GetSumAt(1, sum);
    EXPECT_EQ(sum.m_nSumType, SUM_AVERAGE);
    EXPECT_EQ(undo.Only("select"), (Calls{"select 5", "select 5 sum", "select 5 sum"}));
    EXPECT_EQ(undo.Only("use"), Calls{"use up 5"});
    EXPECT_EQ(GetRedoString(&ws), "項目の削除をやり直す");

    RecordingSink redo;
    ASSERT_TRUE(RedoFormStep(&ws, redo));
    EXPECT_FALSE(ws.IsUsedItem(5));
    EXPECT_EQ(ws.GetSumCount(), 0);
    EXPECT_EQ(redo.Only("use"), Calls{"use down 5"});
}

// Two SetBookInfo calls in one step: undo restores the value from before the first call
// ("original"), and redo applies the value after the last call ("second"), never "first".
TEST(FormUndo, PropertyStepsRestoreTheFirstBeforeAndTheLastAfter) {
    CWorkSheet ws;
    ws.AccessBookInfo().Bookname = "original";
    ws.BeginUndo(UNDO_PROPERTY);
    CBookInfo info;
    info.Bookname = "first";
    ws.SetBookInfo(info);
    info.Bookname = "second";
    ws.SetBookInfo(info);
    ws.EndUndo();
    EXPECT_EQ(GetUndoString(&ws), "出力先の変更を元に戻す");

    RecordingSink sink;
    ASSERT_TRUE(UndoFormStep(&ws, sink));
    std::string name;
    ws.GetBookname(name);
    EXPECT_EQ(name, "original");
    EXPECT_TRUE(sink.Only("select").empty());
    ASSERT_TRUE(RedoFormStep(&ws, sink));
    ws.GetBookname(name);
    EXPECT_EQ(name, "second");
}

// Recording any new step after an undo empties the redo side.
TEST(FormUndo, ANewStepAfterUndoDropsRedo) {
    CWorkSheet ws;
    ws.AddCell(Cell(1, CRect(0, 0, 4, 1)), FALSE);
    ws.BeginUndo(UNDO_MOVE);
    ws.SetCell(1, Cell(1, CRect(2, 0, 6, 1)));
    ws.EndUndo();
    RecordingSink sink;
    ASSERT_TRUE(UndoFormStep(&ws, sink));
    EXPECT_TRUE(ws.CanRedo());

    ws.BeginUndo(UNDO_CHANGE);
    CCellFont font;
    font.Bold = LongVariant(1);
    ws.SetCellFont(1, font);
    ws.EndUndo();
    EXPECT_FALSE(ws.CanRedo());
    EXPECT_EQ(GetRedoString(&ws), "やり直せません");
    EXPECT_EQ(GetUndoString(&ws), "フォントの変更を元に戻す");
}

// Setting an equal cell records nothing, and EndUndo then drops the empty step, so the history
// stays at zero steps.
TEST(FormUndo, EmptyStepsLeaveNothing) {
    CWorkSheet ws;
    ws.AddCell(Cell(1, CRect(0, 0, 4, 1)), FALSE);
    ws.BeginUndo(UNDO_CHANGE);
    ws.SetCell(1, Cell(1, CRect(0, 0, 4, 1)));  // equal: no change
    ws.EndUndo();
    EXPECT_FALSE(ws.CanUndo());
    EXPECT_EQ(ws.GetHistory().GetStepCount(), 0);

    // Undo that cannot be redone: the refused move is gone for good.
    ws.BeginUndo(UNDO_MOVE);
    ws.SetCell(1, Cell(1, CRect(3, 0, 7, 1)));
    ws.EndUndo();
    RecordingSink sink;
    ASSERT_TRUE(UndoFormStep(&ws, sink));
    // Even an empty step clears redo, so the undone move is lost while the cell keeps its restored
    // rectangle.
    ws.BeginUndo(UNDO_MOVE);
    ws.EndUndo();
    EXPECT_FALSE(ws.CanRedo());
    EXPECT_FALSE(ws.CanUndo());
    CSheetCell cell;
    ws.GetCell(1, cell);
    EXPECT_EQ(cell.m_rect, CRect(0, 0, 4, 1));
}

// Each row starts from a fresh sheet holding cell 1. The texts depend on what was recorded, not
// just the kind: UNDO_CHANGE gives different texts for page setup and for pattern, and UNDO_MOVE
// differs between record area and sum area.
TEST(FormUndo, MenuTextsNameTheFirstItemAndTheKind) {
    struct Case {
        const char* name;
        void (*edit)(CWorkSheet&);
        const char* undo;
        const char* redo;
    } cases[] = {
        {"section bar",
         [](CWorkSheet& ws) {
             ws.BeginUndo(UNDO_MOVE);
             ws.SetRecordArea(CSize(100, 3));
             ws.EndUndo();
         },
         "集計行の移動を元に戻す", "集計行の移動をやり直す"},
        {"grand total bar",
         [](CWorkSheet& ws) {
             ws.BeginUndo(UNDO_MOVE);
             ws.SetSumArea(CSize(100, 4));
             ws.EndUndo();
         },
         "総計行の移動を元に戻す", "総計行の移動をやり直す"},
        {"resize",
         [](CWorkSheet& ws) {
             ws.BeginUndo(UNDO_SIZE);
             ws.SetCell(1, Cell(1, CRect(0, 0, 9, 1)));
             ws.EndUndo();
         },
         "項目のサイズ変更を元に戻す", "項目のサイズ変更をやり直す"},
        {"page setup",
         [](CWorkSheet& ws) {
             ws.BeginUndo(UNDO_CHANGE);
             CSheetFmt fmt;
             fmt.Zoom = LongVariant(80);
             ws.SetSheetFmt(fmt);
             ws.EndUndo();
         },
         "書式情報の変更を元に戻す", "書式情報の変更をやり直す"},
        {"pattern",
         [](CWorkSheet& ws) {
             ws.BeginUndo(UNDO_CHANGE);
             ws.SetCellPattern(1, CPattern());
             ws.EndUndo();
         },
         "パターンの変更を元に戻す", "パターンの変更をやり直す"},
    };
    for (const Case& c : cases) {
        CWorkSheet ws;
        ws.AddCell(Cell(1, CRect(0, 0, 4, 1)), FALSE);
        c.edit(ws);
        EXPECT_EQ(GetUndoString(&ws), c.undo) << c.name;
        RecordingSink sink;
        ASSERT_TRUE(UndoFormStep(&ws, sink)) << c.name;
        EXPECT_EQ(GetRedoString(&ws), c.redo) << c.name;
    }
}

// Undoing a section-bar move returns the default record area (100,1), updates the scroll ranges
// once and repaints everything once. Redo brings back (100,3).
TEST(FormUndo, SectionBarMoveRestoresTheAreaAndScrollRanges) {
    CWorkSheet ws;
    ws.BeginUndo(UNDO_MOVE);
    ws.SetRecordArea(CSize(100, 3));
    ws.EndUndo();
    RecordingSink sink;
    ASSERT_TRUE(UndoFormStep(&ws, sink));
    CSize size;
    ws.GetRecordArea(size);
    EXPECT_EQ(size, CSize(100, 1));
    EXPECT_EQ(sink.Only("scroll"), Calls{"scroll ranges"});
    EXPECT_EQ(sink.Only("invalidate all"), Calls{"invalidate all"});
    ASSERT_TRUE(RedoFormStep(&ws, sink));
    ws.GetRecordArea(size);
    EXPECT_EQ(size, CSize(100, 3));
}

// Cell and sum borders change in one step. Both undo and redo select the cell first and then the
// sum, and redo restores the borders on each.
TEST(FormUndo, BorderChangesComeBackSelected) {
    CWorkSheet ws;
    ws.AddCell(Cell(1, CRect(0, 0, 4, 1)), FALSE);
    ws.AddSum(Sum(1, CRect(0, 0, 4, 1)), FALSE);
    CBorderSet borders;
    borders[BORDER_BOTTOM].SetLine(xlThick);
    ws.BeginUndo(UNDO_CHANGE);
    ws.SetCellBorders(1, borders);
    ws.SetSumBorders(1, borders);
    ws.EndUndo();
    EXPECT_EQ(GetUndoString(&ws), "罫線の変更を元に戻す");

    RecordingSink undo;
    ASSERT_TRUE(UndoFormStep(&ws, undo));
    CSheetCell cell;
    ws.GetCell(1, cell);
    EXPECT_TRUE(cell.m_style.m_borders == CBorderSet());
    EXPECT_EQ(undo.Only("select"), (Calls{"select 1", "select 1 sum"}));

    RecordingSink redo;
    ASSERT_TRUE(RedoFormStep(&ws, redo));
    ws.GetCell(1, cell);
    EXPECT_TRUE(cell.m_style.m_borders == borders);
    CSheetSum sum;
    ws.GetSum(1, sum);
    EXPECT_TRUE(sum.m_style.m_borders == borders);
    EXPECT_EQ(redo.Only("select"), (Calls{"select 1", "select 1 sum"}));
}

TEST(FormUndo, PartsKeyedToTheWholeFormAreSkippedBothWays) {
    CWorkSheet ws;
    ws.AddCell(Cell(1, CRect(0, 0, 4, 1)), FALSE);
    CCellStyle style;
    style.m_font.Size = LongVariant(14);
    ws.BeginUndo(UNDO_CHANGE);
    ws.SetDefaultStyle(style);
    ws.EndUndo();
    // Part values that name no item, as a step might hold them.
    CUndoItemArray* step = ws.GetUndoStep(FALSE);
    for (int type : {UNDO_ITEM_BORDERS, UNDO_ITEM_SUM_BORDERS, UNDO_ITEM_FONT, UNDO_ITEM_PATTERN}) {
        if (type == UNDO_ITEM_FONT) {
            step->AddBefore(type, kUndoFormKey, CCellFont());
            step->AddAfter(type, kUndoFormKey, CCellFont());
        } else if (type == UNDO_ITEM_PATTERN) {
            step->AddBefore(type, kUndoFormKey, CPattern());
            step->AddAfter(type, kUndoFormKey, CPattern());
        } else {
            step->AddBefore(type, kUndoFormKey, CCellStyle());
            step->AddAfter(type, kUndoFormKey, CCellStyle());
        }
    }
    // The kUndoFormKey parts name no item. Replay applies only the recorded default style, with no
    // selection or invalidation call, not even "invalidate all", in either direction.
    RecordingSink undo;
    ASSERT_TRUE(UndoFormStep(&ws, undo));
    CCellStyle got;
    ws.GetDefaultStyle(got);
    EXPECT_TRUE(got == CCellStyle());
    EXPECT_TRUE(undo.Only("select").empty());
    EXPECT_TRUE(undo.Only("invalidate").empty());

    RecordingSink redo;
    ASSERT_TRUE(RedoFormStep(&ws, redo));
    ws.GetDefaultStyle(got);
    EXPECT_TRUE(got == style);
    EXPECT_TRUE(redo.Only("select").empty());
    EXPECT_TRUE(redo.Only("invalidate").empty());
}

TEST(FormUndo, AnItemGivenANewIdGetsItsOldIdBack) {
    CWorkSheet ws;
    ws.AddCell(Cell(7, CRect(0, 0, 4, 1)), FALSE);
    CSheetCell cell;
    ws.GetCell(7, cell);
    // This sheet holds only id 7, so the new custom id is 0x100000, which Log prints in decimal as
    // 1048576.
    cell.m_dwItem = ws.GetNewCustomItem();
    cell.m_bSuppress = TRUE;
    ws.BeginUndo(UNDO_CHANGE);
    ws.SetCell(7, cell);
    ws.EndUndo();
    ASSERT_TRUE(ws.IsUsedItem(0x100000));

    RecordingSink undo;
    // Undo counts the new id down before counting the old id up, and selects the item under its
    // old id. Redo reverses both.
    ASSERT_TRUE(UndoFormStep(&ws, undo));
    ASSERT_TRUE(ws.GetCell(7, cell));
    EXPECT_FALSE(cell.m_bSuppress);
    EXPECT_FALSE(ws.IsUsedItem(0x100000));
    EXPECT_EQ(undo.Only("select"), Calls{"select 7"});
    EXPECT_EQ(undo.Only("use"), (Calls{"use down 1048576", "use up 7"}));

    RecordingSink redo;
    ASSERT_TRUE(RedoFormStep(&ws, redo));
    ASSERT_TRUE(ws.GetCell(0x100000, cell));
    EXPECT_TRUE(cell.m_bSuppress);
    EXPECT_FALSE(ws.IsUsedItem(7));
    EXPECT_EQ(redo.Only("select"), Calls{"select 1048576"});
    EXPECT_EQ(redo.Only("use"), (Calls{"use down 7", "use up 1048576"}));
}

// The exact order for each moved item is: invalidate at its current place, select, invalidate at
// its restored place. The cell comes before the sum, and one fit is followed by the closing
// selection paint.
TEST(FormUndo, MovedItemsAreRepaintedAtBothPlaces) {
    CWorkSheet ws;
    ws.AddCell(Cell(1, CRect(0, 0, 4, 1)), FALSE);
    ws.AddSum(Sum(1, CRect(0, 0, 4, 1)), FALSE);
    ws.BeginUndo(UNDO_MOVE);
    ws.SetCell(1, Cell(1, CRect(2, 0, 6, 1)));
    ws.SetSum(1, Sum(1, CRect(2, 0, 6, 1)));
    ws.EndUndo();
    RecordingSink sink;
    ASSERT_TRUE(UndoFormStep(&ws, sink));
    EXPECT_EQ(sink.calls, (Calls{"paint selection 1", "invalidate 1", "select 1", "invalidate 1",
                                 "invalidate 1 sum", "select 1 sum", "invalidate 1 sum", "fit",
                                 "paint selection 0"}));
    CSheetSum sum;
    ws.GetSum(1, sum);
    EXPECT_EQ(sum.m_rect, CRect(0, 0, 4, 1));
}

}  // namespace
