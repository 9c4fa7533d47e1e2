// The designer engine on 600 elements, on a window of Qt's offscreen
// platform (the program's path): one mouse-move step of a drag of all of
// them, one undo snapshot, repainting what differs between two states, and a
// rubber band over all of them; milliseconds against a 16 ms frame, and the
// bytes one undo step holds. Each step ends with the paint it asked for, as
// the event loop runs it between two mouse messages.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <memory>
#include <string>

#include "benchmain.h"
#include "form/dragselect.h"
#include "form/formrecords.h"
#include "form/objectlist.h"
#include "form/undo.h"
#include "form/units.h"
#include "shared/graphic.h"
#include "ui/qt/qt.h"
#include "ui/wnd.h"

namespace {

constexpr int kElements = 600;

// Every kind in turn, in a grid of 20 columns.
void Fill(CFeObjectList& list) {
    for (int i = 0; i < kElements; ++i) {
        auto e = form::NewElement(i % 9 + 1);
        e->MoveTo((i % 20) * 90, (i / 20) * 60);
        e->SetWidth(80);
        e->SetHeight(50);
        e->SetName("要素" + std::to_string(i));
        list.AddObject(std::move(e), nullptr, FALSE);
    }
}

struct Canvas {
    Canvas() {
        wnd.Create(WS_VISIBLE, CRect(0, 0, 1800, 1200), nullptr, 0);
        dc = std::make_unique<CClientDC>(&wnd);
        xorG = std::make_unique<CGraphic>(dc.get());
        Fill(list);
    }
    ~Canvas() {
        xorG.reset();
        dc.reset();
    }
    CWnd wnd;
    std::unique_ptr<CClientDC> dc;
    std::unique_ptr<CGraphic> xorG;
    CFeObjectList list;
};

void BM_GroupDragStep(benchmark::State& state) {
    Canvas c;
    c.list.SelectAll(&c.wnd);
    const CPoint at = c.list.GetSelection().GetFocus()->GetDeviceRect().CenterPoint();
    c.list.OnLButtonDown(&c.wnd, at.x, at.y, FALSE, FALSE);
    int step = 0;
    for (auto _ : state) {
        ++step;
        c.list.OnMouseMove(&c.wnd, c.xorG.get(), at.x + 10 + step % 7, at.y + 5 + step % 5, FALSE);
        QApplication::processEvents();
    }
    c.list.OnKeyDown(&c.wnd, c.xorG.get(), VK_ESCAPE);
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_GroupDragStep)->Unit(benchmark::kMillisecond);

// The same without a window: the engine's own share of the step.
void BM_GroupDragStepEngineOnly(benchmark::State& state) {
    CFeObjectList list;
    Fill(list);
    list.SelectAll(nullptr);
    const CPoint at = list.GetSelection().GetFocus()->GetDeviceRect().CenterPoint();
    CFeObjDrag::SetLimit(CSize(1800, 1200));
    list.OnLButtonDown(nullptr, at.x, at.y, FALSE, FALSE);
    int step = 0;
    for (auto _ : state) {
        ++step;
        list.OnMouseMove(nullptr, nullptr, at.x + 10 + step % 7, at.y + 5 + step % 5, FALSE);
    }
    list.OnKeyDown(nullptr, nullptr, VK_ESCAPE);
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_GroupDragStepEngineOnly)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshot(benchmark::State& state) {
    Canvas c;
    c.list.SelectAll(&c.wnd);
    CFormInfo info;
    CUndoArray history;
    const std::size_t before = mallinfo2().uordblks;
    for (auto _ : state) history.Add(c.list, info, form::FormString(form::kUndoMove));
    state.counters["bytes_per_step"] = static_cast<double>(mallinfo2().uordblks - before) /
                                       static_cast<double>(history.GetCount());
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

void BM_InvalidateChanges(benchmark::State& state) {
    Canvas c;
    CFeObjectList moved(c.list);
    for (CFeBaseObject* p : moved.Elements()) p->Offset(PixelToMilli(3), 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(InvalidateObjectListChanges(c.list, moved, &c.wnd));
        c.wnd.UpdateWindow();
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_InvalidateChanges)->Unit(benchmark::kMillisecond);

void BM_BandOverAll(benchmark::State& state) {
    Canvas c;
    for (auto _ : state) {
        CFeDragSelect band;
        band.Begin(&c.wnd, 1, 1);
        band.MoveTo(c.xorG.get(), 900, 600);
        band.End(&c.wnd, c.xorG.get(), 1790, 1190, c.list);
        QApplication::processEvents();
        state.PauseTiming();
        c.list.GetSelection().RemoveAll();
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_BandOverAll)->Unit(benchmark::kMillisecond);

void BM_BandOverAllEngineOnly(benchmark::State& state) {
    CFeObjectList list;
    Fill(list);
    for (auto _ : state) {
        CFeDragSelect band;
        band.Begin(nullptr, 1, 1);
        band.MoveTo(nullptr, 900, 600);
        band.End(nullptr, nullptr, 1790, 1190, list);
        state.PauseTiming();
        list.GetSelection().RemoveAll();
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_BandOverAllEngineOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
