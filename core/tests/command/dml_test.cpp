// INSERT, UPDATE and DELETE statements of a command over a result set, and
// whether a command can be edited. The statements are also run on SQLite to
// show that they change exactly the rows meant.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "command/commandinfo.h"
#include "core/columncondition.h"
#include "core/columninfo.h"
#include "core/columnsetting.h"
#include "core/commandinfo.h"
#include "core/tableinfo.h"
#include "resultsets.h"
#include "testsupport/sqlite.h"
#include "testsupport/testing.h"

namespace {

using coretest::Create;

// The result set of the examples: SCOTT.EMP with EMPNO (number, update key),
// ENAME (double-byte text) and SAL (number).
struct Emp {
    // The command under test. The items added by AddItem give the table and column names that
    // every generated statement writes.
    ComPtr<ICommandInfo> cmd = Create<ICommandInfo>(CLSID_CommandInfo);
    // The result set's column descriptions, in EMPNO, ENAME, SAL order, which is also the order of
    // the values passed to Record. They are kept so that ClearRecords can build a new result set
    // over the same objects.
    std::vector<ComPtr<IQueryColumn>> columns;
    // The result set passed to every Get*SQL call. ClearRecords replaces it, which drops all of
    // its records.
    ComPtr<IQueryData> rs;

    // The kinds are set before any item is added. The command items and the result-set columns are
    // built separately, both in EMPNO, ENAME, SAL order.
    explicit Emp(DB_KIND kind, DBMS_KIND dbms = DBMS_NONE) : kind_(kind) {
        cmd->put_DBKind(kind);
        cmd->put_DBMSKind(dbms);
        cmd->put_RDBKind(RDB_NONE);
        cmd->put_QuoteChar(BSTR(""));
        AddItem("EMPNO", TYPE_NUM);
        AddItem("ENAME", TYPE_DBCS);
        AddItem("SAL", TYPE_NUM);
        // These result-set columns, not the command items, carry the update keys that the WHERE
        // clauses use.
        const std::pair<const char*, DATA_TYPE> described[] = {
            {"EMPNO", TYPE_NUM}, {"ENAME", TYPE_DBCS}, {"SAL", TYPE_NUM}};
        for (auto [name, type] : described) {
            auto column = Create<IQueryColumn>(CLSID_QueryColumn);
            column->put_OwnerName(BSTR("SCOTT"));
            column->put_TableName(BSTR("EMP"));
            column->put_ColumnName(BSTR(name));
            column->put_DataType(type);
            column->put_Length(40);
            columns.push_back(column);
        }
        // Only EMPNO gets update key 1, so each expected WHERE names EMPNO alone unless a test
        // calls SetKey.
        columns[0]->put_UpdateKey(1);
        // The result set is built last so that it is made over the columns with EMPNO's key
        // already set.
        ClearRecords();
    }

    // Adds a displayed item to the command and returns the item the command holds at the index
    // AddColumn reports, so callers change that one.
    ComPtr<IColumnInfo> AddItem(const char* name, DATA_TYPE type, const char* owner = "SCOTT",
                                const char* table = "EMP") {
        ComPtr<IDispatch> disp;
        cmd->CreateColumn(disp.put());
        ComPtr<IColumnInfo> col = disp.As<IColumnInfo>();
        col->put_OwnerName(BSTR(owner));
        col->put_TableName(BSTR(table));
        col->put_ColumnName(BSTR(name));
        col->put_DataType(type);
        col->put_Display(1);
        LONG index = -1;
        // AddColumn writes the new item's position into index, and GetColumn reads it back.
        cmd->AddColumn(1000, col.get(), 1, &index);
        ComPtr<IDispatch> item;
        cmd->GetColumn(index, 0, item.put());
        return item.As<IColumnInfo>();
    }
    // Fetches command item i: 0 is EMPNO, 1 is ENAME, 2 is SAL. CanUpdateCodes reaches settings
    // and conditions through it.
    ComPtr<IColumnInfo> Item(LONG i) {
        ComPtr<IDispatch> item;
        cmd->GetColumn(i, 0, item.put());
        return item.As<IColumnInfo>();
    }
    // A record with the values as the grid holds them (quotes not doubled),
    // the cells marked modified changed by edits; its index.
    LONG Record(RECORD_KIND kind, std::vector<BSTR> values, std::vector<bool> modified = {}) {
        // The returned index is what the DmlOnSqlite tests pass to put_CurrentRecord.
        return coretest::AddEditedRecord(rs.get(), kind, values, std::move(modified));
    }
    // A new result set over the same column objects, without records.
    void ClearRecords() {
        // The new result set takes the stored kind, and Init runs only after all three columns are
        // added.
        rs = Create<IQueryData>(CLSID_QueryData);
        rs->put_DBKind(kind_);
        for (const auto& column : columns) {
            LONG index = -1;
            rs->AddColumn(column.get(), &index);
        }
        rs->Init();
    }
    // Changes a result-set column's update key. Key 0 removes it: with no key left, the degraded
    // test shows delete and update cut down to their first words.
    void SetKey(LONG column, LONG key) {
        LONG ok = 0;
        rs->SetColumnUpdateKey(column, key, &ok);
        EXPECT_EQ(ok, 1);
    }
    // Sets a column's update value for set-wise statements. The expected texts show the op codes:
    // 0 clears, 1 sets a value, 2 multiplies, 4 adds, 5 subtracts, 6 writes NULL, and 7 is
    // refused.
    void SetValue(LONG column, SHORT op, const BSTR& value) {
        LONG ok = 0;
        rs->SetColumnUpdateValue(column, op, value, &ok);
        EXPECT_EQ(ok, 1);
    }

    // A null BSTR comes back as "<null>" so it can be told from empty text. Flag 2 writes the
    // insert-marked record, and flag 0 gives markers or an open VALUES( depending on the kind.
    std::string Insert(SHORT flag) {
        BSTR sql;
        EXPECT_EQ(cmd->GetInsertSQL(flag, rs.get(), &sql), S_OK);
        return sql.is_null() ? "<null>" : sql.str();
    }
    // From the examples: mode 2 writes the current record with line breaks, and mode 0 the
    // delete-marked records or one marker condition. Mode 10 forces the literal list even on DB2,
    // and flag 1 deletes by the command's conditions.
    std::string Delete(SHORT flag, SHORT mode) {
        BSTR sql;
        EXPECT_EQ(cmd->GetDeleteSQL(flag, mode, rs.get(), &sql), S_OK);
        return sql.is_null() ? "<null>" : sql.str();
    }
    // The same flags and modes as Delete. With mode 2, only the cells marked modified go into SET.
    std::string Update(SHORT flag, SHORT mode) {
        BSTR sql;
        EXPECT_EQ(cmd->GetUpdateSQL(flag, mode, rs.get(), &sql), S_OK);
        return sql.is_null() ? "<null>" : sql.str();
    }
    SHORT CanUpdate() {
        // ret starts at 99, so a call that never writes it cannot pass for a code of 0.
        SHORT ret = 99;
        EXPECT_EQ(cmd->CanUpdate(&ret), S_OK);
        return ret;
    }

  private:
    // Kept so each result set made by ClearRecords gets the same kind.
    DB_KIND kind_;
};

enum class Op { Insert, Delete, Update };

// One row of the table-driven test: the kind, the statement, its flag and mode, the records made
// by setup, and the exact text expected, including \r\n and double spaces.
struct Example {
    const char* what;
    DB_KIND kind;
    DBMS_KIND dbms;
    Op op;
    SHORT flag, mode;
    void (*setup)(Emp&);
    const char* expected;
};

// One insert-marked record with an empty SAL, which becomes NULL. ENAME gets the N prefix on
// Oracle but not on PostgreSQL.
void InsertRecord(Emp& e) {
    e.Record(RECORD_INSERT, {BSTR("7"), BSTR("佐藤"), BSTR("")});
}
// Six records, of which only EMPNO 7 and 9 are marked for delete. The four normal ones must not
// appear, and literally the two join as "(EMPNO=7) OR (EMPNO=9)".
void TwoDeleted(Emp& e) {
    e.Record(RECORD_NORMAL, {BSTR("1"), BSTR("a"), BSTR("1")});
    e.Record(RECORD_NORMAL, {BSTR("2"), BSTR("b"), BSTR("1")});
    e.Record(RECORD_DELETE, {BSTR("7"), BSTR("c"), BSTR("1")});
    e.Record(RECORD_NORMAL, {BSTR("3"), BSTR("d"), BSTR("1")});
    e.Record(RECORD_NORMAL, {BSTR("4"), BSTR("e"), BSTR("1")});
    e.Record(RECORD_DELETE, {BSTR("9"), BSTR("f"), BSTR("1")});
}
// The only record, normal and unmodified, which the mode 2 delete writes as its WHERE.
void Seven(Emp& e) {
    e.Record(RECORD_NORMAL, {BSTR("7"), BSTR("田中"), BSTR("800")});
}
// Only ENAME is marked modified, so SET lists ENAME alone while EMPNO stays in the WHERE.
void CurrentSeven(Emp& e) {
    e.Record(RECORD_NORMAL, {BSTR("7"), BSTR("田中"), BSTR("800")}, {false, true, false});
}
// No records: insert with flag 0 writes only the head and markers, and needs none.
void Nothing(Emp&) {}

// The number at the start of each description groups rows about the same statement.
const Example kExamples[] = {
    {"1 insert one record, Oracle", DB_ORACLE, DBMS_NONE, Op::Insert, 2, 0, InsertRecord,
     "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL) \r\n VALUES(7,N'佐藤',NULL)"},
    {"2 the same on PostgreSQL", DB_ODBC, DBMS_POSTGRESQL, Op::Insert, 2, 0, InsertRecord,
     "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL) \r\n VALUES(7,'佐藤',NULL)"},
    {"3 insert with markers, DB2", DB_DB2, DBMS_NONE, Op::Insert, 0, 0, Nothing,
     "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL)  VALUES(?,?,?)"},
    {"3 insert left to the caller, Oracle", DB_ORACLE, DBMS_NONE, Op::Insert, 0, 0, Nothing,
     "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL)  VALUES("},
    {"4 delete the current record", DB_ORACLE, DBMS_NONE, Op::Delete, 0, 2, Seven,
     "DELETE FROM SCOTT.EMP\r\n WHERE EMPNO=7"},
    {"4 delete the marked records, Oracle", DB_ORACLE, DBMS_NONE, Op::Delete, 0, 0, TwoDeleted,
     "DELETE FROM SCOTT.EMP WHERE (EMPNO=7) OR (EMPNO=9)"},
    {"4 delete with markers, DB2", DB_DB2, DBMS_NONE, Op::Delete, 0, 0, TwoDeleted,
     "DELETE FROM SCOTT.EMP WHERE EMPNO=?"},
    {"4 mode 10 forces the list, DB2", DB_DB2, DBMS_NONE, Op::Delete, 0, 10, TwoDeleted,
     "DELETE FROM SCOTT.EMP WHERE (EMPNO=7) OR (EMPNO=9)"},
    {"5 update the current record", DB_ORACLE, DBMS_NONE, Op::Update, 0, 2, CurrentSeven,
     "UPDATE SCOTT.EMP\r\n SET ENAME=N'田中'\r\n  WHERE EMPNO=7"},
    {"5 update with markers, ODBC", DB_ODBC, DBMS_NONE, Op::Update, 0, 0, CurrentSeven,
     "UPDATE SCOTT.EMP SET ENAME=? WHERE EMPNO=?"},
    {"5 update left to the caller, Oracle", DB_ORACLE, DBMS_NONE, Op::Update, 0, 0, CurrentSeven,
     "UPDATE SCOTT.EMP SET "},
};

class Examples : public ::testing::TestWithParam<Example> {};

TEST_P(Examples, Statement) {
    const Example& ex = GetParam();
    // Each row gets a fresh command and result set, so no records carry over between rows.
    Emp e(ex.kind, ex.dbms);
    ex.setup(e);
    switch (ex.op) {
        case Op::Insert:
            EXPECT_EQ(e.Insert(ex.flag), ex.expected);
            break;
        case Op::Delete:
            EXPECT_EQ(e.Delete(ex.flag, ex.mode), ex.expected);
            break;
        case Op::Update:
            EXPECT_EQ(e.Update(ex.flag, ex.mode), ex.expected);
            break;
    }
}

// Descriptions contain spaces, which gtest names cannot, so each instance is named by its row
// index.
INSTANTIATE_TEST_SUITE_P(Dml, Examples, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// For a user-work command, every Get*SQL returns UserSQL as it stands, whatever the flag, mode or
// records, and CanUpdate answers 0.
TEST(Dml, UserWorkCommandsAnswerTheirOwnStatement) {
    Emp e(DB_ORACLE);
    e.cmd->put_CommandKind(ZAN_COM_USER_WORK);
    e.cmd->put_UserSQL(BSTR("UPDATE T SET A=1"));
    EXPECT_EQ(e.Insert(2), "UPDATE T SET A=1");
    EXPECT_EQ(e.Delete(0, 2), "UPDATE T SET A=1");
    EXPECT_EQ(e.Update(1, 0), "UPDATE T SET A=1");
    EXPECT_EQ(e.CanUpdate(), 0);
}

TEST(Dml, DegradedTextsWithoutWhatTheStatementNeeds) {
    Emp e(DB_ORACLE);
    BSTR sql;
    // With no result set, insert gives empty text, while delete and update give their heads up to
    // where the condition or SET would start.
    e.cmd->GetInsertSQL(2, nullptr, &sql);
    EXPECT_EQ(sql, BSTR(""));
    e.cmd->GetDeleteSQL(0, 2, nullptr, &sql);
    EXPECT_EQ(sql, BSTR("DELETE FROM SCOTT.EMP\r\n "));
    e.cmd->GetUpdateSQL(0, 0, nullptr, &sql);
    EXPECT_EQ(sql, BSTR("UPDATE SCOTT.EMP "));

    // A normal record with nothing modified and no update values, so insert, both updates and,
    // once the key is gone, delete each stop short.
    e.Record(RECORD_NORMAL, {BSTR("7"), BSTR("x"), BSTR("1")});
    EXPECT_EQ(e.Insert(2), "INSERT INTO");  // the record is not marked for insert
    EXPECT_EQ(e.Update(0, 2), "<null>");    // nothing modified
    EXPECT_EQ(e.Update(1, 0), "<null>");    // no update value
    // Removes EMPNO's key, the only one, so no record can be identified.
    e.SetKey(0, 0);
    EXPECT_EQ(e.Delete(0, 2), "DELETE FROM");  // no key
    EXPECT_EQ(e.Delete(0, 0), "DELETE FROM");

    // The key is removed before the record is added. An update without any key is cut to "UPDATE"
    // rather than written without a WHERE.
    Emp edited(DB_ORACLE);
    edited.SetKey(0, 0);
    edited.Record(RECORD_UPDATE, {BSTR("7"), BSTR("x"), BSTR("1")}, {false, true, false});
    EXPECT_EQ(edited.Update(0, 2), "UPDATE");  // no key: every row would change
}

// Values that would leave their literal, or are no number where one is
// written bare, never reach the statement.
TEST(Dml, ValuesAreQuotedOrChecked) {
    struct Case {
        const char* what;
        BSTR empno, ename;
        const char* insert;
        const char* deleteOne;
    };
    // Text is kept in quotes with each quote doubled, so "'" becomes ''''. Numbers pass only in a
    // plain decimal or exponent form, and an empty number becomes NULL, or IS NULL in a WHERE.
    const Case cases[] = {
        {"quote doubled", BSTR("7"), BSTR("O'Neil"),
         "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL) \r\n VALUES(7,N'O''Neil',NULL)",
         "DELETE FROM SCOTT.EMP\r\n WHERE EMPNO=7"},
        {"quotes only", BSTR("7"), BSTR("'"),
         "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL) \r\n VALUES(7,N'''',NULL)",
         "DELETE FROM SCOTT.EMP\r\n WHERE EMPNO=7"},
        {"decimal and exponent", BSTR("-1.5E+3"), BSTR("a"),
         "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL) \r\n VALUES(-1.5E+3,N'a',NULL)",
         "DELETE FROM SCOTT.EMP\r\n WHERE EMPNO=-1.5E+3"},
        {"empty key", BSTR(""), BSTR("a"),
         "INSERT INTO SCOTT.EMP(EMPNO,ENAME,SAL) \r\n VALUES(NULL,N'a',NULL)",
         "DELETE FROM SCOTT.EMP\r\n WHERE EMPNO IS NULL"},
        {"number with SQL after it", BSTR("7 OR 1=1"), BSTR("a"), "INSERT INTO", "DELETE FROM"},
        {"number closing a literal", BSTR("7'--"), BSTR("a"), "INSERT INTO", "DELETE FROM"},
        {"grouped digits", BSTR("1,000"), BSTR("a"), "INSERT INTO", "DELETE FROM"},
        {"sign alone", BSTR("-"), BSTR("a"), "INSERT INTO", "DELETE FROM"},
    };
    // Each case uses two commands. e holds the value as an insert record, which the mode 2 delete
    // also reads. edited puts the same value in SAL, marked modified, so the number check of SET
    // is met as well.
    for (const Case& c : cases) {
        Emp e(DB_ORACLE);
        e.Record(RECORD_INSERT, {c.empno, c.ename, BSTR()});
        EXPECT_EQ(e.Insert(2), c.insert) << c.what;
        EXPECT_EQ(e.Delete(0, 2), c.deleteOne) << c.what;
        Emp edited(DB_ORACLE);
        edited.Record(RECORD_UPDATE, {c.empno, c.ename, c.empno}, {false, false, true});
        std::string update = edited.Update(0, 2);
        // The update text is compared only for refused values, where it must stop at "UPDATE".
        if (std::string(c.insert) == "INSERT INTO") {
            EXPECT_EQ(update, "UPDATE") << c.what;
        }
    }
}

TEST(Dml, CanUpdateCodes) {
    {
        Emp e(DB_ORACLE);
        EXPECT_EQ(e.CanUpdate(), 0);
        // ZAN_COM_USER answers -6, while a user-work command answers 0 in the test above.
        e.cmd->put_CommandKind(ZAN_COM_USER);
        EXPECT_EQ(e.CanUpdate(), -6);
    }
    struct Case {
        const char* what;
        void (*change)(Emp&);
        SHORT expected;
    };
    auto setting = [](Emp& e, LONG item) {
        ComPtr<IDispatch> disp;
        e.Item(item)->GetSetting(disp.put());
        return disp.As<IColumnSetting>();
    };
    // A lambda without captures may still use a static variable. This copy lets the captureless
    // change functions in the table, which convert to plain function pointers, call the helper.
    static decltype(setting) s = setting;
    // Adds to SAL a condition with Reference 1 whose parameter names an owner, table and column.
    // Only a reference within SCOTT.EMP keeps the command updatable.
    auto reference = [](Emp& e, const char* param) {
        auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
        cond->put_Reference(1);
        cond->put_OperatorParam(BSTR(param));
        LONG at = -1;
        e.Item(2)->AddCondition(cond.get(), &at);
    };
    static decltype(reference) r = reference;
    // Each case starts from a fresh command and answers one code: -1 to -5, or 0.
    const Case cases[] = {
        {"operator", [](Emp& e) { s(e, 2)->put_Operator(1); }, -2},
        {"aggregate", [](Emp& e) { s(e, 2)->put_Function(6); }, -3},
        {"grouped", [](Emp& e) { s(e, 1)->put_Group(1); }, -4},
        {"reference to another table", [](Emp& e) { r(e, "SCOTT.DEPT.DEPTNO"); }, -5},
        {"reference to another owner", [](Emp& e) { r(e, "HR.EMP.SAL"); }, -5},
        {"reference without owner to another owner", [](Emp& e) { r(e, ".EMP.SAL"); }, -5},
        {"reference within the table", [](Emp& e) { r(e, "SCOTT.EMP.COMM"); }, 0},
        {"a column of a command table",
         [](Emp& e) { e.AddItem("X", TYPE_NUM, "コマンドリスト", "Sub"); }, -1},
        {"two-entry join group",
         [](Emp& e) {
             LONG ret = 0;
             // Two entries in join group 0 answer -1, the same code as an item from a command
             // table.
             e.cmd->SetTableJoin(0, 0, 0, BSTR("EMPNO"), TYPE_NUM, nullptr, &ret);
             e.cmd->SetTableJoin(0, 1, 0, BSTR("DEPTNO"), TYPE_NUM, nullptr, &ret);
         },
         -1},
        // A join slot without a join does not hide what the items do.
        {"single-entry join group beside an aggregate",
         [](Emp& e) {
             LONG ret = 0;
             // A single entry in join group 1 is no join, so the aggregate's -3 still comes
             // through.
             e.cmd->SetTableJoin(1, 0, 0, BSTR("EMPNO"), TYPE_NUM, nullptr, &ret);
             s(e, 2)->put_Function(6);
         },
         -3},
        {"single-entry join group beside a grouped item",
         [](Emp& e) {
             LONG ret = 0;
             e.cmd->SetTableJoin(0, 0, 0, BSTR("EMPNO"), TYPE_NUM, nullptr, &ret);
             s(e, 0)->put_Group(1);
         },
         -4},
    };
    for (const Case& c : cases) {
        Emp e(DB_ORACLE);
        c.change(e);
        EXPECT_EQ(e.CanUpdate(), c.expected) << c.what;
    }
}

// A condition of the command on an item of its own.
void AddCondition(Emp& e, const char* column, SHORT op, const char* param) {
    ComPtr<IColumnInfo> item = e.AddItem(column, TYPE_NUM);
    // Display 0 keeps the item as a condition only: the set-wise statements show DEPTNO in their
    // WHERE and never in SET.
    item->put_Display(0);
    auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
    cond->put_Operator(op);
    cond->put_OperatorParam(BSTR(param));
    LONG at = -1;
    item->AddCondition(cond.get(), &at);
}

TEST(Dml, SetWiseStatementsTakeTheCommandsConditions) {
    Emp e(DB_ORACLE);
    AddCondition(e, "DEPTNO", 0, "10");
    // A condition alone is not enough, and the update stays null until some column has an update
    // value.
    EXPECT_EQ(e.Update(1, 0), "<null>");  // no update value anywhere
    // Op 4 with 100 on SAL gives SAL=SAL+100.
    e.SetValue(2, 4, BSTR("100"));
    EXPECT_EQ(e.Update(1, 0), "UPDATE SCOTT.EMP SET SAL=SAL+100 WHERE DEPTNO=10");
    EXPECT_EQ(e.Update(1, 2), "UPDATE SCOTT.EMP\r\n SET SAL=SAL+100\r\n  WHERE DEPTNO=10");
    // The set-wise delete ignores update values and takes only the command's condition.
    EXPECT_EQ(e.Delete(1, 0), "DELETE FROM SCOTT.EMP WHERE DEPTNO=10");

    struct Case {
        const char* what;
        LONG column;
        SHORT op;
        BSTR value;
        const char* expected;
    };
    const Case cases[] = {
        {"quote in a text", 1, 1, BSTR("It's"),
         "UPDATE SCOTT.EMP SET ENAME='It''s' WHERE DEPTNO=10"},
        {"to NULL", 2, 6, BSTR("ignored"), "UPDATE SCOTT.EMP SET SAL=NULL WHERE DEPTNO=10"},
        {"times", 2, 2, BSTR("1.1"), "UPDATE SCOTT.EMP SET SAL=SAL*1.1 WHERE DEPTNO=10"},
        // Bare, "SAL--5" would make the rest of the statement a comment.
        {"minus a negative number", 2, 5, BSTR("-5"),
         "UPDATE SCOTT.EMP SET SAL=SAL-(-5) WHERE DEPTNO=10"},
        {"no number", 2, 1, BSTR("1 WHERE 1=1"), "UPDATE"},
        {"empty number", 2, 1, BSTR(""), "UPDATE"},
        {"unknown operator", 2, 7, BSTR("1"), "UPDATE"},
    };
    for (const Case& c : cases) {
        // Every column is reset with op 0 before each case, so only that case's value is in
        // effect.
        for (LONG i = 0; i < 3; ++i) e.SetValue(i, 0, BSTR());
        e.SetValue(c.column, c.op, c.value);
        EXPECT_EQ(e.Update(1, 0), c.expected) << c.what;
    }
}

// -- the statements on a real database --

class Db : public testsupport::SqliteDb {
  public:
    // SCOTT is attached as an in-memory database so the statements' SCOTT.EMP resolves. The four
    // rows are 1, 2, 3 and 7, and row 1 holds a quote.
    Db() {
        Exec("ATTACH DATABASE ':memory:' AS SCOTT");
        Exec("CREATE TABLE SCOTT.EMP(EMPNO INTEGER, ENAME TEXT, SAL INTEGER)");
        Exec(
            "INSERT INTO SCOTT.EMP VALUES(1,'O''Neil',100),(2,'佐藤',200),(3,'鈴木',300),"
            "(7,'x',700)");
    }

    // A statement with markers, the values bound as text (null for a null
    // string), as a driver binds them row by row.
    bool Run(const std::string& sql, const std::vector<BSTR>& values) {
        std::vector<std::optional<std::string>> texts;
        // A null BSTR becomes an empty optional, which is bound as SQL NULL.
        for (const BSTR& v : values) texts.push_back(v.optional());
        return SqliteDb::Run(sql, texts);
    }
    // The rows as "EMPNO|ENAME|SAL", in EMPNO order.
    std::vector<std::string> Rows() {
        // Each row is one string, with a null SAL shown as NULL.
        return Query("SELECT EMPNO, ENAME, SAL FROM SCOTT.EMP ORDER BY EMPNO");
    }
};

using Rows = std::vector<std::string>;

// The literal statements of a database without the N prefix, with quoted
// identifiers, changing exactly the rows meant.
TEST(DmlOnSqlite, LiteralStatementsChangeExactlyTheRowsMeant) {
    Db db;
    // PostgreSQL is used for its literals without the N prefix, and the double quote for
    // identifiers, which SQLite also accepts.
    Emp e(DB_ODBC, DBMS_POSTGRESQL);
    e.cmd->put_QuoteChar(BSTR("\""));

    e.rs->put_CurrentRecord(e.Record(RECORD_INSERT, {BSTR("8"), BSTR("It's 田中"), BSTR()}));
    std::string sql = e.Insert(2);
    EXPECT_EQ(sql,
              "INSERT INTO \"SCOTT\".\"EMP\"(\"EMPNO\",\"ENAME\",\"SAL\") \r\n "
              "VALUES(8,'It''s 田中',NULL)");
    // ASSERT stops the test here, so the later row checks do not run against a failed statement.
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(),
              (Rows{"1|O'Neil|100", "2|佐藤|200", "3|鈴木|300", "7|x|700", "8|It's 田中|NULL"}));

    Emp edited(DB_ODBC, DBMS_POSTGRESQL);
    edited.cmd->put_QuoteChar(BSTR("\""));
    // ENAME and SAL are both marked modified, and the quotes around さん are doubled in the literal.
    edited.Record(RECORD_UPDATE, {BSTR("2"), BSTR("佐藤 'さん'"), BSTR("250")},
                  {false, true, true});
    sql = edited.Update(0, 2);
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(), (Rows{"1|O'Neil|100", "2|佐藤 'さん'|250", "3|鈴木|300", "7|x|700",
                               "8|It's 田中|NULL"}));

    // ENAME is a key as well: the quote of O'Neil is part of the condition.
    e.SetKey(1, 1);
    // The new normal record is appended after the insert record in e.rs, and its index becomes the
    // current record that mode 2 deletes.
    e.rs->put_CurrentRecord(e.Record(RECORD_NORMAL, {BSTR("1"), BSTR("O'Neil"), BSTR("100")}));
    sql = e.Delete(0, 2);
    EXPECT_EQ(sql, "DELETE FROM \"SCOTT\".\"EMP\"\r\n WHERE \"EMPNO\"=1 AND \"ENAME\"='O''Neil'");
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(), (Rows{"2|佐藤 'さん'|250", "3|鈴木|300", "7|x|700", "8|It's 田中|NULL"}));

    // ENAME's key is removed and the old records dropped, so only EMPNO 3 and 8 are listed. Mode
    // 10 writes them as literals, with the normal record 7 left out.
    e.SetKey(1, 0);
    e.ClearRecords();
    e.Record(RECORD_DELETE, {BSTR("3"), BSTR("鈴木"), BSTR("300")});
    e.Record(RECORD_NORMAL, {BSTR("7"), BSTR("x"), BSTR("700")});
    e.Record(RECORD_DELETE, {BSTR("8"), BSTR("It's 田中"), BSTR()});
    sql = e.Delete(0, 10);
    EXPECT_EQ(sql, "DELETE FROM \"SCOTT\".\"EMP\" WHERE (\"EMPNO\"=3) OR (\"EMPNO\"=8)");
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(), (Rows{"2|佐藤 'さん'|250", "7|x|700"}));

    // A key that is no number refuses the statement; nothing changes.
    e.ClearRecords();
    // A key that is not a number cuts the delete short. SQLite rejects the truncated text, so no
    // row changes.
    e.rs->put_CurrentRecord(e.Record(RECORD_NORMAL, {BSTR("7 OR 1=1"), BSTR("x"), BSTR("700")}));
    sql = e.Delete(0, 2);
    EXPECT_EQ(sql, "DELETE FROM");
    EXPECT_FALSE(db.TryExec(sql));
    EXPECT_EQ(db.Rows(), (Rows{"2|佐藤 'さん'|250", "7|x|700"}));
}

// The marker statements, with the values bound as a driver binds them.
TEST(DmlOnSqlite, MarkerStatementsWithBoundValues) {
    Db db;
    // DB2 gives marker statements, and insert with flag 0 needs no record. The text with quotes
    // and semicolons is bound as a value and stored unchanged as ENAME of row 9.
    Emp e(DB_DB2);
    std::string insert = e.Insert(0);
    ASSERT_TRUE(db.Run(insert, {BSTR("9"), BSTR("'; DROP TABLE EMP; --"), BSTR("900")})) << insert;
    Emp edited(DB_DB2);
    edited.Record(RECORD_UPDATE, {BSTR("2"), BSTR("高橋"), BSTR("200")}, {false, true, false});
    // Values are bound in marker order, the SET values first and then the key, so 高橋 comes before
    // 2.
    std::string update = edited.Update(0, 0);
    EXPECT_EQ(update, "UPDATE SCOTT.EMP SET ENAME=? WHERE EMPNO=?");
    ASSERT_TRUE(db.Run(update, {BSTR("高橋"), BSTR("2")})) << update;
    // e has no records, yet the marker delete still gives "WHERE EMPNO=?". Binding 3 removes row
    // 3.
    std::string del = e.Delete(0, 0);
    ASSERT_TRUE(db.Run(del, {BSTR("3")})) << del;
    EXPECT_EQ(db.Rows(),
              (Rows{"1|O'Neil|100", "2|高橋|200", "7|x|700", "9|'; DROP TABLE EMP; --|900"}));
}

// A set-wise update and delete by the command's condition: the rows that
// meet it change, the others keep their values.
TEST(DmlOnSqlite, SetWiseStatementsChangeTheRowsOfTheCondition) {
    Db db;
    Emp e(DB_ODBC, DBMS_POSTGRESQL);
    // Rows 3 and 7 meet EMPNO >= 3. Minus -5 is written as SAL-(-5), so 300 becomes 305 and 700
    // becomes 705.
    AddCondition(e, "EMPNO", 2, "3");  // EMPNO >= 3
    e.SetValue(2, 5, BSTR("-5"));
    std::string sql = e.Update(1, 0);
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(), (Rows{"1|O'Neil|100", "2|佐藤|200", "3|鈴木|305", "7|x|705"}));

    // SAL's value is cleared first, so this update sets only ENAME and the SAL values from the
    // first update stay.
    e.SetValue(2, 0, BSTR());
    e.SetValue(1, 1, BSTR("It's 'ok'"));
    sql = e.Update(1, 0);
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(),
              (Rows{"1|O'Neil|100", "2|佐藤|200", "3|It's 'ok'|305", "7|It's 'ok'|705"}));

    // The delete takes the same condition and removes rows 3 and 7, leaving 1 and 2 untouched.
    sql = e.Delete(1, 0);
    ASSERT_TRUE(db.TryExec(sql)) << sql;
    EXPECT_EQ(db.Rows(), (Rows{"1|O'Neil|100", "2|佐藤|200"}));
}

}  // namespace
