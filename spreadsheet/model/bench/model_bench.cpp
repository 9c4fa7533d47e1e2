// The form model where the designer's user waits, on forms of 100 to 5,000
// items (record cells with a sum under every fourth): the column map the
// output and the designer build, a deep copy of the form, one drag step
// under the history (a selection of 20 items moved one unit, and every item
// of the form moved) and the undo of moving every item. The time per item
// should not grow with the form; a drag step should not grow with it at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "spreadsheet/undoreplay.h"
#include "spreadsheet/worksheet.h"

namespace {

CWorkSheet MakeForm(int items) {
    CWorkSheet ws("bench");
    CCellStyle style;
    style.m_font.Name = TextVariant("ＭＳ Ｐゴシック");
    style.m_font.Size = DoubleVariant(11);
    style.m_borders[BORDER_BOTTOM].SetLine(xlThin);
    ws.SetDefaultStyle(style);
    const int perRow = 20;
    for (int i = 0; i < items; ++i) {
        CSheetCell cell;
        cell.m_dwItem = static_cast<DWORD>(i + 1);
        const int x = (i % perRow) * 7 + (i / perRow) % 3;
        cell.m_rect = CRect(x, i / perRow, x + 6, i / perRow + 1);
        cell.m_strLabel = "項目";
        ws.AddCell(cell, TRUE);
        if (i % 4 == 0) {
            CSheetSum sum;
            static_cast<CSheetCell&>(sum) = cell;
            sum.m_nSumType = SUM_SUM;
            ws.AddSum(sum, TRUE);
        }
    }
    return ws;
}

class NullSink : public IUndoReplaySink {
  public:
    void InvalidateSelection(BOOL) override {}
    void SelectItem(DWORD, BOOL) override {}
    void InvalidateItem(DWORD, BOOL) override {}
    void CountColumnUse(DWORD, BOOL) override {}
    void FitRecordArea() override {}
    void UpdateScrollRanges() override {}
    void InvalidateAll() override {}
};

// The copies the sheet window holds of its selection: every step-th cell.
std::vector<CSheetCell> Selection(const CWorkSheet& ws, int step) {
    std::vector<CSheetCell> selection;
    CSheetCell cell;
    for (int i = 0; i < ws.GetCellCount(); i += step) {
        ws.GetCellAt(i, cell);
        selection.push_back(cell);
    }
    return selection;
}

// Moves the selected cells one unit as one step, as a drop does.
void DragStep(CWorkSheet& ws, std::vector<CSheetCell>& selection, int dx) {
    ws.BeginUndo(UNDO_MOVE);
    for (CSheetCell& cell : selection) {
        cell.m_rect.OffsetRect(dx, 0);
        ws.SetCell(cell.m_dwItem, cell);
    }
    ws.EndUndo();
}

void SetItems(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["us_per_item"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildColumnMap(benchmark::State& state) {
    CWorkSheet ws = MakeForm(static_cast<int>(state.range(0)));
    std::vector<DWORD> edges;
    int bottom = 0;
    for (auto _ : state) {
        ws.BuildColumnMap(edges, bottom);
        benchmark::DoNotOptimize(edges.data());
    }
    SetItems(state);
}

void BM_DeepCopy(benchmark::State& state) {
    const CWorkSheet ws = MakeForm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CWorkSheet copy(ws);
        benchmark::DoNotOptimize(&copy);
    }
    SetItems(state);
}

void DragBench(benchmark::State& state, int selected) {
    const int items = static_cast<int>(state.range(0));
    CWorkSheet ws = MakeForm(items);
    std::vector<CSheetCell> selection = Selection(ws, std::max(1, items / selected));
    int dx = 1;
    for (auto _ : state) {
        DragStep(ws, selection, dx);
        dx = -dx;
        state.PauseTiming();
        ws.ClearUndo();
        state.ResumeTiming();
    }
    SetItems(state);
}

void BM_DragSelection(benchmark::State& state) {
    DragBench(state, 20);
}

void BM_DragEveryItem(benchmark::State& state) {
    DragBench(state, static_cast<int>(state.range(0)));
}

void BM_UndoDragEveryItem(benchmark::State& state) {
    CWorkSheet ws = MakeForm(static_cast<int>(state.range(0)));
    std::vector<CSheetCell> selection = Selection(ws, 1);
    NullSink sink;
    int dx = 1;
    for (auto _ : state) {
        state.PauseTiming();
        ws.ClearUndo();
        DragStep(ws, selection, dx);
        dx = -dx;
        state.ResumeTiming();
        UndoFormStep(&ws, sink);
    }
    SetItems(state);
}

}  // namespace

#define FORM_SIZES Arg(100)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_BuildColumnMap)->FORM_SIZES->Complexity();
BENCHMARK(BM_DeepCopy)->FORM_SIZES->Complexity();
BENCHMARK(BM_DragSelection)->FORM_SIZES;
BENCHMARK(BM_DragEveryItem)->FORM_SIZES->Complexity();
BENCHMARK(BM_UndoDragEveryItem)->FORM_SIZES->Complexity();

BENCHMARK_MAIN();
