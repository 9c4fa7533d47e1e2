// The form canvas on a window of Qt's offscreen platform (the program's
// path): reading a stored form of 600 elements, making the run-time controls
// of 300 bound edits, one record move with 300 controls (committing every
// control, then showing the next record's values and colour), and one full
// paint of 600 elements with the grid; milliseconds against a 16 ms frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "benchmain.h"
#include "core/guids.h"
#include "form/controls.h"
#include "form/formwnd.h"
#include "formhost.h"
#include "resultsets.h"
#include "shared/graphic.h"
#include "testsupport/testing.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kElements = 600;
constexpr int kControls = 300;

// A stored form: every kind in turn in a grid of 20 columns, or edits only,
// each bound to item i.
ComPtr<IFormInfo> StoredForm(int count, bool editsOnly) {
    auto form = coretest::Create<IFormInfo>(CLSID_FormInfo);
    form->put_Name(BSTR(std::string("F")));
    form->put_BackColor(RGB(250, 248, 240));
    for (int i = 0; i < count; ++i) {
        auto o = coretest::Create<IFormObject>(CLSID_FormObject);
        const SHORT type = editsOnly ? 2 : static_cast<SHORT>(i % 9 + 1);
        o->put_Type(type);
        o->put_Name(BSTR("要素" + std::to_string(i)));
        o->put_Text(BSTR("見出し" + std::to_string(i)));
        o->put_x((i % 20) * 240);
        o->put_y((i / 20) * 160);
        o->put_Width(220);
        o->put_Height(130);
        o->put_ID(static_cast<ULONG>(100 + i));
        o->put_ItemIndex(i);
        o->put_DrawOrder(static_cast<SHORT>(count - i));
        LONG index = 0;
        form->AddObject(o.get(), &index);
    }
    return form;
}

struct Rig {
    Rig() {
        wnd = std::make_unique<CFormWnd>(&host);
        host.canvas = wnd.get();
        wnd->Create(WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 1280, 900), nullptr, 0);
    }
    // Items and a result set of two records for 300 bound edits.
    void Entry() {
        std::vector<coretest::ResultColumn> columns;
        std::vector<BSTR> first, second;
        for (int i = 0; i < kControls; ++i) {
            const std::string n = std::to_string(i);
            coretest::ResultColumn column;
            column.table = "T";
            column.name = std::string("C").append(n);
            column.dataType = TYPE_DBCS;
            columns.push_back(column);
            host.AddItem(100 + i, TYPE_DBCS, column.name);
            first.push_back(BSTR(std::string("値").append(n)));
            second.push_back(BSTR(std::string("次").append(n)));
        }
        host.result = coretest::MakeResultSet(DB_NONE, columns);
        coretest::AddEditedRecord(host.result.get(), RECORD_NORMAL, first);
        coretest::AddEditedRecord(host.result.get(), RECORD_NORMAL, second);
        host.sqlMode = form::kSqlKeyUpdate;
        wnd->LoadForm(StoredForm(kControls, true).get());
    }
    formtest::FakeFormHost host;
    std::unique_ptr<CFormWnd> wnd;
};

void BM_LoadForm600(benchmark::State& state) {
    Rig rig;
    auto form = StoredForm(kElements, false);
    for (auto _ : state) {
        rig.wnd->Clear(FALSE);
        rig.wnd->LoadForm(form.get());
    }
    state.counters["elements"] = rig.wnd->GetObjectCount();
}
BENCHMARK(BM_LoadForm600)->Unit(benchmark::kMillisecond);

void BM_CreateRunControls300(benchmark::State& state) {
    Rig rig;
    rig.Entry();
    rig.wnd->SetMode(form::kModeRun);
    for (auto _ : state) {
        rig.wnd->CreateRunControls();
        QApplication::processEvents();
        state.PauseTiming();
        rig.wnd->DestroyRunControls();
        state.ResumeTiming();
    }
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_CreateRunControls300)->Unit(benchmark::kMillisecond);

void BM_RecordMove300(benchmark::State& state) {
    Rig rig;
    rig.Entry();
    rig.wnd->SetMode(form::kModeRun);
    rig.wnd->CreateRunControls();
    rig.host.Show(0);
    bool forward = true;
    for (auto _ : state) {
        // Every control commits (the values are unchanged text), then the
        // other record is shown.
        if (forward) {
            rig.host.MoveNextRecord();
        } else {
            rig.host.MovePrevRecord();
        }
        forward = !forward;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RecordMove300)->Unit(benchmark::kMillisecond);

void BM_FullPaint600(benchmark::State& state) {
    Rig rig;
    rig.wnd->LoadForm(StoredForm(kElements, false).get());
    QImage image(1280, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, QRect(0, 0, 1280, 900)));
        CGraphic g(&dc);
        rig.wnd->Paint(&g);
    }
}
BENCHMARK(BM_FullPaint600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
