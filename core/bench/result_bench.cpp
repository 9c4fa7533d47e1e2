// Appending fetched rows to a result set: a million rows of ten columns
// (short ASCII codes and numbers, Japanese names and addresses, one long-text
// comment), as rows per second and as bytes held per row against the size
// of the same rows written as CSV. Then, over such rows, a search for a text
// no cell holds (every cell examined once, with and without folding), and
// sorting by a text and by a number column at three sizes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/classtable.h"
#include "core/querydata.h"
#include "customers.h"

namespace {

constexpr LONG kRows = 1000000;
constexpr int kDistinctRows = 1024;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

struct Column {
    const char* name;
    SHORT type;
    LONG length;
};
// ODBC type codes: 12 varchar, -9 national varchar, 4 integer, -1 long text.
const Column kColumns[] = {
    {"ID", 4, 10},        {"CODE", 12, 8},   {"NAME", -9, 40}, {"KANA", -9, 40},   {"ZIP", 12, 8},
    {"ADDRESS", -9, 120}, {"PHONE", 12, 16}, {"BORN", 12, 10}, {"AMOUNT", 12, 12}, {"NOTE", -1, 0},
};

// A CSV line of the values: quoted where they hold a comma or a quote.
std::size_t CsvLength(const std::vector<std::string>& values) {
    std::size_t n = 2;  // CR LF
    for (const std::string& v : values) {
        n += v.size() + 1;
        if (v.find_first_of(",\"\r\n") != std::string::npos) {
            n += 2;
            for (char c : v) n += c == '"';
        }
    }
    return n - 1;
}

// A result set with the ten columns, the amount numeric, without records.
ComPtr<IQueryData> Empty() {
    auto rs = Make<IQueryData>(CLSID_QueryData);
    rs->put_DBKind(DB_ODBC);
    for (const Column& c : kColumns) {
        auto column = Make<IQueryColumn>(CLSID_QueryColumn);
        column->put_ColumnName(BSTR(c.name));
        column->put_Type(c.type);
        column->put_Length(c.length);
        column->put_DataType(std::string_view(c.name) == "AMOUNT" ? TYPE_NUM : TYPE_SBCS);
        LONG index = -1;
        rs->AddColumn(column.get(), &index);
    }
    rs->Init();
    return rs;
}

void BM_AddRecord(benchmark::State& state) {
    std::vector<std::string> rows;
    std::size_t csv = 0;
    for (int i = 0; i < kDistinctRows; ++i) {
        const auto values = CustomerRow(i);
        std::string row;
        for (const std::string& v : values) row += v + '\0';
        rows.push_back(row);
        csv += CsvLength(values);
    }
    const double csvPerRow = static_cast<double>(csv) / kDistinctRows;

    double heldPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = mallinfo2().uordblks;
        {
            auto rs = Empty();
            state.ResumeTiming();
            for (LONG i = 0; i < kRows; ++i) {
                const std::string& row = rows[static_cast<std::size_t>(i % kDistinctRows)];
                LONG index = -1;
                rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &index);
                if (index != i + 1) {
                    state.SkipWithError("a row was refused");
                    break;
                }
            }
            state.PauseTiming();
            heldPerRow = static_cast<double>(mallinfo2().uordblks - before) / kRows;
        }
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/row"] = heldPerRow;
    state.counters["csv bytes/row"] = csvPerRow;
    state.counters["held/csv"] = heldPerRow / csvPerRow;
}
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows of BM_AddRecord in an order unrelated to their values, so that
// sorting moves them.
ComPtr<IQueryData> Filled(LONG rows) {
    auto rs = Empty();
    for (LONG i = 0; i < rows; ++i) {
        const auto values =
            CustomerRow(static_cast<int>((static_cast<std::uint64_t>(i) * 2654435761u) % 1000003u));
        std::string row;
        for (const std::string& v : values) row += v + '\0';
        LONG index = -1;
        rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &index);
    }
    return rs;
}

void BM_FindAbsentText(benchmark::State& state) {
    static ComPtr<IQueryData> rs = Filled(kRows);
    const LONG fold = state.range(0) ? 0 : 1;  // 0: case and width ignored
    for (auto _ : state) {
        LONG record = 0, column = 0, found = -1;
        rs->FindString(BSTR("存在しない値"), fold, fold, 1, -1, -1, -1, -1, &record, &column,
                       &found);
        if (found != 0) state.SkipWithError("found");
    }
    state.counters["cells/s"] =
        benchmark::Counter(10.0 * kRows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindAbsentText)
    ->ArgName("folding")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Sort(benchmark::State& state) {
    const LONG rows = static_cast<LONG>(state.range(1));
    static ComPtr<IQueryData> part;
    static LONG partRows = 0;
    if (partRows != rows) {
        part = Filled(rows);
        partRows = rows;
    }
    // 5: ADDRESS, Japanese text with a long common start; 8: AMOUNT, a number.
    const LONG column = state.range(0) ? 8 : 5;
    for (auto _ : state) {
        LONG ok = 0;
        part->SortRecord(column, 1, &ok);
        state.PauseTiming();
        part->SortRecord(column, 0, &ok);
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Sort)
    ->ArgNames({"number", "rows"})
    ->ArgsProduct({{0, 1}, {250000, 500000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
