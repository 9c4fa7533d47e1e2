// Reading a page of the web-service client's rows: 100000 rows of ten
// columns in either encoding, as rows per second.
#include <benchmark/benchmark.h>

#include <string>

#include "api/webrows.h"

namespace {

// Every row has this many fields, and Page and the RowTable constructor both take it, so the text
// built and the shape parsed agree.
constexpr int kColumns = 10;

// Separators go only between rows and between fields, never before the first or after the last, so
// a page of n rows holds n-1 row separators and n*(kColumns-1) field separators; `first` picks
// which pair of separators is used.
std::string Page(int rows, bool first) {
    const std::string rowSeparator = first ? "\r\r\t\n\n" : "\t\n\n\t";
    const std::string fieldSeparator = first ? "\r\t\r\n" : "\t\t\n\n";
    std::string text;
    for (int r = 0; r < rows; ++r) {
        if (r) text += rowSeparator;
        for (int c = 0; c < kColumns; ++c) {
            if (c) text += fieldSeparator;
            // Every field differs, e.g. row 2 column 3 gives "値2-3-abcdefgh": one non-ASCII
            // character, then ASCII.
            text += "値" + std::to_string(r) + "-" + std::to_string(c) + "-abcdefgh";
        }
    }
    return text;
}

void BM_ParsePage(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string text = Page(rows, state.range(1) != 0);
    for (auto _ : state) {
        const qorapi::RowTable parsed(text, static_cast<std::size_t>(rows), kColumns);
        // Reading field (rows-1, 9), the last field of the last row, keeps the parsed table in use
        // so the parse cannot be dropped as unused.
        benchmark::DoNotOptimize(parsed.field(static_cast<std::size_t>(rows) - 1, kColumns - 1));
    }
    state.SetItemsProcessed(state.iterations() * rows);
    // The byte rate counts the whole page text once per iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParsePage)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
