/*
 * Tests CWorkSheet directly: its record, sum and header areas, its cell lists and header mode, and
 * what each setter records in the open history step and whether it marks the form modified. They
 * also cover lookup by id, the column map built from item edges, custom id allocation, copying,
 * and the book texts. Header mode switches which cell list and which area the plain accessors
 * address, while lookups by id, sums and IsUsedItem look at both lists. Edits are recorded only
 * between BeginUndo and EndUndo, and LastStep reads the shape of the step still being built.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formfixture.h"
#include "spreadsheet/undoreplay.h"
#include "spreadsheet/worksheet.h"

namespace {

using sheettest::Cell;
using sheettest::LastStep;
using sheettest::StepShape;
using sheettest::Sum;

// A form with record cell 1, header cell 2 and a sum of cell 1.
CWorkSheet SmallForm() {
    // Most tests start from this form. Clearing the modified flag at the end lets a test see only
    // its own edits.
    CWorkSheet ws("一覧");
    ws.AddCell(Cell(1, CRect(0, 0, 10, 1)), FALSE);
    ws.AddHeaderCell(Cell(2, CRect(0, 0, 20, 1)), FALSE);
    ws.AddSum(Sum(1, CRect(0, 0, 10, 1)), FALSE);
    ws.SetHeaderArea(CSize(100, 1));
    ws.SetModified(FALSE);
    return ws;
}

// The name given to the constructor is also stored as the book information's Sheetname.
TEST(WorkSheet, NewFormHasTheDefaults) {
    CWorkSheet ws("売上");
    std::string name;
    ws.GetName(name);
    EXPECT_EQ(name, "売上");
    EXPECT_EQ(ws.AccessBookInfo().Sheetname, "売上");
    CSize record, sum, header;
    ws.GetRecordArea(record);
    ws.GetSumArea(sum);
    ws.GetHeaderArea(header);
    EXPECT_EQ(record, CSize(100, 1));
    EXPECT_EQ(sum, CSize(100, 2));
    EXPECT_EQ(header, CSize(0, 0));
    EXPECT_FALSE(ws.IsModified());
    EXPECT_FALSE(ws.CanUndo());
    EXPECT_FALSE(ws.CanRedo());
}

// In normal mode the accessors see record cell 1 and the (100,1) and (100,2) areas. In header mode
// they see header cell 2, and both area getters return the header area (100,1). Each list holds
// one cell, so index 1 fails.
TEST(WorkSheet, HeaderModeRedirectsTheListAndAreaAccessors) {
    struct Case {
        BOOL mode;
        DWORD firstItem;
        CRect cellsRect;
        CSize recordArea, sumArea;
    } cases[] = {
        {FALSE, 1, CRect(0, 0, 10, 1), CSize(100, 1), CSize(100, 2)},
        {TRUE, 2, CRect(0, 0, 20, 1), CSize(100, 1), CSize(100, 1)},
    };
    for (const Case& c : cases) {
        CWorkSheet ws = SmallForm();
        ws.SetHeaderArea(CSize(100, 1));
        ws.SetSumArea(CSize(100, 2));
        ws.SetHeaderMode(c.mode);
        EXPECT_EQ(ws.GetHeaderMode(), c.mode);
        ASSERT_EQ(ws.GetCellCount(), 1);
        CSheetCell cell;
        ASSERT_TRUE(ws.GetCellAt(0, cell));
        EXPECT_EQ(cell.m_dwItem, c.firstItem) << c.mode;
        EXPECT_FALSE(ws.GetCellAt(1, cell));
        CRect rect;
        ws.GetCellsRect(rect);
        EXPECT_EQ(rect, c.cellsRect) << c.mode;
        CSize size;
        ws.GetRecordArea(size);
        EXPECT_EQ(size, c.recordArea) << c.mode;
        ws.GetSumArea(size);
        EXPECT_EQ(size, c.sumArea) << c.mode;

        // Added cells go to the list the mode addresses.
        ws.AddCell(Cell(9, CRect(20, 0, 25, 1)), FALSE);
        EXPECT_EQ(ws.GetCellCount(), 2);
        // The header list grows to 2 only in header mode, which shows that AddCell follows the
        // mode.
        EXPECT_EQ(ws.GetHeaderCellCount(), c.mode ? 2 : 1);

        // Access by id, sums and the used test look at both lists alike.
        EXPECT_TRUE(ws.GetCell(2, cell));
        EXPECT_TRUE(ws.IsUsedItem(1));
        EXPECT_TRUE(ws.IsUsedItem(2));
        EXPECT_FALSE(ws.IsUsedItem(3));
        EXPECT_EQ(ws.GetSumCount(), 1);
    }
}

// Worked rows: SetRecordArea(40,3) in normal mode also sets the sum width to 40 and keeps the sum
// height 2. In header mode the same call sets the header area to (30,2) and the sum width to 30.
// SetSumArea(50,4) also gives the record area width 50. In header mode SetSumArea changes the
// record area to (60,5) instead.
TEST(WorkSheet, AreaSettersCoupleTheWidths) {
    struct Case {
        const char* name;
        BOOL mode;
        bool sumSetter;
        CSize given;
        CSize record, sum, header;
    } cases[] = {
        {"record area", FALSE, false, CSize(40, 3), CSize(40, 3), CSize(40, 2), CSize(100, 1)},
        {"header area", TRUE, false, CSize(30, 2), CSize(100, 1), CSize(30, 2), CSize(30, 2)},
        {"sum area", FALSE, true, CSize(50, 4), CSize(50, 1), CSize(50, 4), CSize(100, 1)},
        {"record area as sum area", TRUE, true, CSize(60, 5), CSize(60, 5), CSize(100, 2),
         CSize(100, 1)},
    };
    for (const Case& c : cases) {
        CWorkSheet ws = SmallForm();
        ws.SetHeaderMode(c.mode);
        ws.BeginUndo(UNDO_MOVE);
        if (c.sumSetter)
            ws.SetSumArea(c.given);
        else
            ws.SetRecordArea(c.given);
        ws.EndUndo();
        // Switching back to normal mode first makes the getters report the record and sum areas,
        // not the header area.
        ws.SetHeaderMode(FALSE);
        CSize record, sum, header;
        ws.GetRecordArea(record);
        ws.GetSumArea(sum);
        ws.GetHeaderArea(header);
        EXPECT_EQ(record, c.record) << c.name;
        EXPECT_EQ(sum, c.sum) << c.name;
        EXPECT_EQ(header, c.header) << c.name;
        EXPECT_TRUE(ws.IsModified()) << c.name;

        // The history holds the record area (or the sum area) whatever the
        // mode.
        const CUndoItemArray* step = ws.GetUndoStep(FALSE);
        ASSERT_NE(step, nullptr);
        const int type = c.sumSetter ? UNDO_ITEM_SUMAREA : UNDO_ITEM_RECORDAREA;
        ASSERT_EQ(step->GetBeforeCount(), 1);
        EXPECT_EQ(step->m_arBefore[0].m_nType, type);
        EXPECT_EQ(step->m_arBefore[0].m_nKey, -1);
        EXPECT_EQ(*step->m_arBefore[0].Data<CSize>(), c.sumSetter ? CSize(100, 2) : CSize(100, 1));
        EXPECT_EQ(*step->m_arAfter[0].Data<CSize>(), c.sumSetter ? c.sum : c.record) << c.name;
    }
}

// With NotMergeCell set, every added cell, header cells included, shrinks to one unit at its left
// edge: (3,0,9,1) becomes (3,0,4,1).
TEST(WorkSheet, CellByCellFormsAddOneUnitWideCells) {
    CWorkSheet ws;
    ws.AccessBookInfo().NotMergeCell = TRUE;
    ws.AddCell(Cell(1, CRect(3, 0, 9, 1)), FALSE);
    ws.AddHeaderCell(Cell(2, CRect(5, 0, 7, 1)), FALSE);
    CSheetCell cell;
    ASSERT_TRUE(ws.GetCell(1, cell));
    EXPECT_EQ(cell.m_rect, CRect(3, 0, 4, 1));
    ASSERT_TRUE(ws.GetCell(2, cell));
    EXPECT_EQ(cell.m_rect, CRect(5, 0, 6, 1));
}

// Passing TRUE to AddCell applies the default style, and FALSE keeps the cell's own style. Passing
// TRUE to AddSum copies the style of the cell with the same id: sum 3 has no such cell and gets a
// plain CCellStyle, not the default style. SetDefaultStyle outside a step does not mark the form
// modified.
TEST(WorkSheet, AddedCellsAndSumsTakeTheStylesAsked) {
    CWorkSheet ws;
    CCellStyle style;
    style.m_font.Bold = LongVariant(1);
    ws.SetDefaultStyle(style);
    EXPECT_FALSE(ws.IsModified());
    ws.AddCell(Cell(1, CRect(0, 0, 5, 1)), TRUE);
    ws.AddCell(Cell(2, CRect(5, 0, 9, 1)), FALSE);
    ws.AddSum(Sum(1, CRect(0, 0, 5, 1)), TRUE);
    ws.AddSum(Sum(2, CRect(5, 0, 9, 1)), FALSE);
    ws.AddSum(Sum(3, CRect(9, 0, 12, 1)), TRUE);  // no cell to take a style from
    CSheetCell cell;
    ws.GetCell(1, cell);
    EXPECT_TRUE(cell.m_style == style);
    ws.GetCell(2, cell);
    EXPECT_TRUE(cell.m_style == CCellStyle());
    CSheetSum sum;
    ws.GetSum(1, sum);
    EXPECT_TRUE(sum.m_style == style);
    ws.GetSum(2, sum);
    EXPECT_TRUE(sum.m_style == CCellStyle());
    ws.GetSum(3, sum);
    EXPECT_TRUE(sum.m_style == CCellStyle());
}

// SetCell returns TRUE even when the cell is equal. Because equality ignores the sum flag and the
// position, those rows record nothing and leave the modified flag clear.
TEST(WorkSheet, EqualSetCellLeavesFlagAndHistory) {
    struct Case {
        const char* name;
        void (*change)(CSheetCell&);
        bool recorded;
    } cases[] = {
        {"same", [](CSheetCell&) {}, false},
        {"sum flag only", [](CSheetCell& c) { c.m_bSum = TRUE; }, false},
        {"position only", [](CSheetCell& c) { c.m_ptPos = CPoint(4, 0); }, false},
        {"moved", [](CSheetCell& c) { c.m_rect.OffsetRect(1, 0); }, true},
    };
    for (const Case& c : cases) {
        CWorkSheet ws = SmallForm();
        CSheetCell cell;
        ws.GetCell(1, cell);
        c.change(cell);
        ws.BeginUndo(UNDO_MOVE);
        EXPECT_TRUE(ws.SetCell(1, cell));
        EXPECT_EQ(LastStep(ws), (StepShape{UNDO_MOVE, c.recorded ? 1 : 0, c.recorded ? 1 : 0}))
            << c.name;
        ws.EndUndo();
        EXPECT_EQ(ws.IsModified(), c.recorded) << c.name;
        EXPECT_EQ(ws.CanUndo(), c.recorded) << c.name;
    }
}

// On header cell 2 every edit returns TRUE and marks the form modified. Font and SetCell record no
// before-copy, while delete and alignment record one.
TEST(WorkSheet, HeaderCellsRecordDeletionsButNotFonts) {
    struct Case {
        const char* name;
        BOOL (*edit)(CWorkSheet&);
        int before;
    } cases[] = {
        {"font", [](CWorkSheet& ws) { return ws.SetCellFont(2, CCellFont()); }, 0},
        {"delete", [](CWorkSheet& ws) { return ws.DeleteCell(2); }, 1},
        {"alignment", [](CWorkSheet& ws) { return ws.SetCellAlignment(2, CAlignment()); }, 1},
        {"set", [](CWorkSheet& ws) { return ws.SetCell(2, Cell(2, CRect(0, 0, 3, 1))); }, 0},
    };
    for (const Case& c : cases) {
        CWorkSheet ws = SmallForm();
        ws.BeginUndo(UNDO_CHANGE);
        EXPECT_TRUE(c.edit(ws)) << c.name;
        EXPECT_EQ(LastStep(ws).before, c.before) << c.name;
        EXPECT_TRUE(ws.IsModified()) << c.name;
    }
}

// Every changing operation records its type and key, and the copies it
// documents.
TEST(WorkSheet, SettersRecordTheirTypes) {
    CCellStyle style;
    style.m_borders[BORDER_TOP].SetLine(xlThin);
    // Key -1 marks the whole-form records: book information, default style and page setup. Adding
    // or deleting a cell or sum records one before-copy and no after-copy. The default style is
    // the only case that leaves the form unmodified.
    struct Case {
        const char* name;
        BOOL (*edit)(CWorkSheet&);
        int type, key, before, after;
        bool modifies;
    } cases[] = {
        {"cell borders",
         [](CWorkSheet& ws) {
             CBorderSet b;
             b[BORDER_TOP].SetLine(xlThin);
             return ws.SetCellBorders(1, b);
         },
         UNDO_ITEM_BORDERS, 1, 1, 1, true},
        {"sum borders", [](CWorkSheet& ws) { return ws.SetSumBorders(1, CBorderSet()); },
         UNDO_ITEM_SUM_BORDERS, 1, 1, 1, true},
        {"cell alignment", [](CWorkSheet& ws) { return ws.SetCellAlignment(1, CAlignment()); },
         UNDO_ITEM_ALIGNMENT, 1, 1, 1, true},
        {"sum alignment", [](CWorkSheet& ws) { return ws.SetSumAlignment(1, CAlignment()); },
         UNDO_ITEM_SUM_ALIGNMENT, 1, 1, 1, true},
        {"book information", [](CWorkSheet& ws) { return ws.SetBookInfo(CBookInfo()); },
         UNDO_ITEM_BOOKINFO, -1, 1, 1, true},
        {"cell font", [](CWorkSheet& ws) { return ws.SetCellFont(1, CCellFont()); }, UNDO_ITEM_FONT,
         1, 1, 1, true},
        {"sum font", [](CWorkSheet& ws) { return ws.SetSumFont(1, CCellFont()); },
         UNDO_ITEM_SUM_FONT, 1, 1, 1, true},
        {"cell style", [](CWorkSheet& ws) { return ws.SetCellStyle(1, CCellStyle()); },
         UNDO_ITEM_STYLE, 1, 1, 1, true},
        {"default style", [](CWorkSheet& ws) { return ws.SetDefaultStyle(CCellStyle()); },
         UNDO_ITEM_STYLE, -1, 1, 1, false},
        {"cell number format",
         [](CWorkSheet& ws) { return ws.SetCellFormatNumber(1, CFormatNumber()); },
         UNDO_ITEM_NUMBERFORMAT, 1, 1, 1, true},
        {"sum number format",
         [](CWorkSheet& ws) { return ws.SetSumFormatNumber(1, CFormatNumber()); },
         UNDO_ITEM_SUM_NUMBERFORMAT, 1, 1, 1, true},
        {"cell pattern", [](CWorkSheet& ws) { return ws.SetCellPattern(1, CPattern()); },
         UNDO_ITEM_PATTERN, 1, 1, 1, true},
        {"sum pattern", [](CWorkSheet& ws) { return ws.SetSumPattern(1, CPattern()); },
         UNDO_ITEM_SUM_PATTERN, 1, 1, 1, true},
        {"add cell", [](CWorkSheet& ws) { return ws.AddCell(Cell(5, CRect(1, 0, 2, 1)), FALSE); },
         UNDO_ITEM_CELL, 5, 1, 0, true},
        {"delete cell", [](CWorkSheet& ws) { return ws.DeleteCell(1); }, UNDO_ITEM_CELL, 1, 1, 0,
         true},
        {"page setup", [](CWorkSheet& ws) { return ws.SetSheetFmt(CSheetFmt()); },
         UNDO_ITEM_SHEETFMT, -1, 1, 1, true},
        {"add sum", [](CWorkSheet& ws) { return ws.AddSum(Sum(5, CRect(1, 0, 2, 1)), FALSE); },
         UNDO_ITEM_SUM, 5, 1, 0, true},
        {"set sum", [](CWorkSheet& ws) { return ws.SetSum(1, Sum(1, CRect(0, 0, 10, 1))); },
         UNDO_ITEM_SUM, 1, 1, 1, true},
        {"delete sum", [](CWorkSheet& ws) { return ws.DeleteSum(1); }, UNDO_ITEM_SUM, 1, 1, 0,
         true},
    };
    for (const Case& c : cases) {
        CWorkSheet ws = SmallForm();
        ws.BeginUndo(UNDO_CHANGE);
        EXPECT_TRUE(c.edit(ws)) << c.name;
        const CUndoItemArray* step = ws.GetUndoStep(FALSE);
        ASSERT_EQ(step->GetBeforeCount(), c.before) << c.name;
        ASSERT_EQ(static_cast<int>(step->m_arAfter.size()), c.after) << c.name;
        EXPECT_EQ(step->m_arBefore[0].m_nType, c.type) << c.name;
        EXPECT_EQ(step->m_arBefore[0].m_nKey, c.key) << c.name;
        EXPECT_EQ(ws.IsModified(), c.modifies) << c.name;
    }
    // The border types hold the whole style.
    CWorkSheet ws = SmallForm();
    ws.BeginUndo(UNDO_CHANGE);
    ws.SetCellBorders(1, style.m_borders);
    const CCellStyle* after = ws.GetUndoStep(FALSE)->m_arAfter[0].Data<CCellStyle>();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(*after == style);
}

// Every call on an unknown id, and every index out of range (sum index 1 with one sum, cell index
// -1), returns FALSE, records nothing and leaves the flag clear. EndUndo then drops the empty
// step.
TEST(WorkSheet, UnknownItemsChangeNothing) {
    CWorkSheet ws = SmallForm();
    ws.BeginUndo(UNDO_CHANGE);
    CSheetCell cell;
    CSheetSum sum;
    EXPECT_FALSE(ws.GetCell(7, cell));
    EXPECT_FALSE(ws.SetCell(7, cell));
    EXPECT_FALSE(ws.DeleteCell(7));
    EXPECT_FALSE(ws.SetCellFont(7, CCellFont()));
    EXPECT_FALSE(ws.SetCellBorders(7, CBorderSet()));
    EXPECT_FALSE(ws.SetSum(2, sum));
    EXPECT_FALSE(ws.DeleteSum(2));
    EXPECT_FALSE(ws.SetSumPattern(2, CPattern()));
    EXPECT_FALSE(ws.GetSumAt(1, sum));
    EXPECT_FALSE(ws.GetCellAt(-1, cell));
    EXPECT_EQ(LastStep(ws).before, 0);
    EXPECT_FALSE(ws.IsModified());
    ws.EndUndo();
    EXPECT_FALSE(ws.CanUndo());
}

// With two cells under id 4, GetCell and DeleteCell act on the first one in list order. SetCell
// with a changed id renames the cell, so id 4 becomes unused.
TEST(WorkSheet, LookupsByIdTakeTheFirstMatchAfterEdits) {
    CWorkSheet ws;
    ws.AddCell(Cell(4, CRect(0, 0, 1, 1), "first"), FALSE);
    ws.AddCell(Cell(4, CRect(1, 0, 2, 1), "second"), FALSE);
    ws.AddCell(Cell(6, CRect(2, 0, 3, 1), "third"), FALSE);
    CSheetCell cell;
    ws.GetCell(4, cell);
    EXPECT_EQ(cell.m_strLabel, "first");
    ws.DeleteCell(4);
    ws.GetCell(4, cell);
    EXPECT_EQ(cell.m_strLabel, "second");
    // A new id for the cell: found under it, no longer under the old one.
    cell.m_dwItem = 8;
    ws.SetCell(4, cell);
    EXPECT_FALSE(ws.IsUsedItem(4));
    ASSERT_TRUE(ws.GetCell(8, cell));
    EXPECT_EQ(cell.m_strLabel, "second");
}

// The edges are the sorted distinct lefts and rights of the cells and sum: {0,5,10,25}. Cell 1 (0
// to 10) sits at column 0 and spans 2. Cell 2 sits at column 2 and spans 1. The sum (5 to 10) sits
// at column 1. The bottom is 1, the lowest row reached.
TEST(WorkSheet, ColumnMapOfTheExample) {
    CWorkSheet ws;
    ws.AddCell(Cell(1, CRect(0, 0, 10, 1)), FALSE);
    ws.AddCell(Cell(2, CRect(10, 0, 25, 1)), FALSE);
    ws.AddSum(Sum(1, CRect(5, 0, 10, 1)), FALSE);
    std::vector<DWORD> edges;
    int bottom = -1;
    EXPECT_TRUE(ws.BuildColumnMap(edges, bottom));
    EXPECT_EQ(edges, (std::vector<DWORD>{0, 5, 10, 25}));
    EXPECT_EQ(bottom, 1);
    CSheetCell cell;
    ws.GetCellAt(0, cell);
    EXPECT_EQ(cell.m_ptPos, CPoint(0, 0));
    EXPECT_EQ(cell.m_sizeSpan, CSize(2, 1));
    ws.GetCellAt(1, cell);
    EXPECT_EQ(cell.m_ptPos, CPoint(2, 0));
    EXPECT_EQ(cell.m_sizeSpan, CSize(1, 1));
    CSheetSum sum;
    ws.GetSumAt(0, sum);
    EXPECT_EQ(sum.m_ptPos, CPoint(1, 0));
    EXPECT_EQ(sum.m_sizeSpan, CSize(1, 1));

    // Cell by cell: every item one column at its left edge.
    ws.AccessBookInfo().NotMergeCell = TRUE;
    ws.BuildColumnMap(edges, bottom);
    ws.GetCellAt(1, cell);
    EXPECT_EQ(cell.m_ptPos, CPoint(10, 0));
    EXPECT_EQ(cell.m_sizeSpan, CSize(1, 1));
}

// The edges and spans as the walk over the edges gives them, one item at a
// time: the reference for the sorted map.
void WalkColumnMap(std::vector<CSheetCell*>& items, std::vector<DWORD>& edges) {
    // The first loop is an insertion sort of distinct edges, compared as DWORD, so negative edges
    // become huge values and sort last. Edge 0 is always present.
    edges = {0};
    for (CSheetCell* item : items) {
        for (LONG e : {item->m_rect.left, item->m_rect.right}) {
            const DWORD edge = static_cast<DWORD>(e);
            std::size_t j = 0;
            while (j < edges.size() && edges[j] < edge) ++j;
            if (j == edges.size() || edges[j] != edge) edges.insert(edges.begin() + j, edge);
        }
    }
    // For each item, the scan stops at whichever of its edges comes first. If the right edge comes
    // first, the span is taken from the stale m_ptPos. If left equals right, only the left branch
    // fires and the stale span remains. The map built by the sheet must match even these cases.
    for (CSheetCell* item : items) {
        for (std::size_t j = 0; j < edges.size(); ++j) {
            if (edges[j] == static_cast<DWORD>(item->m_rect.left)) {
                item->m_ptPos = CPoint(static_cast<int>(j), item->m_rect.top);
            } else if (edges[j] == static_cast<DWORD>(item->m_rect.right)) {
                item->m_sizeSpan = CSize(static_cast<int>(j) - item->m_ptPos.x,
                                         item->m_rect.bottom - item->m_rect.top);
                break;
            }
        }
    }
}

TEST(WorkSheet, ColumnMapMatchesTheEdgeWalkOnOddForms) {
    // A fixed seed makes every round repeatable.
    std::mt19937 random(99);
    for (int round = 0; round < 50; ++round) {
        CWorkSheet ws;
        std::vector<CSheetCell> reference;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            // Widths of 0 and below, and negative edges, included.
            const int left = static_cast<int>(random() % 30) - 3;
            const int right = left + static_cast<int>(random() % 8) - 2;
            CSheetCell cell = Cell(static_cast<DWORD>(i + 1), CRect(left, i % 3, right, i % 3 + 1));
            // These stale values are copied into the reference as well, so both sides start from
            // the same leftovers.
            cell.m_sizeSpan = CSize(7, 7);  // what a stale map left
            cell.m_ptPos = CPoint(9, 9);
            ws.AddCell(cell, FALSE);
            reference.push_back(cell);
        }
        std::vector<CSheetCell*> items;
        for (CSheetCell& c : reference) items.push_back(&c);
        std::vector<DWORD> expectedEdges, edges;
        WalkColumnMap(items, expectedEdges);
        int bottom = 0;
        ws.BuildColumnMap(edges, bottom);
        ASSERT_EQ(edges, expectedEdges) << round;
        for (int i = 0; i < n; ++i) {
            CSheetCell cell;
            ws.GetCellAt(i, cell);
            EXPECT_EQ(cell.m_ptPos, reference[static_cast<std::size_t>(i)].m_ptPos) << round;
            EXPECT_EQ(cell.m_sizeSpan, reference[static_cast<std::size_t>(i)].m_sizeSpan) << round;
        }
    }
}

// Ids below 0x100000 and 0xFFFFFFFF are ignored, so the maximum is at least 0x100000. The next id
// is the maximum plus one when the maximum is in use; otherwise it is 0x100000. When the maximum
// is 0xFFFFFFFE, the lowest free custom id above 0x100000 (here 0x100001) is returned instead.
TEST(WorkSheet, CustomIdsStartAboveTheColumnsAndNeverWrap) {
    struct Case {
        const char* name;
        std::vector<DWORD> ids;
        DWORD max, next;
    } cases[] = {
        {"none", {}, 0x100000, 0x100000},
        {"columns and literals only", {5, 0xFFFF, 0xFFFFE}, 0x100000, 0x100000},
        {"0xFFFFF, in no class", {0xFFFFF}, 0x100000, 0x100000},
        {"0x100000 used", {3, 0x100000}, 0x100000, 0x100001},
        {"no item present", {0x100005, 0xFFFFFFFF}, 0x100005, 0x100006},
        {"only no item", {0xFFFFFFFF}, 0x100000, 0x100000},
        {"top taken", {0xFFFFFFFE, 0x100000}, 0xFFFFFFFE, 0x100001},
    };
    for (const Case& c : cases) {
        CWorkSheet ws;
        // i % 3 spreads the ids over cells, sums and header cells, so every list is searched.
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // One id in each list in turn: all three count.
            const CRect rect(0, 0, 1, 1);
            if (i % 3 == 0) ws.AddCell(Cell(c.ids[i], rect), FALSE);
            if (i % 3 == 1) ws.AddSum(Sum(c.ids[i], rect), FALSE);
            if (i % 3 == 2) ws.AddHeaderCell(Cell(c.ids[i], rect), FALSE);
        }
        EXPECT_EQ(ws.GetMaxCustomItem(), c.max) << c.name;
        EXPECT_EQ(ws.GetNewCustomItem(), c.next) << c.name;
    }
}

// Assignment copies cells, areas, header mode and book information. The target keeps its own
// history: its insert step survives, but cell 9 is gone.
TEST(WorkSheet, AssignmentCopiesEverythingButTheHistory) {
    CWorkSheet source = SmallForm();
    source.SetRecordArea(CSize(40, 3));
    source.AccessBookInfo().m_option.m_arrMacros = {"Macro1"};
    source.SetHeaderMode(TRUE);

    CWorkSheet target;
    target.BeginUndo(UNDO_INSERT);
    target.AddCell(Cell(9, CRect(0, 0, 1, 1)), FALSE);
    target.EndUndo();
    target = source;
    EXPECT_TRUE(target.CanUndo());  // its own step
    EXPECT_EQ(LastStep(target).kind, UNDO_INSERT);
    EXPECT_FALSE(target.IsUsedItem(9));
    EXPECT_TRUE(target.GetHeaderMode());
    EXPECT_EQ(target.AccessBookInfo().m_option.m_arrMacros, std::vector<std::string>{"Macro1"});
    CSize size;
    target.SetHeaderMode(FALSE);
    target.GetRecordArea(size);
    EXPECT_EQ(size, CSize(40, 3));

    // Edits to the target's cell, header cell and sum leave the source's rectangles as they were,
    // so the two sheets share no lists.
    CSheetCell cell = Cell(1, CRect(2, 0, 8, 1), "changed");
    target.SetCell(1, cell);
    target.SetCell(2, Cell(2, CRect(0, 0, 5, 1)));
    target.SetSum(1, Sum(1, CRect(3, 0, 4, 1)));
    source.SetHeaderMode(FALSE);
    source.GetCell(1, cell);
    EXPECT_EQ(cell.m_rect, CRect(0, 0, 10, 1));
    source.GetCell(2, cell);
    EXPECT_EQ(cell.m_rect, CRect(0, 0, 20, 1));
    CSheetSum sum;
    source.GetSum(1, sum);
    EXPECT_EQ(sum.m_rect, CRect(0, 0, 10, 1));

    // A copy-constructed sheet starts with no history. The source is back in normal mode, so the
    // record list with its one cell is counted.
    const CWorkSheet copy(source);
    EXPECT_FALSE(copy.CanUndo());
    EXPECT_EQ(copy.GetCellCount(), 1);
}

}  // namespace

namespace {

// A sink that ignores every call, for tests that only check sheet state.
class QuietSink : public IUndoReplaySink {
  public:
    void InvalidateSelection(BOOL) override {}
    void SelectItem(DWORD, BOOL) override {}
    void InvalidateItem(DWORD, BOOL) override {}
    void CountColumnUse(DWORD, BOOL) override {}
    void FitRecordArea() override {}
    void UpdateScrollRanges() override {}
    void InvalidateAll() override {}
};

}  // namespace

// The book and sheet names record the whole book information, so an undo
// puts back everything changed beside them; captions and the save file
// only mark the form modified.
TEST(WorkSheet, BookTextsAndTheirHistory) {
    CWorkSheet ws = SmallForm();
    CBookInfo before;
    ws.GetBookInfo(before);
    ws.BeginUndo(UNDO_PROPERTY);
    ws.SetSheetname("集計");
    // SetSheetname recorded the whole book information as its before-copy, so undo also takes back
    // this StartRow and the macro list.
    ws.AccessBookInfo().StartRow = 9;  // changed in place in the same step
    ws.AccessBookInfo().m_option.m_arrMacros = {"Macro1"};
    ws.EndUndo();
    EXPECT_TRUE(ws.IsModified());
    std::string s;
    ws.CopySheetname(s);
    EXPECT_EQ(s, "集計");
    QuietSink sink;
    ASSERT_TRUE(UndoFormStep(&ws, sink));
    CBookInfo after;
    ws.GetBookInfo(after);
    EXPECT_TRUE(after == before);

    // Outside a step nothing is recorded.
    ws.ClearUndo();
    ws.SetBookname("b.xlsx");
    EXPECT_FALSE(ws.CanUndo());
    ws.CopyBookname(s);
    EXPECT_EQ(s, "b.xlsx");

    struct Case {
        void (CWorkSheet::*set)(std::string_view);
        void (CWorkSheet::*get)(std::string&) const;
    } cases[] = {
        {&CWorkSheet::SetSubtotalString, &CWorkSheet::GetSubtotalString},
        {&CWorkSheet::SetGrandtotalString, &CWorkSheet::GetGrandtotalString},
        {&CWorkSheet::SetSaveBookFilename, &CWorkSheet::GetSaveBookFilename},
    };
    for (const Case& c : cases) {
        ws.SetModified(FALSE);
        // Each setter marks the form modified but records nothing, so EndUndo drops the step and
        // there is nothing to undo.
        ws.BeginUndo(UNDO_PROPERTY);
        (ws.*c.set)("値");
        ws.EndUndo();
        EXPECT_TRUE(ws.IsModified());
        EXPECT_FALSE(ws.CanUndo());
        (ws.*c.get)(s);
        EXPECT_EQ(s, "値");
    }
}

// Switching into header mode gives a header without rows one row; leaving
// it without header cells drops a one-row header.
TEST(WorkSheet, HeaderModeSwitchesSetTheHeaderAreaDefaults) {
    struct Case {
        const char* name;
        bool headerCell;
        CSize area;
        BOOL mode;
        CSize expected;
    } cases[] = {
        {"on, no rows", false, CSize(40, 0), TRUE, CSize(100, 1)},
        {"on, rows", false, CSize(40, 2), TRUE, CSize(40, 2)},
        {"off, one row, no cells", false, CSize(40, 1), FALSE, CSize(0, 0)},
        {"off, one row, cells", true, CSize(40, 1), FALSE, CSize(40, 1)},
        {"off, two rows", false, CSize(40, 2), FALSE, CSize(40, 2)},
    };
    for (const Case& c : cases) {
        CWorkSheet ws("f");
        if (c.headerCell) ws.AddHeaderCell(Cell(5, CRect(0, 0, 1, 1)), FALSE);
        ws.SetHeaderArea(c.area);
        ws.SetHeaderMode(c.mode);
        CSize area;
        ws.GetHeaderArea(area);
        EXPECT_EQ(area, c.expected) << c.name;
    }
}

// RemoveAllItems, called in header mode, still empties all three lists, and afterwards the extent
// is (0,0).
TEST(WorkSheet, CellExtentAndRemovingEveryItem) {
    CWorkSheet ws = SmallForm();
    ws.AddCell(Cell(3, CRect(5, 1, 25, 4)), FALSE);
    CSize extent;
    ws.GetCellExtent(extent);
    EXPECT_EQ(extent, CSize(25, 4));  // header cell 2 reaches 20 only: not counted
    ws.SetHeaderMode(TRUE);
    ws.GetCellExtent(extent);
    EXPECT_EQ(extent, CSize(25, 4));
    ws.RemoveAllItems();
    EXPECT_EQ(ws.GetHeaderCellCount(), 0);
    EXPECT_EQ(ws.GetSumCount(), 0);
    ws.SetHeaderMode(FALSE);
    EXPECT_EQ(ws.GetCellCount(), 0);
    ws.GetCellExtent(extent);
    EXPECT_EQ(extent, CSize(0, 0));
}
