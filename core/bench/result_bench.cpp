// Appending fetched rows to a result set: a million rows of ten columns
// (short ASCII codes and numbers, Japanese names and addresses, one long-text
// comment), as rows per second and as bytes held per row against the size
// of the same rows written as CSV.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "com/classtable.h"
#include "core/querydata.h"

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

std::vector<std::string> RowValues(int i) {
    const std::string n = std::to_string(i);
    std::string note = "連絡事項 " + n + ": ";
    for (int k = 0; k < 1 + i % 4; ++k) note += "次回の訪問は午前中を希望。Deliver before noon. ";
    return {n,
            "C" + std::to_string(100000 + i),
            i % 2 ? "山田 太郎" : "佐々木 花子",
            i % 2 ? "ﾔﾏﾀﾞ ﾀﾛｳ" : "ｻｻｷ ﾊﾅｺ",
            "100-" + std::to_string(1000 + i % 9000),
            "東京都千代田区丸の内一丁目" + n + "番地",
            "03-" + std::to_string(1000 + i % 9000) + "-0000",
            "1980-01-" + std::to_string(10 + i % 20),
            std::to_string(i * 37 % 1000000) + ".50",
            note};
}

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

void BM_AddRecord(benchmark::State& state) {
    std::vector<std::string> rows;
    std::size_t csv = 0;
    for (int i = 0; i < kDistinctRows; ++i) {
        const auto values = RowValues(i);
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
            auto rs = Make<IQueryData>(CLSID_QueryData);
            rs->put_DBKind(DB_ODBC);
            for (const Column& c : kColumns) {
                auto column = Make<IQueryColumn>(CLSID_QueryColumn);
                column->put_ColumnName(BSTR(c.name));
                column->put_Type(c.type);
                column->put_Length(c.length);
                LONG index = -1;
                rs->AddColumn(column.get(), &index);
            }
            rs->Init();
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

}  // namespace

BENCHMARK_MAIN();
