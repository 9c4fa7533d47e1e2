// One request from end to end, through the public interfaces only: a command
// file with two commands over two joined tables is built, saved to a file on
// disk, opened again in a fresh object (commands read on first use), and the
// statements the data object asks for run on a real SQLite database.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "testsupport/sqlite.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"

namespace {

using namespace coretest;

// The owner of the tables is a database attached under that name, so that
// the owner-qualified names of the statements resolve.
class ShopDb : public testsupport::SqliteDb {
  public:
    ShopDb() {
        Exec(
            "ATTACH DATABASE ':memory:' AS SHOP;"
            "CREATE TABLE SHOP.DEPT(DEPTNO INTEGER, DNAME TEXT);"
            "CREATE TABLE SHOP.EMP(EMPNO INTEGER, ENAME TEXT, DEPTNO INTEGER, SAL INTEGER);"
            "INSERT INTO SHOP.DEPT VALUES(10, '営業部'), (20, '開発部'), (30, '総務部'),"
            " (40, 'x'' OR ''1''=''1');"
            "INSERT INTO SHOP.EMP VALUES(1, '山田太郎', 10, 300), (2, '鈴木花子', 20, 450),"
            " (3, '佐藤次郎', 10, 200), (4, 'O''Brien', 20, 100), (5, '山本一郎', 30, 250),"
            " (6, '田中一', 40, 500);");
    }
};

using Rows = std::vector<std::string>;

ComPtr<IPersistStorage> Persist(IUnknown* p) {
    ComPtr<IPersistStorage> ps;
    EXPECT_EQ(p->QueryInterface(IPersistStorage::kIid, ps.put_void()), S_OK);
    return ps;
}

ComPtr<ICommandInfo> AsCommand(IDispatch* d) {
    ComPtr<ICommandInfo> cmd;
    if (d) d->QueryInterface(ICommandInfo::kIid, cmd.put_void());
    return cmd;
}

struct Column {
    const char* name;
    DATA_TYPE type;
};

// Adds SHOP.<name> with its columns; answers its table number.
LONG AddTable(ICommandInfo* cmd, const char* name, std::initializer_list<Column> columns) {
    ComPtr<IDispatch> d;
    cmd->CreateTable(d.put());
    ComPtr<ITableInfo> table = d.As<ITableInfo>();
    table->put_OwnerName(BSTR("SHOP"));
    table->put_TableName(BSTR(name));
    table->put_TableOrgName(BSTR(name));
    for (const Column& c : columns) {
        auto column = Create<IColumnInfo>(CLSID_ColumnInfo);
        column->put_OwnerName(BSTR("SHOP"));
        column->put_TableName(BSTR(name));
        column->put_ColumnName(BSTR(c.name));
        column->put_DataType(c.type);
        column->put_Null(1);  // no automatic join
        LONG ok = 0;
        table->AddColumn(column.get(), &ok);
    }
    LONG count = 0, index = -1;
    cmd->GetTableNum(&count);
    cmd->AddTable(count, table.get(), &index);
    return index;
}

struct Cond {
    SHORT code;
    const char* param;
    SHORT andOr = 0;
    LONG variableId = 0;  // a run-time variable when not 0
};

// Adds a displayed setting item of SHOP.<table>.<column> with its sort and
// conditions.
void AddItem(ICommandInfo* cmd, const char* table, const char* column, DATA_TYPE type, SHORT sort,
             std::initializer_list<Cond> conds) {
    ComPtr<IDispatch> d;
    cmd->CreateColumn(d.put());
    ComPtr<IColumnInfo> c = d.As<IColumnInfo>();
    c->put_OwnerName(BSTR("SHOP"));
    c->put_TableName(BSTR(table));
    c->put_ColumnName(BSTR(column));
    c->put_ColumnItem(BSTR(column));
    c->put_DataType(type);
    c->put_Display(1);
    ComPtr<IDispatch> s;
    c->GetSetting(s.put());
    s.As<IColumnSetting>()->put_Sort(sort);
    for (const Cond& k : conds) {
        auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
        cond->put_Operator(k.code);
        cond->put_OperatorParam(BSTR(k.param));
        cond->put_AndOr(k.andOr);
        if (k.variableId) {
            cond->put_Variable(1);
            cond->put_VariableID(k.variableId);
        }
        LONG index = 0;
        c->AddCondition(cond.get(), &index);
    }
    LONG count = 0, index = -1;
    cmd->GetColumnNum(0, &count);
    cmd->AddColumn(count, c.get(), 1, &index);
}

// Both commands over SHOP.DEPT (0) and SHOP.EMP (1), EMP.DEPTNO joined to
// DEPT.DEPTNO:
// - "部署別成績": department (= a run-time variable), name ascending, salary
//   at least 200;
// - "名前検索": name = 'O''Brien' or LIKE '山%', descending, with department.
void BuildCommands(ICommandFile* file) {
    auto newCommand = [&](const char* name) {
        ComPtr<IDispatch> d;
        EXPECT_EQ(file->NewCommand(d.put()), S_OK);
        ComPtr<ICommandInfo> cmd = AsCommand(d.get());
        cmd->put_CommandName(BSTR(name));
        cmd->put_QuoteChar(BSTR("\""));
        return cmd;
    };
    auto joinTables = [](ICommandInfo* cmd) {
        const LONG dept = AddTable(cmd, "DEPT", {{"DEPTNO", TYPE_NUM}, {"DNAME", TYPE_DBCS}});
        const LONG emp = AddTable(
            cmd, "EMP",
            {{"EMPNO", TYPE_NUM}, {"ENAME", TYPE_DBCS}, {"DEPTNO", TYPE_NUM}, {"SAL", TYPE_NUM}});
        LONG ok = 0;
        cmd->AddTableJoin(emp, 2, dept, 0, 0, &ok);
        EXPECT_EQ(ok, 1);
    };

    auto sales = newCommand("部署別成績");
    joinTables(sales.get());
    AddItem(sales.get(), "DEPT", "DNAME", TYPE_DBCS, 0, {{6, "", 0, 1}});
    AddItem(sales.get(), "EMP", "ENAME", TYPE_DBCS, 1, {});
    AddItem(sales.get(), "EMP", "SAL", TYPE_NUM, 0, {{2, "200"}});

    auto names = newCommand("名前検索");
    joinTables(names.get());
    AddItem(names.get(), "EMP", "ENAME", TYPE_DBCS, 2, {{6, "O'Brien"}, {12, "山%", 1}});
    AddItem(names.get(), "DEPT", "DNAME", TYPE_DBCS, 0, {});
}

// "高給": names of SHOP.EMP whose salary is at least a run-time variable.
ComPtr<ICommandInfo> AddSalaryCommand(ICommandFile* file) {
    ComPtr<IDispatch> d;
    EXPECT_EQ(file->NewCommand(d.put()), S_OK);
    ComPtr<ICommandInfo> cmd = AsCommand(d.get());
    cmd->put_CommandName(BSTR("高給"));
    cmd->put_QuoteChar(BSTR("\""));
    AddTable(cmd.get(), "EMP", {{"ENAME", TYPE_DBCS}, {"SAL", TYPE_NUM}});
    AddItem(cmd.get(), "EMP", "ENAME", TYPE_DBCS, 1, {});
    AddItem(cmd.get(), "EMP", "SAL", TYPE_NUM, 0, {{2, "", 0, 1}});
    return cmd;
}

// A file whose database kind's statements are plain SQL-92: ODBC to a DBMS
// that takes no national literals.
ComPtr<ICommandFile> NewFile(FakeVantorData* data) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(DB_ODBC);
    file->put_DBMSKind(DBMS_POSTGRESQL);
    file->put_Author(BSTR("山田"));
    file->put_VantorData(data->Dispatch());
    data->m_CommandFile = file.As<IDispatch>();
    return file;
}

ComPtr<FakeVantorData> NewData() {
    auto data = FakeVantorData::Make();
    data->m_DBKind = DB_ODBC;
    return data;
}

// The statement the data object gets when it runs the command.
std::string QueriedSql(FakeVantorData* data, ICommandInfo* cmd) {
    LONG ok = 0;
    data->QuerySQL(cmd, 0, 1, &ok);
    EXPECT_EQ(data->m_SqlCalls.back().hr, S_OK);
    return data->m_SqlCalls.back().sql;
}

std::string Sql2(ICommandFile* file, ICommandInfo* cmd) {
    BSTR sql;
    EXPECT_EQ(cmd->GetSQL2(0, 0, file, &sql), S_OK);
    return sql.str();
}

class Road : public ::testing::Test {
  protected:
    void TearDown() override {
        // A command and its file hold each other; the tie is cut here.
        for (auto& data : datas_) data->m_CommandFile = nullptr;
    }

    ComPtr<FakeVantorData> Data() {
        datas_.push_back(NewData());
        return datas_.back();
    }

    testsupport::TempFolder dir_;
    const std::string path_ = (dir_ / "road_of_one_request.kqf").string();
    std::vector<ComPtr<FakeVantorData>> datas_;
};

TEST_F(Road, SavedFileOpenedAgainRunsOnSqlite) {
    ShopDb db;
    std::string salesBefore, namesBefore;
    {
        auto data = Data();
        auto file = NewFile(data.get());
        BuildCommands(file.get());
        ComPtr<IDispatch> d;
        file->GetCommand(BSTR("部署別成績"), d.put());
        auto sales = AsCommand(d.get());
        sales->SetVariableItem(BSTR("営業部"));
        salesBefore = Sql2(file.get(), sales.get());
        file->GetCommand(BSTR("名前検索"), d.put());
        namesBefore = Sql2(file.get(), AsCommand(d.get()).get());

        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ASSERT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        file->put_VantorData(nullptr);
        data->m_CommandFile = nullptr;  // the file and its storage close here
    }
    ASSERT_FALSE(salesBefore.empty());

    // A fresh object over the file on disk, as a user opening it.
    auto probe = Create<ICommandFile>(CLSID_CommandFile);
    DB_KIND kind = DB_NONE;
    probe->GetFileDBKind(BSTR(path_.c_str()), &kind);
    EXPECT_EQ(kind, DB_ODBC);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path_.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    auto data = Data();
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    ASSERT_EQ(Persist(file.get())->Load(root.get()), S_OK);
    file->put_VantorData(data->Dispatch());
    data->m_CommandFile = file.As<IDispatch>();
    LONG count = 0;
    file->GetCommandNum(&count);
    ASSERT_EQ(count, 2);

    ComPtr<IDispatch> d;
    file->GetCommand(BSTR("部署別成績"), d.put());
    auto sales = AsCommand(d.get());
    ASSERT_TRUE(sales);
    file->GetCommand(BSTR("名前検索"), d.put());
    auto names = AsCommand(d.get());
    ASSERT_TRUE(names);

    // The statements read back are those the commands gave before saving,
    // and the data object gets the same text as the command answers.
    sales->SetVariableItem(BSTR("営業部"));
    const std::string salesSql = QueriedSql(data.get(), sales.get());
    EXPECT_EQ(salesSql, salesBefore);
    EXPECT_EQ(salesSql,
              "SELECT WOW01.\"DNAME\", WOW02.\"ENAME\", WOW02.\"SAL\" FROM \"SHOP\".\"DEPT\" WOW01 "
              ",\"SHOP\".\"EMP\" WOW02   WHERE WOW02.\"DEPTNO\" = WOW01.\"DEPTNO\" AND "
              "WOW01.\"DNAME\"= '営業部' AND WOW02.\"SAL\">=200 ORDER BY WOW02.\"ENAME\"");
    EXPECT_EQ(Sql2(file.get(), sales.get()), salesSql);
    const std::string namesSql = QueriedSql(data.get(), names.get());
    EXPECT_EQ(namesSql, namesBefore);

    EXPECT_EQ(db.Query(salesSql), (Rows{"営業部|佐藤次郎|200", "営業部|山田太郎|300"})) << salesSql;
    EXPECT_EQ(db.Query(namesSql), (Rows{"山田太郎|営業部", "山本一郎|総務部", "O'Brien|開発部"}))
        << namesSql;

    // Another value of the variable gives other rows from the same command.
    sales->SetVariableItem(BSTR("開発部"));
    EXPECT_EQ(db.Query(QueriedSql(data.get(), sales.get())), (Rows{"開発部|鈴木花子|450"}));
}

// An entered value is a value, never SQL: a value that would close the
// literal and add a term matches only the department named with that very
// text.
TEST_F(Road, HostileVariableValueDoesNotWidenTheRows) {
    ShopDb db;
    auto data = Data();
    auto file = NewFile(data.get());
    BuildCommands(file.get());
    ComPtr<IDispatch> d;
    file->GetCommand(BSTR("部署別成績"), d.put());
    auto sales = AsCommand(d.get());

    const Rows cases[][2] = {
        {{"x' OR '1'='1"}, {"x' OR '1'='1|田中一|500"}},
        {{"営業部' OR '1'='1"}, {}},
        {{"営業部"}, {"営業部|佐藤次郎|200", "営業部|山田太郎|300"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0][0]);
        sales->SetVariableItem(BSTR(c[0][0].c_str()));
        const std::string sql = QueriedSql(data.get(), sales.get());
        ASSERT_FALSE(sql.empty());
        EXPECT_EQ(db.Query(sql), c[1]) << sql;
    }

    // A value compared bare must be a literal of its own; anything else
    // leaves the data object no statement to run.
    auto salary = AddSalaryCommand(file.get());
    salary->SetVariableItem(BSTR("300"));
    EXPECT_EQ(db.Query(QueriedSql(data.get(), salary.get())),
              (Rows{"山田太郎|300", "田中一|500", "鈴木花子|450"}));
    for (const char* hostile : {"0 OR 1=1", "0; DELETE FROM SHOP.EMP", "1 --"}) {
        SCOPED_TRACE(hostile);
        salary->SetVariableItem(BSTR(hostile));
        EXPECT_EQ(QueriedSql(data.get(), salary.get()), "");
    }
}

}  // namespace
