// The catalog and run-time building members at size: OpenTable over a SQLite
// file of 8,000 tables under a policy that lets a quarter of them through,
// beside the data object's own catalog read of the same database (the owner
// object listing its tables on a fresh connection); and XML column lists of
// 1,000 and 4,000 entries over a table of 100 columns, and of 1,000 over one
// of 1,000 columns. Run in a Release build with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bigtable.h"
#include "com/classtable.h"
#include "com/safearray.h"
#include "core/columninfo.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/guids.h"
#include "core/logoninfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "core/vantordata.h"
#include "policyfiles.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "web/runtime/connection.h"
#include "xmlcolumns.h"

namespace {

constexpr int kTables = 8000;
constexpr int kAllowedEvery = 4;

std::string TableName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%05d", i);
    return name;
}

// The database of 8,000 tables and a policy of the ODBC kind on it whose
// user sees every fourth table.
struct Catalog {
    Catalog() {
        setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        std::string name = "/tmp/catbench.XXXXXX";
        if (!mkdtemp(name.data())) bigtable::Fail("no folder");
        folder = name;
        const std::filesystem::path db = folder / "tables.db";
        std::string make = "BEGIN;";
        for (int i = 0; i < kTables; ++i) {
            make += "CREATE TABLE " + TableName(i) + " (id INTEGER, name VARCHAR(20));";
        }
        make += "COMMIT;";
        // Too long for one argument: the shell reads it from a file.
        const std::filesystem::path script = folder / "make.sql";
        std::ofstream(script) << make;
        rusage ignored{};
        if (bigtable::Spawn({VANTOR_SQLITE3, db.string(), ".read " + script.string()}, "/dev/null",
                            &ignored) != 0) {
            bigtable::Fail("making the database failed");
        }
        policytest::Source s;
        s.name = "表";
        s.kind = qorDB_ODBC;
        s.server = bigtable::Server(db, false);
        std::vector<policytest::Table> tables;
        for (int i = 0; i < kTables; i += kAllowedEvery) tables.push_back({"", TableName(i)});
        s.users = {{"user", "pw", 0, 0, 0, 0, tables}};
        policy = folder / "tables.pol";
        policytest::WritePolicy(policy, {{s}, {}});
    }
    ~Catalog() { std::filesystem::remove_all(folder); }

    testsupport::SettingsFolders settings;
    std::filesystem::path folder, policy;
};

Catalog& Db() {
    static Catalog catalog;
    return catalog;
}

ComPtr<IConnection> Connected() {
    ComPtr<IConnection> c;
    CoCreateInstance(CLSID_Connection, &c);
    if (!c) bigtable::Fail("no Connection");
    c->SetUserPolicyFile(BSTR(Db().policy.string()));
    c->put_DBKind(DB_ODBC);
    c->put_Server(BSTR("表"));
    if (FAILED(c->Connect(BSTR(""), BSTR("user"), BSTR("pw")))) bigtable::Fail("connect failed");
    return c;
}

void BM_OpenTable(benchmark::State& state) {
    ComPtr<IConnection> c = Connected();
    for (auto _ : state) {
        VARIANT exp, table;
        c->OpenTable(BSTR(""), &exp, &table);
        LONG upper = -1;
        SafeArrayGetUBound(table.parray, 1, &upper);
        if (upper + 1 != kTables / kAllowedEvery) bigtable::Fail("tables missing");
    }
    state.counters["tables"] = kTables;
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data object's owner lists its tables once per connection: each run
// connects anew outside the timing.
void BM_DataObjectTables(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IConnection> c = Connected();
        ComPtr<IDispatch> d;
        c->GetQueryData(d.put());
        ComPtr<IVantorData> data;
        d->QueryInterface(IVantorData::kIid, data.put_void());
        state.ResumeTiming();
        data->GetOwner(BSTR(""), d.put());
        ComPtr<IOwnerInfo> owner;
        if (d) d->QueryInterface(IOwnerInfo::kIid, owner.put_void());
        LONG count = 0;
        if (owner) owner->GetTableNum(&count);
        if (count != kTables / kAllowedEvery) bigtable::Fail("tables missing");
        state.PauseTiming();
        c->Disconnect();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataObjectTables)->Unit(benchmark::kMillisecond)->UseRealTime();

// A command holding one table of `width` columns, and a column list of n
// entries naming them in turn, each with a setting row and a condition.
void BM_AddColumns(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const auto width = static_cast<int>(state.range(1));
    std::string xml = "<COLUMNLIST>";
    for (int i = 0; i < n; ++i) {
        xml += "<COLUMNINFO><TABLENAME>表</TABLENAME><COLUMNNAME>c" + std::to_string(i % width) +
               "</COLUMNNAME><SCHEMA>S</SCHEMA><DATA_TYPE>3</DATA_TYPE><SETTING><Sort>1</Sort>"
               "</SETTING><CONDITION1><Expression>2</Expression><ConditionValue>" +
               std::to_string(i) + "</ConditionValue></CONDITION1></COLUMNINFO>";
    }
    xml += "</COLUMNLIST>";
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<ICommandFile> file;
        CoCreateInstance(CLSID_CommandFile, &file);
        ComPtr<IDispatch> d;
        file->NewCommand(d.put());
        ComPtr<ICommandInfo> command;
        d->QueryInterface(ICommandInfo::kIid, command.put_void());
        command->CreateTable(d.put());
        ComPtr<ITableInfo> table;
        d->QueryInterface(ITableInfo::kIid, table.put_void());
        table->put_OwnerName(BSTR("S"));
        table->put_TableName(BSTR("表"));
        table->put_Explanation(BSTR("表"));
        for (int i = 0; i < width; ++i) {
            command->CreateColumn(d.put());
            ComPtr<IColumnInfo> column;
            d->QueryInterface(IColumnInfo::kIid, column.put_void());
            const BSTR name("c" + std::to_string(i));
            column->put_OwnerName(BSTR("S"));
            column->put_TableName(BSTR("表"));
            column->put_ColumnName(name);
            column->put_Explanation(name);
            column->put_DataType(TYPE_NUM);
            LONG ok = 0;
            table->AddColumn(column.get(), &ok);
        }
        LONG at = -1;
        command->AddTable(0, table.get(), &at);
        state.ResumeTiming();
        if (web::runtime::XML2Columns(xml, command.get()) != n) bigtable::Fail("entries missing");
        state.PauseTiming();
        LONG columns = 0;
        command->GetColumnNum(0, &columns);
        if (columns != n) bigtable::Fail("columns missing");
        state.ResumeTiming();
    }
    state.counters["entries"] = n;
}
BENCHMARK(BM_AddColumns)
    ->Args({1000, 100})
    ->Args({4000, 100})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
