// The designer control where users wait, offscreen: creating its window
// (panes, grid, data object, layout; destroyed outside the timing), and one
// drag of the vertical splitter bar (press, move, release and the paint of
// the control) while the hidden grid holds 1,000,000 records, a hundred
// moves a run. Medians of five runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <map>

#include "benchrecords.h"
#include "designerqt/ctlwidget.h"
#include "fakedata.h"
#include "sheet/sheetctrl.h"
#include "ui/qt/qt.h"

namespace {

void BM_CreateWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto widget = std::make_unique<designerqt::VantorCtlWidget>();
        widget->resize(1280, 800);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(widget->CreateControl());
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        widget.reset();
    }
}
BENCHMARK(BM_CreateWindow)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SplitterMove(benchmark::State& state) {
    designerqt::VantorCtlWidget widget;
    widget.resize(1280, 800);
    widget.CreateControl();
    widget.show();
    auto data = coretest::FakeVantorData::Make();
    static ComPtr<IQueryData> records = sheetbench::TenColumnRecords(1000000);
    sheetbench::ShowRecords(*widget.Window()->Grid(), data.get(), records.get());
    state.counters["grid rows"] = widget.Window()->Grid()->GetRowCount();
    CWnd& wnd = *widget.Window();
    int x = 200;
    for (auto _ : state) {
        const int to = x == 200 ? 400 : 200;
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + 2, 300));
        wnd.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to + 2, 300));
        wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to + 2, 300));
        widget.repaint();
        x = to;
    }
}
BENCHMARK(BM_SplitterMove)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
