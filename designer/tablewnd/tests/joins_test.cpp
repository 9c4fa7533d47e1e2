// Joins in the table window over the real command model: the join texts by
// database syntax, the outer-join submenu, join numbers set, moved and
// cancelled, the number a drag takes and the refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/tablewnd/tablewnd.h"
#include "fixture.h"
#include "ui/fakehost.h"

namespace tablewndtest {
namespace {

using designer::CTableWnd;

struct SyntaxCase {
    int dbKind;
    int dbmsKind;
    int serverRdb;
    BOOL supported;
    BOOL oracle;
};

TEST(JoinSyntax, SupportAndNotationByKindAsOneTable) {
    const SyntaxCase cases[] = {
        {DB_ORACLE, -1, -1, TRUE, TRUE},
        {DB_ORACLE, DBMS_POSTGRESQL, 100, TRUE, TRUE},
        {DB_SQLSERVER, -1, -1, TRUE, FALSE},
        {DB_SQLSERVER, DBMS_ORACLE, 3, TRUE, FALSE},
        {DB_ODBC, DBMS_SQLSERVER1, -1, TRUE, FALSE},
        {DB_ODBC, DBMS_SQLSERVER2, -1, TRUE, FALSE},
        {DB_ODBC, DBMS_ORACLE, -1, TRUE, TRUE},
        {DB_ODBC, DBMS_DB2, -1, FALSE, FALSE},
        {DB_ODBC, DBMS_POSTGRESQL, -1, FALSE, FALSE},
        {DB_ODBC, DBMS_OTHER, 3, FALSE, FALSE},
        {DB_NEC, -1, RDB_ORACLE, TRUE, TRUE},
        {DB_NEC, -1, RDB_SQLSERVER, TRUE, FALSE},
        {DB_NEC, DBMS_ORACLE, 0, FALSE, FALSE},
        {DB_FUJITSU, DBMS_ORACLE, RDB_ORACLE, FALSE, FALSE},
        {DB_DB2, DBMS_ORACLE, RDB_ORACLE, FALSE, FALSE},
        {DB_NONE, DBMS_ORACLE, RDB_ORACLE, FALSE, FALSE},
    };
    for (const SyntaxCase& c : cases) {
        // SCOPED_TRACE tags every failure inside the loop with the row's three kind values, so a
        // failing row can be told apart from the fifteen others.
        SCOPED_TRACE(testing::Message() << c.dbKind << "/" << c.dbmsKind << "/" << c.serverRdb);
        // From the rows: DB_ORACLE always allows outer joins in the (+) notation, and DB_SQLSERVER
        // always allows them without it, whatever the other two values. DB_ODBC follows only
        // dbmsKind, and DB_NEC only serverRdb. Fujitsu, DB2 and none always refuse. Every refused
        // row also expects oracle FALSE.
        EXPECT_EQ(CTableWnd::IsOuterJoinSupported(c.dbKind, c.dbmsKind, c.serverRdb), c.supported);
        EXPECT_EQ(CTableWnd::IsOracleJoinSyntax(c.dbKind, c.dbmsKind, c.serverRdb), c.oracle);
    }
}

// GetJoinText takes left table and column, right table and column, the join kind and two flags.
// Kind 0 gives the same equality text whatever the flags. Kinds 1 and 2 give the SQL-92 text
// whenever sql92 is set, even with oracle set. Otherwise they put (+) after the left column for
// kind 1 and after the right for kind 2, or fall back to *= and =*. Kinds 3 and -1 give an empty
// text.
TEST(JoinSyntax, TextsByKindAndNotation) {
    struct Case {
        int kind;
        BOOL sql92;
        BOOL oracle;
        const char* text;
    };
    const Case cases[] = {
        {0, FALSE, FALSE, "E.D = T, D2"},
        {0, TRUE, TRUE, "E.D = T, D2"},
        {1, TRUE, FALSE, "E left outer join T on E.D = T.D2"},
        {1, TRUE, TRUE, "E left outer join T on E.D = T.D2"},
        {1, FALSE, TRUE, "E.D(+) = T.D2"},
        {1, FALSE, FALSE, "E.D *= T.D2"},
        {2, TRUE, FALSE, "E right outer join T on E.D = T.D2"},
        {2, FALSE, TRUE, "E.D = T.D2(+)"},
        {2, FALSE, FALSE, "E.D =* T.D2"},
        {3, FALSE, FALSE, ""},
        {-1, TRUE, TRUE, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTableWnd::GetJoinText("E", "D", "T", "D2", c.kind, c.sql92, c.oracle), c.text)
            << c.kind << c.sql92 << c.oracle;
    }
}

// EMP and DEPT joined on DEPTNO, both columns selected again.
class EmpDept {
  public:
    // Joins EMP.DEPTNO (table 0, column 2) to DEPT.DEPTNO (table 1, column 0) under number 0. A
    // plain SelectColumn starts the selection and MK_CONTROL adds to it. The pair is selected
    // again after SetJoin because the outer-join submenu reads the selected pair and is greyed
    // unless both columns share a number.
    explicit EmpDept(DB_KIND kind) : rig(kind) {
        rig.Catalog("EMP", {{"EMPNO", TYPE_NUM}, {"ENAME", TYPE_SBCS}, {"DEPTNO", TYPE_NUM}});
        rig.Catalog("DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_SBCS}});
        rig.Add("EMP");
        rig.Add("DEPT");
        rig.wnd->SelectColumn(0, 2, 0, TRUE, TRUE);
        rig.wnd->SelectColumn(1, 0, MK_CONTROL, TRUE, TRUE);
        rig.wnd->SetJoin(0);
        rig.wnd->SelectColumn(0, 2, 0, TRUE, TRUE);
        rig.wnd->SelectColumn(1, 0, MK_CONTROL, TRUE, TRUE);
    }
    // The outer-join submenu's lines, or nothing when it was deleted.
    std::vector<std::string> OuterMenu() {
        // PrepareContextMenu builds the menu with its states. The submenu is found by its caption,
        // not by a fixed position. Its lines come back with "grayed" put first when the parent
        // entry is greyed.
        CMenu menu = rig.wnd->PrepareContextMenu();
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CMenu* sub = menu.GetSubMenu(i);
            if (!sub || menu.Items()[static_cast<std::size_t>(i)].text != "外部結合(&O)") continue;
            std::vector<std::string> lines = sub->Describe();
            if (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED)
                lines.insert(lines.begin(), "grayed");
            return lines;
        }
        // Nothing matched: the submenu was deleted for this database, and the empty vector is what
        // the deletion tests expect.
        return {};
    }
    TableRig rig;
};

// The first entry, kind 0, is checked until another kind is chosen. Each line is that kind's join
// text built from the selected pair.
TEST(OuterJoinMenu, ItemsReadTheJoinInTheDatabasesNotation) {
    {
        EmpDept oracle(DB_ORACLE);
        EXPECT_EQ(oracle.OuterMenu(),
                  (std::vector<std::string>{"32794 EMP.DEPTNO = DEPT, DEPTNO [checked]",
                                            "32795 EMP.DEPTNO(+) = DEPT.DEPTNO",
                                            "32796 EMP.DEPTNO = DEPT.DEPTNO(+)"}));
        // The kind chosen is checked.
        oracle.rig.wnd->OnCmdMsg(CTableWnd::kCmdOuterRight);
        // Choosing kCmdOuterRight moves the check to the third line, the kind 2 text.
        EXPECT_EQ(oracle.OuterMenu()[2], "32796 EMP.DEPTNO = DEPT.DEPTNO(+) [checked]");
        // With the SQL-92 flag on the control, the Oracle rig switches to the left outer join
        // form, matching GetJoinText's rule that sql92 wins over oracle.
        oracle.rig.ctrl->put_OuterJoinSQL92(1);
        EXPECT_EQ(oracle.OuterMenu()[1],
                  "32795 EMP left outer join DEPT on EMP.DEPTNO = DEPT.DEPTNO");
    }
    EmpDept server(DB_SQLSERVER);
    // SQL Server reads the same pair in the *= and =* notation.
    EXPECT_EQ(server.OuterMenu(),
              (std::vector<std::string>{"32794 EMP.DEPTNO = DEPT, DEPTNO [checked]",
                                        "32795 EMP.DEPTNO *= DEPT.DEPTNO",
                                        "32796 EMP.DEPTNO =* DEPT.DEPTNO"}));
}

// ENAME and DNAME are joined under 1, then EMP.DEPTNO (number 0) is selected with DNAME (number
// 1). With two numbers in the pair, the submenu is greyed and its lines use the resource texts in
// place of the column names.
TEST(OuterJoinMenu, GreyedWithResourceTextsUnlessBothColumnsShareANumber) {
    EmpDept j(DB_ORACLE);
    // ENAME and DNAME under another number; then EMP.DEPTNO with DNAME.
    j.rig.wnd->DeselectTable(-1);
    j.rig.wnd->SelectColumn(0, 1, 0, TRUE, TRUE);
    j.rig.wnd->SelectColumn(1, 1, MK_CONTROL, TRUE, TRUE);
    j.rig.wnd->SetJoin(1);
    j.rig.wnd->SelectColumn(0, 2, 0, TRUE, TRUE);
    j.rig.wnd->SelectColumn(1, 1, MK_CONTROL, TRUE, TRUE);
    const std::vector<std::string> resource = {"grayed", "32794 項目1 = 項目2",
                                               "32795 項目1(+) = 項目2", "32796 項目1 = 項目2(+)"};
    EXPECT_EQ(j.OuterMenu(), resource);
    // One column only.
    j.rig.wnd->SelectColumn(1, 1, 0, FALSE, TRUE);
    EXPECT_EQ(j.OuterMenu(), resource);
    // Nothing happens with one selected column.
    j.rig.wnd->OnCmdMsg(CTableWnd::kCmdOuterLeft);
    // GetOuterJoinNum counts the command's outer joins. Zero after kCmdOuterLeft shows that the
    // command changed nothing with a single column selected.
    LONG outers = 0;
    j.rig.command->GetOuterJoinNum(&outers);
    EXPECT_EQ(outers, 0);
}

TEST(OuterJoinMenu, DeletedWhereTheDatabaseHasNoOuterJoins) {
    // Each of these kinds, as the rig builds it, loses the outer-join entry altogether rather than
    // having it greyed.
    for (DB_KIND kind : {DB_FUJITSU, DB_DB2, DB_ODBC}) {
        EmpDept j(kind);
        EXPECT_TRUE(j.OuterMenu().empty()) << kind;
    }
}

// Tables A, B and C each have numeric X and Y. A also has a text column S at index 2, used for the
// type refusal. Numbers() reads the join numbers of A.X, A.Y, B.X, B.Y, C.X and C.Y in that order.
class Joins : public testing::Test {
  protected:
    Joins() {
        rig.Catalog("A", {{"X", TYPE_NUM}, {"Y", TYPE_NUM}, {"S", TYPE_SBCS}});
        rig.Catalog("B", {{"X", TYPE_NUM}, {"Y", TYPE_NUM}});
        rig.Catalog("C", {{"X", TYPE_NUM}, {"Y", TYPE_NUM}});
        rig.Add("A");
        rig.Add("B");
        rig.Add("C");
    }
    void Select(std::initializer_list<std::pair<int, int>> columns) {
        rig.wnd->DeselectTable(-1);
        // Every column is added with MK_CONTROL onto the selection just emptied by
        // DeselectTable(-1).
        for (auto [t, c] : columns) rig.wnd->SelectColumn(t, c, MK_CONTROL, TRUE, TRUE);
    }
    void Join(std::initializer_list<std::pair<int, int>> columns, int number) {
        Select(columns);
        rig.wnd->SetJoin(number);
    }
    std::vector<LONG> Numbers() {
        std::vector<LONG> out;
        for (int t = 0; t < 3; ++t)
            for (int c = 0; c < 2; ++c) out.push_back(rig.JoinOf(t, c));
        return out;
    }
    TableRig rig;
};

// CanSetJoin accepts three columns from three tables. kCmdJoinFirst + 2 joins them under number 2
// and empties the selection. Painting then fills one mark in GetMarkColor(2) per joined cell, so
// three fills are expected.
TEST_F(Joins, ThreeColumnsUnderThreeShowTheThirdMarkColour) {
    Select({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_TRUE(rig.wnd->CanSetJoin());
    rig.wnd->OnCmdMsg(CTableWnd::kCmdJoinFirst + 2);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{2, -1, 2, -1, 2, -1}));
    EXPECT_EQ(rig.wnd->SelectedCount(), 0);
    const auto ops = rig.Paint();
    const COLORREF yellow = designer::CVantorCtrl::GetMarkColor(2);
    const int marks =
        static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const ui::DrawOp& o) {
            return o.name == "FillRect" && o.color == yellow;
        }));
    EXPECT_EQ(marks, 3);
}

// A table keeps one column per join number. Joining A.Y with C.X under 0, while A.X already holds
// 0, moves 0 from A.X to A.Y. B.X keeps 0 and C.X gains it, which gives {-1, 0, 0, -1, 0, -1}.
TEST_F(Joins, ANumberMovesToTheNewColumnOfTheSameTable) {
    Join({{0, 0}, {1, 0}}, 0);
    ui::FakeWindowHost* host = ui::FakeWindowHost::Of(*rig.wnd);
    // Emptying the pending update region here means that whatever Pending() holds later was
    // invalidated by the second join alone.
    rig.wnd->ValidateRect(nullptr);
    Join({{0, 1}, {2, 0}}, 0);
    EXPECT_EQ(Numbers(), (std::vector<LONG>{-1, 0, 0, -1, 0, -1}));
    // The old cell is repainted.
    CRect old;
    rig.wnd->GetItemRect(0, 0, &old);
    EXPECT_TRUE(host->Pending().Contains(old.CenterPoint()));
}

// A.S is a text column and B.X is numeric. CanJoinSelection reports the mismatch beforehand.
// SetJoin shows a message box and leaves both columns at -1.
TEST_F(Joins, DifferentTypesAreRefused) {
    Select({{0, 2}, {1, 0}});
    EXPECT_FALSE(rig.wnd->CanJoinSelection());
    rig.wnd->SetJoin(0);
    EXPECT_EQ(rig.TakeBoxes(), std::vector<std::string>{
                                   "異なる型（数値型・ 1バイト文字型・ 2バイト文字型・日付型）の列"
                                   "項目は結合することはできません。"});
    EXPECT_EQ(rig.JoinOf(0, 2), -1);
    EXPECT_EQ(rig.JoinOf(1, 0), -1);
}

TEST_F(Joins, WhatCanBeJoined) {
    // An empty selection passes CanJoinSelection, but CanSetJoin still needs columns.
    EXPECT_TRUE(rig.wnd->CanJoinSelection());  // nothing selected
    EXPECT_FALSE(rig.wnd->CanSetJoin());
    // Two columns of the same table are refused by both checks.
    Select({{0, 0}, {0, 1}});
    EXPECT_FALSE(rig.wnd->CanJoinSelection());
    EXPECT_FALSE(rig.wnd->CanSetJoin());
    Select({{0, 0}, {2, 1}});
    EXPECT_TRUE(rig.wnd->CanJoinSelection());
    EXPECT_TRUE(rig.wnd->CanSetJoin());
}

TEST_F(Joins, ADragTakesTheNumberAfterTheHighestInUseUpToTheLimit) {
    // GetNextJoinNumber is the highest number in use plus one: 0 with no joins, and 5 once 0, 1
    // and 4 are in use. The gaps at 2 and 3 are not reused.
    EXPECT_EQ(rig.wnd->GetNextJoinNumber(), 0);
    Join({{0, 0}, {1, 0}}, 0);
    Join({{0, 1}, {1, 1}}, 1);
    Join({{1, 0}, {2, 0}}, 0);
    Join({{1, 1}, {2, 1}}, 4);
    // Numbers 0, 1 and 4 hold columns, 2 and 3 none.
    EXPECT_EQ(rig.wnd->GetNextJoinNumber(), 5);
    Join({{0, 0}, {2, 0}}, 63);
    // With 63 in use the next number stays 63 instead of 64, so the count is capped at that limit.
    EXPECT_EQ(rig.wnd->GetNextJoinNumber(), 63);
    const std::vector<LONG> before = Numbers();
    // TakeBoxes drains every box shown so far, so the next check sees only the refusal.
    rig.TakeBoxes();
    // While number 63 is in use, a further join is refused with a message box and no column's
    // number changes.
    Join({{0, 1}, {2, 1}}, 6);
    EXPECT_EQ(rig.TakeBoxes(), std::vector<std::string>{"結合数が多すぎます。"});
    EXPECT_EQ(Numbers(), before);
}

// A.X and B.X are joined under 0, and A.Y and C.Y under 1.
TEST_F(Joins, CancellingOneOfTwoUnjoinsBothAndRenumbers) {
    Join({{0, 0}, {1, 0}}, 0);
    Join({{0, 1}, {2, 1}}, 1);
    Select({{1, 0}});
    EXPECT_TRUE(rig.wnd->CanCancelJoin());
    rig.wnd->OnCmdMsg(CTableWnd::kCmdCancelJoin);
    // Cancelling B.X also unjoins its partner A.X, because a join cannot stand on one column. The
    // remaining number 1 is then renumbered down to 0 on A.Y and C.Y.
    EXPECT_EQ(Numbers(), (std::vector<LONG>{-1, 0, -1, -1, -1, 0}));
    EXPECT_EQ(rig.wnd->SelectedCount(), 0);
}

TEST_F(Joins, CancelAllAsksOnlyWhileMessagesShow) {
    struct Case {
        LONG dispMessage;
        int answer;
        std::vector<std::string> boxes;
        bool cancelled;
    };
    const Case cases[] = {
        {0, 0, {}, true},
        {1, IDNO, {"全ての結合を解除します。よろしいですか？"}, false},
        {1, IDYES, {"全ての結合を解除します。よろしいですか？"}, true},
    };
    // Each case first rebuilds the same two joins. After a cancelled case this restores them.
    // After IDNO the same pairs are joined again under the same numbers.
    for (const Case& c : cases) {
        Join({{0, 0}, {1, 0}}, 0);
        Join({{0, 1}, {2, 1}}, 1);
        Select({{2, 0}});
        rig.ctrl->put_DispMessage(c.dispMessage);
        // Answer scripts the reply to the next message box. The first case scripts none, because
        // no question is expected with DispMessage at 0.
        if (c.answer) rig.boxes->Answer(c.answer);
        EXPECT_TRUE(rig.wnd->CanCancelAllJoins());
        rig.wnd->OnCmdMsg(CTableWnd::kCmdCancelAllJoins);
        EXPECT_EQ(rig.TakeBoxes(), c.boxes);
        // True only when all six columns are back at -1.
        EXPECT_EQ(Numbers() == std::vector<LONG>(6, -1), c.cancelled);
        // The selection stays.
        EXPECT_TRUE(rig.wnd->IsColumnSelected(2, 0));
    }
}

}  // namespace
}  // namespace tablewndtest
