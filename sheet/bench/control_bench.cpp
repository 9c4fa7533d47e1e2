// The grid control where users wait, on a result set of ten columns: Page
// Down with the paint it causes into a 1280 x 800 picture at the top, the
// middle and the end of 10,000 and of 1,000,000 records (the time should not
// depend on the count or the place), a thumb jump from the top to the end,
// and the width fit command measuring one column over every record, and one
// automatic-scroll tick of a drag near the end of the records.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <map>
#include <string>

#include "benchrecords.h"
#include "fakedata.h"
#include "sheet/sheetctrl.h"
#include "testsupport/testing.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace {

// One result set per record count, filled once.
IQueryData* Records(int count) {
    static std::map<int, ComPtr<IQueryData>> sets;
    auto& rs = sets[count];
    if (!rs) rs = sheetbench::TenColumnRecords(count);
    return rs.get();
}

struct Grid {
    ComPtr<coretest::FakeVantorData> data = coretest::FakeVantorData::Make();
    CVantorSheetCtrl ctrl;
    QImage image{1280, 800, QImage::Format_RGB32};

    explicit Grid(int count) { sheetbench::ShowRecords(ctrl, data.get(), Records(count)); }
    void Paint() {
        QPainter painter(&image);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, image.rect()));
        const CRect all(0, 0, 1280, 800);
        ctrl.OnDraw(&dc, all, all);
    }
};

void BM_PageDown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Grid g(count);
    // 0 the top, 1 the middle, 2 near the end.
    const int place = static_cast<int>(state.range(1));
    const int row = place == 0 ? 0 : place == 1 ? count / 2 : count - 60;
    for (auto _ : state) {
        state.PauseTiming();
        g.ctrl.SetCurrentPos(0, row);
        state.ResumeTiming();
        g.ctrl.MoveByKey(VK_NEXT, FALSE, FALSE);
        g.Paint();
    }
}
BENCHMARK(BM_PageDown)->ArgsProduct({{10000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_ThumbToTheEnd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Grid g(count);
    for (auto _ : state) {
        g.ctrl.SendMessage(WM_VSCROLL, SB_TOP, 0);
        g.ctrl.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        g.Paint();
    }
}
BENCHMARK(BM_ThumbToTheEnd)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FitColumnOverEveryRecord(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Grid g(count);
    g.ctrl.SetCurrentPos(1, 0);
    for (auto _ : state) {
        g.ctrl.SetColumnWidth(1, 10);
        g.ctrl.SendMessage(WM_COMMAND, sheet::kCmdFitColumns, 0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FitColumnOverEveryRecord)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One automatic-scroll tick of a cell drag with the pointer below the
// window, with the paint it causes, started near the end of the records: the
// time should not depend on the count.
void BM_AutoScrollTick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Grid g(count);
    auto desktop = std::make_shared<ui::FakeDesktop>();
    ui::SetDesktop(desktop);
    const int row = count / 10 * 9;
    g.ctrl.SetCurrentPos(1, row);
    const CPoint cell = g.ctrl.CellArea().GetCellRect(CSsPos(1, row)).CenterPoint();
    g.ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    CPoint below(cell.x, 900);
    g.ctrl.ClientToScreen(&below);
    desktop->SetCursorPos(below);
    const int first = g.ctrl.RowScroll().GetFirst();
    for (auto _ : state) {
        g.ctrl.SendMessage(WM_TIMER, sheet::kScrollTimer, 0);
        g.Paint();
    }
    // One record per tick.
    state.counters["scrolled"] = g.ctrl.RowScroll().GetFirst() - first;
    g.ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cell.x, 900));
    ui::SetDesktop(nullptr);
}
BENCHMARK(BM_AutoScrollTick)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(500)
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
