// QorApi2 on command files built and saved through the command model: the
// statement is the one the command model gives the data object, the
// descriptions are those of the shown columns, run-time values are applied,
// grouped counts are counted by rows, and the drivers' preparation of stored
// commands takes what QorApi2 answers.
#include "qorapi2/qorapi2.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "testsupport/testing.h"
#include "text/encoding.h"
#include "zan/storedquery.h"

namespace {

using namespace coretest;

// SQL types as the DB2 kind numbers them.
constexpr SHORT kVarchar = 12;
constexpr SHORT kDecimal = 3;

// A displayed item's type, scale and title; a variable condition when an
// operator is given.
std::function<void(IColumnInfo*, IColumnSetting*)> Shown(SHORT type, const char* title,
                                                         SHORT scale = 0, SHORT condition = -1,
                                                         LONG group = 0, SHORT function = 0) {
    return [=](IColumnInfo* c, IColumnSetting* s) {
        c->put_Type(type);
        c->put_Scale(scale);
        c->put_Length(type == kDecimal ? 7 : 20);
        c->put_DataType(type == kDecimal ? TYPE_NUM : TYPE_DBCS);
        c->put_ColumnItem(BSTR(title));
        s->put_Group(group);
        s->put_Function(function);
        if (condition < 0) return;
        auto cond = Create<IColumnCondition>(CLSID_ColumnCondition);
        cond->put_Operator(condition);
        cond->put_Variable(1);
        cond->put_VariableID(1);
        LONG index = 0;
        c->AddCondition(cond.get(), &index);
    };
}

// SHOP.DEPT and SHOP.EMP, EMP.DEPTNO joined to DEPT.DEPTNO.
void ShopTables(CommandFixture& f) {
    const LONG dept = f.Table("SHOP", "DEPT", {"DEPTNO", "DNAME"});
    const LONG emp = f.Table("SHOP", "EMP", {"ENAME", "SAL", "DEPTNO"});
    f.Join(emp, 2, dept, 0);
}

// Names of employees at least as well paid as a run-time value, with their
// departments; the departments' salary sums; a text of user SQL; and a
// command whose name is too long to be asked for.
void BuildFile(const std::string& path, DB_KIND kind) {
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    Persist(file.get())->InitNew(nullptr);
    file->put_DBKind(kind);
    file->put_Server(BSTR("SAMPLE"));
    auto add = [&](CommandFixture& f) {
        LONG ok = 0;
        file->AddCommand(f.cmd.get(), &ok);
        EXPECT_EQ(ok, 1);
    };

    CommandFixture list(kind, "\"", "社員一覧");
    ShopTables(list);
    list.Item("SHOP", "EMP", "ENAME", Shown(kVarchar, "氏名"));
    list.Item("SHOP", "EMP", "SAL", Shown(kDecimal, "給与", 2, 2));
    list.Item("SHOP", "DEPT", "DNAME", Shown(kVarchar, "部署"));
    list.Item("SHOP", "DEPT", "DEPTNO", [](IColumnInfo* c, IColumnSetting*) { c->put_Display(0); });
    add(list);

    CommandFixture sums(kind, "\"", "部署集計");
    ShopTables(sums);
    sums.Item("SHOP", "DEPT", "DNAME", Shown(kVarchar, "部署", 0, -1, 1));
    sums.Item("SHOP", "EMP", "SAL", Shown(kDecimal, "合計", 2, -1, 0, 6));
    add(sums);

    CommandFixture sql(kind, "\"", "SQL文");
    sql.cmd->put_CommandKind(ZAN_COM_USER);
    sql.cmd->put_UserSQL(BSTR("SELECT ENAME\r\nFROM SHOP.EMP"));
    add(sql);

    CommandFixture longName(kind, "\"", "長い名前の長い名前の長い名");  // 26 CP932 bytes
    ShopTables(longName);
    longName.Item("SHOP", "EMP", "ENAME", Shown(kVarchar, "氏名"));
    add(longName);

    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               root.put()),
              S_OK);
    ASSERT_EQ(Persist(file.get())->Save(root.get(), FALSE), S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
}

// What the command model gives a data object (with no policy) for the
// command, the statement form and the values.
std::string CoreSql(const std::string& path, DB_KIND kind, const char* name, SHORT form, LONG lock,
                    const char* values) {
    ComPtr<IStorage> root;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    auto data = FakeVantorData::Make();
    data->m_DBKind = kind;
    auto file = Create<ICommandFile>(CLSID_CommandFile);
    EXPECT_EQ(Persist(file.get())->Load(root.get()), S_OK);
    file->put_VantorData(data->Dispatch());
    ComPtr<IDispatch> d;
    file->GetCommand(BSTR(name), d.put());
    auto cmd = QueryAs<ICommandInfo>(d.get());
    if (values) cmd->SetVariableItem(BSTR(values));
    BSTR sql;
    cmd->GetSQL2(form, lock, file.get(), &sql);
    file->put_VantorData(nullptr);
    return sql.str();
}

// The description arrays of a query, with room for `entries` columns.
struct Arrays {
    explicit Arrays(std::uint32_t entries)
        : sizes(entries), types(entries, -99), scales(entries, -99), text(4 * entries) {
        for (auto& t : text) t.assign(64, '\0');
        for (std::uint32_t i = 0; i < entries; ++i) {
            pointers[0].push_back(text[i].data());
            pointers[1].push_back(text[entries + i].data());
            pointers[2].push_back(text[2 * entries + i].data());
            pointers[3].push_back(text[3 * entries + i].data());
        }
        columns.entries = entries;
        columns.sizes = sizes.data();
        columns.owners = pointers[0].data();
        columns.tables = pointers[1].data();
        columns.names = pointers[2].data();
        columns.titles = pointers[3].data();
        columns.nameCapacity = 64;
        columns.types = types.data();
        columns.scales = scales.data();
    }
    std::string Describe(std::uint32_t i) const {
        return std::string(columns.owners[i]) + "." + columns.tables[i] + "." + columns.names[i] +
               " " + columns.titles[i] + " " + std::to_string(types[i]) + " " +
               std::to_string(scales[i]);
    }

    std::vector<std::int32_t> sizes, types, scales;
    std::vector<std::string> text;
    std::vector<char*> pointers[4];
    ZanColumns columns;
};

struct Answer {
    std::int32_t result;
    ZanStoredCommand command{};
    std::string sql;
};

Answer Read(std::int32_t code, std::int32_t kind, const std::string& path, const char* name,
            const char* values, const ZanColumns* columns = nullptr) {
    Answer a;
    a.result = ReadCommandFile2(code, kind, path.c_str(), name, values, "\"", &a.command, columns);
    if (a.command.sql) a.sql = a.command.sql;
    std::free(a.command.sql);
    return a;
}

class QorApi2 : public ::testing::Test {
  protected:
    void SetUp() override { BuildFile(path_, DB_DB2); }

    testsupport::TempFolder dir_;
    const std::string path_ = (dir_ / "shop.kqf").string();
};

TEST_F(QorApi2, StatementsAreTheCommandModels) {
    struct Case {
        const char* name;
        std::int32_t kind;
        const char* values;
        SHORT form;
        LONG lock;
        std::int32_t countByRows;
    };
    const Case cases[] = {
        {"社員一覧", ZAN_QUERY_DATA, "300", 0, 0, 0},
        {"社員一覧", ZAN_QUERY_DATA, nullptr, 0, 0, 0},
        {"社員一覧", ZAN_QUERY_COUNT, "300", 1, 0, 0},
        {"社員一覧", ZAN_QUERY_DATA_LOCK, "300", 0, 1, 0},
        {"部署集計", ZAN_QUERY_DATA, nullptr, 0, 0, 0},
        {"部署集計", ZAN_QUERY_COUNT, nullptr, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
        const Answer a = Read(4, c.kind, path_, c.name, c.values);
        ASSERT_EQ(a.result, ZAN_OK);
        EXPECT_EQ(a.sql, CoreSql(path_, DB_DB2, c.name, c.form, c.lock, c.values));
        EXPECT_EQ(a.command.userSql, 0);
        EXPECT_EQ(a.command.countByRows, c.countByRows);
    }
    // The value is in the statement, as a number of its own.
    const Answer a = Read(4, ZAN_QUERY_DATA, path_, "社員一覧", "300");
    EXPECT_NE(a.sql.find(">=300"), std::string::npos) << a.sql;
    EXPECT_EQ(a.sql,
              "SELECT WOW01.\"ENAME\", WOW01.\"SAL\", WOW02.\"DNAME\" FROM \"SHOP\".\"EMP\" "
              "WOW01 ,\"SHOP\".\"DEPT\" WOW02   WHERE WOW01.\"DEPTNO\" = WOW02.\"DEPTNO\" AND "
              "WOW01.\"SAL\">=300")
        << "golden";
    // A value that is no number for a bare comparison leaves no statement.
    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, path_, "社員一覧", "0 OR 1=1").result, ZAN_NO_MEMORY);
}

TEST_F(QorApi2, DescriptionsOfTheShownColumns) {
    Arrays arrays(8);
    const Answer a = Read(4, ZAN_QUERY_DATA, path_, "社員一覧", "1", &arrays.columns);
    ASSERT_EQ(a.result, ZAN_OK);
    ASSERT_EQ(a.command.columns, 3u);
    EXPECT_EQ(arrays.Describe(0), "SHOP.EMP.ENAME 氏名 12 -1");
    EXPECT_EQ(arrays.Describe(1), "SHOP.EMP.SAL 給与 3 2");
    EXPECT_EQ(arrays.Describe(2), "SHOP.DEPT.DNAME 部署 12 -1");
    EXPECT_EQ(arrays.types[3], -99);  // the hidden column has no entry

    // Fewer entries than shown columns.
    Arrays two(2);
    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, path_, "社員一覧", "1", &two.columns).result, ZAN_COL_OVER);

    // Without SELECT on the server, the NEC RDB driver lays its columns out
    // from what is stored; an NEC file is needed.
    const std::string nec = (dir_ / "nec.kqf").string();
    BuildFile(nec, DB_NEC);
    ZanNecColumn columns[4] = {};
    ZanStoredCommand command{};
    ASSERT_EQ(ReadCommandFileNec(2, ZAN_QUERY_DATA, nec.c_str(), "部署集計", nullptr, "\"",
                                 &command, nullptr, columns, 4),
              ZAN_OK);
    std::free(command.sql);
    ASSERT_EQ(command.columns, 2u);
    EXPECT_EQ(columns[0].type, kVarchar);
    EXPECT_EQ(columns[0].function, 0);
    EXPECT_EQ(columns[1].type, kDecimal);
    EXPECT_EQ(columns[1].length, 7);
    EXPECT_EQ(columns[1].scale, 2);
    EXPECT_EQ(columns[1].display, 1);
    EXPECT_EQ(columns[1].function, 10);  // SUM, as flat files code it
}

TEST_F(QorApi2, UserSqlAndWhatIsRefused) {
    const Answer sql = Read(4, ZAN_QUERY_DATA, path_, "SQL文", nullptr);
    ASSERT_EQ(sql.result, ZAN_OK);
    EXPECT_EQ(sql.command.userSql, 1);
    EXPECT_EQ(sql.sql, "SELECT ENAME\r\nFROM SHOP.EMP");

    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, path_, "無い", nullptr).result, ZAN_COM_NOTFOUND);
    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, (dir_ / "none.kqf").string(), "SQL文", nullptr).result,
              ZAN_FILE_ERROR);
    // A file of another database kind, a compound file that holds no
    // commands, and a file that is no compound file at all.
    EXPECT_EQ(Read(1, ZAN_QUERY_DATA, path_, "SQL文", nullptr).result, ZAN_NOT_COMFILE);
    const std::string other = (dir_ / "other.kqf").string();
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(other.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ComPtr<IStream> stream;
        root->CreateStream("Other", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                           stream.put());
        root->Commit(STGC_DEFAULT);
    }
    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, other, "SQL文", nullptr).result, ZAN_NOT_COMFILE);
    const std::string flat = (dir_ / "flat.kqf").string();
    testsupport::WriteFileBytes(flat, std::string("\x10\x60\x03\x00", 4));
    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, flat, "SQL文", nullptr).result, ZAN_NOT_COMFILE);
    // Arguments.
    EXPECT_EQ(Read(3, ZAN_QUERY_DATA, path_, "SQL文", nullptr).result, ZAN_INVALID_PARAM);
    EXPECT_EQ(Read(4, 3, path_, "SQL文", nullptr).result, ZAN_INVALID_PARAM);
    EXPECT_EQ(ReadCommandFile2(4, 0, path_.c_str(), "SQL文", nullptr, "\"", nullptr, nullptr),
              ZAN_INVALID_PARAM);

    // A file another writes is not waited for.
    ComPtr<IStorage> writer;
    ASSERT_EQ(StgOpenStorage(path_.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                             0, writer.put()),
              S_OK);
    EXPECT_EQ(Read(4, ZAN_QUERY_DATA, path_, "SQL文", nullptr).result, ZAN_FILE_ERROR);
}

TEST_F(QorApi2, CommandList) {
    auto word = [](const std::string& s, std::size_t at) {
        return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8;
    };
    for (std::int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        std::size_t length = 0;
        ASSERT_EQ(ZanFileInfo2(4, kind, path_.c_str(), nullptr, &length, 0), ZAN_AREA_OVER);
        std::string answer(length, '#');
        ASSERT_EQ(ZanFileInfo2(4, kind, path_.c_str(), answer.data(), &length, 0), ZAN_OK);
        // Three commands: the fourth's name needs 26 CP932 bytes.
        const std::size_t first = kind == 1 ? 50 : 0;
        ASSERT_EQ(answer.size(), first + 3 * kZanCommandInfoRecord);
        if (kind == 1) {
            EXPECT_EQ(word(answer, 0), 1);
            EXPECT_EQ(word(answer, 2), 3);
            EXPECT_EQ(word(answer, 4), 50);
            EXPECT_EQ(answer.substr(18, 7), std::string("SAMPLE\0", 7));
        }
        auto name = [&](int i) {
            std::string field = answer.substr(first + i * kZanCommandInfoRecord, 26);
            return Cp932ToUtf8(field.substr(0, field.find('\0'))).value();
        };
        EXPECT_EQ(name(0), "社員一覧");
        EXPECT_EQ(word(answer, first + 26), 0);
        EXPECT_EQ(name(2), "SQL文");
        EXPECT_NE(word(answer, first + 2 * kZanCommandInfoRecord + 26), 0);
    }
    std::size_t length = 0;
    EXPECT_EQ(ZanFileInfo2(1, 0, path_.c_str(), nullptr, &length, 0), ZAN_NOT_COMFILE);
    EXPECT_EQ(ZanFileInfo2(9, 0, path_.c_str(), nullptr, &length, 0), ZAN_INVALID_PARAM);
}

bool IsCompound(const char* path) {
    return StgIsStorageFile(path) != S_FALSE;
}

// The drivers' preparation of a stored command over QorApi2, as a driver
// module wires it.
TEST_F(QorApi2, PreparedByTheDrivers) {
    const zan::CompoundFiles compound{IsCompound, ZanFileInfo2, ReadCommandFile2,
                                      ReadCommandFileNec};
    Arrays arrays(8);
    auto prepare = [&](const zan::DriverTraits& driver, const std::string& path, const char* name,
                       std::int32_t kind, zan::StoredQuery* q) {
        zan::StoredQueryRequest request;
        request.queryKind = kind;
        request.path = path.c_str();
        request.name = name;
        request.values = "300";
        request.select = {"\"", true, true};
        request.compound = &compound;
        request.columns = &arrays.columns;
        return zan::PrepareStoredQuery(driver, request, q);
    };
    zan::StoredQuery q;
    ASSERT_EQ(prepare(zan::kDb2, path_, "社員一覧", ZAN_QUERY_DATA, &q), ZAN_OK);
    EXPECT_EQ(q.sql, CoreSql(path_, DB_DB2, "社員一覧", 0, 0, "300"));
    EXPECT_EQ(q.mode, zan::QueryMode::Table);
    EXPECT_TRUE(q.described);
    EXPECT_EQ(zan::ModelEntries(q.model).size(), 3u);
    EXPECT_EQ(arrays.Describe(2), "SHOP.DEPT.DNAME 部署 12 -1");

    ASSERT_EQ(prepare(zan::kDb2, path_, "部署集計", ZAN_QUERY_COUNT, &q), ZAN_OK);
    EXPECT_EQ(q.mode, zan::QueryMode::CountByRows);
    ASSERT_EQ(prepare(zan::kDb2, path_, "社員一覧", ZAN_QUERY_COUNT, &q), ZAN_OK);
    EXPECT_EQ(q.mode, zan::QueryMode::Count);

    // User SQL on one line; never counted.
    ASSERT_EQ(prepare(zan::kDb2, path_, "SQL文", ZAN_QUERY_DATA, &q), ZAN_OK);
    EXPECT_EQ(q.sql, "SELECT ENAMEFROM SHOP.EMP");
    EXPECT_EQ(q.mode, zan::QueryMode::UserSql);
    EXPECT_EQ(prepare(zan::kDb2, path_, "SQL文", ZAN_QUERY_COUNT, &q), ZAN_NOTABLE_QUERY);

    // An Oracle file through the Oracle driver; the DB2 file is not one.
    const std::string oracle = (dir_ / "oracle.kqf").string();
    BuildFile(oracle, DB_ORACLE);
    ASSERT_EQ(prepare(zan::kOracle, oracle, "SQL文", ZAN_QUERY_DATA, &q), ZAN_OK);
    EXPECT_EQ(q.sql, "SELECT ENAMEFROM SHOP.EMP");
    EXPECT_EQ(prepare(zan::kOracle, path_, "SQL文", ZAN_QUERY_DATA, &q), ZAN_NOT_COMFILE);
    EXPECT_EQ(prepare(zan::kOracle, oracle, "無い", ZAN_QUERY_DATA, &q), ZAN_COM_NOTFOUND);
}

}  // namespace
