// The grid's editing methods on a result set read from SQLite, whose columns
// refuse values as a real query's would: ID is numeric, NAME is NOT NULL,
// KANA holds at most 20 bytes and SALARY must lie between 0 and 99999999.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dispcall.h"
#include "editfixture.h"
#include "selectfixture.h"
#include "sheet/clipboard.h"
#include "ui/clipboard.h"
#include "ui/msgbox.h"

namespace {

using sheettest::EditFixture;
using sheettest::FakeEditor;
using sheettest::kId;
using sheettest::kKana;
using sheettest::kMsgDeleted;
using sheettest::kMsgNotNull;
using sheettest::kMsgNumeric;
using sheettest::kMsgTooLong;
using sheettest::kName;
using sheettest::kSalary;

// Runs every command once in each SQL mode from 0 to 5 and checks that each Can* answer agrees
// with what the command then does; Copy is allowed in every mode, and modes 3 and 5 allow nothing
// else.
TEST(SheetEdit, EachModeAllowsItsMethods) {
    struct Case {
        // The value passed to SetSQLMode; each BOOL after it is the expected answer of the Can*
        // method with the same name.
        SHORT mode;
        BOOL cut, paste, del, insert, markDelete, hide;
    } cases[] = {
        {0, TRUE, TRUE, TRUE, FALSE, FALSE, TRUE},   {1, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE},
        {2, FALSE, FALSE, FALSE, FALSE, TRUE, TRUE}, {3, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE},
        {4, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},     {5, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EditFixture f(6, c.mode);
        // Gives Paste one cell, "x", that ends its row, so CanPaste depends only on the mode.
        f.ClipboardText("x\r\n");
        BSTR menu;
        EXPECT_EQ(f.ctrl->CanCopy(), TRUE);
        EXPECT_EQ(f.ctrl->CanCut(), c.cut);
        EXPECT_EQ(f.ctrl->CanPaste(), c.paste);
        EXPECT_EQ(f.ctrl->CanDelete(), c.del);
        EXPECT_EQ(f.ctrl->CanMarkInsertRecord(), c.insert);
        EXPECT_EQ(f.ctrl->CanMarkDeleteRecord(&menu), c.markDelete);
        // The wording offers to mark a record, since no record is marked yet, whether or not
        // marking is allowed.
        EXPECT_EQ(menu.str(), "削除レコード指定(&M)");
        EXPECT_EQ(f.ctrl->CanHideRecord(), c.hide);

        // What each method then does.
        f.ctrl->SetCurrentPos(kKana, 0);
        f.ctrl->Paste();
        EXPECT_EQ(f.Cell(kKana, 0) == "x", bool(c.paste));
        f.ctrl->SetCurrentPos(kKana, 1);
        f.ctrl->Delete();
        // Clearing (KANA, 1) also decides what Copy puts on the clipboard below.
        EXPECT_EQ(f.Cell(kKana, 1).empty(), bool(c.del));
        f.ctrl->Copy();
        // Copying the caret's cell gives its text, then the row end and a trailing NUL: "\r\n"
        // alone when Delete cleared the cell, otherwise the untouched "ｶﾅ1".
        EXPECT_EQ(f.clipboard->Blocks().at("text/plain"),
                  (c.del ? std::string("\r\n") : std::string("ｶﾅ1\r\n")) + '\0');
        EXPECT_EQ(f.ctrl->MarkInsertRecord(), c.insert);
        // Six records become seven only when an append was allowed.
        EXPECT_EQ(f.Records(), c.insert ? 7 : 6);
        f.ctrl->SetCurrentPos(kId, 2);
        EXPECT_EQ(f.ctrl->MarkDeleteRecord(), c.markDelete);
        EXPECT_EQ((f.Kind(2) & RECORD_DELETE) != 0, bool(c.markDelete));
        f.ctrl->SetCurrentPos(kId, 3);
        // Record 3 holds ID 4, since IDs run from 1; once it is hidden, the record with ID 5 moves
        // up into row 3.
        EXPECT_EQ(f.ctrl->HideRecord(), c.hide);
        EXPECT_EQ(f.Cell(kId, 3), c.hide ? "5" : "4");
        // A command that the mode refuses shows no message box.
        EXPECT_TRUE(f.Messages().empty());
    }
}

// Each case edits one cell in mode 4, where every command is allowed, and expects exactly one
// message with the cell left as it was; a message of "-" instead marks a value that must be
// accepted silently.
TEST(SheetEdit, EveryRefusalShowsItsMessageAndLeavesTheCell) {
    struct Case {
        const char* name;
        LONG col, row;
        std::string value;  // pasted; empty: the cell is cleared
        // Marks the cell's record for deletion first, so that any edit of it is refused.
        bool markFirst;
        std::string message;  // empty: the result set's own text
    } cases[] = {
        {"a marked record", kKana, 1, "x", true, kMsgDeleted},
        {"text in a number", kId, 1, "abc", false, kMsgNumeric},
        {"empty where NULL is refused", kName, 1, "", false, kMsgNotNull},
        {"longer than the column", kKana, 1, std::string(21, 'k'), false, kMsgTooLong},
        {"twenty bytes fit", kKana, 1, "ｶﾅｶﾅｶﾅｶﾅｶﾅｶﾅｶﾅｶﾅｶﾅｶﾅ", false, "-"},
        {"outside the input rule", kSalary, 1, "-5", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f(6, 4);
        const std::string before = f.Cell(c.col, c.row);
        if (c.markFirst) {
            f.ctrl->SetCurrentPos(kId, c.row);
            f.ctrl->MarkDeleteRecord();
        }
        f.ctrl->SetCurrentPos(c.col, c.row);
        // An empty value is set by Delete, because the clipboard text is the pasted value.
        if (c.value.empty()) {
            f.ctrl->Delete();
        } else {
            f.ClipboardText(c.value);
            f.ctrl->Paste();
        }
        // Twenty characters fit in KANA, while the case before, 21 letters, is one over the limit.
        if (c.message == "-") {
            EXPECT_TRUE(f.Messages().empty());
            EXPECT_EQ(f.Cell(c.col, c.row), c.value);
            continue;
        }
        std::string expected = c.message;
        // -5 lies below SALARY's InputMin of 0; the expected text is whatever GetLastInputError
        // reports for that refusal, so only its presence is fixed here.
        if (expected.empty()) {
            BSTR own;
            f.result->GetLastInputError(&own);
            expected = own.str();
            EXPECT_FALSE(expected.empty());
        }
        EXPECT_EQ(f.Messages(), std::vector<std::string>{expected});
        // A refusal leaves the value that was read before the edit.
        EXPECT_EQ(f.Cell(c.col, c.row), before);
    }
}

// Record 1 is marked, and it lies in the first of two ranges covering KANA to SALARY of records
// 1-2 and 3-4.
TEST(SheetEdit, ClearingStopsAtTheFirstRefusalInEveryRange) {
    EditFixture f(6, 4);
    f.ctrl->SetCurrentPos(kId, 1);
    f.ctrl->MarkDeleteRecord();
    f.Select(kKana, 1, kSalary, 2);
    f.Select(kKana, 3, kSalary, 4, true);
    // The refusal on record 1 ends the whole clear with one message; no KANA cell is emptied, not
    // even in records 3 and 4 of the second range, which nothing refuses.
    f.ctrl->Delete();
    EXPECT_EQ(f.Messages(), std::vector<std::string>{kMsgDeleted});
    for (LONG r = 1; r <= 4; ++r) EXPECT_FALSE(f.Cell(kKana, r).empty()) << r;
    // Cut clears the same way, after copying.
    f.Select(kKana, 3, kKana, 4);
    // With one range and no marked record, Cut copies both cells, one per row, and then clears
    // them.
    f.ctrl->Cut();
    EXPECT_EQ(f.Cell(kKana, 3), "");
    EXPECT_EQ(f.Cell(kKana, 4), "");
    EXPECT_EQ(f.clipboard->Blocks().at("text/plain"), std::string("ｶﾅ3\r\nｶﾅ4\r\n") + '\0');
}

// Two pastes make two undo groups. After each step the log records the undo and redo menu texts
// ("-" when refused), the caret, KANA of record 1 and SALARY of record 3.
TEST(SheetEdit, UndoTakesBackOneGroupAndRedoRepeatsIt) {
    EditFixture f(6, 1);
    std::vector<std::string> log;
    auto note = [&](const char* what) {
        BSTR undo, redo;
        const BOOL u = f.ctrl->CanUndo(&undo), r = f.ctrl->CanRedo(&redo);
        log.push_back(std::string(what) + ": " + (u ? undo.str() : "-") + " / " +
                      (r ? redo.str() : "-") + " @" + f.Pos() + " " + f.Cell(kKana, 1) + " " +
                      f.Cell(kSalary, 3));
    };
    f.ctrl->SetCurrentPos(kKana, 1);
    f.ClipboardText("first");
    f.ctrl->Paste();
    note("paste one");
    // A 3 x 2 block pasted at (KANA, 1).
    f.ClipboardText("a\t1\r\nb\t2\r\nc\t3\r\n");
    f.ctrl->Paste();
    note("paste block");
    f.ctrl->Undo();
    note("undo");
    // The second undo takes back the single-cell paste, which restores "ｶﾅ1" and leaves nothing to
    // undo.
    f.ctrl->Undo();
    note("undo");
    f.ctrl->Redo();
    note("redo");
    // Redoing the block leaves the caret on the last cell it wrote, (SALARY, 3), not on the cell
    // where the paste started.
    f.ctrl->Redo();
    note("redo");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "paste one: 入力を元に戻す / - @2,1 first 1237567",
                       "paste block: 入力を元に戻す / - @2,1 a 3",
                       // Six cells back in one call; the caret on the last restored.
                       "undo: 入力を元に戻す / 入力をやり直す @2,1 first 1237567",
                       "undo: - / 入力をやり直す @2,1 ｶﾅ1 1237567",
                       "redo: 入力を元に戻す / 入力をやり直す @2,1 first 1237567",
                       "redo: 入力を元に戻す / - @3,3 a 3",
                   }));
}

// In mode 4 the appended record lands after the six existing ones, as record 6.
TEST(SheetEdit, UndoOfAnAppendedRecordRemovesItAndSelectsTheRecordBefore) {
    EditFixture f(6, 4);
    f.ctrl->SetCurrentPos(kName, 2);
    // Drops the events of setup and of moving the caret, so the log holds only what the commands
    // raise.
    f.events.log.clear();
    EXPECT_TRUE(f.ctrl->MarkInsertRecord());
    EXPECT_EQ(f.Records(), 7);
    // The caret keeps its NAME column and moves to the new record.
    EXPECT_EQ(f.Pos(), "1,6");
    EXPECT_EQ(f.Kind(6) & RECORD_INSERT, RECORD_INSERT);
    f.events.log.clear();
    f.ctrl->Undo();
    EXPECT_EQ(f.Records(), 6);
    EXPECT_EQ(f.ctrl->GetRowCount(), 6);
    // The grid reports the record count of six again through its events.
    EXPECT_NE(std::find(f.events.log.begin(), f.events.log.end(), "records 6"), f.events.log.end());
    LONG sc, sr, ec, er;
    f.ctrl->GetSelectCell(&sc, &sr, &ec, &er);
    // All of record 5, columns 0 to 3, is selected, with the caret on its first column.
    EXPECT_EQ(std::vector<LONG>({sc, sr, ec, er}), std::vector<LONG>({0, 5, 3, 5}));
    EXPECT_EQ(f.Pos(), "0,5");
}

// A new record starts as a copy of the record before it; into an empty
// result the append command sets empty texts, Enter keeps the defaults.
TEST(SheetEdit, NewRecordsCopyTheRecordBeforeThem) {
    // rows is the record count before the append; byEnter appends with AppendRecord instead of
    // MarkInsertRecord; kana and id are the expected texts of the new record.
    struct Case {
        const char* name;
        int rows;
        bool byEnter;
        std::string kana, id;
    } cases[] = {
        {"empty result: empty texts", 0, false, "", ""},
        {"empty result by Enter keeps the defaults", 0, true, "既定", ""},
        {"copies the record before", 3, false, "ｶﾅ2", "3"},
        {"copies the record before by Enter", 3, true, "ｶﾅ2", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f(c.rows, 4);
        // Gives KANA a default so the cases can tell a default from an empty text; ID gets none,
        // so it reads empty in both empty-result cases.
        f.Column(kKana)->put_Default(BSTR("既定"));
        f.ctrl->SetCopyOnNewRecord(TRUE);
        if (c.byEnter) {
            EXPECT_TRUE(f.ctrl->AppendRecord());
        } else {
            EXPECT_TRUE(f.ctrl->MarkInsertRecord());
        }
        // Stops the case before Cell reads a record that was never appended.
        ASSERT_EQ(f.Records(), c.rows + 1);
        // With three records, the new record 3 copies record 2: KANA "ｶﾅ2" and ID "3".
        EXPECT_EQ(f.Cell(kKana, c.rows), c.kana);
        EXPECT_EQ(f.Cell(kId, c.rows), c.id);
    }
}

// The caret starts on SALARY of record 3, the last cell of four records.
TEST(SheetEdit, EnterOnTheLastCellAppendsOnlyWhereRecordsAreInserted) {
    for (SHORT mode : {0, 1, 4}) {
        SCOPED_TRACE(mode);
        EditFixture f(4, mode);
        f.ctrl->SetDirection(2);
        f.ctrl->SetCurrentPos(kSalary, 3);
        f.ctrl->MoveByKey(VK_RETURN, FALSE, FALSE);
        // Modes 1 and 4 allow MarkInsertRecord in the first test; mode 0 does not.
        const bool appends = mode != 0;
        EXPECT_EQ(f.Records(), appends ? 5 : 4);
        // An append puts the caret on the first column of the new record 4; otherwise the caret
        // stays put.
        EXPECT_EQ(f.Pos(), appends ? "0,4" : "3,3");
    }
}

// Marking a selection sets the mark on every selected record, and clears the marks only when all
// of them are marked already.
TEST(SheetEdit, DeleteMarksToggleOnlyWhenEveryRecordIsMarked) {
    EditFixture f(6, 4);
    auto marks = [&] {
        std::string s;
        // One character per record: 'D' for a delete mark, '.' otherwise.
        for (LONG r = 0; r < f.Records(); ++r) s += (f.Kind(r) & RECORD_DELETE) ? 'D' : '.';
        return s;
    };
    f.Select(0, 0, 0, 2);
    f.ctrl->MarkDeleteRecord();
    EXPECT_EQ(marks(), "DDD...");
    // All three records are marked, so the same command clears them.
    f.ctrl->MarkDeleteRecord();
    EXPECT_EQ(marks(), "......");
    f.ctrl->SetCurrentPos(0, 1);
    f.ctrl->MarkDeleteRecord();
    BSTR menu;
    // The caret's record is marked, so the menu offers to release the mark.
    EXPECT_TRUE(f.ctrl->CanMarkDeleteRecord(&menu));
    EXPECT_EQ(menu.str(), "削除レコード解除(&M)");
    // One unmarked record among marked ones: all are marked.
    f.Select(0, 0, 0, 2);
    f.ctrl->MarkDeleteRecord();
    EXPECT_EQ(marks(), "DDD...");
    // An inserted record refuses the mark.
    f.ctrl->MarkInsertRecord();
    f.Select(0, 5, 0, 6);
    // Record 5 takes the mark; the inserted record 6 gets none.
    f.ctrl->MarkDeleteRecord();
    EXPECT_EQ(marks(), "DDD..D.");
    // One undo step per command.
    f.ctrl->Undo();
    // The undo takes back only the last marking; the appended record stays.
    EXPECT_EQ(marks(), "DDD....");
}

// Ten records with IDs 1 to 10; record 4 (ID 5) is marked before hiding.
TEST(SheetEdit, HidingRemovesEachSelectedRowOnceAndUndoesAsOne) {
    EditFixture f(10, 4);
    f.ctrl->SetCurrentPos(kId, 4);
    f.ctrl->MarkDeleteRecord();
    // Overlapping ranges: rows 1 to 5 and 8; the marked record 4 stays.
    f.Select(1, 1, 2, 3);
    f.Select(0, 2, 0, 5, true);
    f.Select(3, 8, 3, 8, true);
    f.events.log.clear();
    EXPECT_TRUE(f.ctrl->HideRecord());
    EXPECT_EQ(f.Ids(), (std::vector<std::string>{"1", "5", "7", "8", "10"}));
    EXPECT_EQ(f.ctrl->GetRowCount(), 5);
    EXPECT_NE(std::find(f.events.log.begin(), f.events.log.end(), "records 5"), f.events.log.end());
    // The selection shrinks to one cell, and the caret lies inside the five records that are left.
    EXPECT_TRUE(f.ctrl->Selection().IsSingleCell());
    LONG c = 0, r = 0;
    f.ctrl->GetCurrentPos(&c, &r);
    EXPECT_LT(r, 5);
    // One undo brings back all five records, in their old places.
    f.ctrl->Undo();
    EXPECT_EQ(f.Ids(),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(f.ctrl->GetRowCount(), 10);

    // Rows count once however often they are selected.
    struct Case {
        // Ranges of rows in column 0, joined; a selection whose union covers all ten records
        // cannot be hidden.
        std::vector<std::pair<int, int>> ranges;
        // The expected CanHideRecord answer: {0,6} twice plus {0,2} covers only seven records, and
        // {0,8} covers nine.
        BOOL can;
    } cases[] = {
        {{{0, 6}, {3, 9}}, FALSE},
        {{{0, 6}, {0, 6}, {0, 2}}, TRUE},
        {{{0, 9}}, FALSE},
        {{{0, 8}}, TRUE},
    };
    for (const Case& k : cases) {
        for (std::size_t i = 0; i < k.ranges.size(); ++i)
            f.Select(0, k.ranges[i].first, 0, k.ranges[i].second, i > 0);
        EXPECT_EQ(f.ctrl->CanHideRecord(), k.can);
        if (!k.can) {
            // Sending the command directly still shows the refusal message, and all ten records
            // stay.
            f.ctrl->SendMessage(WM_COMMAND, sheet::kCmdHideRecords, 0);
            EXPECT_EQ(f.Messages(), std::vector<std::string>{
                                        "画面からレコードをすべて削除することはできません。"});
            EXPECT_EQ(f.Records(), 10);
        }
    }
}

// Mode 1 with four records; the rectangles are taken before any change.
TEST(SheetEdit, RowsThatGoAwayAreRepainted) {
    EditFixture f(4, 1);
    const CRect last = f.ctrl->CellArea().GetCellRect(CSsPos(1, 3));
    const CRect moved = f.ctrl->CellArea().GetCellRect(CSsPos(1, 2));
    f.ctrl->SetCurrentPos(kName, 2);
    // Validate clears what was waiting to be painted, so LastPaintRegion shows only what the next
    // command invalidates.
    f.host->Validate(nullptr);
    // Hiding record 2 leaves three records: the bottom row goes blank, and row 2 now shows what
    // was record 3.
    EXPECT_TRUE(f.ctrl->HideRecord());
    EXPECT_TRUE(f.host->LastPaintRegion().Covers(last));
    EXPECT_TRUE(f.host->LastPaintRegion().Covers(moved));
    f.host->Validate(nullptr);
    // Appends a record in row 3 again; the undo then removes it, so that row must be repainted.
    f.ctrl->MarkInsertRecord();
    f.host->Validate(nullptr);
    f.ctrl->Undo();
    EXPECT_TRUE(f.host->LastPaintRegion().Covers(last));
    // The caret's cell, selected before and after an undo, shows the text
    // taken back.
    f.ctrl->SetCurrentPos(kKana, 1);
    f.ClipboardText("x");
    f.ctrl->Paste();
    f.host->Validate(nullptr);
    // Undoing the paste into (KANA, 1) must repaint that cell.
    f.ctrl->Undo();
    EXPECT_TRUE(f.host->LastPaintRegion().Covers(f.ctrl->CellArea().GetCellRect(CSsPos(kKana, 1))));
}

// OpenClipboard holds the clipboard while it contains "x".
TEST(SheetEdit, AHeldClipboardRefusesTheClipboardCommands) {
    EditFixture f(6, 1);
    f.ClipboardText("x");
    ASSERT_TRUE(OpenClipboard(nullptr));
    // While the clipboard is held, every clipboard Can* query answers FALSE.
    EXPECT_FALSE(f.ctrl->CanCopy());
    EXPECT_FALSE(f.ctrl->CanCut());
    EXPECT_FALSE(f.ctrl->CanPaste());
    f.ctrl->SetCurrentPos(kKana, 0);
    // These commands do nothing: the clipboard keeps "x" without the NUL that a copy adds, and
    // KANA 0 keeps "ｶﾅ0".
    f.ctrl->Copy();
    f.ctrl->Cut();
    f.ctrl->Paste();
    CloseClipboard();
    EXPECT_EQ(f.clipboard->Blocks().at("text/plain"), "x");
    EXPECT_EQ(f.Cell(kKana, 0), "ｶﾅ0");
    // Once the clipboard is closed, copying is allowed again.
    EXPECT_TRUE(f.ctrl->CanCopy());
}

TEST(SheetEdit, ThePrivateFormGoesFirstAndSeveralRangesRefuseAPaste) {
    EditFixture f(6, 1);
    f.Select(kName, 0, kKana, 1);
    f.ctrl->Copy();
    // Copy writes two forms: the text and the grid's private one.
    EXPECT_EQ(f.clipboard->Blocks().size(), 2u);
    // The text form alone still pastes.
    f.clipboard->Write({{"text/plain", "t1\tt2\r\n"}});
    f.Select(kName, 4, kName, 4);
    EXPECT_TRUE(f.ctrl->CanPaste());
    // A tab separates columns, so "t1" goes to NAME and "t2" to the next column, KANA.
    f.ctrl->Paste();
    EXPECT_EQ(f.Cell(kName, 4), "t1");
    EXPECT_EQ(f.Cell(kKana, 4), "t2");
    // Both forms: the private one is read, tabs and all.
    f.ctrl->SetCurrentPos(kKana, 2);
    {
        // Writes both forms, holding one cell whose text contains a tab.
        CSsClipboard clip(f.ctrl.get(), f.data.get(), &f.ctrl->Selection());
        CSsCpData cells;
        cells.AddCell("a\tb");
        cells.EndRow();
        clip.SetText(cells);
        clip.SetPrivate(cells);
    }
    f.ctrl->Paste();
    // Paste reads the private form, so the tab stays inside the cell instead of splitting it.
    EXPECT_EQ(f.Cell(kKana, 2), "a\tb");
    f.Select(kName, 0, kName, 0);
    f.Select(kName, 2, kName, 2, true);
    // Two one-cell ranges make the paste refused, with one message.
    f.ctrl->Paste();
    EXPECT_EQ(f.Messages(),
              std::vector<std::string>{"そのコマンドは複数の選択範囲に対して実行できません。"});
}

// Ten records in mode 4.
TEST(SheetEdit, FindStartsAfterTheCaretAndReplaceAllEndsOnTheLastCell) {
    EditFixture f(10, 4);
    // From the last cell, the search goes on at (0, 0).
    f.ctrl->SetCurrentPos(kSalary, 9);
    // After the last cell the search goes on from the first cell, where ID "1" matches.
    EXPECT_TRUE(f.ctrl->FindString("1", FALSE, FALSE, TRUE, FALSE));
    EXPECT_EQ(f.Pos(), "0,0");
    // An empty text finds the next hit.
    EXPECT_TRUE(f.ctrl->FindString("", FALSE, FALSE, TRUE, FALSE));
    // From (0, 0), the next hit is on SALARY of record 0.
    EXPECT_EQ(f.Pos(), "3,0");
    EXPECT_FALSE(f.ctrl->FindString("存在しない", FALSE, FALSE, TRUE, FALSE));
    // A failed search leaves the caret where it was.
    EXPECT_EQ(f.Pos(), "3,0");
    // Within a selected range the range stays and only the caret moves.
    f.Select(kName, 0, kName, 9);
    // "高橋" first appears at NAME of record 4.
    EXPECT_TRUE(f.ctrl->FindString("高橋", FALSE, FALSE, FALSE, TRUE));
    EXPECT_EQ(f.Pos(), "1,4");
    EXPECT_FALSE(f.ctrl->Selection().IsSingleCell());

    f.ctrl->SetCurrentPos(kKana, 2);
    // With no hit, ReplaceString returns 0 and the caret stays.
    EXPECT_EQ(f.ctrl->ReplaceString("存在しない", "x", FALSE, FALSE, TRUE, FALSE, TRUE), 0);
    EXPECT_EQ(f.Pos(), "2,2");
    // Both NAME cells holding "高橋", in records 4 and 9, are replaced; the return is 1, and the
    // caret ends on the last replaced cell.
    EXPECT_EQ(f.ctrl->ReplaceString("高橋", "田中", FALSE, FALSE, TRUE, FALSE, TRUE), 1);
    EXPECT_EQ(f.Pos(), "1,9");
    EXPECT_EQ(f.Cell(kName, 4), "田中");
    EXPECT_EQ(f.Cell(kName, 9), "田中");
    // Both replacements form one undo group.
    f.ctrl->Undo();
    EXPECT_EQ(f.Cell(kName, 4), "高橋");
    EXPECT_EQ(f.Cell(kName, 9), "高橋");
    // A refused replacement is reported and answered.
    f.ctrl->SetCurrentPos(kId, 0);
    // "x" cannot go into the numeric ID, so the return is INPUT_WRONG_TYPE and the numeric message
    // is shown.
    EXPECT_EQ(f.ctrl->ReplaceString("1", "x", FALSE, FALSE, TRUE, FALSE, FALSE), INPUT_WRONG_TYPE);
    EXPECT_EQ(f.Messages(), std::vector<std::string>{kMsgNumeric});
}

// A progress dialog that shows at once and presses Cancel before the step
// numbered cancelAt (never when 0).
struct ScriptedProgress final : sheet::ProgressDialog {
    // The 1-based step before which Run returns false; with 0, Run goes on until step reports
    // done.
    int cancelAt = 0;
    // The number of step calls made.
    int steps = 0;
    // Each value that step wrote, or -1 when it left the value unset.
    std::vector<double> fractions;
    std::string caption, text;
    bool Run(const std::string& c, const std::string& t,
             const std::function<bool(double&)>& step) override {
        caption = c;
        text = t;
        for (;;) {
            // With cancelAt 2, step 1 runs and Run returns false before a second call, so steps
            // ends at 1.
            if (cancelAt && steps + 1 == cancelAt) return false;
            ++steps;
            double fraction = -1;
            const bool done = step(fraction);
            fractions.push_back(fraction);
            if (done) return true;
        }
    }
    std::chrono::milliseconds Delay() const override { return std::chrono::milliseconds(0); }
};

// 3000 records, so that a Cancel before the second step leaves work undone; the loop runs once
// uncancelled and once cancelled before step 2.
TEST(SheetEdit, ReplaceAllUnderTheProgressDialogRunsToTheEndOrStopsAtCancelAsOneUndoStep) {
    constexpr int kRows = 3000;
    auto replacedRows = [](EditFixture& f) {
        int n = 0;
        // Counts KANA cells that start with "かな"; rfind from position 0 tests only the prefix.
        for (int r = 0; r < kRows; ++r) n += f.Cell(kKana, r).rfind("かな", 0) == 0;
        return n;
    };
    for (const int cancelAt : {0, 2}) {
        SCOPED_TRACE(cancelAt);
        ScriptedProgress progress;
        progress.cancelAt = cancelAt;
        sheet::SetProgressDialog(&progress);
        EditFixture f(kRows, 1);
        f.ctrl->SetCurrentPos(kKana, 0);
        // Replaces "ｶﾅ" with "かな" everywhere, starting from (KANA, 0).
        const SHORT result = f.ctrl->ReplaceString("ｶﾅ", "かな", FALSE, FALSE, TRUE, FALSE, TRUE);
        // Reset before the checks, so an ASSERT that returns early cannot leave the global
        // pointing at the local progress.
        sheet::SetProgressDialog(nullptr);
        EXPECT_EQ(progress.caption, "置換");
        EXPECT_EQ(progress.text, "データを置換中です...");
        if (cancelAt == 0) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(replacedRows(f), kRows);
            ASSERT_FALSE(progress.fractions.empty());
            // The fractions never fall back, and the first lies above 0 and below 0.9, so the
            // first slice reports part of the work, neither none nor all of it.
            EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
            // Down the rows of the whole grid the bar moves with the work.
            EXPECT_GT(progress.fractions.front(), 0.0);
            EXPECT_LT(progress.fractions.front(), 0.9);
            EXPECT_LE(progress.fractions.back(), 1.0);
        } else {
            // Stopped between two slices: what was replaced stays, nothing
            // is reported and the rest is untouched.
            EXPECT_EQ(result, sheet::kReplaceCancelled);
            // One slice ran before the Cancel.
            EXPECT_EQ(progress.steps, 1);
            const int n = replacedRows(f);
            EXPECT_GT(n, 0);
            EXPECT_LT(n, kRows);
            // The last record, "ｶﾅ2999", is left unreplaced.
            EXPECT_EQ(f.Cell(kKana, kRows - 1), "ｶﾅ" + std::to_string(kRows - 1));
            EXPECT_TRUE(f.Messages().empty());
        }
        // Either way one undo step takes every replacement back.
        f.ctrl->Undo();
        EXPECT_EQ(replacedRows(f), 0);
    }
}

// The factory makes FakeEditor, which logs its creation text and each message the grid forwards,
// and always returns "abc" as the typed text.
TEST(SheetEdit, TheOpenEditorTakesTheClipboardCommandsAndARefusedValueReopensIt) {
    std::vector<std::string> log;
    sheet::SetEditorFactory([&log] { return std::make_unique<FakeEditor>(&log); });
    EditFixture f(6, 1);
    f.ctrl->SetCurrentPos(kId, 2);
    // Opens the editor on ID of record 2, whose text "3" is logged on creation.
    f.ctrl->InPlaceEdit();
    BSTR text;
    // While editing, undo is refused, and the menu gives the plain wording without 入力.
    EXPECT_FALSE(f.ctrl->CanUndo(&text));
    EXPECT_EQ(text.str(), "元に戻す");
    EXPECT_TRUE(f.ctrl->CanCopy());
    // Copy, Cut, Paste, Delete and Undo each reach the editor as one message, logged in call
    // order, and none of them changes a cell.
    f.ctrl->Copy();
    f.ctrl->Cut();
    f.ctrl->Paste();
    f.ctrl->Delete();
    f.ctrl->Undo();
    // The editor's "abc" is no number: refused, and editing starts again on
    // the stored value.
    EXPECT_FALSE(f.ctrl->SetUndecidedData());
    EXPECT_EQ(f.Messages(), std::vector<std::string>{kMsgNumeric});
    // After the five messages, the editor is created again on the stored "3".
    EXPECT_EQ(log, (std::vector<std::string>{"create 3", "message 769 0", "message 768 0",
                                             "message 770 0", "message 256 46", "message 772 0",
                                             "create 3"}));
    EXPECT_EQ(f.Cell(kId, 2), "3");
    // Ends editing; with the factory removed as well, SetUndecidedData then succeeds.
    f.ctrl->EndEdit();
    sheet::SetEditorFactory(nullptr);
    EXPECT_TRUE(f.ctrl->SetUndecidedData());
}

// Mode 4 with ten records; each member is reached by name through IDispatch, with its arguments in
// parameter order.
TEST(SheetEdit, LateBoundHostsReachTheEditingMembers) {
    using sheettest::Flag;
    using sheettest::Text;
    EditFixture f(10, 4);
    IDispatch* d = f.ctrl->GetIDispatch();
    // Reused for the result of every call.
    VARIANT r;
    ASSERT_EQ(
        sheettest::Call(d, "FindString", DISPATCH_METHOD,
                        {Text("高橋"), Flag(false), Flag(false), Flag(true), Flag(false)}, &r),
        S_OK);
    // FindString's answer comes back as a VARIANT BOOL.
    EXPECT_EQ(r.vt, VT_BOOL);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    EXPECT_EQ(f.Pos(), "1,4");
    ASSERT_EQ(sheettest::Call(d, "ReplaceString", DISPATCH_METHOD,
                              {Text("高橋"), Text("佐藤"), Flag(false), Flag(false), Flag(true),
                               Flag(false), Flag(true)},
                              &r),
              S_OK);
    // ReplaceString's count comes back as a two-byte integer.
    EXPECT_EQ(r.vt, VT_I2);
    EXPECT_EQ(r.iVal, 1);
    EXPECT_EQ(f.Cell(kName, 9), "佐藤");
    // Menu texts come back in the out argument.
    BSTR menu;
    VARIANT out;
    // A by-reference BSTR, so the member writes the menu text into menu.
    out.vt = VT_BYREF | VT_BSTR;
    out.pbstrVal = &menu;
    ASSERT_EQ(sheettest::Call(d, "CanUndo", DISPATCH_METHOD, {out}, &r), S_OK);
    EXPECT_EQ(r.boolVal, VARIANT_TRUE);
    EXPECT_EQ(menu.str(), "入力を元に戻す");
    ASSERT_EQ(sheettest::Call(d, "Undo", DISPATCH_METHOD, {}, &r), S_OK);
    EXPECT_EQ(f.Cell(kName, 9), "高橋");
    // The same out argument is reused, and CanMarkDeleteRecord overwrites menu.
    ASSERT_EQ(sheettest::Call(d, "CanMarkDeleteRecord", DISPATCH_METHOD, {out}, &r), S_OK);
    EXPECT_EQ(menu.str(), "削除レコード指定(&M)");
    ASSERT_EQ(sheettest::Call(d, "MarkInsertRecord", DISPATCH_METHOD, {}, &r), S_OK);
    // The ten records plus the appended one.
    EXPECT_EQ(f.Records(), 11);
    // A flag that is no BOOL is refused.
    EXPECT_NE(sheettest::Call(d, "FindString", DISPATCH_METHOD, {Text("x")}, &r), S_OK);
}

}  // namespace
