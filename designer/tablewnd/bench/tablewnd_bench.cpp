// The table window with 32 boxes of 200 columns, 63 join numbers and the
// detail rows of one table, on the fake host and measurer: a whole paint of a
// client that holds every box, and a hit test on the last column of the last
// box. One frame is 16 ms.
#include <benchmark/benchmark.h>

#include "fixture.h"

namespace {

using tablewndtest::TableRig;

constexpr int kTables = 32;
constexpr int kColumns = 200;
constexpr int kJoinNumbers = 63;

TableRig& Rig() {
    static TableRig* rig = [] {
        auto* r = new TableRig(DB_ORACLE, CSize(16000, 1200));
        std::vector<tablewndtest::CatalogColumn> catalog;
        for (int i = 0; i < kColumns; ++i) {
            // Appended, not concatenated: GCC 12 misreads the concatenation
            // in a Release build (a false -Wstringop-overflow).
            std::string name = "C";
            name += std::to_string(i);
            catalog.push_back({name, TYPE_NUM});
        }
        r->Catalog("T", catalog);
        for (int t = 0; t < kTables; ++t) r->Add("T");
        // Number k joins column k of table k mod 32 with that of the next.
        for (int k = 0; k < kJoinNumbers; ++k) {
            r->wnd->DeselectTable(-1);
            r->wnd->SelectColumn(k % kTables, k, MK_CONTROL, TRUE, FALSE);
            r->wnd->SelectColumn((k + 1) % kTables, k, MK_CONTROL, TRUE, FALSE);
            r->wnd->SetJoin(k);
        }
        r->wnd->SelectTable(kTables - 1, 0, TRUE);
        r->wnd->OnTableDefinition();
        return r;
    }();
    return *rig;
}

void BM_FullPaint(benchmark::State& state) {
    TableRig& rig = Rig();
    for (auto _ : state) {
        rig.wnd->Invalidate(TRUE);
        rig.wnd->UpdateWindow();
    }
    LONG numbers = 0;
    rig.command->GetJoinKindNum(&numbers);
    state.counters["boxes"] = rig.wnd->Tables().GetSize();
    state.counters["joins"] = numbers;
    state.counters["detail"] = rig.wnd->DetailTable();
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_HitTestLastColumn(benchmark::State& state) {
    TableRig& rig = Rig();
    const CPoint p = rig.Centre(kTables - 1, kColumns - 1);
    int table = -1, column = -1;
    for (auto _ : state) benchmark::DoNotOptimize(rig.wnd->HitTestItem(p.x, p.y, &table, &column));
    state.counters["column"] = column;
}
BENCHMARK(BM_HitTestLastColumn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
