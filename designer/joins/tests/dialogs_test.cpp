// The join dialogs, the remove-tables dialog and the find-column dialog over
// the real command model, the recording panes and scripted message boxes.
#include <gtest/gtest.h>

#include "designer/joins/dialogs.h"
#include "fixture.h"

namespace joinstest {
namespace {

using designer::CDeleteTableDlg;
using designer::CJoinDlg;
using designer::CJoinInfoDlg;
using designer::CZoomTable;
using tablewndtest::CatalogColumn;
using tablewndtest::TableRig;

// EMP, DEPT and BONUS in the command, in that order.
struct DialogRig {
    // The three tables get indexes 0, 1 and 2. Column indexes: EMP has EMPNO 0, ENAME 1, DEPTNO 2;
    // DEPT has DEPTNO 0, DNAME 1; BONUS has ENAME 0, DEPTNO 1. TakeBoxes throws away any messages
    // recorded during setup.
    DialogRig() {
        rig.Catalog("EMP", {{"EMPNO", TYPE_NUM}, {"ENAME"}, {"DEPTNO", TYPE_NUM}});
        rig.Catalog("DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME"}});
        rig.Catalog("BONUS", {{"ENAME"}, {"DEPTNO", TYPE_NUM}});
        EXPECT_EQ(rig.Add("EMP"), 0);
        EXPECT_EQ(rig.Add("DEPT"), 1);
        EXPECT_EQ(rig.Add("BONUS"), 2);
        rig.TakeBoxes();
    }
    bool Join(int t1, int c1, int t2, int c2, int kind) {
        LONG ok = FALSE;
        rig.command->AddTableJoin(t1, c1, t2, c2, kind, &ok);
        // Reports whether the command model accepted the join.
        return ok != FALSE;
    }
    void Explain(int table, const std::string& text) {
        ComPtr<IDispatch> made;
        rig.command->GetTableFromIndex(static_cast<SHORT>(table), made.put());
        made.As<ITableInfo>()->put_Explanation(BSTR(text));
    }
    TableRig rig;
};

TEST(JoinDialog, IsSameJoinComparesOrderAndMirroredKinds) {
    struct Case {
        designer::JoinSpec dialog;
        designer::JoinSpec given;
        bool same;
    };
    // Swapping the two sides must swap kinds 1 and 2 to be the same join, while kind 0 matches in
    // either order.
    const Case cases[] = {
        {{0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, true},
        {{0, 1, 2, 3, 0}, {2, 3, 0, 1, 0}, true},
        {{0, 1, 2, 3, 1}, {2, 3, 0, 1, 2}, true},
        {{0, 1, 2, 3, 2}, {2, 3, 0, 1, 1}, true},
        // The same outer join in the same order is a change (rewritten).
        {{0, 1, 2, 3, 1}, {0, 1, 2, 3, 1}, false},
        {{0, 1, 2, 3, 1}, {2, 3, 0, 1, 1}, false},
        {{0, 1, 2, 3, 0}, {0, 1, 2, 3, 2}, false},
        {{0, 1, 2, 3, 0}, {0, 1, 2, 4, 0}, false},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh dialog with no command model, since IsSameJoin only compares the
        // values it is given.
        CJoinDlg dlg(nullptr, false, false);
        dlg.SetJoin(c.dialog.table1, c.dialog.column1, c.dialog.table2, c.dialog.column2,
                    c.dialog.kind);
        EXPECT_EQ(dlg.IsSameJoin(c.given.table1, c.given.column1, c.given.table2, c.given.column2,
                                 c.given.kind) != FALSE,
                  c.same)
            << c.dialog.kind << " vs " << c.given.kind;
    }
}

TEST(JoinDialog, OkChecksInOrderAndStaysOpen) {
    DialogRig d;
    // EMP.DEPTNO equals DEPT.DEPTNO; the existing-join case repeats exactly this.
    ASSERT_TRUE(d.Join(0, 2, 1, 0, 0));
    struct Case {
        const char* name;
        designer::JoinSpec choice;
        bool checkExisting;
        const char* message;  // null: closes
    };
    // The checks run in this order and stop at the first failure, each showing exactly one
    // message. The new outer join pairs EMP.DEPTNO with BONUS.DEPTNO.
    const Case cases[] = {
        {"no column", {0, -1, 1, 0, 0}, true, "表または列が設定されていません。"},
        {"same table", {0, 2, 0, 0, 0}, true, "左右に同一の列が設定されています。"},
        {"existing join", {0, 2, 1, 0, 0}, true, "すでに同じ結合が存在します。"},
        {"existing, not checked", {0, 2, 1, 0, 0}, false, nullptr},
        {"new outer join", {0, 2, 2, 1, 2}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJoinDlg dlg(d.rig.command, c.checkExisting, true);
        dlg.SetJoin(c.choice.table1, c.choice.column1, c.choice.table2, c.choice.column2,
                    c.choice.kind);
        dlg.OnInitDialog();
        // A refused OK returns FALSE, so the dialog stays open. An accepted one hands back the
        // chosen join unchanged.
        EXPECT_EQ(dlg.OnOK() != FALSE, c.message == nullptr);
        const std::vector<std::string> shown = d.rig.TakeBoxes();
        if (c.message) {
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(shown.empty());
            int t1, c1, t2, c2, kind;
            dlg.GetJoin(&t1, &c1, &t2, &c2, &kind);
            EXPECT_EQ((std::vector<int>{t1, c1, t2, c2, kind}),
                      (std::vector<int>{c.choice.table1, c.choice.column1, c.choice.table2,
                                        c.choice.column2, c.choice.kind}));
        }
    }
}

TEST(JoinDialog, ListsColumnsAndNamesTheTablesInTheRadioTexts) {
    DialogRig d;
    CJoinDlg dlg(d.rig.command, true, true);
    // BONUS.DEPTNO is the first side and EMP.EMPNO the second, with kind 1. The first box
    // therefore lists BONUS's two columns with row 1 chosen, and kind 1 checks the keep-second
    // radio.
    dlg.SetJoin(2, 1, 0, 0, 1);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Tables(), (std::vector<std::string>{"EMP", "DEPT", "BONUS"}));
    ASSERT_EQ(dlg.Columns(0).size(), 2u);
    EXPECT_EQ(dlg.Columns(0)[1].text, "DEPTNO");
    EXPECT_EQ(dlg.Columns(0)[1].image, 12);  // a number column (data kind 3)
    EXPECT_EQ(dlg.ColumnSelection(0), 1);
    EXPECT_EQ(dlg.CheckedRadio(), CJoinDlg::kIdcKeepSecond);
    // The first table chosen in box 2 and the second in box 1: the names
    // change places in the two outer-join texts.
    EXPECT_EQ(dlg.RadioText(CJoinDlg::kIdcKeepFirst),
              "「BONUS」の全レコードと「EMP」の同じ結合フィールドのレコードだけを含める");
    EXPECT_EQ(dlg.RadioText(CJoinDlg::kIdcKeepSecond),
              "「EMP」の全レコードと「BONUS」の同じ結合フィールドのレコードだけを含める");
    // No table on a side: its placeholder; a new table: no column chosen.
    CJoinDlg empty(d.rig.command, true, true);
    empty.OnInitDialog();
    EXPECT_EQ(
        empty.RadioText(CJoinDlg::kIdcKeepFirst),
        "「テーブル(1)」の全レコードと「テーブル(2)」の同じ結合フィールドのレコードだけを含める");
    // A newly chosen table lists its columns with none selected. With no join given, the equal
    // radio stays checked.
    empty.OnTableChanged(1, 1);
    EXPECT_EQ(empty.Columns(1).size(), 2u);
    EXPECT_EQ(empty.ColumnSelection(1), -1);
    EXPECT_EQ(empty.CheckedRadio(), CJoinDlg::kIdcEqual);
}

TEST(JoinInfoDialog, RowsButtonsAndChanges) {
    DialogRig d;
    {
        TableRig bare;
        // A command with no joins gives no rows; only Add is enabled, as nothing can be edited or
        // deleted.
        CJoinInfoDlg dlg(bare.command, bare.ctrl.get());
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.Rows().empty());
        EXPECT_FALSE(dlg.IsEnabled(CJoinInfoDlg::kIdcEdit));
        EXPECT_FALSE(dlg.IsEnabled(CJoinInfoDlg::kIdcDelete));
        EXPECT_TRUE(dlg.IsEnabled(CJoinInfoDlg::kIdcAdd));
    }
    // A = B = C in one group (two rows), and an outer join listed once.
    LONG cancel = 0, ok = 0;
    d.rig.command->SetTableJoin(0, 0, 2, BSTR("DEPTNO"), TYPE_NUM, &cancel, &ok);
    d.rig.command->SetTableJoin(0, 1, 0, BSTR("DEPTNO"), TYPE_NUM, &cancel, &ok);
    d.rig.command->SetTableJoin(0, 2, 1, BSTR("DEPTNO"), TYPE_NUM, &cancel, &ok);
    // EMP.ENAME joined to BONUS.ENAME with kind 2 shows up as the third row, after the equal-join
    // group.
    ASSERT_TRUE(d.Join(0, 1, 2, 0, 2));
    CJoinInfoDlg dlg(d.rig.command, d.rig.ctrl.get());
    dlg.OnInitDialog();
    std::vector<std::string> rows;
    for (const auto& r : dlg.Rows())
        rows.push_back(r.first.text + "|" + r.second.text + "|" + r.kind);
    EXPECT_EQ(rows, (std::vector<std::string>{"EMP.DEPTNO|DEPT.DEPTNO|等価結合",
                                              "DEPT.DEPTNO|BONUS.DEPTNO|等価結合",
                                              "EMP.ENAME|BONUS.ENAME|左外部結合"}));
    dlg.Select(2);
    EXPECT_TRUE(dlg.IsEnabled(CJoinInfoDlg::kIdcEdit));
    // Delete asks nothing.
    dlg.OnDelete();
    EXPECT_EQ(dlg.Rows().size(), 2u);
    // After the removal no row is selected, so Delete goes back to disabled.
    EXPECT_FALSE(dlg.IsEnabled(CJoinInfoDlg::kIdcDelete));
    EXPECT_TRUE(d.rig.TakeBoxes().empty());
    // Add through the join dialog: an existing join is refused there.
    d.rig.dialogs.modelSteps.push_back([](designer::DialogModel& m) -> INT_PTR {
        auto& join = dynamic_cast<CJoinDlg&>(m);
        EXPECT_TRUE(join.CheckExisting());
        join.SetJoin(0, 0, 1, 1, 1);
        join.OnInitDialog();
        return join.OnOK() ? IDOK : IDCANCEL;
    });
    dlg.OnAdd();
    ASSERT_EQ(dlg.Rows().size(), 3u);
    EXPECT_EQ(dlg.Rows()[2].kind, "右外部結合");
    EXPECT_EQ(d.rig.dialogs.shown.back().templateId, designer::kIddJoin);
}

TEST(DeleteTableDialog, QuestionsPerButtonAndSelectionAfterRemoval) {
    {
        SCOPED_TRACE("the delete button asks with the explanation");
        DialogRig d;
        d.Explain(1, "部門");
        // Tables named here count as unused, so only DEPT triggers a question.
        d.rig.panes.unusedTables = {"SCOTT.EMP", "SCOTT.BONUS"};
        CDeleteTableDlg dlg(true, d.rig.ctrl.get());
        dlg.data = d.rig.data;
        dlg.command = d.rig.command;
        // Without a dummy owner the list shows the owner and explanation columns, and the first
        // row starts selected.
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Headings(), (std::vector<std::string>{"オーナー名", "表説明"}));
        ASSERT_EQ(dlg.Rows().size(), 3u);
        EXPECT_EQ(dlg.Rows()[1].text, "部門");
        EXPECT_TRUE(dlg.Rows()[0].selected);
        dlg.SetSelected(0, false);
        dlg.SetSelected(1, true);
        dlg.SetSelected(2, true);
        d.rig.boxes->Answer(IDYES);
        // OK returns false, so the dialog stays open after removing DEPT and BONUS. The only row
        // left, EMP, is the one before the first removed row, and it becomes selected.
        EXPECT_FALSE(dlg.OnOK());
        EXPECT_EQ(
            d.rig.TakeBoxes(),
            std::vector<std::string>{"表 '部門' は使用されています。削除してもよろしいてすか？"});
        // The last rows went: the row before the first of them is selected.
        EXPECT_EQ(d.rig.CommandTables(), std::vector<std::string>{"EMP"});
        ASSERT_EQ(dlg.Rows().size(), 1u);
        EXPECT_TRUE(dlg.Rows()[0].selected);
        // No: the table and its row stay.
        d.rig.panes.unusedTables.clear();
        // With the unused list cleared EMP counts as in use, and the No answer keeps both the
        // table and its row.
        d.rig.boxes->Answer(IDNO);
        EXPECT_FALSE(dlg.OnOK());
        EXPECT_EQ(dlg.Rows().size(), 1u);
    }
    {
        SCOPED_TRACE("delete all asks with the physical name, one column with a dummy owner");
        DialogRig d;
        d.Explain(1, "部門");
        // A dummy owner drops the owner column from the headings.
        d.rig.data->m_DummyOwner = 1;
        d.rig.panes.unusedTables = {"SCOTT.EMP", "SCOTT.BONUS"};
        CDeleteTableDlg dlg(true, d.rig.ctrl.get());
        dlg.data = d.rig.data;
        dlg.command = d.rig.command;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Headings(), std::vector<std::string>{"表説明"});
        d.rig.boxes->Answer(IDYES);
        // Delete-all closes the dialog once the tables are gone, then leaves its own button
        // disabled.
        EXPECT_TRUE(dlg.OnDeleteAll());
        EXPECT_EQ(
            d.rig.TakeBoxes(),
            std::vector<std::string>{"表 '.DEPT' は使用されています。削除してもよろしいてすか？"});
        EXPECT_TRUE(dlg.Rows().empty());
        EXPECT_FALSE(dlg.IsEnabled(CDeleteTableDlg::kIdcDeleteAll));
    }
    {
        SCOPED_TRACE("no tables: both buttons close");
        TableRig bare;
        CDeleteTableDlg dlg(true, bare.ctrl.get());
        dlg.data = bare.data;
        dlg.command = bare.command;
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.Rows().empty());
        // With no rows, OK and delete-all both close straight away.
        EXPECT_TRUE(dlg.OnOK());
        EXPECT_TRUE(dlg.OnDeleteAll());
    }
}

TEST(ZoomTable, FiltersCaseSensitivelyAndStaysOpen) {
    std::vector<int> added;
    CZoomTable dlg({"ENAME", "EMPNO", "DEPTNO", "ENO_X"}, [&](int row) {
        added.push_back(row);
        return TRUE;
    });
    // An empty filter lists every name sorted. Each name keeps its original row, so EMPNO is row 1
    // and DEPTNO row 2.
    dlg.Filter();
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& [name, row] : dlg.Listed()) out.push_back(name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"DEPTNO", "EMPNO", "ENAME", "ENO_X"}));
    struct Case {
        int mode;
        const char* text;
        std::vector<std::string> listed;
    };
    // Mode 0 matches a prefix and mode 1 any substring, both case-sensitive: NO begins no name,
    // and lower-case no matches nothing.
    const Case cases[] = {
        {0, "EN", {"ENAME", "ENO_X"}},
        {1, "NO", {"DEPTNO", "EMPNO", "ENO_X"}},
        {0, "NO", {}},
        {1, "no", {}},
        {0, "", {"DEPTNO", "EMPNO", "ENAME", "ENO_X"}},
    };
    for (const Case& c : cases) {
        // A row is selected first so each change can be seen to clear it.
        dlg.Select(0);
        dlg.SetMode(c.mode);
        dlg.SetText(c.text);
        EXPECT_EQ(names(), c.listed) << c.mode << " " << c.text;
        // Every change leaves nothing selected and the button disabled.
        EXPECT_FALSE(dlg.AddEnabled());
    }
    // An add with nothing selected calls nothing. The two later adds pass the original rows of
    // EMPNO and DEPTNO, which are 1 and 2.
    dlg.OnAdd();
    EXPECT_TRUE(added.empty());
    dlg.Select(1);  // EMPNO, the second column
    dlg.OnAdd();
    dlg.Select(0);  // DEPTNO
    dlg.OnAdd();
    EXPECT_EQ(added, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace joinstest
