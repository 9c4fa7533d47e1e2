// The designer's commands on 600 elements, on a window of Qt's offscreen
// platform with Qt's clipboard (the program's path): pasting 600 copied
// elements, saving the form into a stored form of the command model, one
// undo snapshot, and generating the simple form of 1,000 items (it stops at
// the 600 elements a form holds); milliseconds against 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmain.h"
#include "form/clipboard.h"
#include "form/formwnd.h"
#include "formhost.h"
#include "formtest.h"
#include "shared/iteminfo.h"
#include "ui/gdi.h"

namespace {

constexpr int kElements = 600;

struct Designer {
    Designer() {
        wnd.Create(WS_VISIBLE, CRect(0, 0, 1800, 1200), nullptr, 0);
        wnd.SetFormName("F");
        for (int i = 0; i < kElements; ++i) {
            auto e = form::NewElement(i % 9 + 1);
            e->MoveTo((i % 20) * 90, (i / 20) * 60);
            e->SetWidth(80);
            e->SetHeight(50);
            e->SetName("要素" + std::to_string(i));
            wnd.GetObjectList().AddObject(std::move(e), nullptr, FALSE);
        }
        wnd.GetObjectList().SelectAll(nullptr);
        wnd.ResetUndo();
    }
    formtest::FakeFormHost host;
    CFormWnd wnd{&host};
};

void BM_Paste600(benchmark::State& state) {
    Designer source;
    CFeClipboard::Copy(&source.wnd, source.wnd.GetObjectList());
    Designer target;
    for (auto _ : state) {
        state.PauseTiming();
        target.wnd.GetObjectList().RemoveAll();
        state.ResumeTiming();
        target.wnd.Paste();
    }
    if (target.wnd.GetObjectCount() != kElements) state.SkipWithError("not all pasted");
}
BENCHMARK(BM_Paste600)->Unit(benchmark::kMillisecond);

void BM_SaveForm600(benchmark::State& state) {
    Designer d;
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IFormInfo> stored = formtest::NewFormInfo();
        state.ResumeTiming();
        d.wnd.SaveForm(stored.get());
    }
}
BENCHMARK(BM_SaveForm600)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshot600(benchmark::State& state) {
    Designer d;
    for (auto _ : state) d.wnd.SaveUndo(form::kUndoMove);
}
BENCHMARK(BM_UndoSnapshot600)->Unit(benchmark::kMillisecond);

void BM_GenerateSimpleForm1000(benchmark::State& state) {
    formtest::FakeFormHost host;
    for (int i = 0; i < 1000; ++i) host.AddItem(i + 1, 1, "項目" + std::to_string(i), 20);
    CFormWnd wnd(&host);
    wnd.Create(WS_VISIBLE, CRect(0, 0, 1800, 1200), nullptr, 0);
    LOGFONT lf;
    lf.lfHeight = -12;
    CFont font;
    font.CreateFontIndirect(&lf);
    for (auto _ : state) {
        state.PauseTiming();
        wnd.Clear(FALSE);
        state.ResumeTiming();
        wnd.GenerateSimpleForm(host.items, &font, TRUE);
    }
    if (wnd.GetObjectCount() != kElements) state.SkipWithError("not at the limit");
}
BENCHMARK(BM_GenerateSimpleForm1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
