// The setting window with 1,000 items of eight conditions each, on the fake
// host and measurer: a whole paint and a one-position scroll to the right
// (which repaints the uncovered strip at once) at position 990, beside the
// same at position 0. One frame is 16 ms.
#include <benchmark/benchmark.h>

#include "core/columncondition.h"
#include "fixture.h"
#include "testsupport/testing.h"

namespace {

using settingtest::SettingRig;

constexpr int kItems = 1000;
constexpr int kConditions = 8;

SettingRig& Rig() {
    static SettingRig* rig = [] {
        auto* r = new SettingRig(CSize(1280, 400));
        std::vector<settingtest::CatalogColumn> catalog;
        std::vector<std::string> names;
        for (int i = 0; i < kItems; ++i) {
            catalog.push_back({"COLUMN" + std::to_string(i)});
            names.push_back("COLUMN" + std::to_string(i));
        }
        r->AddTable("T", catalog);
        r->Add("T", names);
        for (int i = 0; i < kItems; ++i) {
            auto column = r->Column(i);
            for (int k = 0; k < kConditions; ++k) {
                auto condition = coretest::Create<IColumnCondition>(CLSID_ColumnCondition);
                condition->put_Operator(6);
                condition->put_AndOr(k % 2 ? 1 : 0);
                condition->put_OperatorParam(BSTR("値" + std::to_string(i * 10 + k)));
                LONG index = -1;
                column->AddCondition(condition.get(), &index);
            }
        }
        r->wnd->DeleteSelectedItemSettings();  // nothing selected: the rows counted again
        return r;
    }();
    return *rig;
}

void BM_PaintAndScroll(benchmark::State& state) {
    SettingRig& rig = Rig();
    const UINT position = static_cast<UINT>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        rig.wnd->OnHScroll(SB_THUMBPOSITION, position, nullptr);
        rig.wnd->UpdateWindow();
        state.ResumeTiming();
        rig.wnd->Invalidate(TRUE);
        rig.wnd->UpdateWindow();
        rig.wnd->OnHScroll(SB_LINERIGHT, 0, nullptr);
    }
    state.counters["items"] = rig.wnd->ItemCount();
    state.counters["position"] = rig.wnd->GetScrollPos(SB_HORZ);
}
BENCHMARK(BM_PaintAndScroll)->Arg(0)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
