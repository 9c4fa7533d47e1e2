// Generated statements run on a real SQLite database: the text the command
// builds must be SQL that a database accepts and that returns the rows the
// command describes, Japanese text included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/columncondition.h"
#include "selectfixture.h"
#include "testsupport/sqlite.h"

namespace {

using namespace coretest;

class SqliteDb : public testsupport::SqliteDb {
  public:
    SqliteDb() {
        Exec(
            "CREATE TABLE EMP(EMPNO INTEGER, ENAME TEXT, DEPTNO INTEGER, SAL INTEGER);"
            "CREATE TABLE DEPT(DEPTNO INTEGER, DNAME TEXT);"
            "INSERT INTO DEPT VALUES(10, '営業部'), (20, '開発部'), (30, '総務部');"
            "INSERT INTO EMP VALUES(1, '山田太郎', 10, 300), (2, '鈴木花子', 20, 450),"
            " (3, '佐藤次郎', 10, 200), (4, 'O''Brien', NULL, 100);");
    }
};

std::string Sql(ICommandInfo* cmd, SHORT form = 0) {
    BSTR sql;
    EXPECT_EQ(cmd->GetSQL(form, 0, &sql), S_OK);
    return sql.str();
}

// SQLite names its schemas like owners ("main"), takes double-quoted names
// and SQL-92 outer joins, as DB2 does.
CommandFixture OnSqlite() {
    CommandFixture f(DB_DB2, "\"");
    f.Table("main", "EMP", {"EMPNO", "ENAME", "DEPTNO", "SAL"});
    f.Table("main", "DEPT", {"DEPTNO", "DNAME"});
    return f;
}

TEST(SelectOnSqlite, OuterJoinReturnsEveryEmployee) {
    SqliteDb db;
    CommandFixture f = OnSqlite();
    f.WithDataObject();
    f.Item("main", "EMP", "ENAME",
           [](IColumnInfo* c, IColumnSetting*) { c->put_ColumnItem(BSTR("社員名")); });
    f.Item("main", "DEPT", "DNAME");
    f.Item("main", "EMP", "EMPNO", [](IColumnInfo* c, IColumnSetting* s) {
        c->put_Display(0);
        s->put_Sort(1);
    });
    f.Join(0, 2, 1, 0, OUTER_RIGHT);

    const std::string sql = Sql(f.cmd.get());
    EXPECT_EQ(sql,
              "SELECT WOW01.\"ENAME\", WOW02.\"DNAME\" FROM \"main\".\"EMP\" WOW01 LEFT OUTER JOIN "
              "\"main\".\"DEPT\" WOW02 ON WOW01.\"DEPTNO\" = WOW02.\"DEPTNO\" ORDER BY "
              "WOW01.\"EMPNO\"");
    EXPECT_EQ(db.Query(sql), (std::vector<std::string>{"山田太郎|営業部", "鈴木花子|開発部",
                                                       "佐藤次郎|営業部", "O'Brien|NULL"}));
    EXPECT_EQ(db.Query(Sql(f.cmd.get(), 1)), std::vector<std::string>{"4"});
    // The display form runs as well.
    EXPECT_EQ(db.Query(Sql(f.cmd.get(), 2)).size(), 4u);
}

TEST(SelectOnSqlite, GroupedSumsUnderJapaneseNames) {
    SqliteDb db;
    CommandFixture f(DB_DB2, "\"");
    f.Table("main", "DEPT", {"DEPTNO", "DNAME"});
    f.Table("main", "EMP", {"EMPNO", "ENAME", "DEPTNO", "SAL"});
    f.WithDataObject();
    f.Item("main", "DEPT", "DNAME", [](IColumnInfo*, IColumnSetting* s) {
        s->put_Group(1);
        s->put_Sort(1);
    });
    f.Item("main", "EMP", "SAL", [](IColumnInfo* c, IColumnSetting* s) {
        c->put_ColumnItem(BSTR("給与合計"));
        s->put_Function(6);
        s->put_Sort(2);
    });
    f.Item("main", "EMP", "SAL", [](IColumnInfo* c, IColumnSetting* s) {
        c->put_ColumnItem(BSTR("手当"));
        s->put_Operator(3);
        s->put_OperatorParam(BSTR("10"));
        s->put_Function(4);
    });
    f.Join(1, 2, 0, 0);

    std::vector<std::string> names;
    const std::string sql = Sql(f.cmd.get());
    EXPECT_EQ(db.Query(sql, &names), (std::vector<std::string>{"営業部|500|310", "開発部|450|460"}))
        << sql;
    EXPECT_EQ(names, (std::vector<std::string>{"DNAME", "給与合計", "手当"}));
}

TEST(SelectOnSqlite, ConditionsInJapanese) {
    SqliteDb db;
    CommandFixture f = OnSqlite();
    f.Item("main", "EMP", "ENAME", [](IColumnInfo* c, IColumnSetting*) {
        ComPtr<IColumnCondition> like = Create<IColumnCondition>(CLSID_ColumnCondition);
        like->put_Operator(12);
        like->put_OperatorParam(BSTR("%郎%"));
        LONG index = -1;
        c->AddCondition(like.get(), &index);
    });
    f.Item("main", "EMP", "SAL", [](IColumnInfo* c, IColumnSetting* s) {
        s->put_Sort(2);
        ComPtr<IColumnCondition> above = Create<IColumnCondition>(CLSID_ColumnCondition);
        above->put_Operator(3);
        above->put_OperatorParam(BSTR("150"));
        LONG index = -1;
        c->AddCondition(above.get(), &index);
    });
    const std::string sql = Sql(f.cmd.get());
    EXPECT_EQ(db.Query(sql), (std::vector<std::string>{"山田太郎|300", "佐藤次郎|200"})) << sql;
}

}  // namespace
