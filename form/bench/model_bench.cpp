// 600 elements of every kind: read from and written to the command model's
// form objects, their state records saved and loaded, and one design paint
// on Qt's painter offscreen, against a 16 ms frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "benchmain.h"
#include "core/formobject.h"
#include "core/guids.h"
#include "form/controls.h"
#include "form/passive.h"
#include "form/units.h"
#include "shared/graphic.h"
#include "testsupport/testing.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kElements = 600;

// Cycles through nine element kinds by i % 9, so index 10 gives 1 and a CFeEdit, and 600 elements
// hold about 67 of each kind.
std::unique_ptr<CFeBaseObject> Make(int i) {
    switch (i % 9) {
        case 0:
            return std::make_unique<CFeStatic>();
        case 1:
            return std::make_unique<CFeEdit>();
        case 2:
            return std::make_unique<CFeBaseLine>();
        case 3:
            return std::make_unique<CFeRectangle>();
        case 4:
            return std::make_unique<CFeImage>();
        case 5:
            return std::make_unique<CFeListBox>();
        case 6:
            return std::make_unique<CFeComboBox>();
        case 7:
            return std::make_unique<CFeCheckBox>();
        default:
            return std::make_unique<CFeButton>();
    }
}

// Lays elements out 20 per row at steps of 90 by 60, so element 25 sits at (450, 60); the 30 rows
// end at 29 * 60 + 50 = 1790.
std::vector<std::unique_ptr<CFeBaseObject>> Form() {
    std::vector<std::unique_ptr<CFeBaseObject>> v;
    for (int i = 0; i < kElements; ++i) {
        auto e = Make(i);
        e->MoveTo((i % 20) * 90, (i / 20) * 60);
        e->SetWidth(80);
        e->SetHeight(50);
        e->SetName("要素" + std::to_string(i));
        // Only elements that are CFeStatic, or derive from it, get a heading text.
        if (auto* s = dynamic_cast<CFeStatic*>(e.get())) s->SetText("見出し\\n二行目");
        v.push_back(std::move(e));
    }
    return v;
}

void BM_ReadFromWriteTo(benchmark::State& state) {
    auto elements = Form();
    std::vector<ComPtr<IFormObject>> objects;
    for (int i = 0; i < kElements; ++i)
        objects.push_back(coretest::Create<IFormObject>(CLSID_FormObject));
    for (auto _ : state) {
        // Each element writes into, then reads back from, the form object at its own index, so
        // both passes touch the same 600 pairs.
        for (int i = 0; i < kElements; ++i) elements[i]->WriteTo(objects[i].get());
        for (int i = 0; i < kElements; ++i) elements[i]->ReadFrom(objects[i].get());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ReadFromWriteTo)->Unit(benchmark::kMillisecond);

void BM_SaveLoadState(benchmark::State& state) {
    auto elements = Form();
    for (auto _ : state) {
        std::string record;
        // All elements append to one shared record, in vector order.
        for (auto& e : elements) e->SaveState(record);
        std::string_view rest(record);
        // LoadState returns how much it consumed, and remove_prefix moves past it, so loading must
        // keep the save order for each element to read its own part.
        for (auto& e : elements) rest.remove_prefix(e->LoadState(rest));
        benchmark::DoNotOptimize(rest);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_SaveLoadState)->Unit(benchmark::kMillisecond);

void BM_DesignPaint(benchmark::State& state) {
    auto elements = Form();
    CFeControl::InitMetrics();
    // 1800 square covers the grid, whose lowest elements end at 1790.
    QImage image(1800, 1800, QImage::Format_RGB32);
    for (auto _ : state) {
        // Refilled every round so each paint starts on white rather than on the last frame.
        image.fill(Qt::white);
        QPainter painter(&image);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, image.rect()));
        {
            // The inner scope ends the CGraphic before the CDC and the painter it draws through.
            CGraphic g(&dc);
            for (auto& e : elements) e->Draw(&g);
        }
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK(BM_DesignPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return formbench::Run(argc, argv);
}
