// The Command component's connecting and paging on a SQLite file (DB2
// module, SQLite ODBC driver): Open and Close taking an idle connection of
// the pool again, beside Open and Close that connect and disconnect each
// time; the reuse from 8 threads at once on the one pool; and a page of 20
// rows at the end of 100,000 (Execute fetching up front, then the moves)
// beside the sqlite3 shell running the query with LIMIT and OFFSET. Run in a
// Release build with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bigfile.h"
#include "com/classtable.h"
#include "web/runtime/command.h"
#include "web/runtime/connection.h"

namespace {

using runtimebench::kRows;
constexpr long kPage = 20;

// The pool keeps idle connections only when the settings say so; they are
// read at the first Command, so written before it.
runtimebench::Database& Db() {
    static runtimebench::Database& db = []() -> runtimebench::Database& {
        runtimebench::Database& made = runtimebench::Db("poolbench");
        std::ofstream(made.settings.module() / "QorWeb.ini") << "[QorWeb]\nConnectionPool=1\n";
        return made;
    }();
    return db;
}

// A Command set up to connect to the file; life 0 makes Close disconnect.
ComPtr<ICommand> Command(LONG lifeTime) {
    ComPtr<ICommand> c;
    CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, ICommand::kIid, c.put_void());
    if (!c) bigtable::Fail("no Command");
    c->put_DBKind(DB_ODBC);
    c->put_Server(BSTR(bigtable::Server(Db().file, false)));
    c->put_LifeTime(lifeTime);
    return c;
}

void OpenClose(benchmark::State& state, LONG lifeTime) {
    Db();
    ComPtr<ICommand> c = Command(lifeTime);
    for (auto _ : state) {
        if (FAILED(c->Open(BSTR(""), BSTR(""), BSTR("")))) bigtable::Fail("Open failed");
        c->Close();
    }
    state.counters["us/Open"] = benchmark::Counter(
        static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_OpenCloseReuse(benchmark::State& state) {
    OpenClose(state, 5);
}
void BM_OpenCloseConnectEachTime(benchmark::State& state) {
    OpenClose(state, 0);
}

// Execute with every row fetched at once, then the last page read record
// by record.
void BM_ExecuteLastPage(benchmark::State& state) {
    ComPtr<ICommand> c = Command(5);
    if (FAILED(c->Open(BSTR(""), BSTR(""), BSTR("")))) bigtable::Fail("Open failed");
    BSTR name;
    if (FAILED(c->NewCommand(BSTR(bigtable::kOrderedQuery), &name))) bigtable::Fail("no command");
    c->put_FetchOptions(qorFetchUpFront);
    for (auto _ : state) {
        VARIANT names;
        if (FAILED(c->Execute(&names))) bigtable::Fail("Execute failed");
        if (FAILED(c->Move(-kPage, qorRecordLast))) bigtable::Fail("Move failed");
        long read = 0;
        VARIANT_BOOL eof = VARIANT_FALSE;
        while (read < kPage) {
            VARIANT record;
            if (FAILED(c->get_Value(-1, &record))) bigtable::Fail("Value failed");
            ++read;
            c->MoveNext();
            c->get_Eof(&eof);
            if (eof) break;
        }
        if (read != kPage) bigtable::Fail("rows missing");
    }
    c->Close();
}

void BM_Sqlite3LimitOffset(benchmark::State& state) {
    const std::string sql = std::string(bigtable::kOrderedQuery) + " LIMIT " +
                            std::to_string(kPage) + " OFFSET " + std::to_string(kRows - kPage);
    for (auto _ : state) {
        rusage usage{};
        if (bigtable::Spawn({VANTOR_SQLITE3, "-csv", Db().file.string(), sql}, "/dev/null",
                            &usage) != 0) {
            bigtable::Fail("sqlite3 failed");
        }
    }
}

BENCHMARK(BM_OpenCloseReuse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCloseReuse)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCloseConnectEachTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecuteLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3LimitOffset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
