// Reading and importing large text files, and writing many records.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shared/csvfile.h"
#include "shared/selectvalue.h"

namespace {

// The fixed name in the system temp directory means each benchmark run overwrites the previous
// file.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// A CP932 file of n records, every third with a quoted comma and a kanji.
std::string MakeFile(int n) {
    std::string path = TempPath("shared_bench_in.csv");
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            // Records 0, 3, 6 and so on have a quoted first field holding a comma, so a correct
            // reader still splits them into two fields.
            out << "\"\x95\x5C" << i << ",x\"," << i << "\r\n";
        } else {
            out << "choice" << i << "," << i << "\r\n";
        }
    }
    return path;
}

void BM_ReadFields(benchmark::State& state) {
    std::string path = MakeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Every iteration reopens the file and reads it to the end.
        CCsvFile file(path.c_str(), CVantorFile::modeRead);
        std::vector<std::string> fields;
        std::size_t total = 0;
        while (file.ReadFields(fields)) {
            total += fields.size();
            fields.clear();
        }
        benchmark::DoNotOptimize(total);
    }
    // Items are records: each iteration handles range(0) records, for example 10,000 per iteration
    // at the smallest argument.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadFields)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_ImportWithoutLimit(benchmark::State& state) {
    std::string path = MakeFile(static_cast<int>(state.range(0)));
    // The limit is set to 0 once before the loop, the setting this benchmark's name calls "without
    // limit".
    SetSelectValueImportLimit(0);
    for (auto _ : state) {
        CSelectValueArray values;
        benchmark::DoNotOptimize(ImportSelectValuesFromFile(&values, path.c_str(), FALSE, FALSE));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportWithoutLimit)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_WriteFields(benchmark::State& state) {
    std::string path = TempPath("shared_bench_out.csv");
    const std::vector<std::string> fields = {"表,ソ", "12345", "plain text", "say \"x\""};
    for (auto _ : state) {
        // Quoted mode is set for every newly opened file. The fields include a comma and embedded
        // quotes, so each write has to quote them.
        CCsvFile file(path.c_str(), CVantorFile::modeWrite | CVantorFile::modeCreate);
        file.SetMode(CVantorFile::MODE_QUOTED);
        for (int i = 0; i < state.range(0); ++i) file.WriteFields(fields);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteFields)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
