// The constraints pane and the table definition dialog's model over tables
// with primary, unique and foreign keys read from the private PostgreSQL
// cluster.
#include <gtest/gtest.h>

#include "core/ownerinfo.h"
#include "designer/tablewnd/restrictwnd.h"
#include "designer/tablewnd/tableinfodlg.h"
#include "designertest/realcommand.h"

namespace tablewndtest {
namespace {

using db2test::Kind;
using designer::CRestrictWnd;
using designer::CTableInfoDlg;

// RuleText gives the SQL wording of each referential rule constant; RULE_UNKNOWN and the value 7
// must both read as 不明.
TEST(TableInfoDlg, RuleTexts) {
    const std::pair<LONG, const char*> cases[] = {
        {RULE_CASCADE, "CASCADE"},
        {RULE_RESTRICT, "RESTRICT"},
        {RULE_SET_NULL, "SET NULL"},
        {RULE_NO_ACTION, "NO ACTION"},
        {RULE_SET_DEFAULT, "SET DEFAULT"},
        {RULE_INITIALLY_DEFERRED, "INITIALLY DEFERRED"},
        {RULE_INITIALLY_IMMEDIATE, "INITIALLY IMMEDIATE"},
        {RULE_UNKNOWN, "不明"},
        {7, "不明"},
    };
    // Streaming the rule into the failure message tells a failing case apart from the others in
    // the same loop.
    for (const auto& [rule, text] : cases) EXPECT_EQ(CTableInfoDlg::RuleText(rule), text) << rule;
}

// With m_pTableInfo left unset, OnInitDialog builds no tabs, and headings and rows stay empty too.
TEST(TableInfoDlg, NoTableNoTabsAndNoColumns) {
    CTableInfoDlg dlg;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Tabs().empty());
    EXPECT_TRUE(dlg.Headings().empty());
    EXPECT_TRUE(dlg.Rows().empty());
}

// Builds three tables in the real database, connects, then puts a CRestrictWnd child inside a
// 600×400 parent, so each test starts with an empty pane and fresh tables.
class Constraints : public designertest::RealCommand {
  protected:
    void SetUp() override {
        // Failing here stops the test before Shell runs against an unusable database; emp's
        // two-column foreign key points at dept's unique pair, and plain has no keys at all.
        ASSERT_TRUE(db_.ok());
        // The foreign key's name sorts before the primary key's.
        db_.Shell(
            "CREATE TABLE dept (deptno INTEGER NOT NULL, code INTEGER NOT NULL, "
            "dname VARCHAR(20), CONSTRAINT zz_dept_pk PRIMARY KEY (deptno), "
            "CONSTRAINT mm_dept_uk UNIQUE (deptno, code));"
            "CREATE TABLE emp (empno INTEGER NOT NULL, deptno INTEGER, code INTEGER, "
            "CONSTRAINT zz_emp_pk PRIMARY KEY (empno), "
            "CONSTRAINT aa_emp_fk FOREIGN KEY (deptno, code) REFERENCES dept (deptno, code) "
            "ON DELETE CASCADE);"
            "CREATE TABLE plain (a INTEGER)");
        Connect();
        parent_.Create(WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0);
        ASSERT_TRUE(pane_.Create(&parent_, CRestrictWnd::kChildId));
        // An odd client height of 301 makes the pane's split uneven, which the first test checks
        // as 150 above and 151 below.
        pane_.MoveWindow(0, 0, 600, 301);
    }
    // The child pane is destroyed before its parent window.
    void TearDown() override {
        pane_.DestroyWindow();
        parent_.DestroyWindow();
    }
    // Walks every owner of data_ and returns the first table called name, or null when none
    // matches; an empty db_.schema() accepts any owner, which the ownerless SQLite run needs.
    ComPtr<ITableInfo> Table(const std::string& name) {
        LONG n = 0;
        data_->GetOwnerNum(&n);
        for (LONG i = 0; i < n; ++i) {
            BSTR owner;
            data_->GetOwnerName(i, &owner);
            if (!db_.schema().empty() && owner.str() != db_.schema()) continue;
            ComPtr<IDispatch> ownerMade;
            data_->GetOwner(owner, ownerMade.put());
            // As is only called on a non-null owner; a missing or non-IOwnerInfo owner is skipped
            // rather than ending the search.
            auto info = ownerMade ? ownerMade.As<IOwnerInfo>() : nullptr;
            if (!info) continue;
            ComPtr<IDispatch> made;
            info->GetTable(BSTR(name), made.put());
            if (!made) continue;
            // The keys come with the columns, read on first use.
            auto table = made.As<ITableInfo>();
            LONG columns = 0;
            table->GetColumnNum(&columns);
            return table;
        }
        return nullptr;
    }
    // Collects the text of every column of one list row, so a whole row can be compared in one
    // expectation.
    static std::vector<std::string> Row(CListCtrl& list, int row) {
        std::vector<std::string> out;
        for (int c = 0; c < list.GetColumnCount(); ++c) out.push_back(list.GetItemText(row, c));
        return out;
    }
    // Sets LVIS_SELECTED on the one row given and clears it on the rest; passing -1 leaves nothing
    // selected, and the pane refills its columns list from that change.
    void SelectKey(int row) {
        for (int i = 0; i < pane_.Keys().GetItemCount(); ++i) {
            pane_.Keys().SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    }

    CWnd parent_;
    CRestrictWnd pane_;
};

TEST_P(Constraints, PaneListsKeysByNameAndTheSelectedKeysColumns) {
    // Half and half of the client.
    CRect keys, columns;
    pane_.Keys().GetWindowRect(&keys);
    pane_.Columns().GetWindowRect(&columns);
    EXPECT_EQ(keys.Height(), 150);
    EXPECT_EQ(columns.Height(), 151);

    ComPtr<ITableInfo> emp = Table("emp");
    ASSERT_TRUE(emp);
    pane_.ShowTable(emp.get());
    // Keys are ordered by name, so aa_emp_fk comes before zz_emp_pk; each row holds name, kind,
    // referenced owner and referenced table.
    ASSERT_EQ(pane_.Keys().GetItemCount(), 2);
    EXPECT_EQ(Row(pane_.Keys(), 0),
              (std::vector<std::string>{"aa_emp_fk", "FOREIGN", db_.schema(), "dept"}));
    EXPECT_EQ(Row(pane_.Keys(), 1), (std::vector<std::string>{"zz_emp_pk", "PRIMARY", "", ""}));
    // No key is selected after ShowTable, so no columns are listed.
    EXPECT_EQ(pane_.Columns().GetItemCount(), 0);
    // The primary key, though listed second.
    SelectKey(1);
    ASSERT_EQ(pane_.Columns().GetItemCount(), 1);
    // A primary key column has no referenced column, so the second field is empty.
    EXPECT_EQ(Row(pane_.Columns(), 0), (std::vector<std::string>{"empno", ""}));
    // The foreign key: pairs of local and referenced columns.
    SelectKey(0);
    ASSERT_EQ(pane_.Columns().GetItemCount(), 2);
    EXPECT_EQ(Row(pane_.Columns(), 0), (std::vector<std::string>{"deptno", "deptno"}));
    EXPECT_EQ(Row(pane_.Columns(), 1), (std::vector<std::string>{"code", "code"}));
    // Nothing selected: nothing listed.
    SelectKey(-1);
    EXPECT_EQ(pane_.Columns().GetItemCount(), 0);

    // Another table empties the columns list; one without keys both lists.
    SelectKey(1);
    ComPtr<ITableInfo> dept = Table("dept");
    pane_.ShowTable(dept.get());
    // The selection on row 1 does not carry over to the new table.
    EXPECT_EQ(pane_.Columns().GetItemCount(), 0);
    // Through ODBC a unique constraint is a unique index, not a key.
    ASSERT_EQ(pane_.Keys().GetItemCount(), 1);
    EXPECT_EQ(Row(pane_.Keys(), 0)[0], "zz_dept_pk");
    pane_.ShowTable(Table("plain").get());
    EXPECT_EQ(pane_.Keys().GetItemCount(), 0);
    EXPECT_EQ(pane_.Columns().GetItemCount(), 0);
}

// The dialog adds a tab only for each kind of constraint the table has, and SelectTab rebuilds
// headings and rows for that tab.
TEST_P(Constraints, DialogShowsOnlyTheKindsTheTableHas) {
    CTableInfoDlg dlg;
    dlg.m_pTableInfo = Table("emp");
    ASSERT_TRUE(dlg.m_pTableInfo);
    dlg.OnInitDialog();
    ASSERT_GE(dlg.Tabs().size(), 2u);
    // The last two tabs are checked from the end, since the tabs before them depend on what else
    // the table has.
    EXPECT_EQ(dlg.Tabs()[dlg.Tabs().size() - 2], "キー");
    EXPECT_EQ(dlg.Tabs().back(), "外部キー");
    const int keys = static_cast<int>(dlg.Tabs().size()) - 2;
    dlg.SelectTab(keys);
    EXPECT_EQ(dlg.Headings(), (std::vector<std::string>{"キー名", "列名", "種別"}));
    ASSERT_EQ(dlg.Rows().size(), 1u);
    // The key tab shows key name, column name and kind, here 主キー for the primary key.
    EXPECT_EQ(dlg.Rows()[0], (std::vector<std::string>{"zz_emp_pk", "empno", "主キー"}));
    dlg.SelectTab(keys + 1);
    ASSERT_EQ(dlg.Headings().size(), 8u);
    EXPECT_EQ(dlg.Headings()[7], "削除ルール");
    ASSERT_EQ(dlg.Rows().size(), 1u);
    const auto fk = dlg.Rows()[0];
    EXPECT_EQ(fk[0], "aa_emp_fk");
    EXPECT_EQ(fk[3], "dept");
    // The eighth field, the delete rule, comes from emp's ON DELETE CASCADE.
    EXPECT_EQ(fk[7], "CASCADE");
    // The list is built again on every change.
    dlg.SelectTab(keys);
    dlg.SelectTab(keys + 1);
    EXPECT_EQ(dlg.Rows()[0], fk);

    CTableInfoDlg unique;
    unique.m_pTableInfo = Table("dept");
    unique.OnInitDialog();
    // dept has no foreign key, so only the index and key tabs appear, and the first tab's index
    // rows are shown.
    EXPECT_EQ(unique.Tabs(), (std::vector<std::string>{"インデックス", "キー"}));
    EXPECT_EQ(unique.Headings(),
              (std::vector<std::string>{"修飾詞", "インデックス名", "列名", "一意性"}));
    bool uniqueIndex = false;
    for (const auto& row : unique.Rows()) {
        // The unique constraint is found among the index rows, with its two columns joined by a
        // comma and a space and uniqueness shown as Yes.
        uniqueIndex =
            uniqueIndex || (row[1] == "mm_dept_uk" && row[2] == "deptno, code" && row[3] == "Yes");
    }
    EXPECT_TRUE(uniqueIndex);
    CTableInfoDlg none;
    none.m_pTableInfo = Table("plain");
    none.OnInitDialog();
    // plain has neither keys nor indexes, so the dialog shows nothing.
    EXPECT_TRUE(none.Tabs().empty());
    EXPECT_TRUE(none.Headings().empty());
}

// SQLite keeps no names of its constraints, so the names above are read on
// PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(Kinds, Constraints, ::testing::Values(Kind::Postgres),
                         [](const auto& info) { return db2test::KindName(info.param); });

// SQLite's tables have no owner: the foreign key's rows come with empty owner
// fields and still name the referenced table and its columns.
using OwnerlessConstraints = Constraints;

// The foreign key row is looked up by its kind instead of its position, since this run does not
// check key order.
TEST_P(OwnerlessConstraints, TheForeignKeyReachesThePane) {
    ComPtr<ITableInfo> emp = Table("emp");
    ASSERT_TRUE(emp);
    pane_.ShowTable(emp.get());
    int foreign = -1;
    for (int i = 0; i < pane_.Keys().GetItemCount(); ++i) {
        const std::vector<std::string> row = Row(pane_.Keys(), i);
        if (row[1] == "FOREIGN") {
            foreign = i;
            EXPECT_EQ(row[3], "dept");
        }
    }
    ASSERT_GE(foreign, 0);
    SelectKey(foreign);
    ASSERT_EQ(pane_.Columns().GetItemCount(), 2);
    EXPECT_EQ(Row(pane_.Columns(), 0), (std::vector<std::string>{"deptno", "deptno"}));
    EXPECT_EQ(Row(pane_.Columns(), 1), (std::vector<std::string>{"code", "code"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnerlessConstraints, ::testing::Values(Kind::Sqlite),
                         [](const auto& info) { return db2test::KindName(info.param); });

}  // namespace
}  // namespace tablewndtest
