// Importing a large CSV file into an insert result through the control,
// in UTF-8 and in CP932, beside reading the file's records alone. With
// VANTOR_IMPORT_BENCH_FILE set, the UTF-8 file is also written there, for
// a run of another program over the same records.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "designer/import/reader.h"
#include "importtest.h"
#include "text/csv.h"
#include "text/encoding.h"

namespace {

// Records of an id, a Japanese name with a comma (quoted), a quantity and
// a code.
std::vector<std::vector<std::string>> RecordsOf(int n) {
    std::vector<std::vector<std::string>> records;
    records.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        records.push_back({std::to_string(i % 100000), "商品 " + std::to_string(i) + ", 東京",
                           std::to_string(1 + i % 10), "C" + std::to_string(i % 977)});
    }
    return records;
}

std::string CsvOf(const std::vector<std::vector<std::string>>& records) {
    std::string text;
    for (const auto& r : records) text += r[0] + ",\"" + r[1] + "\"," + r[2] + "," + r[3] + "\r\n";
    return text;
}

void BM_ImportThroughTheControl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool cp932 = state.range(1) != 0;
    const std::string utf8 = CsvOf(RecordsOf(n));
    if (const char* keep = std::getenv("VANTOR_IMPORT_BENCH_FILE"); keep && !cp932) {
        testsupport::WriteFileBytes(keep, utf8);
    }
    for (auto _ : state) {
        state.PauseTiming();
        importtest::Rig r;
        r.ctrl().put_DispMessage(FALSE);
        r.ctrl().put_NoticeFetchCount(1000);
        const std::string path = r.File(cp932 ? *Utf8ToCp932(utf8) : utf8);
        state.ResumeTiming();
        LONG done = FALSE;
        r.ctrl().Import(0, FALSE, BSTR(path), &done);
        state.PauseTiming();
        LONG count = 0;
        r.result->GetRecordNum(&count);
        if (!done || count != n) state.SkipWithError("not every record came in");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}

void BM_ReadRecordsOnly(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string utf8 = CsvOf(RecordsOf(n));
    for (auto _ : state) {
        CsvReader reader(utf8, CsvReadSeparator(0));
        std::vector<std::string> fields;
        int read = 0;
        while (reader.ReadFields(fields) == CsvRead::kRecord) {
            fields.clear();
            ++read;
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ImportThroughTheControl)
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsOnly)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
