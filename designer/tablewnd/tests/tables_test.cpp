// The table window's records, geometry and table operations over the real
// command model: cascade positions, hit testing, adding with its refusals,
// deleting with its question, the detail table, moving tables with their
// joins, and handing columns to the setting window.
#include <gtest/gtest.h>

#include <algorithm>

#include "designer/tablewnd/tablewnd.h"
#include "fixture.h"

namespace tablewndtest {
namespace {

using designer::CTableWnd;

// DEPTNO sits at index 2 of EMP and at index 0 of DEPT, the positions the join calls below use.
const std::vector<CatalogColumn> kEmp = {
    {"EMPNO", TYPE_NUM}, {"ENAME", TYPE_SBCS}, {"DEPTNO", TYPE_NUM}};
const std::vector<CatalogColumn> kDept = {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_SBCS}};

// Looks for the exact call text in the log that the recording panes share with the rig.
bool Logged(const TableRig& rig, const std::string& call) {
    return std::find(rig.log->begin(), rig.log->end(), call) != rig.log->end();
}

// An empty window has no content size.
TEST(TableGeometry, CascadeEightAcrossThenBackAtTheLeftMargin) {
    TableRig rig;
    EXPECT_EQ(rig.wnd->GetContentWidth(), 0);
    EXPECT_EQ(rig.wnd->GetContentHeight(), 0);
    rig.Catalog("EMP", kEmp);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(rig.Add("EMP"), i);
    // Fake measurer: character 8 wide, lines 16 high.
    EXPECT_EQ(rig.wnd->BoxOrigin(0), CPoint(16, 16));
    EXPECT_EQ(rig.wnd->BoxOrigin(7), CPoint(16 + 7 * 32, 16 + 7 * 32));
    EXPECT_EQ(rig.wnd->BoxOrigin(8), CPoint(16, 16 + 16 * 16));
    // The widest reach is box 7's: its left, its width and the margin.
    const int width = rig.wnd->Tables()[7]->m_sizeBox.cx;
    EXPECT_EQ(rig.wnd->GetContentWidth(), 16 + 7 * 32 + width + 16);
    // Box 8 sets the height. Its top is 16 + 256 = 272, plus the 100-pixel box and the 16 margin
    // gives 388, which is 2*16 + 2*16*8 + 100.
    EXPECT_EQ(rig.wnd->GetContentHeight(), 2 * 16 + 2 * 16 * 8 + 100);
}

TEST(TableGeometry, BoxWidthsComeFromTheMeasuredTexts) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    ASSERT_EQ(rig.Add("EMP"), 0);
    const designer::CTableDispInfo& box = *rig.wnd->Tables()[0];
    // "オーナー名" (10 bytes) + 2 margins beats "EMP".
    EXPECT_EQ(box.m_nTitleWidth, 80 + 32);
    // 6 characters and a margin beat every short text; "NUMBER" is a type
    // name of 6 bytes plus two margins.
    EXPECT_EQ(box.m_columns[0]->baseWidth, std::max(6 * 8 + 16, 5 * 8 + 32));
    // The box is the title width plus the base width of each column, with one extra pixel for
    // every item. Its height is the fixed 100 of the fake measurer.
    int sum = box.m_nTitleWidth + 1;
    for (int j = 0; j < box.m_columns.GetSize(); ++j) sum += box.m_columns[j]->baseWidth + 1;
    EXPECT_EQ(box.m_sizeBox, CSize(sum, 100));
}

// Box 0's top row runs from y 16 to 36 and holds the title and its columns side by side. Box 1
// starts at (48, 48).
TEST(TableGeometry, OnlyTheTopRowIsHit) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Add("EMP");
    rig.Add("EMP");
    int table = -9, column = -9;
    // The title row of box 0, then its second row where box 1 does not lie.
    ASSERT_TRUE(rig.wnd->HitTestItem(20, 20, &table, &column));
    EXPECT_EQ(table, 0);
    EXPECT_EQ(column, -1);
    const CPoint c = rig.Centre(0, 1);
    ASSERT_TRUE(rig.wnd->HitTestItem(c.x, c.y, &table, &column));
    EXPECT_EQ(column, 1);
    table = column = -9;
    // (20, 40) lies inside box 0 but below its top row, so the hit test fails and leaves both
    // outputs untouched at -9.
    EXPECT_FALSE(rig.wnd->HitTestItem(20, 40, &table, &column));
    EXPECT_EQ(table, -9);
    EXPECT_EQ(column, -9);
}

// Adding with a drop point inserts after the box that strictly holds the point. A point on box 0's
// top edge belongs to no box, so DEPT is appended at index 2. One pixel lower it goes to index 1.
// The second DEPT is named DEPT_2 even though it ends up earlier in the order.
TEST(TableGeometry, ADropOnAnEdgeDoesNotInsertAfterThatBox) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Catalog("DEPT", kDept);
    rig.Add("EMP");
    rig.Add("EMP");
    CRect first;
    rig.wnd->GetTableRect(0, &first);
    // On the top edge: no box holds the point strictly, so it goes last.
    EXPECT_EQ(rig.Add("DEPT", CPoint(20, first.top)), 2);
    // One pixel inside box 0: right after it.
    EXPECT_EQ(rig.Add("DEPT", CPoint(20, first.top + 1)), 1);
    EXPECT_EQ(rig.CommandTables(), (std::vector<std::string>{"EMP", "DEPT_2", "EMP_2", "DEPT"}));
}

// Copies of one table get _2, _3 and so on. The 33rd Add returns -2 with a message box, and the
// command and the window both stay at 32 tables.
TEST(TableOperations, CopiesOfOneTableAreNumberedAndTheCommandKeepsThirtyTwo) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(rig.Add("EMP"), i) << i;
    const auto names = rig.CommandTables();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"EMP", "EMP_2", "EMP_3"}));
    EXPECT_EQ(rig.TakeBoxes(), std::vector<std::string>());
    EXPECT_EQ(rig.Add("EMP"), -2);
    EXPECT_EQ(rig.TakeBoxes(), std::vector<std::string>{"扱える表の最大数を越えています。"});
    EXPECT_EQ(rig.CommandTables().size(), 32u);
    EXPECT_EQ(rig.wnd->Tables().GetSize(), 32);
}

// Each refusal has its own result: a name too long gives -3 with a message box. A table without
// columns gives -1, after its columns are removed from the panes again, and a table missing from
// the catalog also gives -1.
TEST(TableOperations, RefusalsLeaveCommandAndWindowAsTheyWere) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Catalog(std::string(131, 'T'), kDept);  // Oracle names hold 130 bytes
    rig.Catalog("NOCOLUMNS", {});
    rig.Add("EMP");
    EXPECT_EQ(rig.Add(std::string(131, 'T')), -3);
    EXPECT_EQ(rig.TakeBoxes(), std::vector<std::string>{"表名の長さが制限を越えています。"});
    // A table without columns goes into the command and out again.
    EXPECT_EQ(rig.Add("NOCOLUMNS"), -1);
    EXPECT_EQ(rig.Add("MISSING"), -1);
    EXPECT_EQ(rig.CommandTables(), std::vector<std::string>{"EMP"});
    EXPECT_EQ(rig.wnd->Tables().GetSize(), 1);
    EXPECT_TRUE(Logged(rig, "panes.RemoveTableColumns(SCOTT.NOCOLUMNS)"));
}

// AddTable with available 0 shows a table the command already holds. The command still has a
// single EMP afterwards, not an EMP_2, and IsTableAvailable reports EMP unavailable with or
// without an owner.
TEST(TableOperations, AStoredCommandsTableIsShownWithoutAddingIt) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Add("EMP");
    rig.wnd->RemoveAllTables();
    designer::TableDragRecord r;
    r.available = 0;
    r.owner = "SCOTT";
    r.table = "EMP";
    r.text = "EMP";
    const CPoint none(-1, -1);
    EXPECT_EQ(rig.wnd->AddTable(&none, &r, FALSE), 0);
    EXPECT_EQ(rig.CommandTables(), std::vector<std::string>{"EMP"});
    const std::string owner = "SCOTT";
    EXPECT_FALSE(rig.wnd->IsTableAvailable(&owner, "EMP"));
    EXPECT_FALSE(rig.wnd->IsTableAvailable(nullptr, "EMP"));
}

TEST(TableOperations, NoToTheInUseQuestionKeepsThatTableWhileOthersGo) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Catalog("DEPT", kDept);
    rig.Catalog("BONUS", kDept);
    rig.Add("EMP");
    rig.Add("DEPT");
    rig.Add("BONUS");
    for (int i = 0; i < 3; ++i) rig.wnd->SelectTable(i, MK_CONTROL, TRUE);
    // Only EMP has setting items.
    rig.panes.unusedTables = {"SCOTT.DEPT", "SCOTT.BONUS"};
    rig.boxes->Answer(IDNO);
    // DeleteSelectedTable reports true although EMP stays. DEPT and BONUS are removed, with their
    // columns dropped from the panes. Answering No keeps EMP in the command and the window, still
    // selected.
    EXPECT_TRUE(rig.wnd->DeleteSelectedTable());
    EXPECT_EQ(rig.TakeBoxes(),
              std::vector<std::string>{"表 'EMP' は使用されています。削除してもよろしいてすか？"});
    EXPECT_EQ(rig.CommandTables(), std::vector<std::string>{"EMP"});
    EXPECT_EQ(rig.wnd->Tables().GetSize(), 1);
    EXPECT_EQ(rig.wnd->SelectedCount(), 1);
    EXPECT_TRUE(Logged(rig, "panes.RemoveTableColumns(SCOTT.DEPT)"));
    EXPECT_TRUE(Logged(rig, "panes.RemoveTableColumns(SCOTT.BONUS)"));
    EXPECT_FALSE(Logged(rig, "panes.RemoveTableColumns(SCOTT.EMP)"));
}

TEST(TableOperations, TheDetailStaysOnItsTableWhenAnEarlierOneGoes) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Catalog("DEPT", kDept);
    rig.Add("EMP");
    rig.Add("DEPT");
    rig.Add("EMP");
    // The detail opens on table 2, the second EMP copy, which the command names EMP_2.
    rig.wnd->SelectTable(2, 0, TRUE);
    rig.wnd->OnTableDefinition();
    ASSERT_EQ(rig.wnd->DetailTable(), 2);
    // Removing the earlier EMP shifts every later index down by one, and the detail index follows
    // from 2 to 1.
    EXPECT_TRUE(rig.wnd->RemoveTable("SCOTT", "EMP"));
    EXPECT_EQ(rig.wnd->DetailTable(), 1);
    EXPECT_EQ(rig.CommandTables(), (std::vector<std::string>{"DEPT", "EMP_2"}));
    // Its own removal closes it.
    EXPECT_TRUE(rig.wnd->RemoveTable("SCOTT", "EMP_2"));
    EXPECT_EQ(rig.wnd->DetailTable(), -1);
    // A second removal of the same name finds nothing and returns false.
    EXPECT_FALSE(rig.wnd->RemoveTable("SCOTT", "EMP_2"));
}

TEST(TableOperations, TwoTablesMovedToTheFrontKeepTheirJoinsAndOuterJoins) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Catalog("DEPT", kDept);
    rig.Catalog("BONUS", kEmp);
    rig.Add("EMP");
    rig.Add("DEPT");
    rig.Add("BONUS");
    // EMP.DEPTNO = DEPT.DEPTNO (outer) under one number, EMP.EMPNO =
    // BONUS.EMPNO under another.
    rig.wnd->SelectColumn(0, 2, MK_CONTROL, TRUE, FALSE);
    rig.wnd->SelectColumn(1, 0, MK_CONTROL, TRUE, FALSE);
    rig.wnd->SetJoin(0);
    rig.command->SetOuterJoin(0, 2, 1, 0, OUTER_LEFT);
    rig.wnd->SelectColumn(0, 0, MK_CONTROL, TRUE, FALSE);
    rig.wnd->SelectColumn(2, 0, MK_CONTROL, TRUE, FALSE);
    rig.wnd->SetJoin(1);

    designer::dragdrop::TableBlock block;
    // The block carries this window's drag id as its source, as a drag started here would.
    block.window = ui::DragWindowId(rig.wnd.get());
    block.records.resize(2);
    block.records[0].owner = block.records[1].owner = "SCOTT";
    block.records[0].table = "BONUS";
    block.records[1].table = "DEPT";
    // y 2 lies above the first box's 16-pixel top margin, and the moved tables end up at the front
    // in the block's order.
    const CPoint above(20, 2);
    ASSERT_TRUE(rig.wnd->MoveTables(&above, block));

    EXPECT_EQ(rig.CommandTables(), (std::vector<std::string>{"BONUS", "DEPT", "EMP"}));
    // After the move EMP is table 2, DEPT table 1 and BONUS table 0. Each join number followed its
    // columns to their new indexes, and the outer join was rewritten to (2,2)-(1,0) with its kind
    // kept.
    EXPECT_EQ(rig.JoinOf(2, 2), 0);
    EXPECT_EQ(rig.JoinOf(1, 0), 0);
    EXPECT_EQ(rig.JoinOf(2, 0), 1);
    EXPECT_EQ(rig.JoinOf(0, 0), 1);
    LONG outers = 0;
    rig.command->GetOuterJoinNum(&outers);
    ASSERT_EQ(outers, 1);
    OUTERJOIN_KIND kind = OUTER_EQUAL;
    rig.command->IsColumnOuterJoined(2, 2, 1, 0, &kind);
    EXPECT_EQ(kind, OUTER_LEFT);
    // The boxes followed their tables.
    EXPECT_EQ(rig.wnd->Tables()[0]->m_columns.GetSize(), 3);
    EXPECT_EQ(rig.wnd->Tables()[1]->m_columns.GetSize(), 2);
}

TEST(TableOperations, NoToTheUnjoinedQuestionSendsNothingAndKeepsTheSelection) {
    TableRig rig;
    rig.Catalog("EMP", kEmp);
    rig.Catalog("DEPT", kDept);
    rig.Add("EMP");
    rig.Add("DEPT");
    // ENAME and DNAME come from two tables with no join between them, which is what raises the
    // question.
    rig.wnd->SelectColumn(0, 1, 0, TRUE, TRUE);
    rig.wnd->SelectColumn(1, 1, MK_CONTROL, TRUE, TRUE);
    // Clearing the log lets the count below see only calls made by AddSelectedColumns.
    rig.log->clear();
    rig.boxes->Answer(IDNO);
    // No makes AddSelectedColumns return false, sends nothing to the panes and leaves both columns
    // selected.
    EXPECT_FALSE(rig.wnd->AddSelectedColumns());
    EXPECT_EQ(rig.TakeBoxes(), std::vector<std::string>{"結合されていない表の列がありますが、設定"
                                                        "ウィンドウに設定してもよろしいですか。"});
    EXPECT_EQ(rig.wnd->SelectedCount(), 2);
    EXPECT_EQ(std::count_if(rig.log->begin(), rig.log->end(),
                            [](const std::string& e) { return e.starts_with("panes.AddColumns"); }),
              0);
    // Yes sends both columns and clears the selection.
    rig.boxes->Answer(IDYES);
    EXPECT_TRUE(rig.wnd->AddSelectedColumns());
    EXPECT_EQ(rig.wnd->SelectedCount(), 0);
    EXPECT_TRUE(Logged(rig, "panes.AddColumns(ENAME,DNAME,add)"));
}

}  // namespace
}  // namespace tablewndtest
