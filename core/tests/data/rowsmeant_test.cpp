// Commands run through the data object and the DB2 module on a SQLite file
// and on the private PostgreSQL cluster read the rows they mean: the rows
// and counts come back equal to what the database's own shell answers for a
// query written by hand. Sub-queries on commands that answer several rows,
// run-time values after names in every quoting form, and the record count
// of DISTINCT computed items.
#include "commands.h"
#include "core/columncondition.h"
#include "datasource.h"
#include "datatest.h"
#include "textlines.h"

namespace {

using namespace datatest;
using coretest::Lines;
using db2test::Kind;

class RowsMeant : public RealModulesTest, public ::testing::WithParamInterface<Kind> {
  protected:
    RowsMeant() {
        // Made once the driver folder names the real modules.
        data_ = NewData(DB_ODBC);
        db_.Shell(
            "CREATE TABLE emp (empno INTEGER, ename VARCHAR(20), deptno INTEGER);"
            "INSERT INTO emp VALUES (1, '山田', 10);"
            "INSERT INTO emp VALUES (2, '鈴木', 20);"
            "INSERT INTO emp VALUES (3, '佐藤', 30);"
            "INSERT INTO emp VALUES (4, 'O''Brien', 40);"
            "INSERT INTO emp VALUES (5, '田中', 20);"
            "INSERT INTO emp VALUES (6, '無所属', NULL);"
            "CREATE TABLE dept (deptno INTEGER, loc VARCHAR(10));"
            "INSERT INTO dept VALUES (10, '東京');"
            "INSERT INTO dept VALUES (20, '東京');"
            "INSERT INTO dept VALUES (30, '大阪');"
            "INSERT INTO dept VALUES (40, '東京');");
        const db2test::Logon& logon = db_.logon();
        const Connected r =
            Connect(data_.get(), {BSTR(logon.server), BSTR(logon.user), BSTR(logon.password)});
        EXPECT_EQ(r.ok, 1) << LastError(data_.get());
    }
    ~RowsMeant() override {
        LONG done = 0;
        data_->Disconnect(&done);
    }

    // The departments of a place: a command that answers several rows.
    void AddDepartments(const std::string& name, const char* place) {
        const std::string loc = place;
        AddCommand(data_.get(), name, db_.schema(), "dept",
                   {{"deptno", TYPE_NUM},
                    {"loc", TYPE_SBCS, 0, 0, 0, [loc](IColumnInfo* c, IColumnSetting*) {
                         AddCondition(c, 6, loc, CONDITION_NORMAL);
                     }}});
    }
    static void AddCondition(IColumnInfo* column, SHORT code, const std::string& param,
                             CONDITION_KIND kind) {
        auto cond = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
        cond->put_Operator(code);
        cond->put_OperatorParam(BSTR(param));
        cond->put_ConditionKind(kind);
        LONG index = 0;
        column->AddCondition(cond.get(), &index);
    }
    // A union of two commands of the file.
    void AddUnion(const std::string& name, const std::string& first, const std::string& second) {
        ComPtr<ICommandFile> file = CommandFileOf(data_.get());
        ComPtr<IDispatch> d;
        file->NewCommand(d.put());
        auto cmd = coretest::QueryAs<ICommandInfo>(d.get());
        cmd->put_CommandName(BSTR(name));
        cmd->put_UnionQuery(1);
        for (const std::string& member : {first, second}) {
            ComPtr<IDispatch> m;
            file->GetCommand(BSTR(member), m.put());
            ComPtr<IDispatch> table;
            coretest::QueryAs<ICommandInfo>(m.get())->CreateCommandTable(table.put());
            LONG index = 0;
            cmd->AddUnionQuery(-1, table.get(), BSTR("UNION"), &index);
        }
        LONG added = 0;
        file->AddCommand(cmd.get(), &added);
    }

    // The records a command reads, or "<refused>" when it does not run.
    std::vector<std::string> Run(ICommandInfo* cmd) {
        LONG ok = 0;
        EXPECT_EQ(data_->QuerySQL(cmd, 0, 1, &ok), S_OK);
        if (ok != 1) {
            refusal_ = LastError(data_.get());
            return {"<refused>"};
        }
        return Records(Current(data_.get()).get());
    }
    std::string Count(ICommandInfo* cmd) {
        LONG count = -1;
        EXPECT_EQ(data_->QueryCount(cmd, &count), S_OK);
        if (count < 0) refusal_ = LastError(data_.get());
        return std::to_string(count) + "\n";
    }

    db2test::Database db_{GetParam(), folder_};
    ComPtr<IVantorData> data_;
    std::string refusal_;  // why the last run or count did not run
};

// A command used as a sub-query answers a set of rows: every one of them
// counts for IN and NOT IN, a union's members too, and the count form counts
// what the query reads.
TEST_P(RowsMeant, SubQueriesOfSeveralRows) {
    ASSERT_TRUE(db_.ok());
    AddDepartments("東京部署", "東京");
    AddDepartments("大阪部署", "大阪");
    AddUnion("全部署", "大阪部署", "東京部署");
    const struct {
        SHORT code;
        const char* command;
        const char* where;  // of the hand-written query
    } cases[] = {
        {16, "東京部署", "deptno IN (SELECT deptno FROM dept WHERE loc = '東京')"},
        {17, "東京部署", "deptno NOT IN (SELECT deptno FROM dept WHERE loc = '東京')"},
        {16, "全部署", "deptno IN (SELECT deptno FROM dept)"},
        {17, "全部署", "deptno NOT IN (SELECT deptno FROM dept)"},
        {16, "大阪部署", "deptno IN (30)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string param = c.command;
        const SHORT code = c.code;
        auto cmd = AddCommand(
            data_.get(), "社員" + std::to_string(n++), db_.schema(), "emp",
            {{"empno", TYPE_NUM, 0, 0, 1, [](IColumnInfo*, IColumnSetting* s) { s->put_Sort(1); }},
             {"deptno", TYPE_NUM, 0, 0, 1, [param, code](IColumnInfo* col, IColumnSetting*) {
                  AddCondition(col, code, param, CONDITION_SUBQUERY);
              }}});
        const std::string where = c.where;
        EXPECT_EQ(Run(cmd.get()), Lines(db_.ShellQuery("SELECT empno, deptno FROM emp WHERE " +
                                                       where + " ORDER BY empno")))
            << c.code << " " << c.command << ": " << refusal_;
        EXPECT_EQ(Count(cmd.get()), db_.ShellQuery("SELECT COUNT(*) FROM emp WHERE " + where))
            << c.code << " " << c.command;
    }
}

// The record count of DISTINCT items: a computed item (named with AS in the
// select list where the table has an owner) and a plain column.
TEST_P(RowsMeant, CountOfDistinctItems) {
    ASSERT_TRUE(db_.ok());
    const auto times = [](IColumnInfo*, IColumnSetting* s) {
        s->put_Distinct(1);
        s->put_Operator(1);
        s->put_OperatorParam(BSTR("10"));
    };
    const auto distinct = [](IColumnInfo*, IColumnSetting* s) { s->put_Distinct(1); };
    auto computed = AddCommand(data_.get(), "部署掛", db_.schema(), "emp",
                               {{"deptno", TYPE_NUM, 0, 0, 1, times}});
    auto plain = AddCommand(data_.get(), "部署", db_.schema(), "emp",
                            {{"deptno", TYPE_NUM, 0, 0, 1, distinct}});
    EXPECT_EQ(Count(computed.get()), db_.ShellQuery("SELECT COUNT(DISTINCT deptno * 10) FROM emp"));
    EXPECT_EQ(Count(plain.get()), db_.ShellQuery("SELECT COUNT(DISTINCT deptno) FROM emp"))
        << refusal_;
    // The rows themselves are the distinct values.
    EXPECT_EQ(Run(computed.get()).size(),
              Lines(db_.ShellQuery("SELECT DISTINCT deptno * 10 FROM emp")).size());
}

// A run-time value after names in every quoting form the database reads: a
// literal is taken as the value, anything more is refused and reads
// nothing. Where the text before the marker reads differently under the
// forms a database may have (PostgreSQL also stands for databases that read
// backslash escapes), a value is taken only when it stays in its place
// under every reading.
TEST_P(RowsMeant, RunTimeValuesAfterEveryQuotingForm) {
    ASSERT_TRUE(db_.ok());
    const bool sqlite = GetParam() == Kind::Sqlite;
    const struct {
        const char* sql;
        bool runs;  // the text is a statement of the database
    } texts[] = {
        {"SELECT empno FROM emp AS \"it's\" WHERE \"it's\".empno = [#番号]", true},
        {"SELECT empno FROM emp WHERE ename <> 'it''s \"' AND empno = [#番号]", true},
        {"SELECT empno FROM emp /* it's */ WHERE empno = [#番号]", true},
        {"SELECT empno FROM emp -- it's\n WHERE empno = [#番号]", true},
        // SQLite reads `names` and [names]; PostgreSQL reads neither, and
        // reads E'\'' and $$...$$ as strings.
        {"SELECT empno FROM emp AS `it's` WHERE `it's`.empno = [#番号]", sqlite},
        {"SELECT empno FROM emp AS [it's] WHERE [it's].empno = [#番号]", sqlite},
        {sqlite ? "SELECT empno FROM emp WHERE ename <> '\\' AND empno = [#番号]"
                : "SELECT empno FROM emp WHERE ename <> E'\\'' AND empno = [#番号]",
         true},
        {"SELECT empno FROM emp WHERE ename <> $$it's$$ AND empno = [#番号]", !sqlite},
    };
    const struct {
        const char* value;
        bool literal;
    } values[] = {
        {"2", true},           {"9 OR 1=1", false}, {"9 UNION SELECT empno FROM emp", false},
        {"9) OR (1=1", false}, {"9 --", false},
    };
    int n = 0;
    for (const auto& t : texts) {
        auto cmd = AddUserSql(data_.get(), "値" + std::to_string(n++), t.sql);
        for (const auto& v : values) {
            cmd->SetVariableItem(BSTR(v.value));
            const std::vector<std::string> expected = t.runs && v.literal
                                                          ? std::vector<std::string>{"2"}
                                                          : std::vector<std::string>{"<refused>"};
            EXPECT_EQ(Run(cmd.get()), expected) << t.sql << " with " << v.value << ": " << refusal_;
        }
    }
    // Nothing changed on the way.
    EXPECT_EQ(db_.ShellQuery("SELECT COUNT(*) FROM emp"), "6\n");
}

INSTANTIATE_TEST_SUITE_P(Databases, RowsMeant, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return db2test::KindName(info.param);
                         });

}  // namespace
