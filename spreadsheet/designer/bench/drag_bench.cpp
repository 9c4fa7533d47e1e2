// Dragging on the designer canvas where the user waits: a form of 2,000
// cells (100 detail rows of 20) in a 1280 x 900 pane on Qt's offscreen
// platform (the program's path), 50 of them selected and dragged. One drag
// step is the limits, the overlap test against every other cell and the
// outline with its guides; the paint that shows it follows separately.
// Goal: a step under 2 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/worksheet.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kItems = 2000;
constexpr int kPerRow = 20;
constexpr int kSelected = 50;
constexpr DWORD kFirstId = 0x100000;

struct Rig {
    Rig() {
        cmd = std::make_unique<CSheetCmd>("bench");
        sheet = cmd->AddForm("F");
        // Cells 6 units wide every 7 columns: a move of one unit right
        // touches the next cell without covering it.
        for (int i = 0; i < kItems; ++i) {
            CSheetCell cell;
            cell.m_dwItem = kFirstId + static_cast<DWORD>(i);
            const int x = (i % kPerRow) * 7;
            cell.m_rect = CRect(x, i / kPerRow, x + 6, i / kPerRow + 1);
            sheet->AddCell(cell, FALSE);
        }
        sheet->SetRecordArea(CSize(140, kItems / kPerRow));
        sheet->SetSumArea(CSize(140, 2));
        pane.Create(WS_VISIBLE, CRect(0, 0, 1280, 900), nullptr, 1001);
        pane.ShowWindow(SW_SHOW);
        pane.SetSheet(cmd.get(), sheet);
        QApplication::processEvents();
        for (int i = 0; i < kSelected; ++i) Wnd().SelectItem(static_cast<int>(kFirstId) + i, FALSE);
        // A press on the first selected cell arms a move of all 50.
        Wnd().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 20));
    }
    ~Rig() { Wnd().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 20)); }
    CSheetWnd& Wnd() { return *pane.SheetWnd(); }
    std::unique_ptr<CSheetCmd> cmd;
    CWorkSheet* sheet = nullptr;
    CLayoutCtrl pane;
};

// One unit right and back, as the mouse moves.
void BM_DragStep50Of2000(benchmark::State& state) {
    Rig rig;
    bool right = true;
    for (auto _ : state) {
        rig.Wnd().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(right ? 17 : 9, 20));
        right = !right;
    }
    state.counters["outlines"] = static_cast<double>(rig.Wnd().DragOverlay().outlines.size());
}
BENCHMARK(BM_DragStep50Of2000)->Unit(benchmark::kMicrosecond);

// The overlap test alone, at an allowed place.
void BM_CanPlace50Of2000(benchmark::State& state) {
    Rig rig;
    const CPoint allowed(rig.Wnd().m_ptStart.x + 8, rig.Wnd().m_ptStart.y);
    for (auto _ : state) benchmark::DoNotOptimize(rig.Wnd().CanPlaceSelection(allowed));
}
BENCHMARK(BM_CanPlace50Of2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
