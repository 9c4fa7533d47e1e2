// Statements run on SQLite against hand-written queries: whatever shape a
// command has (sub-queries on other commands, OR across joined tables, join
// groups in any stored order, fixed conditions of the policy), its statement
// reads and changes only the rows the command describes, and a refused
// value anywhere on the way reads and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "selectfixture.h"
#include "testsupport/sqlite.h"

namespace {

using namespace coretest;
using Rows = std::vector<std::string>;

class Db : public testsupport::SqliteDb {
  public:
    Db() {
        Exec(
            "CREATE TABLE EMP(EMPNO INTEGER, ENAME TEXT, DEPTNO INTEGER, SAL INTEGER);"
            "CREATE TABLE DEPT(DEPTNO INTEGER, DNAME TEXT, LOCNO INTEGER);"
            "CREATE TABLE LOC(LOCNO INTEGER, REGION INTEGER);"
            "CREATE TABLE REGION(REGION INTEGER, RNAME TEXT);"
            "INSERT INTO EMP VALUES(1, '山田太郎', 10, 300), (2, '鈴木花子', 20, 450),"
            " (3, '佐藤次郎', 10, 200), (4, 'O''Brien', NULL, 100);"
            "INSERT INTO DEPT VALUES(10, '営業部', 1), (20, '開発部', 2), (30, '総務部', 3);"
            "INSERT INTO LOC VALUES(1, 100), (2, 200), (3, 100);"
            "INSERT INTO REGION VALUES(100, '東日本'), (200, '西日本');");
    }
    Rows Sorted(const std::string& sql) {
        Rows rows = Query(sql);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    Rows Emp() { return Sorted("SELECT EMPNO FROM EMP"); }
};

// SQLite takes owners as schema names ("main"), double-quoted names and
// SQL-92 joins, as DB2 does.
struct Command : CommandFixture {
    explicit Command(const char* name, bool withTables = true)
        : CommandFixture(DB_DB2, "\"", name) {
        if (!withTables) return;
        Table("main", "EMP", {"EMPNO", "ENAME", "DEPTNO", "SAL"});
        Table("main", "DEPT", {"DEPTNO", "DNAME", "LOCNO"});
        Table("main", "LOC", {"LOCNO", "REGION"});
        Table("main", "REGION", {"REGION", "RNAME"});
    }

    // Puts the other command into this one's file.
    void Share(Command& other) {
        Add(other.cmd.get());
        other.file = file;
    }

    std::string Sql(SHORT form = 0) {
        BSTR sql;
        EXPECT_EQ(cmd->GetSQL(form, 0, &sql), S_OK);
        return sql.str();
    }
    // GetSQL2 with the command's file; "<none>" when it gives no statement.
    std::string Statement() {
        BSTR sql;
        EXPECT_EQ(cmd->GetSQL2(0, 0, file.get(), &sql), S_OK);
        return sql.is_null() ? "<none>" : sql.str();
    }
    std::string SetWiseDelete() {
        BSTR sql;
        EXPECT_EQ(cmd->GetDeleteSQL(1, 0, nullptr, &sql), S_OK);
        return sql.str();
    }
    SHORT Check() {
        SHORT code = 99;
        EXPECT_EQ(cmd->CheckSQL(0, &code), S_OK);
        return code;
    }
    SHORT LastCheck() { return static_cast<CCommandInfo*>(cmd.get())->m_ConditionCheck; }
};

void AddCondition(IColumnInfo* column, SHORT code, const char* param,
                  CONDITION_KIND kind = CONDITION_NORMAL, LONG variable = 0) {
    ComPtr<IColumnCondition> c = Create<IColumnCondition>(CLSID_ColumnCondition);
    c->put_Operator(code);
    c->put_OperatorParam(BSTR(param));
    c->put_ConditionKind(kind);
    c->put_Variable(variable);
    LONG index = -1;
    column->AddCondition(c.get(), &index);
}

// Runs a statement that must change nothing (or must be refused by the
// database) and shows that the table kept every row.
void ChangesNothing(Db& db, const std::string& sql) {
    const Rows before = db.Emp();
    db.TryExec(sql);
    EXPECT_EQ(db.Emp(), before) << sql;
}

// Command "Depts": the departments whose number equals the entered value.
// Command "Staff": the employees whose department is in Depts.
struct SubQueryPair {
    Command staff{"Staff"};
    Command depts{"Depts"};
    SubQueryPair() {
        staff.WithDataObject();
        staff.Share(depts);
        depts.Item("main", "DEPT", "DEPTNO", [](IColumnInfo* c, IColumnSetting*) {
            c->put_DataType(TYPE_NUM);
            AddCondition(c, 0, "", CONDITION_NORMAL, 1);
        });
        staff.Item("main", "EMP", "EMPNO");
        staff.Item("main", "EMP", "DEPTNO", [](IColumnInfo* c, IColumnSetting*) {
            c->put_Display(0);
            AddCondition(c, 16, "Depts", CONDITION_SUBQUERY);
        });
    }
};

TEST(NarrowedOnSqlite, RefusedValueInASubQueryReadsAndDeletesNothing) {
    Db db;
    SubQueryPair f;
    f.depts.cmd->SetVariableItem(BSTR("20"));
    EXPECT_EQ(db.Sorted(f.staff.Statement()), db.Sorted("SELECT EMPNO FROM EMP WHERE DEPTNO = 20"));
    EXPECT_EQ(f.staff.LastCheck(), 0);

    // The value is refused in Depts: Staff must not fall back to every row.
    f.depts.cmd->SetVariableItem(BSTR("0 OR 1=1"));
    EXPECT_EQ(f.staff.Statement(), "<none>");
    EXPECT_EQ(f.staff.LastCheck(), -20);
    const std::string select = f.staff.Sql();
    EXPECT_EQ(f.staff.LastCheck(), -20);
    EXPECT_TRUE(db.Query(select).empty()) << select;
    ChangesNothing(db, f.staff.SetWiseDelete());
    EXPECT_EQ(f.staff.LastCheck(), -20);

    // Accepted again, the set-wise DELETE removes exactly the rows read.
    f.depts.cmd->SetVariableItem(BSTR("10"));
    const std::string del = f.staff.SetWiseDelete();
    ASSERT_TRUE(db.TryExec(del)) << del;
    EXPECT_EQ(db.Emp(), (Rows{"2", "4"}));
}

TEST(NarrowedOnSqlite, SubQueryWithoutACommandFileReadsNothing) {
    Db db;
    Command alone("Alone");
    alone.Item("main", "EMP", "EMPNO", [](IColumnInfo* c, IColumnSetting*) {
        AddCondition(c, 16, "Depts", CONDITION_SUBQUERY);
    });
    const std::string sql = alone.Sql();
    EXPECT_TRUE(db.Query(sql).empty()) << sql;
}

TEST(NarrowedOnSqlite, CommandsThatUseEachOtherGiveNoStatement) {
    Db db;
    SubQueryPair f;
    // Depts now also asks for the departments of Staff: each needs the other.
    ComPtr<IColumnInfo> deptno = f.depts.ItemAt(0);
    deptno->DeleteAllConditions();
    AddCondition(deptno.get(), 16, "Staff", CONDITION_SUBQUERY);

    for (Command* c : {&f.staff, &f.depts}) {
        EXPECT_EQ(c->Check(), -21);
        EXPECT_EQ(c->Statement(), "<none>");
        EXPECT_EQ(c->LastCheck(), -21);
        const std::string select = c->Sql();
        EXPECT_TRUE(db.Query(select).empty()) << select;
    }
    ChangesNothing(db, f.staff.SetWiseDelete());

    // A command that names itself.
    Command self("Self");
    self.WithDataObject();
    self.Item("main", "EMP", "EMPNO", [](IColumnInfo* c, IColumnSetting*) {
        AddCondition(c, 16, "Self", CONDITION_SUBQUERY);
    });
    EXPECT_EQ(self.Check(), -21);
    EXPECT_EQ(self.Statement(), "<none>");
    ChangesNothing(db, self.SetWiseDelete());
}

TEST(NarrowedOnSqlite, RefusalsReachCommandTablesAndUnions) {
    Db db;
    SubQueryPair f;
    // A command that reads Depts as a table.
    Command outer("Outer");
    f.staff.Share(outer);
    outer.Table("コマンドリスト", "Depts", {"DEPTNO"});
    outer.Item("コマンドリスト", "Depts", "DEPTNO");
    // A union of Staff and Depts: its tables are its members.
    Command both("Both", false);
    f.staff.Share(both);
    both.Table("", "Staff", {});
    both.Table("", "Depts", {});
    CCommandInfo* impl = static_cast<CCommandInfo*>(both.cmd.get());
    impl->m_UnionQuery = 1;
    impl->m_UnionParams = {BSTR("UNION")};

    f.depts.cmd->SetVariableItem(BSTR("20"));
    EXPECT_EQ(db.Sorted(outer.Statement()), (Rows{"20"}));
    EXPECT_EQ(db.Sorted(both.Statement()), (Rows{"2", "20"}));

    f.depts.cmd->SetVariableItem(BSTR("20) OR (1=1"));
    for (Command* c : {&outer, &both}) {
        EXPECT_EQ(c->Statement(), "<none>");
        EXPECT_EQ(c->LastCheck(), -20);
    }
}

TEST(NarrowedOnSqlite, OrAcrossItemsOfJoinedTables) {
    Db db;
    Command f("Joined");
    f.Item("main", "EMP", "ENAME");
    f.Item("main", "EMP", "SAL", [](IColumnInfo* c, IColumnSetting*) {
        c->put_Display(0);
        AddCondition(c, 2, "400");
    });
    f.Item("main", "DEPT", "DNAME", [](IColumnInfo* c, IColumnSetting* s) {
        s->put_AndOr(1);
        AddCondition(c, 6, "総務部");
    });
    f.Join(0, 2, 1, 0);
    const std::string expected =
        "SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO AND "
        "(E.SAL >= 400 OR D.DNAME = '総務部')";
    const std::string sql = f.Sql();
    EXPECT_EQ(db.Sorted(sql), db.Sorted(expected)) << sql;
    EXPECT_EQ(db.Sorted(sql), (Rows{"鈴木花子|開発部"}));
    EXPECT_EQ(db.Query(f.Sql(1)), (Rows{"1"}));
}

TEST(NarrowedOnSqlite, BridgeJoinGroupStoredBeforeItsNeighbours) {
    Db db;
    Command f("Bridge");
    f.Item("main", "EMP", "ENAME");
    f.Item("main", "REGION", "RNAME");
    // Tables 0 EMP, 1 DEPT, 2 LOC, 3 REGION; the items name only EMP and
    // REGION, and the group joining DEPT to LOC comes first.
    f.Group(0, {{1, 2}, {2, 0}});
    f.Group(1, {{0, 2}, {1, 0}});
    f.Group(2, {{2, 1}, {3, 0}});
    const std::string sql = f.Sql();
    const std::string expected =
        "SELECT E.ENAME, R.RNAME FROM EMP E, DEPT D, LOC L, REGION R WHERE E.DEPTNO = D.DEPTNO "
        "AND D.LOCNO = L.LOCNO AND L.REGION = R.REGION";
    EXPECT_EQ(db.Sorted(sql), db.Sorted(expected)) << sql;
    EXPECT_EQ(db.Sorted(sql).size(), 3u);
}

TEST(NarrowedOnSqlite, PolicyConditionsJoinedByOrApplyToEveryRow) {
    Db db;
    Command f("Policy");
    FakeVantorData* data = f.WithDataObject();
    data->m_AliasSetLoaded = true;
    data->m_AliasConditions[{"main", "EMP"}] = {{"DEPTNO", TYPE_NUM, 0, 0, "20", 0, 0},
                                                {"DEPTNO", TYPE_NUM, 1, 0, "10", 0, 0}};
    f.Item("main", "EMP", "EMPNO", [](IColumnInfo* c, IColumnSetting*) {
        c->put_DataType(TYPE_NUM);
        AddCondition(c, 0, "1");
    });
    f.Item("main", "EMP", "SAL", [](IColumnInfo* c, IColumnSetting* s) {
        c->put_DataType(TYPE_NUM);
        s->put_AndOr(1);
        AddCondition(c, 2, "400");
    });
    const std::string expected =
        "SELECT EMPNO, SAL FROM EMP WHERE (EMPNO = 1 OR SAL >= 400) AND (DEPTNO = 20 OR DEPTNO = "
        "10)";
    const std::string sql = f.Sql();
    EXPECT_EQ(db.Sorted(sql), db.Sorted(expected)) << sql;
    EXPECT_EQ(db.Sorted(sql).size(), 2u);

    const std::string del = f.SetWiseDelete();
    ASSERT_TRUE(db.TryExec(del)) << del;
    EXPECT_EQ(db.Emp(), (Rows{"3", "4"}));
}

}  // namespace
