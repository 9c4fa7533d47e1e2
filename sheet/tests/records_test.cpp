// The record and column commands of the grid's menu: their texts and states
// by SQL mode and selection, and what they change in the result set and the
// current command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controlfixture.h"
#include "selectfixture.h"
#include "ui/menu.h"
#include "ui/msgbox.h"

namespace {

using sheettest::SheetFixture;

// The grid on the staff result of the command "Main", whose four shown
// columns the result's columns match by ID.
struct CommandGrid : SheetFixture {
    coretest::CommandFixture cmd{DB_ORACLE};
    // The scripted menu backend records each menu the control shows. The constructor installs it
    // and the destructor removes it, so one grid's menus do not leak into the next.
    std::shared_ptr<ui::ScriptedMenus> menus = std::make_shared<ui::ScriptedMenus>();

    CommandGrid() {
        ui::SetMenuBackend(menus);
        cmd.Table("S", "STAFF", {"ID", "NAME", "KANA", "SALARY"});
        for (const char* c : {"ID", "NAME", "KANA", "SALARY"}) cmd.Item("S", "STAFF", c);
        cmd.WithDataObject();
        std::vector<sheettest::ColumnShape> shapes = sheettest::kStaffColumns;
        for (int i = 0; i < 4; ++i) cmd.ItemAt(i)->get_ID(&shapes[i].id);
        // Six staff records, numbered 0..5 by the selections below.
        sheettest::FillStaff(db, 6);
        result = sheettest::ResultFromQuery(db, sheettest::kStaffQuery, shapes);
        data = cmd.data;
        data->m_CommandFile = ComPtr<IDispatch>(static_cast<IDispatch*>(cmd.file.get()));
        data->m_QueryData = ComPtr<IDispatch>(static_cast<IDispatch*>(result.get()));
        ctrl->SetVantorDataSite(data->Dispatch());
        ShowResult("Main");
    }
    ~CommandGrid() { ui::SetMenuBackend(nullptr); }

    // Selects from (c0, r0) to (c1, r1). With add, the earlier ranges stay, which the two-range
    // cases below rely on.
    void Select(int c0, int r0, int c1, int r1, bool add = false) {
        auto& sel = const_cast<CSsSelection&>(ctrl->Selection());
        sel.Select(CSsPos(c0, r0), TRUE, add ? TRUE : FALSE, CSsSelection::kCells);
        sel.SetEnd(CSsPos(c1, r1));
    }
    // The menu items of the record and column commands as the update
    // handlers leave them.
    std::vector<std::string> Menu() {
        // A popup with the six command IDs, each labelled "?", is tracked through the control so
        // its update handlers set the texts and states. The items the backend recorded for that
        // menu are returned, in the same order.
        CMenu menu;
        menu.CreatePopupMenu();
        for (UINT id : {sheet::kCmdMarkKey, sheet::kCmdMarkDelete, sheet::kCmdInsertRecords,
                        sheet::kCmdHideRecords, sheet::kCmdFixColumns, sheet::kCmdDigitGrouping})
            menu.AppendMenu(MF_STRING, id, "?");
        menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, ctrl.get());
        return menus->ShownMenus().back().items;
    }
    // Sends the command the way a menu choice would, through WM_COMMAND.
    void Command(UINT id) { ctrl->SendMessage(WM_COMMAND, id, 0); }
    // Reads the digit-grouping flag stored on command item i, not the grid's copy.
    LONG Grouping(int i) {
        LONG g = 0;
        cmd.ItemAt(i)->get_Ketakugiri(&g);
        return g;
    }
};

TEST(SheetRecordCommands, TextsAndStatesFollowModeAndSelection) {
    struct Case {
        const char* name;
        SHORT mode;
        std::function<void(CommandGrid&)> setup;
        std::vector<std::string> items;
    } cases[] = {
        {"search mode, one cell",
         0,
         [](CommandGrid& g) { g.Select(1, 1, 1, 1); },
         {"32775 キー指定(&K) [grayed]", "32774 削除レコード指定(&M) [grayed]", "32778 ? [grayed]",
          "32788 ?", "32792 ?", "32800 ? [grayed]"}},
        {"update mode, numeric column",
         4,
         [](CommandGrid& g) { g.Select(0, 1, 0, 2); },
         {"32775 キー指定(&K)", "32774 削除レコード指定(&M)", "32778 ?", "32788 ?",
          "32792 ? [grayed]", "32800 ?"}},
        {"keys and marks set",
         4,
         [](CommandGrid& g) {
             g.Select(0, 1, 1, 2);
             // With keys and delete marks set on the selection, the first two items switch to
             // their release texts.
             g.ctrl->MarkKey();
             g.ctrl->MarkDeleteRecord();
         },
         {"32775 キー解除(&K)", "32774 削除レコード解除(&M)", "32778 ?", "32788 ?", "32792 ?",
          "32800 ? [grayed]"}},
        {"a key column and one that is not",
         2,
         [](CommandGrid& g) {
             // Column 0 becomes a key alone, then the selection widens to take in column 1, which
             // is not a key.
             g.Select(0, 0, 0, 0);
             g.ctrl->MarkKey();
             g.Select(0, 0, 1, 0);
         },
         {"32775 キー指定(&K)", "32774 削除レコード指定(&M)", "32778 ? [grayed]", "32788 ?",
          "32792 ?", "32800 ? [grayed]"}},
        {"a changed column takes no key",
         4,
         [](CommandGrid& g) {
             SHORT code = 0;
             g.result->SetRecordColumnIndex(0, 2, BSTR("変更"), &code);
             g.Select(1, 0, 2, 0);
         },
         {"32775 キー指定(&K) [grayed]", "32774 削除レコード指定(&M)", "32778 ?", "32788 ?",
          "32792 ?", "32800 ? [grayed]"}},
        {"bulk delete, every record",
         3,
         [](CommandGrid& g) { g.Select(0, 0, 3, 5); },
         {"32775 キー指定(&K) [grayed]", "32774 削除レコード指定(&M) [grayed]", "32778 ? [grayed]",
          "32788 ? [grayed]", "32792 ?", "32800 ? [grayed]"}},
        {"frozen columns, grouped numbers",
         1,
         [](CommandGrid& g) {
             g.Select(0, 0, 3, 0);
             g.Command(sheet::kCmdFixColumns);
             g.Command(sheet::kCmdDigitGrouping);
         },
         {"32775 キー指定(&K) [grayed]", "32774 削除レコード指定(&M) [grayed]", "32778 ?",
          "32788 ?", "32792 列固定を解除する(&X)", "32800 ? [grayed]"}},
    };
    // Each case gets a fresh grid; the SQL mode is set before its setup runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandGrid g;
        g.ctrl->SetSQLMode(c.mode);
        c.setup(g);
        EXPECT_EQ(g.Menu(), c.items);
    }
}

TEST(SheetRecordCommands, DigitGroupingIsToggledSavedByColumnIdAndRestored) {
    CommandGrid g;
    g.ctrl->SetSQLMode(4);
    g.Select(3, 0, 3, 3);
    // 0 means no selected column is grouped, 1 means all are, and -1 means the command does not
    // apply.
    EXPECT_EQ(g.ctrl->GetSelectedDigitGrouping(), 0);
    g.Command(sheet::kCmdDigitGrouping);
    EXPECT_EQ(g.ctrl->GetSelectedDigitGrouping(), 1);
    // The toggle is written to the command's item as well as the grid.
    EXPECT_EQ(g.Grouping(3), 1);
    EXPECT_EQ(g.Menu().back(), "32800 ? [checked]");
    // Two numeric columns that disagree, or a text column: no command.
    g.Select(0, 0, 0, 0);
    g.Select(3, 0, 3, 0, true);
    EXPECT_EQ(g.ctrl->GetSelectedDigitGrouping(), -1);
    // With the columns in disagreement the command changes nothing, so column 0 stays at 0.
    g.Command(sheet::kCmdDigitGrouping);
    EXPECT_EQ(g.Grouping(0), 0);
    g.Select(1, 0, 1, 0);
    EXPECT_EQ(g.ctrl->GetSelectedDigitGrouping(), -1);
    // A column in two ranges is switched once for each.
    g.Select(0, 0, 0, 0);
    g.Select(0, 2, 0, 3, true);
    // Column 0 is toggled once per range, off to on and back, so it ends off.
    g.ctrl->ToggleDigitGrouping();
    EXPECT_FALSE(g.ctrl->Items()[0]->GetKetakugiri());
    EXPECT_EQ(g.Grouping(0), 0);
    // The next SetColumnInfo reads the command's flags back.
    g.ShowResult("Main");
    EXPECT_TRUE(g.ctrl->Items()[3]->GetKetakugiri());
    EXPECT_FALSE(g.ctrl->Items()[0]->GetKetakugiri());
    // Twice restores.
    g.Select(3, 0, 3, 0);
    g.Command(sheet::kCmdDigitGrouping);
    EXPECT_EQ(g.Grouping(3), 0);
}

TEST(SheetRecordCommands, FixedColumnsToggleAndStayWithTheCommand) {
    CommandGrid g;
    g.Select(1, 0, 3, 2);
    // The fixed count becomes the end column of the selection, 3 here, and is stored on the
    // command too. The same command again sets it back to 0.
    g.Command(sheet::kCmdFixColumns);
    EXPECT_EQ(g.ctrl->GetFixedCellCount(), 3);
    SHORT fixed = 0;
    g.cmd.cmd->get_FixedCellCount(&fixed);
    EXPECT_EQ(fixed, 3);
    g.Command(sheet::kCmdFixColumns);
    EXPECT_EQ(g.ctrl->GetFixedCellCount(), 0);
    g.cmd.cmd->get_FixedCellCount(&fixed);
    EXPECT_EQ(fixed, 0);
    // Ending in column 0: nothing to fix.
    g.Select(0, 0, 0, 0);
    g.Command(sheet::kCmdFixColumns);
    EXPECT_EQ(g.ctrl->GetFixedCellCount(), 0);
}

TEST(SheetRecordCommands, InsertingAtTheSelectionAndTheColumnsInputModes) {
    CommandGrid g;
    g.ctrl->SetSQLMode(1);
    g.Select(1, 2, 2, 4);
    // The selection covers rows 2..4, so three records are inserted there: 6 becomes 9, and each
    // new record is marked as an insert.
    g.Command(sheet::kCmdInsertRecords);
    LONG n = 0;
    g.result->GetRecordNum(&n);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(g.ctrl->GetRowCount(), 9);
    for (LONG r : {2, 3, 4}) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        g.result->GetRecordKind(r, &kind, &ok);
        EXPECT_EQ(kind & RECORD_INSERT, RECORD_INSERT) << r;
    }
    // One undo step takes all three back.
    g.ctrl->Undo();
    g.result->GetRecordNum(&n);
    EXPECT_EQ(n, 6);

    g.Select(0, 0, 1, 0);
    // Columns 0 and 1 share input mode 3. Adding column 2, which differs, gives -1.
    g.ctrl->SetSelectedColumnsIME(3);
    EXPECT_EQ(g.ctrl->GetSelectedColumnsIME(), 3);
    g.Select(0, 0, 2, 0);
    EXPECT_EQ(g.ctrl->GetSelectedColumnsIME(), -1);
    EXPECT_FALSE(g.ctrl->IsEmpty());
}

TEST(SheetRecordCommands, WithoutAResultSetNothingApplies) {
    SheetFixture f;
    f.ctrl->SetSQLMode(4);
    BSTR menu;
    // With no result set, none of the record or column commands apply, and the selection queries
    // return -1.
    EXPECT_FALSE(f.ctrl->CanMarkKey());
    EXPECT_FALSE(f.ctrl->CanMarkInsertRecord());
    EXPECT_FALSE(f.ctrl->CanMarkDeleteRecord(&menu));
    EXPECT_FALSE(f.ctrl->CanHideRecord());
    EXPECT_EQ(f.ctrl->GetSelectedDigitGrouping(), -1);
    EXPECT_EQ(f.ctrl->GetSelectedColumnsIME(), -1);
    EXPECT_TRUE(f.ctrl->IsEmpty());
    // Without a data object an append counts as done.
    EXPECT_TRUE(f.ctrl->MarkInsertRecord());
    EXPECT_TRUE(f.ctrl->AppendRecord());
    // Find reports no match and Replace reports zero replacements.
    EXPECT_FALSE(f.ctrl->FindString("x", FALSE, FALSE, TRUE, FALSE));
    EXPECT_EQ(f.ctrl->ReplaceString("x", "y", FALSE, FALSE, TRUE, FALSE, TRUE), 0);
}

}  // namespace
