// SELECT generation: the select list per database kind, aliases, the FROM
// list, joins in their native and SQL-92 forms, commands used as tables,
// the policy, and CheckSQL.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "fakedata.h"
#include "selectfixture.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// The statement of a command in one query form.
std::string Sql(ICommandInfo* cmd, SHORT form = 0, LONG fUpdate = 0) {
    BSTR sql;
    // EXPECT_EQ rather than ASSERT_EQ is used because gtest's ASSERT macros can only appear in
    // functions returning void. A failed GetSQL is recorded as a test failure and the helper still
    // returns a string.
    EXPECT_EQ(cmd->GetSQL(form, fUpdate, &sql), S_OK);
    return sql.str();
}

SHORT Check(ICommandInfo* cmd, SHORT form = 0) {
    // 99 is a value that none of the tests expects from CheckSQL, so a call that leaves the code
    // unwritten cannot pass as 0, a negative code or 10026.
    SHORT code = 99;
    EXPECT_EQ(cmd->CheckSQL(form, &code), S_OK);
    return code;
}

// Tables SCOTT.DEPT (0) and SCOTT.EMP (1); DNAME grouped and sorted, the sum
// of SAL sorted descending; EMP.DEPTNO joined to DEPT.DEPTNO.
CommandFixture DeptSalaries(DB_KIND kind, const char* quote = "") {
    CommandFixture f(kind, quote);
    f.Table("SCOTT", "DEPT", {"DEPTNO", "DNAME"});
    f.Table("SCOTT", "EMP", {"EMPNO", "ENAME", "SAL", "DEPTNO"});
    // In the expected statements, Group(1) puts the item into GROUP BY. Sort(1) adds a plain ORDER
    // BY entry, while Sort(2) adds one with DESC.
    f.Item("SCOTT", "DEPT", "DNAME", [](IColumnInfo*, IColumnSetting* s) {
        s->put_Group(1);
        s->put_Sort(1);
    });
    f.Item("SCOTT", "EMP", "SAL", [](IColumnInfo*, IColumnSetting* s) {
        // Function 6 comes out as SUM(...) in every expected statement of this file.
        s->put_Function(6);
        s->put_Sort(2);
    });
    // Judging by its uses, the arguments are (table, column, table, column[, outer kind]). Table 1
    // column 3 is EMP.DEPTNO and table 0 column 0 is DEPT.DEPTNO. That gives "WOW02.DEPTNO =
    // WOW01.DEPTNO", with the first pair written on the left.
    f.Join(1, 3, 0, 0);
    return f;
}

// Every row builds the same command and changes only the database kind, quote and form. Form 0 is
// one line. Form 2 breaks clauses with CRLF. Form 1 replaces the select list with COUNT(*) and
// drops ORDER BY. The comparisons are exact, so every doubled space matters.
TEST(SelectList, StatementPerDatabaseKindAndForm) {
    struct Case {
        const char* name;
        DB_KIND kind;
        RDB_KIND rdb;
        const char* quote;
        SHORT form;
        std::string expected;
    } cases[] = {
        {"oracle", DB_ORACLE, RDB_NONE, "", 0,
         "SELECT WOW01.DNAME, SUM(WOW02.SAL) AS SAL  FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02   "
         "WHERE WOW02.DEPTNO = WOW01.DEPTNO GROUP BY WOW01.DNAME ORDER BY WOW01.DNAME, "
         "SUM(WOW02.SAL) DESC"},
        {"oracle quoted", DB_ORACLE, RDB_NONE, "\"", 0,
         "SELECT WOW01.\"DNAME\", SUM(WOW02.\"SAL\") AS \"SAL\"  FROM \"SCOTT\".\"DEPT\" WOW01 "
         ",\"SCOTT\".\"EMP\" WOW02   WHERE WOW02.\"DEPTNO\" = WOW01.\"DEPTNO\" GROUP BY "
         "WOW01.\"DNAME\" ORDER BY WOW01.\"DNAME\", SUM(WOW02.\"SAL\") DESC"},
        {"display form", DB_ORACLE, RDB_NONE, "", 2,
         "SELECT WOW01.DNAME, SUM(WOW02.SAL) AS SAL \r\n FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02 "
         "\r\n  WHERE WOW02.DEPTNO = WOW01.DEPTNO\r\n   GROUP BY WOW01.DNAME\r\n   ORDER BY "
         "WOW01.DNAME, SUM(WOW02.SAL) DESC"},
        {"count form", DB_ORACLE, RDB_NONE, "", 1,
         "SELECT COUNT(*) FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02   WHERE WOW02.DEPTNO = "
         "WOW01.DEPTNO GROUP BY WOW01.DNAME"},
        {"fujitsu: no AS names", DB_FUJITSU, RDB_NONE, "", 0,
         "SELECT WOW01.DNAME, SUM(WOW02.SAL) FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02   WHERE "
         "WOW02.DEPTNO = WOW01.DEPTNO GROUP BY WOW01.DNAME ORDER BY WOW01.DNAME, SUM(WOW02.SAL) "
         "DESC"},
        {"nec riqs1: no owners, no AS names", DB_NEC, RDB_RIQS1, "\"", 0,
         "SELECT WOW01.\"DNAME\", SUM(WOW02.\"SAL\") FROM \"DEPT\" WOW01 ,\"EMP\" WOW02   WHERE "
         "WOW02.\"DEPTNO\" = WOW01.\"DEPTNO\" GROUP BY WOW01.\"DNAME\" ORDER BY WOW01.\"DNAME\", "
         "SUM(WOW02.\"SAL\") DESC"},
        {"nec on oracle", DB_NEC, RDB_ORACLE, "", 0,
         "SELECT WOW01.DNAME, SUM(WOW02.SAL) AS SAL  FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02   "
         "WHERE WOW02.DEPTNO = WOW01.DEPTNO GROUP BY WOW01.DNAME ORDER BY WOW01.DNAME, "
         "SUM(WOW02.SAL) DESC"},
        {"db2", DB_DB2, RDB_NONE, "\"", 0,
         "SELECT WOW01.\"DNAME\", SUM(WOW02.\"SAL\") AS \"SAL\"  FROM \"SCOTT\".\"DEPT\" WOW01 "
         ",\"SCOTT\".\"EMP\" WOW02   WHERE WOW02.\"DEPTNO\" = WOW01.\"DEPTNO\" GROUP BY "
         "WOW01.\"DNAME\" ORDER BY WOW01.\"DNAME\", SUM(WOW02.\"SAL\") DESC"},
        {"sql server count form", DB_SQLSERVER, RDB_NONE, "", 1,
         "SELECT COUNT(*) FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02   WHERE WOW02.DEPTNO = "
         "WOW01.DEPTNO GROUP BY WOW01.DNAME"},
    };
    for (const Case& c : cases) {
        CommandFixture f = DeptSalaries(c.kind, c.quote);
        // The rows show how RDB kind changes DB_NEC output. RDB_RIQS1 drops owners and AS names,
        // while RDB_ORACLE gives the same text as DB_ORACLE.
        f.cmd->put_RDBKind(c.rdb);
        EXPECT_EQ(Sql(f.cmd.get(), c.form), c.expected) << c.name;
        // grouped starts at 0, so only a GetSQL that really reports grouping yields 1. DNAME is
        // grouped in every row.
        LONG grouped = 0;
        f.cmd->get_GroupFlag(&grouped);
        EXPECT_EQ(grouped, 1) << c.name;
    }
}

TEST(SelectList, OperatorsFunctionsDistinctAndAsNames) {
    using Setup = std::function<void(IColumnInfo*, IColumnSetting*)>;
    struct Case {
        const char* name;
        DB_KIND kind;
        Setup setup;
        std::string expected;
        // The form defaults to 0, so only the count-form rows name one.
        SHORT form = 0;
    } cases[] = {
        {"plain", DB_ORACLE, [](IColumnInfo*, IColumnSetting*) {},
         "SELECT WOW01.SAL FROM SCOTT.EMP WOW01 "},
        {"times a quoted parameter", DB_ORACLE,
         [](IColumnInfo*, IColumnSetting* s) {
             // Operator 1 gives "*", and the parameter is written as a quoted literal '2'. On
             // DB_ORACLE an operator or function also adds "AS SAL".
             s->put_Operator(1);
             s->put_OperatorParam(BSTR("2"));
         },
         "SELECT WOW01.SAL*'2' AS SAL  FROM SCOTT.EMP WOW01 "},
        {"each arithmetic operator", DB_FUJITSU,
         [](IColumnInfo*, IColumnSetting* s) {
             // Operator 4 gives "-". DB_FUJITSU writes no AS name even when an operator is
             // present.
             s->put_Operator(4);
             s->put_OperatorParam(BSTR("1"));
         },
         "SELECT WOW01.SAL-'1' FROM SCOTT.EMP WOW01 "},
        {"operator inside a function", DB_ORACLE,
         [](IColumnInfo*, IColumnSetting* s) {
             s->put_Operator(1);
             s->put_OperatorParam(BSTR("2"));
             // The operator expression is built first and then wrapped by the function:
             // SUM(WOW01.SAL*'2').
             s->put_Function(6);
         },
         "SELECT SUM(WOW01.SAL*'2') AS SAL  FROM SCOTT.EMP WOW01 "},
        {"parameter in place of the item", DB_DB2,
         [](IColumnInfo*, IColumnSetting* s) {
             // Operator 5 replaces the column itself with the parameter. Its single quote is
             // doubled, so O'Brien becomes 'O''Brien'.
             s->put_Operator(5);
             s->put_OperatorParam(BSTR("O'Brien"));
         },
         "SELECT 'O''Brien' AS SAL  FROM SCOTT.EMP WOW01 "},
        {"count of rows", DB_ODBC, [](IColumnInfo*, IColumnSetting* s) { s->put_Function(2); },
         "SELECT COUNT(*) AS SAL  FROM SCOTT.EMP WOW01 "},
        {"count of distinct values", DB_SQLSERVER,
         [](IColumnInfo*, IColumnSetting* s) { s->put_Function(3); },
         "SELECT COUNT(DISTINCT WOW01.SAL) AS SAL  FROM SCOTT.EMP WOW01 "},
        {"average on fujitsu", DB_FUJITSU,
         [](IColumnInfo*, IColumnSetting* s) { s->put_Function(1); },
         "SELECT AVG(WOW01.SAL) FROM SCOTT.EMP WOW01 "},
        {"display name as AS name", DB_ORACLE,
         [](IColumnInfo* c, IColumnSetting* s) {
             c->put_ColumnItem(BSTR("給与"));
             // Function 4 gives MAX. Function 2 (above) gives COUNT(*), function 3 gives
             // COUNT(DISTINCT ...) and function 1 gives AVG.
             s->put_Function(4);
         },
         // Without a data object the column's own name is taken.
         "SELECT MAX(WOW01.SAL) AS SAL  FROM SCOTT.EMP WOW01 "},
        {"distinct", DB_ORACLE, [](IColumnInfo*, IColumnSetting* s) { s->put_Distinct(1); },
         "SELECT DISTINCT WOW01.SAL FROM SCOTT.EMP WOW01 "},
        {"distinct, count form", DB_ORACLE,
         [](IColumnInfo*, IColumnSetting* s) {
             s->put_Distinct(1);
             // In count form, DISTINCT turns into COUNT(DISTINCT column) and the sort is dropped,
             // since form 1 writes no ORDER BY.
             s->put_Sort(1);
         },
         "SELECT COUNT(DISTINCT WOW01.SAL) FROM SCOTT.EMP WOW01 ", 1},
        {"hidden item: the head alone", DB_ORACLE,
         [](IColumnInfo* c, IColumnSetting*) { c->put_Display(0); }, "SELECT "},
        {"hidden item, count form: the count head", DB_ORACLE,
         [](IColumnInfo* c, IColumnSetting*) { c->put_Display(0); }, "SELECT COUNT(*)", 1},
        {"hidden item still sorts", DB_ORACLE,
         [](IColumnInfo* c, IColumnSetting* s) {
             // A hidden item leaves only "SELECT " with no FROM at all, and its sort adds no ORDER
             // BY either.
             c->put_Display(0);
             s->put_Sort(2);
         },
         "SELECT "},
        {"codes from a damaged file count as none", DB_ORACLE,
         [](IColumnInfo*, IColumnSetting* s) {
             // 9, -3 and 7 lie outside every code used elsewhere in this file, and the expected
             // text is the plain item.
             s->put_Function(9);
             s->put_Operator(-3);
             s->put_Sort(7);
         },
         "SELECT WOW01.SAL FROM SCOTT.EMP WOW01 "},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh command over SCOTT.EMP (EMPNO, SAL) with one SAL item, so rows
        // cannot affect each other.
        CommandFixture f(c.kind, "");
        f.Table("SCOTT", "EMP", {"EMPNO", "SAL"});
        f.Item("SCOTT", "EMP", "SAL", c.setup);
        EXPECT_EQ(Sql(f.cmd.get(), c.form), c.expected) << c.name;
    }
}

TEST(SelectList, NamesWithTheQuoteCharacterStayWhole) {
    CommandFixture f(DB_ORACLE, "\"");
    // Every embedded quote is doubled inside the quoted name, so SC"OTT is written "SC""OTT". The
    // alias WOW01 itself is never quoted.
    f.Table("SC\"OTT", "E\"MP", {"A\"B"});
    f.Item("SC\"OTT", "E\"MP", "A\"B", [](IColumnInfo*, IColumnSetting* s) { s->put_Sort(1); });
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT WOW01.\"A\"\"B\" FROM \"SC\"\"OTT\".\"E\"\"MP\" WOW01  ORDER BY "
              "WOW01.\"A\"\"B\"");
}

TEST(SelectList, NothingToSelect) {
    CommandFixture f(DB_ORACLE, "");
    f.Table("SCOTT", "EMP", {"SAL"});
    // With no items the statement is empty, not a bare "SELECT ".
    EXPECT_EQ(Sql(f.cmd.get()), "");
    // grouped starts at 1, so the expected 0 proves that GetSQL cleared the flag.
    LONG grouped = 1;
    f.cmd->get_GroupFlag(&grouped);
    EXPECT_EQ(grouped, 0);
}

TEST(SelectList, LongItemsAreNeverCut) {
    // Far beyond the 1,023 bytes a formatted piece once had room for.
    std::string param(5000, 'x');
    // The trailing "'end" puts a quote after the 5000 bytes, so quote doubling is checked at the
    // far end of the long parameter.
    param += "'end";
    CommandFixture f(DB_ORACLE, "");
    f.Table("SCOTT", "EMP", {"SAL"});
    f.Item("SCOTT", "EMP", "SAL", [&](IColumnInfo*, IColumnSetting* s) {
        // Operator 3 gives "+" and function 5 gives MIN.
        s->put_Operator(3);
        s->put_OperatorParam(BSTR(param));
        s->put_Function(5);
    });
    // This is the expected parameter: the same 5000 x's, then the quote doubled to ''end.
    std::string doubled(5000, 'x');
    doubled += "''end";
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT MIN(WOW01.SAL+'" + doubled + "') AS SAL  FROM SCOTT.EMP WOW01 ");
}

TEST(SelectList, IngresLocksTheFirstColumnQuotedOnce) {
    CommandFixture f(DB_ODBC, "\"");
    // For DB_ODBC the DBMS kind selects the locking syntax.
    f.cmd->put_DBMSKind(DBMS_INGRES);
    f.Table("SCOTT", "EMP", {"ENAME", "SAL"});
    f.Item("SCOTT", "EMP", "ENAME");
    f.Item("SCOTT", "EMP", "SAL");
    // The third GetSQL argument is the update flag. With it, FOR UPDATE OF names only the first
    // item, WOW01."ENAME", not every column.
    EXPECT_EQ(Sql(f.cmd.get(), 0, 1),
              "SELECT WOW01.\"ENAME\", WOW01.\"SAL\" FROM \"SCOTT\".\"EMP\" WOW01  FOR UPDATE OF "
              "WOW01.\"ENAME\"");
    // Without the update flag, or with automatic commit, nothing is locked.
    EXPECT_EQ(Sql(f.cmd.get(), 0, 0),
              "SELECT WOW01.\"ENAME\", WOW01.\"SAL\" FROM \"SCOTT\".\"EMP\" WOW01 ");
}

TEST(SelectList, SqlServerReadsForUpdateThroughTableHints) {
    CommandFixture f = DeptSalaries(DB_SQLSERVER);
    // The update flag puts (UPDLOCK) after each table alias in FROM rather than adding a trailing
    // clause.
    EXPECT_EQ(Sql(f.cmd.get(), 0, 1),
              "SELECT WOW01.DNAME, SUM(WOW02.SAL) AS SAL  FROM SCOTT.DEPT WOW01 (UPDLOCK) "
              ",SCOTT.EMP WOW02 (UPDLOCK)   WHERE WOW02.DEPTNO = WOW01.DEPTNO GROUP BY WOW01.DNAME "
              "ORDER BY WOW01.DNAME, SUM(WOW02.SAL) DESC");
    // The count form takes no hints.
    EXPECT_EQ(Sql(f.cmd.get(), 1, 1),
              "SELECT COUNT(*) FROM SCOTT.DEPT WOW01 ,SCOTT.EMP WOW02   WHERE WOW02.DEPTNO = "
              "WOW01.DEPTNO GROUP BY WOW01.DNAME");
}

// -- joins --

// Tables SCOTT.EMP (0) and SCOTT.DEPT (1) with items EMP.ENAME and
// DEPT.DNAME, so that EMP is WOW01 and DEPT WOW02.
CommandFixture EmpDept(DB_KIND kind) {
    CommandFixture f(kind, "");
    // X and Y are column 3 of their tables and are used by the second column pair in the SQL-92
    // join test.
    f.Table("SCOTT", "EMP", {"EMPNO", "ENAME", "DEPTNO", "X"});
    f.Table("SCOTT", "DEPT", {"DEPTNO", "DNAME", "LOC", "Y"});
    f.Item("SCOTT", "EMP", "ENAME");
    f.Item("SCOTT", "DEPT", "DNAME");
    return f;
}

// This is the select list and FROM keyword shared by every EmpDept statement. The tables and WHERE
// follow it.
const std::string kEmpDeptHead = "SELECT WOW01.ENAME, WOW02.DNAME FROM ";

TEST(Joins, OuterJoinOperatorsOfTheOlderSyntaxes) {
    struct Case {
        const char* name;
        DB_KIND kind;
        DBMS_KIND dbms;
        RDB_KIND server;
        LONG outerKind;
        std::string where;
    } cases[] = {
        {"oracle right", DB_ORACLE, DBMS_NONE, RDB_NONE, 2, "WOW01.DEPTNO = WOW02.DEPTNO(+)"},
        {"oracle left", DB_ORACLE, DBMS_NONE, RDB_NONE, 1, "WOW01.DEPTNO(+) = WOW02.DEPTNO"},
        {"odbc to oracle", DB_ODBC, DBMS_ORACLE, RDB_NONE, 2, "WOW01.DEPTNO = WOW02.DEPTNO(+)"},
        {"nec to oracle", DB_NEC, DBMS_NONE, RDB_ORACLE, 1, "WOW01.DEPTNO(+) = WOW02.DEPTNO"},
        {"sql server right", DB_SQLSERVER, DBMS_NONE, RDB_NONE, 2, "WOW01.DEPTNO *= WOW02.DEPTNO"},
        {"sql server left", DB_SQLSERVER, DBMS_NONE, RDB_NONE, 1, "WOW01.DEPTNO =* WOW02.DEPTNO"},
        {"nec to sql server", DB_NEC, DBMS_NONE, RDB_SQLSERVER, 2, "WOW01.DEPTNO *= WOW02.DEPTNO"},
        // NEC on Informix has no operator, and without a data object no
        // SQL-92 form either.
        {"nec to informix", DB_NEC, DBMS_NONE, RDB_INFORMIX, 2, "WOW01.DEPTNO = WOW02.DEPTNO"},
        {"inner join", DB_ORACLE, DBMS_NONE, RDB_NONE, 0, "WOW01.DEPTNO = WOW02.DEPTNO"},
        // Without a data object DB2 keeps its joins in WHERE as well.
        {"db2 without data object", DB_DB2, DBMS_NONE, RDB_NONE, 2, "WOW01.DEPTNO *= WOW02.DEPTNO"},
    };
    // Setting DBMS, server RDB and RDB kind on every row means each row changes only the fields it
    // cares about. The other two stay at their NONE values or the fixed RDB_ORACLE.
    for (const Case& c : cases) {
        CommandFixture f = EmpDept(c.kind);
        f.cmd->put_DBMSKind(c.dbms);
        f.cmd->put_ServerRDB(c.server);
        f.cmd->put_RDBKind(RDB_ORACLE);  // owners are written on NEC too
        // EMP.DEPTNO is joined to DEPT.DEPTNO. Outer kind 2 marks the right column, written (+)
        // after it or as *=. Kind 1 marks the left column, written (+) on the left or as =*. Kind
        // 0 is a plain inner join.
        f.Join(0, 2, 1, 0, c.outerKind);
        EXPECT_EQ(Sql(f.cmd.get()),
                  kEmpDeptHead + "SCOTT.EMP WOW01 ,SCOTT.DEPT WOW02   WHERE " + c.where)
            << c.name;
    }
}

TEST(Joins, OuterJoinsInSql92Form) {
    // Every SQL-92 FROM list starts with EMP, because EMP is the preserved side in each case.
    const std::string emp = "SCOTT.EMP WOW01 ";
    struct Case {
        const char* name;
        std::function<void(CommandFixture&)> setup;
        std::string from;
    } cases[] = {
        {"left", [](CommandFixture& f) { f.Join(0, 2, 1, 0, 2); },
         emp + "LEFT OUTER JOIN SCOTT.DEPT WOW02 ON WOW01.DEPTNO = WOW02.DEPTNO"},
        {"right", [](CommandFixture& f) { f.Join(0, 2, 1, 0, 1); },
         emp + "RIGHT OUTER JOIN SCOTT.DEPT WOW02 ON WOW01.DEPTNO = WOW02.DEPTNO"},
        {"stored the other way round", [](CommandFixture& f) { f.Join(1, 0, 0, 2, 1); },
         emp + "LEFT OUTER JOIN SCOTT.DEPT WOW02 ON WOW01.DEPTNO = WOW02.DEPTNO"},
        {"second column pair",
         [](CommandFixture& f) {
             f.Join(0, 2, 1, 0, 2);
             // A second column pair between the same two tables is ANDed into the same ON clause,
             // followed by a trailing space.
             f.Join(0, 3, 1, 3, 2);
         },
         emp + "LEFT OUTER JOIN SCOTT.DEPT WOW02 ON WOW01.DEPTNO = WOW02.DEPTNO AND WOW01.X = "
               "WOW02.Y "},
        {"two tables from one",
         [](CommandFixture& f) {
             f.Table("SCOTT", "BONUS", {"ENAME", "COMM"});
             f.Item("SCOTT", "BONUS", "COMM");
             f.Join(0, 2, 1, 0, 2);
             // Both joins start at EMP, so the two LEFT OUTER JOINs follow each other flat,
             // separated by two spaces.
             f.Join(0, 1, 2, 0, 2);
         },
         emp + "LEFT OUTER JOIN SCOTT.DEPT WOW02 ON WOW01.DEPTNO = WOW02.DEPTNO  LEFT OUTER JOIN "
               "SCOTT.BONUS WOW03 ON WOW01.ENAME = WOW03.ENAME"},
        {"nested chain",
         [](CommandFixture& f) {
             f.Table("SCOTT", "LOC", {"LOC", "CITY"});
             f.Item("SCOTT", "LOC", "CITY");
             f.Join(0, 2, 1, 0, 2);
             // DEPT is in turn joined to LOC, so that join is nested in parentheses inside EMP's
             // join. The ON clause for EMP comes after the closing parenthesis.
             f.Join(1, 2, 2, 0, 2);
         },
         emp + "LEFT OUTER JOIN (SCOTT.DEPT WOW02 LEFT OUTER JOIN SCOTT.LOC WOW03 ON WOW02.LOC = "
               "WOW03.LOC) ON WOW01.DEPTNO = WOW02.DEPTNO"},
        {"a table outside the outer joins",
         [](CommandFixture& f) {
             f.Table("SCOTT", "SALGRADE", {"GRADE"});
             f.Item("SCOTT", "SALGRADE", "GRADE");
             // SALGRADE takes part in no outer join, so it follows the joined group after a comma
             // with no space before it.
             f.Join(0, 2, 1, 0, 2);
         },
         emp + "LEFT OUTER JOIN SCOTT.DEPT WOW02 ON WOW01.DEPTNO = WOW02.DEPTNO,SCOTT.SALGRADE "
               "WOW03 "},
    };
    for (const Case& c : cases) {
        CommandFixture f = EmpDept(DB_DB2);
        // The data object is needed here. Without it, DB_DB2 keeps outer joins in WHERE, as the
        // older-syntax test shows.
        f.WithDataObject();
        c.setup(f);
        const std::string sql = Sql(f.cmd.get());
        // Only the text after " FROM " (six characters) is compared, because the select list is
        // the same in every case.
        EXPECT_EQ(sql.substr(sql.find(" FROM ") + 6), c.from) << c.name;
    }
}

TEST(Joins, WhenTheSql92FormIsChosen) {
    struct Case {
        const char* name;
        DB_KIND kind;
        DBMS_KIND dbms;
        LONG sql92Flag;
        bool sql92;
    } cases[] = {
        {"oracle", DB_ORACLE, DBMS_NONE, 0, false},
        {"oracle asked for it", DB_ORACLE, DBMS_NONE, 1, true},
        {"sql server", DB_SQLSERVER, DBMS_NONE, 0, false},
        {"odbc to sql server", DB_ODBC, DBMS_SQLSERVER1, 0, false},
        {"odbc to oracle", DB_ODBC, DBMS_ORACLE, 0, false},
        {"odbc to postgresql", DB_ODBC, DBMS_POSTGRESQL, 0, true},
        {"fujitsu", DB_FUJITSU, DBMS_NONE, 0, true},
    };
    for (const Case& c : cases) {
        CommandFixture f = EmpDept(c.kind);
        f.cmd->put_DBMSKind(c.dbms);
        // m_OuterJoinSQL92 asks for the SQL-92 form. The rows show it takes effect on DB_ORACLE,
        // while DB_FUJITSU and ODBC to PostgreSQL use that form even when it is 0.
        f.WithDataObject()->m_OuterJoinSQL92 = c.sql92Flag;
        f.Join(0, 2, 1, 0, 2);
        // The test only checks whether "OUTER JOIN" appears, which separates the two forms.
        const bool sql92 = Sql(f.cmd.get()).find("OUTER JOIN") != std::string::npos;
        EXPECT_EQ(sql92, c.sql92) << c.name;
    }
}

TEST(Joins, GroupsCompareTheirFirstEntryWithEachOther) {
    CommandFixture f = EmpDept(DB_ORACLE);
    f.Table("SCOTT", "BONUS", {"ENAME", "DEPTNO"});
    f.Item("SCOTT", "BONUS", "ENAME");
    // The group holds EMP.DEPTNO, DEPT.DEPTNO and BONUS.DEPTNO as (table, column) pairs. Its first
    // entry is compared with each later one, giving two equalities on WOW01.DEPTNO rather than a
    // chain.
    f.Group(0, {{0, 2}, {1, 0}, {2, 1}});
    // Two tables joined to each other only, with no item: left out.
    f.Table("SCOTT", "A", {"K"});
    f.Table("SCOTT", "B", {"K"});
    // A and B have no items and touch no table that has items. The expected statement gives them
    // no alias and no WHERE term.
    f.Join(3, 0, 4, 0);
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT WOW01.ENAME, WOW02.DNAME, WOW03.ENAME FROM SCOTT.EMP WOW01 ,SCOTT.DEPT "
              "WOW02 ,SCOTT.BONUS WOW03   WHERE WOW01.DEPTNO = WOW02.DEPTNO AND WOW01.DEPTNO = "
              "WOW03.DEPTNO");
}

TEST(Joins, JoinedTablesWithoutItemsGetAliases) {
    CommandFixture f(DB_ORACLE, "");
    f.Table("SCOTT", "EMP", {"ENAME", "DEPTNO"});
    f.Table("SCOTT", "DEPT", {"DEPTNO"});
    f.Item("SCOTT", "EMP", "ENAME");
    // DEPT has no item, but its join to EMP still gives it alias WOW02 and a place in FROM.
    f.Join(0, 1, 1, 0);
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT WOW01.ENAME FROM SCOTT.EMP WOW01 ,SCOTT.DEPT WOW02   WHERE WOW01.DEPTNO = "
              "WOW02.DEPTNO");
}

TEST(Joins, ElevenTablesInAliasOrder) {
    CommandFixture f(DB_ORACLE, "");
    for (int i = 1; i <= 11; ++i) {
        const std::string name = "T" + std::to_string(i);
        f.Table("O", name.c_str(), {"C"});
        // The aliases are "WOW0" plus the table's position, so tables 10 and 11 become WOW010 and
        // WOW011.
        f.Item("O", name.c_str(), "C");
    }
    std::string expected = "SELECT ";
    for (int i = 1; i <= 11; ++i)
        expected += (i > 1 ? ", " : "") + std::string("WOW0") + std::to_string(i) + ".C";
    expected += " FROM ";
    // The FROM list is ordered by alias as text. "WOW010" and "WOW011" sort before "WOW02", while
    // the select list keeps item order.
    const int order[] = {1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < 11; ++k) {
        if (k) expected += ",";
        expected += "O.T" + std::to_string(order[k]) + " WOW0" + std::to_string(order[k]) + " ";
    }
    EXPECT_EQ(Sql(f.cmd.get()), expected);
}

TEST(Joins, LongOuterJoinChainsComeOutWhole) {
    // Each name alone is beyond what a formatted piece once held.
    const std::string pad(400, 'N');
    CommandFixture f(DB_DB2, "");
    f.WithDataObject();
    const int tables = 6;
    for (int i = 0; i < tables; ++i) {
        const std::string name = "T" + std::to_string(i) + pad;
        f.Table("O", name.c_str(), {"K"});
        f.Item("O", name.c_str(), "K");
    }
    // Each table is left outer joined to the next one, forming a chain T0 to T5.
    for (int i = 0; i + 1 < tables; ++i) f.Join(i, 0, i + 1, 0, 2);
    std::string chain;
    // The expected text is built from the innermost table outwards. At i = 4, T4 joins T5 without
    // parentheses because i + 2 equals tables. Every earlier level wraps the inner chain in
    // parentheses, and its ON compares WOW0(i+1).K with WOW0(i+2).K.
    for (int i = tables - 1; i >= 0; --i) {
        const std::string table = "O.T" + std::to_string(i) + pad + " WOW0" + std::to_string(i + 1);
        if (chain.empty()) {
            chain = table;
        } else {
            chain = table + " LEFT OUTER JOIN " + (i + 2 == tables ? chain : "(" + chain + ")") +
                    " ON WOW0" + std::to_string(i + 1) + ".K = WOW0" + std::to_string(i + 2) + ".K";
        }
    }
    std::string sql = Sql(f.cmd.get());
    EXPECT_EQ(sql.substr(sql.find(" FROM ") + 6), chain);
    // The six names alone add up to 6 × 400 bytes, so a shorter statement would mean something was
    // cut.
    EXPECT_GT(sql.size(), 6u * 400u);
}

}  // namespace

namespace {

using namespace coretest;

// -- what the items give the clauses --

// A condition line of an item.
void AddCondition(IColumnInfo* column, SHORT op, const char* value) {
    ComPtr<IColumnCondition> condition = Create<IColumnCondition>(CLSID_ColumnCondition);
    condition->put_Operator(op);
    condition->put_OperatorParam(BSTR(value));
    // The index returned by AddCondition is ignored. The tests only need the condition attached to
    // the column.
    LONG index = -1;
    column->AddCondition(condition.get(), &index);
}

TEST(SelectClauses, ConditionsHavingAndReferencesUseTheStatementsAliases) {
    CommandFixture f(DB_ORACLE, "");
    f.Table("SCOTT", "DEPT", {"DEPTNO", "DNAME"});
    f.Table("SCOTT", "EMP", {"EMPNO", "SAL", "COMM", "DEPTNO"});
    f.Item("SCOTT", "DEPT", "DNAME", [](IColumnInfo* c, IColumnSetting* s) {
        s->put_Group(1);
        // Condition operator 7 writes "<> " (with a space) followed by the value as a literal with
        // its quote doubled.
        AddCondition(c, 7, "O'Neil");
    });
    f.Item("SCOTT", "EMP", "SAL", [](IColumnInfo*, IColumnSetting* s) {
        s->put_Group(1);
        s->put_GroupFunction(6);
        // The group item is given as owner.table.column and is rewritten with the statement's
        // alias. With group function 6 and group operator 4 it becomes HAVING SUM(WOW02.SAL)>1000.
        s->put_GroupItem(BSTR("SCOTT.EMP.SAL"));
        s->put_GroupOperator(4);
        s->put_GroupOperatorParam(BSTR("1000"));
    });
    // A column replaced by an expression, and an operator over another column.
    f.Item("SCOTT", "EMP", "COMM", [](IColumnInfo* c, IColumnSetting* s) {
        // This item is hidden and has no condition, so neither the expression nor the column
        // appears in the statement.
        c->put_ColumnSetting(BSTR("SCOTT.EMP.COMM * 2"));
        c->put_Display(0);
    });
    f.Item("SCOTT", "EMP", "SAL", [](IColumnInfo* c, IColumnSetting* s) {
        s->put_Operator(3);
        s->put_OperatorParam(BSTR("SCOTT.EMP.COMM"));
        // Reference(1) makes the parameter a column, rewritten to WOW02.COMM instead of a quoted
        // literal. The item's condition (operator 3, giving ">10") applies to the expression
        // without the SUM.
        s->put_Reference(1);
        s->put_Function(6);
        AddCondition(c, 3, "10");
    });
    f.Join(1, 3, 0, 0);
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT WOW01.DNAME, WOW02.SAL, SUM(WOW02.SAL+WOW02.COMM) AS SAL  FROM SCOTT.DEPT "
              "WOW01 ,SCOTT.EMP WOW02   WHERE WOW02.DEPTNO = WOW01.DEPTNO AND WOW01.DNAME<> "
              "'O''Neil' AND WOW02.SAL+WOW02.COMM>10 GROUP BY WOW01.DNAME, WOW02.SAL HAVING "
              "SUM(WOW02.SAL)>1000");
}

TEST(SelectClauses, OracleMarksConditionsOnTheOptionalTable) {
    CommandFixture f = EmpDept(DB_ORACLE);
    // Here the optional table is DEPT (WOW02), as the (+) after WOW02.DEPTNO shows.
    f.Join(0, 2, 1, 0, OUTER_RIGHT);
    f.Item("SCOTT", "DEPT", "LOC", [](IColumnInfo* c, IColumnSetting*) {
        c->put_Display(0);
        // Condition operator 0 writes "=" with the value unquoted, as in WOW02.LOC=5.
        AddCondition(c, 0, "5");
    });
    f.Item("SCOTT", "EMP", "EMPNO", [](IColumnInfo* c, IColumnSetting*) {
        c->put_Display(0);
        AddCondition(c, 0, "7");
    });
    const std::string from =
        "SELECT WOW01.ENAME, WOW02.DNAME FROM SCOTT.EMP WOW01 ,SCOTT.DEPT WOW02   WHERE "
        "WOW01.DEPTNO = WOW02.DEPTNO(+) AND ";
    EXPECT_EQ(Sql(f.cmd.get()), from + "WOW02.LOC=5 AND WOW01.EMPNO=7");
    // With m_OuterJoinCondition set, only the condition on the optional table WOW02 gains (+). The
    // EMP condition is unchanged.
    f.WithDataObject()->m_OuterJoinCondition = 1;
    EXPECT_EQ(Sql(f.cmd.get()), from + "WOW02.LOC(+)=5 AND WOW01.EMPNO=7");
}

TEST(SelectClauses, FixedConditionsOfThePolicyFollowTheTablesAlias) {
    CommandFixture f = EmpDept(DB_ORACLE);
    f.Join(0, 2, 1, 0);
    FakeVantorData* data = f.WithDataObject();
    // m_AliasSetLoaded is set so that the conditions placed in m_AliasConditions are used as they
    // stand.
    data->m_AliasSetLoaded = true;
    AliasCondition deptno;
    deptno.column = "DEPTNO";
    deptno.type = TYPE_NUM;
    deptno.param = "10";
    // The condition is keyed by owner and table, but it is written with the alias that statement
    // gives DEPT, WOW02. TYPE_NUM leaves 10 unquoted.
    data->m_AliasConditions[{"SCOTT", "DEPT"}] = {deptno};
    EXPECT_EQ(Sql(f.cmd.get()), kEmpDeptHead +
                                    "SCOTT.EMP WOW01 ,SCOTT.DEPT WOW02   WHERE WOW01.DEPTNO = "
                                    "WOW02.DEPTNO AND WOW02.DEPTNO = 10");
}

// -- commands used as tables --

// A command Sub1 over SCOTT.DEPT, used as a table by the main command.
ComPtr<ICommandInfo> SubCommand(CommandFixture& f, const char* name, const char* usedTable) {
    // The sub-command is built in its own fixture with its own name. f.Add registers it with the
    // main fixture, and the returned pointer lets a test check that command directly.
    CommandFixture sub(DB_ORACLE, "", name);
    sub.Table("SCOTT", "DEPT", {"DEPTNO", "DNAME"});
    sub.Item("SCOTT", "DEPT", "DNAME");
    // When usedTable is given, the sub-command itself reads that command, taken from the owner
    // "コマンドリスト". This is how chains and cycles are built.
    if (usedTable) {
        sub.Table("コマンドリスト", usedTable, {"DNAME"});
        sub.Item("コマンドリスト", usedTable, "DNAME");
    }
    f.Add(sub.cmd.get());
    return sub.cmd;
}

TEST(CommandTables, AnotherCommandBecomesASubQuery) {
    CommandFixture f(DB_ORACLE, "");
    f.WithDataObject();
    SubCommand(f, "Sub1", nullptr);
    // Tables under the owner "コマンドリスト" name commands, and such a table is replaced by that
    // command's statement in parentheses.
    f.Table("コマンドリスト", "Sub1", {"DNAME"});
    f.Item("コマンドリスト", "Sub1", "DNAME");
    // The inner statement keeps its own WOW01, and the outer reference is aliased WOW01 as well.
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT WOW01.DNAME FROM  ( SELECT WOW01.DNAME FROM SCOTT.DEPT WOW01  )  WOW01 ");
    EXPECT_EQ(Check(f.cmd.get()), 0);
}

TEST(CommandTables, ACommandThatNamesItselfGetsItsAliasAlone) {
    CommandFixture f(DB_ORACLE, "");
    f.WithDataObject();
    f.Table("コマンドリスト", "Main", {"DNAME"});
    f.Item("コマンドリスト", "Main", "DNAME");
    // A command that reads itself gets no subquery text, only its alias after FROM, while CheckSQL
    // reports -21.
    EXPECT_EQ(Sql(f.cmd.get()), "SELECT WOW01.DNAME FROM  WOW01 ");
    EXPECT_EQ(Check(f.cmd.get()), -21);
}

TEST(CommandTables, CyclesAreReportedAndGiveNoStatement) {
    // Main uses A, A uses B, B uses A again.
    CommandFixture f(DB_ORACLE, "");
    f.WithDataObject();
    ComPtr<ICommandInfo> a = SubCommand(f, "A", "B");
    ComPtr<ICommandInfo> b = SubCommand(f, "B", "A");
    f.Table("コマンドリスト", "A", {"DNAME"});
    f.Item("コマンドリスト", "A", "DNAME");

    // The cycle runs through A and B, yet the main command that only reads A reports -21 too.
    EXPECT_EQ(Check(f.cmd.get()), -21);
    EXPECT_EQ(Check(a.get()), -21);
    // A has no statement, so the one that reads it has none either; its
    // select alone names no rows of A.
    BSTR statement("old");
    ASSERT_EQ(f.cmd->GetSQL2(0, 0, f.file.get(), &statement), S_OK);
    EXPECT_TRUE(statement.is_null());
    // GetSQL still writes the outer select with an empty subquery, "(  )".
    EXPECT_EQ(Sql(f.cmd.get()), "SELECT WOW01.DNAME FROM  (  )  WOW01 ");

    // A long chain without a cycle is fine and is written whole.
    CommandFixture g(DB_ORACLE, "");
    g.WithDataObject();
    const int depth = 40;
    for (int i = 0; i < depth; ++i) {
        const std::string name = "C" + std::to_string(i);
        const std::string next = "C" + std::to_string(i + 1);
        // Each C i reads C i+1 and the last one reads nothing, so the chain is 40 levels deep with
        // no repeated name.
        SubCommand(g, name.c_str(), i + 1 < depth ? next.c_str() : nullptr);
    }
    g.Table("コマンドリスト", "C0", {"DNAME"});
    g.Item("コマンドリスト", "C0", "DNAME");
    EXPECT_EQ(Check(g.cmd.get()), 0);
    const std::string sql = Sql(g.cmd.get());
    std::size_t subQueries = 0;
    // Each subquery opens with " ( ", so counting that text gives the number of levels written.
    for (std::size_t at = sql.find(" ( "); at != std::string::npos; at = sql.find(" ( ", at + 1))
        ++subQueries;
    EXPECT_EQ(subQueries, static_cast<std::size_t>(depth));
}

// -- the user policy --

TEST(Policy, ForbiddenItemsAreLeftOutWithoutChangingTheCommand) {
    CommandFixture f(DB_ORACLE, "");
    f.Table("SCOTT", "EMP", {"ENAME", "SAL"});
    f.Item("SCOTT", "EMP", "ENAME");
    f.Item("SCOTT", "EMP", "SAL", [](IColumnInfo*, IColumnSetting* s) { s->put_Sort(2); });
    FakeVantorData* data = f.WithDataObject();

    // Without a user policy everything may be used, whatever the alias mode.
    EXPECT_EQ(Sql(f.cmd.get()),
              "SELECT WOW01.ENAME, WOW01.SAL FROM SCOTT.EMP WOW01  ORDER BY WOW01.SAL DESC");
    EXPECT_EQ(Check(f.cmd.get()), 0);

    // A policy that forbids the column is asked even without alias names.
    data->m_HasUserPolicy = true;
    // Entries in m_RefusedColumns are (owner, table, column) triples.
    data->m_RefusedColumns.insert({"SCOTT", "EMP", "SAL"});
    EXPECT_EQ(Check(f.cmd.get()), 10026);
    // The refused column disappears from both the select list and ORDER BY.
    EXPECT_EQ(Sql(f.cmd.get()), "SELECT WOW01.ENAME FROM SCOTT.EMP WOW01 ");
    // The item's Display stays 1, so leaving the column out did not change the stored command.
    LONG display = 0;
    f.ItemAt(1)->get_Display(&display);
    EXPECT_EQ(display, 1);

    // A forbidden table hides all its items.
    data->m_RefusedColumns.clear();
    data->m_RefusedTables.insert({"SCOTT", "EMP"});
    // With every item of the only table refused, only the head "SELECT " is left.
    EXPECT_EQ(Sql(f.cmd.get()), "SELECT ");
    EXPECT_EQ(Check(f.cmd.get()), 10026);

    // The policy off answers "allowed" again.
    data->m_PolicyOn = false;
    // Even with the user policy and the refused table still in place, the policy switched off
    // makes CheckSQL return 0.
    EXPECT_EQ(Check(f.cmd.get()), 0);
}

TEST(Policy, TablesAreAskedByTheirNamesInTheDatabase) {
    CommandFixture f(DB_ORACLE, "");
    // The fifth argument gives the table its name in the database, EMP, behind the display name
    // 社員, and FROM uses EMP.
    f.Table("SCOTT", "社員", {"ENAME"}, "EMP");
    f.Item("SCOTT", "社員", "ENAME");
    FakeVantorData* data = f.WithDataObject();
    data->m_HasUserPolicy = true;
    // Refusing the display name has no effect, because the policy is asked with the database name.
    // Only refusing EMP empties the statement.
    data->m_RefusedTables.insert({"SCOTT", "社員"});
    EXPECT_EQ(Sql(f.cmd.get()), "SELECT WOW01.ENAME FROM SCOTT.EMP WOW01 ");
    data->m_RefusedTables.insert({"SCOTT", "EMP"});
    EXPECT_EQ(Sql(f.cmd.get()), "SELECT ");
}

TEST(AsNames, TheDisplayNameWhereTheDatabaseTakesIt) {
    struct Case {
        DB_KIND kind;
        const char* item;
        const char* as;
    } cases[] = {
        {DB_ORACLE, "給与", "給与"},
        {DB_ORACLE, "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        // Oracle names hold 30 bytes of UTF-16.
        {DB_ORACLE, "ABCDEFGHIJKLMNOP", "SAL"},
        {DB_SQLSERVER, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        // Empty, or too long for the database's names.
        {DB_SQLSERVER, "", "SAL"},
        {DB_DB2, "給与給与給与給与給与給与給与給与給与給与給与給与給与給与給与給与給与", "SAL"},
    };
    for (const Case& c : cases) {
        CommandFixture f(c.kind, "\"");
        f.Table("SCOTT", "EMP", {"SAL"});
        f.Item("SCOTT", "EMP", "SAL", [&](IColumnInfo* col, IColumnSetting* s) {
            col->put_ColumnItem(BSTR(c.item));
            s->put_Function(6);
        });
        // The data object is required here. Without it the column's own name is always the AS
        // name, as the select list test shows.
        f.WithDataObject();
        EXPECT_EQ(Sql(f.cmd.get()), "SELECT SUM(WOW01.\"SAL\") AS \"" + std::string(c.as) +
                                        "\"  FROM \"SCOTT\".\"EMP\" WOW01 ")
            << c.item;
    }
}

// -- CheckSQL --

TEST(CheckSQL, CodesInTheOrderTheyAreChecked) {
    using Setup = std::function<void(CommandFixture&)>;
    auto item = [](const char* column, std::function<void(IColumnInfo*, IColumnSetting*)> s) {
        // Each setup adds one item on the named SCOTT.EMP column with its own settings. The rows
        // list items in the order they are added.
        return [=](CommandFixture& f) { f.Item("SCOTT", "EMP", column, s); };
    };
    struct Case {
        const char* name;
        std::vector<Setup> items;
        SHORT form;
        SHORT code;
    } cases[] = {
        {"fine", {item("A", {}), item("B", {})}, 0, 0},
        {"parentheses",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Parenthesis1(2); }),
          item("B", [](IColumnInfo*, IColumnSetting* s) { s->put_Parenthesis2(1); })},
         0,
         -12},
        {"grouped beside plain",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Group(1); }), item("B", {})},
         0,
         -3},
        {"grouped beside a replaced item",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Group(1); }),
          item("B",
               [](IColumnInfo*, IColumnSetting* s) {
                   s->put_Operator(5);
                   // An item replaced by operator 5 does not count as a plain item beside a
                   // grouped one, so this row passes with 0.
                   s->put_OperatorParam(BSTR("1"));
               })},
         0,
         0},
        {"aggregate beside plain",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Function(6); }), item("B", {})},
         0,
         -5},
        {"distinct over nine items",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Distinct(1); }), item("B", {}),
          item("C", {}), item("D", {}), item("E", {}), item("F", {}), item("G", {}), item("H", {}),
          item("I", {})},
         0,
         -6},
        {"distinct over eight items",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Distinct(1); }), item("B", {}),
          item("C", {}), item("D", {}), item("E", {}), item("F", {}), item("G", {}), item("H", {})},
         0,
         0},
        {"count of distinct with two items",
         {item("A", [](IColumnInfo*, IColumnSetting* s) { s->put_Distinct(1); }), item("B", {})},
         1,
         -7},
        {"count form with a grouped count of distinct values",
         {item("A",
               [](IColumnInfo*, IColumnSetting* s) {
                   s->put_Group(1);
                   // Group function 3 is the grouped counterpart of COUNT(DISTINCT ...). In count
                   // form it gives -8.
                   s->put_GroupFunction(3);
               })},
         1,
         -8},
        {"two distinct uses",
         {item("A",
               [](IColumnInfo*, IColumnSetting* s) {
                   s->put_Distinct(1);
                   // DISTINCT on A and function 3 on B make two uses of distinct in one statement,
                   // giving -9.
                   s->put_Function(6);
               }),
          item("B", [](IColumnInfo*, IColumnSetting* s) { s->put_Function(3); })},
         0,
         -9},
    };
    for (const Case& c : cases) {
        CommandFixture f(DB_ORACLE, "");
        f.Table("SCOTT", "EMP", {"A", "B", "C", "D", "E", "F", "G", "H", "I"});
        for (const Setup& setup : c.items) setup(f);
        EXPECT_EQ(Check(f.cmd.get(), c.form), c.code) << c.name;
    }
}

TEST(CheckSQL, JoinsMustConnectAndUserSqlIsNotExamined) {
    CommandFixture f(DB_ORACLE, "");
    for (const char* t : {"A", "B", "C", "D"}) f.Table("S", t, {"K"});
    f.Item("S", "A", "K");
    f.Join(0, 0, 1, 0);
    f.Join(2, 0, 3, 0);
    // A–B and C–D are each joined, but not to each other, so the tables fall into two unconnected
    // groups and CheckSQL gives -11.
    EXPECT_EQ(Check(f.cmd.get()), -11);
    // Joining B to C links all four tables, so the same command now passes.
    f.Join(1, 0, 2, 0);
    EXPECT_EQ(Check(f.cmd.get()), 0);

    // A lone opening parenthesis with no matching close gives -12, the same code as the
    // parentheses row above.
    f.Item("S", "A", "K", [](IColumnInfo*, IColumnSetting* s) { s->put_Parenthesis1(1); });
    EXPECT_EQ(Check(f.cmd.get()), -12);
    // With the command kind ZAN_COM_USER, the unbalanced parenthesis is no longer reported.
    f.cmd->put_CommandKind(ZAN_COM_USER);
    EXPECT_EQ(Check(f.cmd.get()), 0);
}

}  // namespace
