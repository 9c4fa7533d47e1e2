// A window's update region built from many invalidated rectangles, as a
// designer invalidates every element it changed: 600 element-sized areas of
// a shown window on Qt's offscreen platform, then one UpdateWindow that
// paints them; and the same areas gathered in the region alone. In
// microseconds; a change over 600 elements has 100 ms in all.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

#include "ui/qt/qt.h"
#include "ui/region.h"
#include "ui/wnd.h"

namespace {

// The areas of a grid of elements, 20 to a row, with a gap between them; a
// second grid half a cell off when overlapping.
std::vector<CRect> Areas(int count, bool overlapping) {
    std::vector<CRect> areas;
    for (int i = 0; i < count; ++i) {
        const int shift = overlapping && i % 2 ? 40 : 0;
        const CPoint at((i % 20) * 90 + shift, (i / 20) * 60 + shift / 2);
        areas.emplace_back(at.x, at.y, at.x + 84, at.y + 54);
    }
    return areas;
}

class PaintedWnd : public CWnd {
  public:
    int paints = 0;
    void OnPaint() override {
        CPaintDC dc(this);
        ++paints;
    }
};

void BM_RegionUnion(benchmark::State& state) {
    const std::vector<CRect> areas = Areas(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        ui::Region r;
        for (const CRect& a : areas) r.Union(a);
        benchmark::DoNotOptimize(r.Rects().size());
    }
}
BENCHMARK(BM_RegionUnion)
    ->Args({600, 0})
    ->Args({600, 1})
    ->Args({1200, 0})
    ->Args({1200, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_InvalidateAndUpdate(benchmark::State& state) {
    PaintedWnd wnd;
    wnd.Create(WS_VISIBLE, CRect(0, 0, 1820, 2440), nullptr, 0);
    QApplication::processEvents();
    const std::vector<CRect> areas = Areas(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        for (const CRect& a : areas) wnd.InvalidateRect(&a, TRUE);
        wnd.UpdateWindow();
    }
    if (wnd.paints == 0) state.SkipWithError("nothing painted");
    wnd.DestroyWindow();
}
BENCHMARK(BM_InvalidateAndUpdate)
    ->Args({600, 0})
    ->Args({600, 1})
    ->Args({1200, 0})
    ->Args({1200, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
