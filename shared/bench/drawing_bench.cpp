// Repainting with the drawing helper (every object found in the caches) and
// quantizing images of growing size.
#include <benchmark/benchmark.h>

#include <random>

#include "shared/graphic.h"
#include "shared/quantizer.h"
#include "ui/recording.h"

namespace {

// A surface that draws nothing, so that only the helper is measured.
class NullSurface : public ui::RecordingSurface {
  protected:
    void Record(ui::DrawOp) override {}
};

// A grid of cells: a fill, a frame and a text each, in a few colours.
void PaintCells(CDC& dc, int cells) {
    CGraphic g(&dc);
    LOGFONT lf;
    lf.lfHeight = -12;
    ui::SetFaceName(lf, "ＭＳ Ｐゴシック");
    for (int i = 0; i < cells; ++i) {
        CRect r((i % 20) * 60, (i / 20) * 20, (i % 20) * 60 + 60, (i / 20) * 20 + 20);
        g.FillPattern(&r, RGB(0, 0, 40 * (i % 5)), 1 + i % 10, RGB(255, 255, 255));
        g.DrawFrame(&r, RGB(128, 128, 128), 1 + i % 5, 1);
        g.DrawText("値", &r, &lf, DT_CENTER, i % 3);
    }
}

void BM_RepaintCells(benchmark::State& state) {
    CDC dc(std::make_unique<NullSurface>());
    const int cells = static_cast<int>(state.range(0));
    PaintCells(dc, cells);
    for (auto _ : state) PaintCells(dc, cells);
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_RepaintCells)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Quantize(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    for (auto& p : pixels) p = random() & 0xFFFFFF;
    CBitmap bitmap;
    bitmap.CreateFromPixels(side, side, pixels);
    for (auto _ : state) {
        CQuantizer q(256, 8);
        q.AddBitmap(&bitmap);
        benchmark::DoNotOptimize(q.GetLeafCount());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_Quantize)->Arg(128)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
