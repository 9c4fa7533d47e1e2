// The element property sheet over 600 selected elements of every kind on a
// window of Qt's offscreen platform: opening it (every page reads the
// selection), one change on each common page, the preview and OK (every
// page writes, the canvas compares and repaints, one undo step); the whole
// run in milliseconds against 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmain.h"
#include "form/formwnd.h"
#include "form/proppages.h"
#include "formhost.h"
#include "formtest.h"

namespace {

constexpr int kElements = 600;

// Plays the user: every page shown, a change on each common page, preview
// and OK.
class Driver : public ui::DialogProvider {
  public:
    int round = 0;
    ui::DialogAnswer DoModal(const ui::DialogRequest& r) override {
        auto& sheet = dynamic_cast<form::CQorPropertySheet&>(*r.model);
        for (int i = 0; i < sheet.GetPageCount(); ++i) sheet.SetActivePage(i);
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            CPropertyPage* page = sheet.GetPage(i);
            if (auto* size = dynamic_cast<CPropSizePage*>(page))
                size->OnHeightChanged(40 + round % 2);
            if (auto* font = dynamic_cast<CPropFontPage*>(page))
                font->OnSizeChanged(100 + round % 2);
            if (auto* line = dynamic_cast<CPropLineAndColorPage*>(page))
                line->OnStyleChanged(1 + round % 2);
        }
        ++round;
        sheet.PressApply();
        return {sheet.PressOk() ? IDOK : IDCANCEL, {}};
    }
};

void BM_SheetOver600(benchmark::State& state) {
    formtest::FakeFormHost host;
    CFormWnd wnd(&host);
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
    Driver driver;
    for (auto _ : state) wnd.SetupObjectProperty(&host.items, &host.variables, &driver);
    if (wnd.GetObjectList().GetAt(0)->GetRect().Height() < 40) state.SkipWithError("not applied");
}
BENCHMARK(BM_SheetOver600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
