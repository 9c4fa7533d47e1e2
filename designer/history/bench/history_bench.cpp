// Keeping a large result in the search history: AddHistory (the comment
// dialog answered at once, the copy, the first entry shown through the
// history's own data object), beside the bare copy of the same result set.
#include <benchmark/benchmark.h>

#include <string>

#include "designer/history/history.h"
#include "designertest/recording.h"
#include "resultfixtures.h"

namespace {

class HiddenWindow final : public designer::HistoryWindow {
  public:
    bool HasWindow() override { return true; }
    bool IsVisible() override { return false; }
    void Show(bool) override {}
    void Refresh() override {}
};

ComPtr<IQueryData> Rows(LONG n) {
    auto result = resulttest::MakeResult(DB_DB2, {{"CODE"}, {"NAME", 1, 40}, {"CITY", 1, 20}});
    for (LONG i = 0; i < n; ++i) {
        resulttest::Add(result.get(),
                        {std::to_string(i), "顧客" + std::to_string(i), "東京都千代田区"});
    }
    return result;
}

void BM_AddHistory(benchmark::State& state) {
    auto live = Rows(static_cast<LONG>(state.range(0)));
    designertest::DesignerRig rig;
    rig.Initialize();
    rig.data->queryData = ComPtr<IDispatch>(live.get());
    HiddenWindow window;
    auto grid = MakeComObject<designertest::RecordingControl>("hgrid", rig.log);
    rig.ctrl().CreateHistory(&window,
                             designer::SheetControl(ComPtr<IDispatch>(grid.get()), grid.get()));
    for (auto _ : state) {
        state.PauseTiming();
        rig.dialogs.answers.push_back({IDOK, {"履歴"}});
        state.ResumeTiming();
        LONG added = FALSE;
        rig.ctrl().AddHistory(&added);
        state.PauseTiming();
        rig.ctrl().history()->OnDeleteEntry();
        rig.Take();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddHistory)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CopyRecordsetAlone(benchmark::State& state) {
    auto live = Rows(static_cast<LONG>(state.range(0)));
    for (auto _ : state) {
        auto copy = coretest::Create<IQueryData>(CLSID_QueryData);
        LONG copied = FALSE;
        live->CopyRecordset(copy.get(), &copied);
        benchmark::DoNotOptimize(copied);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyRecordsetAlone)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
