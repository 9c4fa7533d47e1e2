// The road of a command from a saved command file into a result set on
// real databases: the DB2 module over the SQLite ODBC driver, and over the
// PostgreSQL ODBC driver to the private cluster. What the database's own
// shell prints for the same statement is what the result set holds.
#include "commands.h"
#include "datasource.h"
#include "datatest.h"
#include "storage/storage.h"
#include "textlines.h"

namespace {

using namespace datatest;
using coretest::Lines;
using coretest::QueryAs;
using db2test::Kind;

class Road : public RealModulesTest, public ::testing::WithParamInterface<Kind> {
  protected:
    // A connected data object of the ODBC kind on the database.
    ComPtr<IVantorData> Open(const db2test::Database& db) {
        auto data = NewData(DB_ODBC);
        data->put_DateFormat(BSTR("YYYY/MM/DD"));
        const db2test::Logon& logon = db.logon();
        const Connected r =
            Connect(data.get(), {BSTR(logon.server), BSTR(logon.user), BSTR(logon.password)});
        EXPECT_EQ(r.ok, 1) << (shown().empty() ? "" : shown().back());
        return data;
    }

    static std::string Sql(IVantorData* data, ICommandInfo* cmd, SHORT flag) {
        ComPtr<IDispatch> file;
        data->GetCommandFile(file.put());
        BSTR sql;
        cmd->GetSQL2(flag, 0, file.get(), &sql);
        cmd->SetVariableItem(BSTR(""));
        return sql.str();
    }

    static ComPtr<ICommandInfo> Command(IVantorData* data, const char* name) {
        ComPtr<IDispatch> d;
        CommandFileOf(data)->GetCommand(BSTR(name), d.put());
        return QueryAs<ICommandInfo>(d.get());
    }
};

void MakeGoods(const db2test::Database& db) {
    db.Shell(
        "CREATE TABLE goods (id INTEGER, name VARCHAR(20), price NUMERIC(10,2), "
        "added DATE, kind VARCHAR(4));"
        "INSERT INTO goods VALUES (1, 'りんご', 120.50, '2026-01-05', 'A');"
        "INSERT INTO goods VALUES (2, 'ﾊﾞﾅﾅ', NULL, '2026-02-10', 'B');"
        "INSERT INTO goods VALUES (3, NULL, 99, '2026-03-15', 'A');"
        "INSERT INTO goods VALUES (4, '葡萄「巨峰」', -7.25, '2025-12-31', 'C');"
        "INSERT INTO goods VALUES (5, 'x''y', 0, '2026-06-01', 'A');");
}

// The commands of the file: every good by id; the kinds grouped.
void BuildCommands(IVantorData* data, const std::string& owner) {
    AddCommand(data, "商品一覧", owner, "goods",
               {{"id", TYPE_NUM, 4, 10, 1, [](IColumnInfo*, IColumnSetting* s) { s->put_Sort(1); }},
                {"name", TYPE_DBCS, 12, 20},
                {"price", TYPE_NUM, 2, 10},
                {"added", TYPE_DATE, 91, 10},
                {"kind", TYPE_SBCS, 12, 4, 0}});
    AddCommand(data, "区分別", owner, "goods",
               {{"kind", TYPE_SBCS, 12, 4, 1, [](IColumnInfo*, IColumnSetting* s) {
                     s->put_Group(1);
                     s->put_Sort(1);
                 }}});
    AddUserSql(data, "自由", "SELECT name, id * 2 AS twice FROM goods WHERE id < 4 ORDER BY id");
}

TEST_P(Road, ASavedCommandRunsIntoAResultSet) {
    db2test::Database db(GetParam(), folder_);
    ASSERT_TRUE(db.ok());
    MakeGoods(db);
    const std::string path = (folder_ / "商品.kqf").string();
    {
        auto data = Open(db);
        BuildCommands(data.get(), db.schema());
        ComPtr<IStorage> root;
        ASSERT_EQ(
            StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             root.put()),
            S_OK);
        ASSERT_EQ(coretest::Persist(CommandFileOf(data.get()).get())->Save(root.get(), FALSE),
                  S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        LONG done = 0;
        data->Disconnect(&done);
    }

    // A fresh data object opens the file.
    auto data = Open(db);
    ComPtr<IStorage> root;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                             root.put()),
              S_OK);
    ASSERT_EQ(coretest::Persist(CommandFileOf(data.get()).get())->Load(root.get()), S_OK);
    auto goods = Command(data.get(), "商品一覧");
    ASSERT_TRUE(goods);
    const std::vector<std::string> expected = Lines(db.ShellQuery(Sql(data.get(), goods.get(), 0)));
    ASSERT_EQ(expected.size(), 5u);

    // Fetched by the caller, one record a call.
    LONG ok = 0, ret = 0;
    ASSERT_EQ(data->QuerySQL(goods.get(), 0, 0, &ok), S_OK);
    ASSERT_EQ(ok, 1) << (shown().empty() ? "" : shown().back());
    auto byCalls = Current(data.get());
    LONG columns = 0;
    byCalls->GetColumnNum(&columns);
    EXPECT_EQ(columns, 4);
    do {
        ASSERT_EQ(data->Fetch(&ret), S_OK);
    } while (ret == ZAN_CONTINUE);
    EXPECT_EQ(ret, ZAN_END);
    EXPECT_EQ(Records(byCalls.get()), expected);
    // Fetched at once.
    ASSERT_EQ(data->QuerySQL(goods.get(), 0, 1, &ok), S_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Records(Current(data.get()).get()), expected);
    EXPECT_TRUE(shown().empty()) << shown()[0];

    // User SQL: columns named by the database.
    auto free = Command(data.get(), "自由");
    ASSERT_EQ(data->QuerySQL(free.get(), 0, 1, &ok), S_OK);
    ASSERT_EQ(ok, 1);
    auto result = Current(data.get());
    EXPECT_EQ(
        Records(result.get()),
        Lines(db.ShellQuery("SELECT name, id * 2 AS twice FROM goods WHERE id < 4 ORDER BY id")));
    BSTR name;
    result->GetColumnName(1, &name);
    EXPECT_EQ(name.str(), "twice");

    // Counts as the database counts.
    auto kinds = Command(data.get(), "区分別");
    LONG count = -1;
    ASSERT_EQ(data->QueryCount(kinds.get(), &count), S_OK);
    EXPECT_EQ(std::to_string(count),
              Lines(db.ShellQuery("SELECT COUNT(DISTINCT kind) FROM goods")).at(0));
    ASSERT_EQ(data->QueryCount(goods.get(), &count), S_OK);
    EXPECT_EQ(std::to_string(count), Lines(db.ShellQuery("SELECT COUNT(*) FROM goods")).at(0));
}

// The API object's row limit holds on both fetch paths, and a grouped count
// stops at it.
TEST_P(Road, MaxRecordRowsOnBothPaths) {
    db2test::Database db(GetParam(), folder_);
    ASSERT_TRUE(db.ok());
    MakeGoods(db);
    auto data = Open(db);
    BuildCommands(data.get(), db.schema());
    ComPtr<IQorApi> api;
    ASSERT_EQ(data->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
    auto goods = Command(data.get(), "商品一覧");
    auto kinds = Command(data.get(), "区分別");
    for (LONG max : {0, 1, 3}) {
        for (bool atOnce : {false, true}) {
            SCOPED_TRACE(std::to_string(max) + (atOnce ? " at once" : " by Fetch"));
            api->put_MaxRecord(max);
            LONG ok = 0, ret = 0;
            ASSERT_EQ(data->QuerySQL(goods.get(), 0, atOnce ? 1 : 0, &ok), S_OK);
            ASSERT_EQ(ok, 1);
            if (!atOnce) {
                do {
                    ASSERT_EQ(data->Fetch(&ret), S_OK);
                } while (ret == ZAN_CONTINUE);
                EXPECT_EQ(ret, ZAN_END);
            }
            LONG records = 0, finished = 0;
            Current(data.get())->GetRecordNum(&records);
            data->IsFetchFinished(&finished);
            EXPECT_EQ(records, max ? max : 5);
            EXPECT_EQ(finished, 1);
            LONG count = -1;
            ASSERT_EQ(data->QueryCount(kinds.get(), &count), S_OK);
            EXPECT_EQ(count, max ? std::min<LONG>(max, 3) : 3);
        }
    }
}

// A data-entry record filled to every column's width, written back through
// the command's INSERT and the API object of the data object.
TEST_P(Road, ADataEntryRecordIsInsertedWhole) {
    db2test::Database db(GetParam(), folder_);
    ASSERT_TRUE(db.ok());
    db.Shell("CREATE TABLE entry (code VARCHAR(6), name VARCHAR(12), qty INTEGER)");
    auto data = Open(db);
    auto cmd = AddCommand(
        data.get(), "入力", db.schema(), "entry",
        {{"code", TYPE_SBCS, 12, 6}, {"name", TYPE_SBCS, 12, 12}, {"qty", TYPE_NUM, 4, 6}});
    LONG ok = 0;
    ASSERT_EQ(data->CreateInsertQueryData(cmd.get(), &ok), S_OK);
    ASSERT_EQ(ok, 1);
    auto entry = Current(data.get());
    const char* values[] = {"AB-123", "日本語ﾃｷｽﾄ", "123456"};
    for (LONG i = 0; i < 3; ++i) {
        SHORT answer = 0;
        entry->SetRecordColumnIndex(0, i, BSTR(values[i]), &answer);
        EXPECT_EQ(answer, 0) << values[i];
    }
    BSTR insert;
    // Flag 2: the statement of the current record, with its values.
    entry->put_CurrentRecord(0);
    ASSERT_EQ(cmd->GetInsertSQL(2, entry.get(), &insert), S_OK);
    ComPtr<IQorApi> api;
    ASSERT_EQ(data->QueryInterface(IQorApi::kIid, api.put_void()), S_OK);
    LONG processed = 0, ret = -99;
    VARIANT sizes;
    ASSERT_EQ(
        api->QuerySQL(ZAN_TRCTL_AUTO, insert, &sizes, nullptr, nullptr, nullptr, &processed, &ret),
        S_OK);
    EXPECT_EQ(ret, ZAN_OK) << insert.str();
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(db.ShellQuery("SELECT code, name, qty FROM entry"), "AB-123|日本語ﾃｷｽﾄ|123456\n");
}

// The first rows of a command as arrays, the query cancelled at the limit
// leaving the connection ready for the next; then the rows through an XML
// file and back.
TEST_P(Road, ResultRowsAndAnXmlRoundTrip) {
    db2test::Database db(GetParam(), folder_);
    ASSERT_TRUE(db.ok());
    MakeGoods(db);
    auto data = Open(db);
    BuildCommands(data.get(), db.schema());
    auto goods = Command(data.get(), "商品一覧");
    const std::vector<std::string> expected = Lines(db.ShellQuery(Sql(data.get(), goods.get(), 0)));
    ASSERT_EQ(expected.size(), 5u);

    VARIANT names, rows;
    LONG count = -1;
    ASSERT_EQ(data->GetResultRows(BSTR("商品一覧"), BSTR(""), 2, &names, &rows, &count), S_OK);
    ASSERT_EQ(count, 2);
    for (LONG r = 0; r < count; ++r) {
        std::string line;
        for (LONG c = 0; c < 4; ++c) {
            const LONG at[2] = {c, r};
            VARIANT v;
            SafeArrayGetElement(rows.parray, at, &v);
            line += (c ? "|" : "") + v.bstrVal.str();
        }
        EXPECT_EQ(line, expected[r]);
    }
    LONG ok = 0;
    ASSERT_EQ(data->QuerySQL(goods.get(), 0, 1, &ok), S_OK);
    ASSERT_EQ(ok, 1) << (shown().empty() ? "" : shown().back());
    EXPECT_EQ(Records(Current(data.get()).get()), expected);

    const std::string file = (folder_ / "商品.xml").string();
    data->CreateXML(BSTR(file), 0, &ok);
    data->WriteXMLRecordSet(-1, -1, goods.get(), 1, &ok);
    ASSERT_EQ(ok, 1);
    data->SaveXML(BSTR(file), &ok);
    ASSERT_EQ(ok, 1);
    data->CloseXML();
    ComPtr<IDispatch> list;
    data->OpenXML(BSTR(file), list.put());
    ASSERT_TRUE(list);
    // Field list: 0 the root, 1 rs:data, 2 the first z:row, 3 to 6 its
    // attributes.
    VARIANT fields;
    fields.vt = VT_ARRAY | VT_I4;
    fields.parray = SafeArrayCreateVector(VT_I4, 0, 4);
    for (LONG i = 0; i < 4; ++i) {
        const LONG number = 3 + i;
        SafeArrayPutElement(fields.parray, &i, &number);
    }
    LONG records = 0;
    data->SetXMLFieldList(2, fields, &records);
    ASSERT_EQ(records, 5);
    for (LONG r = 0; r < records; ++r) {
        VARIANT values;
        data->ReadXML(r, &values);
        std::string line;
        for (LONG i = 0; i < 4; ++i) {
            VARIANT v;
            SafeArrayGetElement(values.parray, &i, &v);
            line += (i ? "|" : "") + v.bstrVal.str();
        }
        EXPECT_EQ(line, expected[r]);
    }
    data->CloseXML();
    // The last query left its transaction open: the schema can go only once
    // the connection is closed.
    LONG done = 0;
    data->Disconnect(&done);
}

INSTANTIATE_TEST_SUITE_P(Databases, Road, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return db2test::KindName(info.param);
                         });

}  // namespace
