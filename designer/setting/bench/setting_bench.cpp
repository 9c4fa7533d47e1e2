// The setting window with 1,000 items of eight conditions each, on the fake
// host and measurer: a whole paint and a one-position scroll to the right
// (which repaints the uncovered strip at once) at position 990, beside the
// same at position 0. One frame is 16 ms. And opening the sheet "設定" and
// the condition editor on a command of 32 tables of 200 columns each: the
// 6,400 references are built at every opening; the time runs to the
// dialog being handed to its view.
#include <benchmark/benchmark.h>

#include "core/columncondition.h"
#include "designer/setting/conditiondlg.h"
#include "designer/setting/settingsheet.h"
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

constexpr int kTables = 32;
constexpr int kTableColumns = 200;

SettingRig& WideRig() {
    static SettingRig* rig = [] {
        auto* r = new SettingRig(CSize(1280, 400));
        for (int t = 0; t < kTables; ++t) {
            std::vector<settingtest::CatalogColumn> catalog;
            for (int j = 0; j < kTableColumns; ++j) catalog.push_back({"C" + std::to_string(j)});
            const std::string table = "T" + std::to_string(t);
            r->AddTable(table, catalog);
        }
        // All joined on C0, so that every table's columns can be referred to.
        for (int t = 0; t < kTables; ++t) {
            LONG cancel = 0, ok = 0;
            r->command->SetTableJoin(0, t, 0, BSTR("C0"), TYPE_SBCS, &cancel, &ok);
        }
        for (int t = 0; t < kTables; ++t) r->Add("T" + std::to_string(t), {"C0"});
        r->wnd->OnHScroll(SB_LEFT, 0, nullptr);
        r->TakeBoxes();
        return r;
    }();
    return *rig;
}

// Opens the editor of a cell of the first item; the view answers Cancel.
void BM_OpenEditor(benchmark::State& state) {
    SettingRig& rig = WideRig();
    const int row = static_cast<int>(state.range(0));
    CRect cell;
    rig.wnd->GetCellRect(row, 0, &cell);
    const CPoint p = cell.CenterPoint();
    std::size_t references = 0;
    for (auto _ : state) {
        rig.dialogs.modelSteps.push_back([&](designer::DialogModel& m) {
            if (auto* dlg = dynamic_cast<designer::CConditionDlg*>(&m)) {
                references = dlg->m_References.size();
            } else if (auto* sheet = dynamic_cast<CPropertySheet*>(&m)) {
                references =
                    static_cast<designer::CSettingPage*>(sheet->GetPage(0))->m_OperandList.size();
            }
            return static_cast<INT_PTR>(IDCANCEL);
        });
        rig.wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        rig.wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    state.counters["references"] = static_cast<double>(references);
}
// Row 2: the sheet; row 3: the condition editor.
BENCHMARK(BM_OpenEditor)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
