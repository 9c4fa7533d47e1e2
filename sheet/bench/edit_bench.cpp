// The grid's editing where users wait, on a result set of 1,000,000 records
// of ten columns: copying every cell (time, and the growth of the process's
// peak memory over the record store), pasting 100,000 rows, hiding 100,000
// records and taking that back, and replacing a text in every record of a
// column. Each runs on the fake window host. The copy's peak is its own
// whether it runs alone or in a series: the process's peak mark is reset
// before it (Linux's clear_refs) and read after it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include <string>

#include "benchrecords.h"
#include "fakedata.h"
#include "sheet/clipboard.h"
#include "sheet/sheetctrl.h"
#include "testsupport/testing.h"
#include "ui/clipboard.h"
#include "ui/fakehost.h"

namespace {

using sheetbench::kColumns;
constexpr int kRecords = 1000000;

// A field of /proc/self/status in MB (VmRSS now, VmHWM the peak).
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0) return std::stod(line.substr(n + 1)) / 1024.0;
    }
    return 0;
}

// Sets the peak mark back to the memory in use now.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

struct Grid {
    ComPtr<coretest::FakeVantorData> data = coretest::FakeVantorData::Make();
    std::shared_ptr<ui::FakeClipboard> clipboard = std::make_shared<ui::FakeClipboard>();
    ComPtr<IQueryData> rs;
    CVantorSheetCtrl ctrl;

    explicit Grid(int count) {
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        ui::SetClipboardBackend(clipboard);
        rs = sheetbench::TenColumnRecords(count);
        sheetbench::ShowRecords(ctrl, data.get(), rs.get());
        ctrl.SetSQLMode(4);
    }
};

void BM_CopyAll(benchmark::State& state) {
    Grid g(kRecords);
    const double before = StatusMegabytes("VmRSS:");
    if (!ResetPeak()) state.SkipWithError("the peak mark cannot be reset here");
    for (auto _ : state) {
        BOOL ok = FALSE;
        g.ctrl.SelectAll(&ok);
        g.ctrl.Copy();
    }
    state.counters["text_MB"] =
        static_cast<double>(g.clipboard->Blocks().at("text/plain").size()) / 1e6;
    state.counters["peak_growth_MB"] = StatusMegabytes("VmHWM:") - before;
    state.counters["store_MB"] = before;
}
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Paste(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Grid g(kRecords);
    g.ctrl.SelectCell(0, 0, kColumns - 1, rows - 1);
    g.ctrl.Copy();
    for (auto _ : state) {
        g.ctrl.SetCurrentPos(0, kRecords / 2);
        g.ctrl.Paste();
        state.PauseTiming();
        g.ctrl.Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows * kColumns);
}
BENCHMARK(BM_Paste)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HideAndUndo(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int first = static_cast<int>(state.range(1));
    Grid g(kRecords);
    double undo = 0;
    for (auto _ : state) {
        g.ctrl.SelectCell(0, first, 0, first + rows - 1);
        g.ctrl.HideRecord();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        g.ctrl.Undo();
        undo += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = undo / static_cast<double>(state.iterations());
}
// From the first record, the middle and the last 100,000.
BENCHMARK(BM_HideAndUndo)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, kRecords / 2})
    ->Args({100000, kRecords - 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ReplaceAllInAColumn(benchmark::State& state) {
    Grid g(kRecords);
    for (auto _ : state) {
        g.ctrl.SelectCell(1, 0, 1, kRecords - 1);
        const SHORT code = g.ctrl.ReplaceString("名前", "氏名", FALSE, FALSE, FALSE, TRUE, TRUE);
        benchmark::DoNotOptimize(code);
        state.PauseTiming();
        g.ctrl.Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReplaceAllInAColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
