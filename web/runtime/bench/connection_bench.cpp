// Rows through the Connection component beside the data object's own fetch:
// 100,000 rows of ten columns from a SQLite file (DB2 module, SQLite ODBC
// driver), read by QuerySQL and GetRows(-1), by QuerySQL and Move/Value(-1)
// row by row, and by the data object fetching the same query into its result
// set. Each reports seconds per run, rows per second and allocations per
// row. Run in a Release build with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "bigfile.h"
#include "com/classtable.h"
#include "com/safearray.h"
#include "core/commandinfo.h"
#include "core/guids.h"
#include "core/logoninfo.h"
#include "core/vantordata.h"
#include "web/runtime/connection.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Every allocation of the process counts, the libraries' too.
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using runtimebench::kRows;

runtimebench::Database& Db() {
    return runtimebench::Db("connbench");
}

ComPtr<IConnection> Connected() {
    ComPtr<IConnection> c;
    CoCreateInstance(CLSID_Connection, &c);
    if (!c) bigtable::Fail("no Connection");
    c->put_DBKind(DB_ODBC);
    c->put_Server(BSTR(bigtable::Server(Db().file, false)));
    if (FAILED(c->Connect(BSTR(""), BSTR(""), BSTR("")))) bigtable::Fail("connect failed");
    return c;
}

void Report(benchmark::State& state, std::uint64_t rows, std::uint64_t allocated) {
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["allocs/row"] = static_cast<double>(allocated) / static_cast<double>(rows);
}

void BM_QuerySqlGetRows(benchmark::State& state) {
    ComPtr<IConnection> c = Connected();
    std::uint64_t rows = 0, allocated = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations.load();
        VARIANT names, all, fields;
        fields.vt = VT_ERROR;
        c->QuerySQL(TextVariant(bigtable::kQuery), VARIANT_FALSE, &names);
        if (FAILED(c->GetRows(-1, fields, &all))) bigtable::Fail("GetRows failed");
        LONG upper = -1;
        SafeArrayGetUBound(all.parray, 2, &upper);
        if (upper + 1 != kRows) bigtable::Fail("rows missing");
        rows += kRows;
        allocated += allocations.load() - before;
    }
    Report(state, rows, allocated);
}

void BM_MoveValuePerRow(benchmark::State& state) {
    ComPtr<IConnection> c = Connected();
    std::uint64_t rows = 0, allocated = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations.load();
        VARIANT names;
        c->QuerySQL(TextVariant(bigtable::kQuery), VARIANT_FALSE, &names);
        c->Move(0, qorRecordFirst);
        long read = 0;
        VARIANT_BOOL eof = VARIANT_FALSE;
        for (;;) {
            VARIANT record;
            if (FAILED(c->get_Value(-1, &record))) bigtable::Fail("Value failed");
            ++read;
            c->Move(1, qorRecordCurrent);
            c->get_Eof(&eof);
            if (eof) break;
        }
        // The last move lands on the last record again, with EOF set.
        if (read != kRows) bigtable::Fail("rows missing");
        rows += kRows;
        allocated += allocations.load() - before;
    }
    Report(state, rows, allocated);
}

// The data object's own road: the same query run with every row fetched
// into its result set.
void BM_DataObjectFetch(benchmark::State& state) {
    ComPtr<IConnection> c = Connected();
    ComPtr<IDispatch> d;
    c->GetQueryData(d.put());
    ComPtr<IVantorData> data;
    d->QueryInterface(IVantorData::kIid, data.put_void());
    std::uint64_t rows = 0, allocated = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocations.load();
        ComPtr<ICommandInfo> command;
        CoCreateInstance(CLSID_CommandInfo, &command);
        command->put_DBKind(DB_ODBC);
        command->put_CommandKind(ZAN_COM_USER);
        command->put_UserSQL(BSTR(bigtable::kQuery));
        LONG ok = 0;
        data->QuerySQL(command.get(), 0, 1, &ok);
        if (ok != 1) bigtable::Fail("query failed");
        ComPtr<IDispatch> r;
        data->GetQueryData(r.put());
        ComPtr<IQueryData> result;
        r->QueryInterface(IQueryData::kIid, result.put_void());
        LONG records = 0;
        result->GetRecordNum(&records);
        if (records != kRows) bigtable::Fail("rows missing");
        rows += kRows;
        allocated += allocations.load() - before;
    }
    Report(state, rows, allocated);
}

BENCHMARK(BM_DataObjectFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuerySqlGetRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveValuePerRow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
