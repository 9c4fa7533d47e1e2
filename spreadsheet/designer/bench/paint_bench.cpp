// Painting the designer canvas where the user waits: a form of 2,000 items
// (100 detail rows of 20 cells, a sum under every fourth cell, half of them
// grand totals) in a 1280 x 900 pane on Qt's offscreen platform (the
// program's path). A full paint of the sheet window, the strip one scroll
// line uncovers, and one line scrolled through the window itself; goal: a
// scroll step well under a 16 ms frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "spreadsheet/designer/layoutctrl.h"
#include "spreadsheet/sheetcmd.h"
#include "spreadsheet/worksheet.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kItems = 2000;
constexpr int kPerRow = 20;

struct Rig {
    Rig() {
        cmd = std::make_unique<CSheetCmd>("bench");
        for (int c = 0; c < kPerRow; ++c) {
            CCmdColumn column;
            column.m_dwID = static_cast<DWORD>(c + 1);
            column.m_strColumnItem = "列" + std::to_string(c + 1);
            cmd->AddColumn(column);
        }
        sheet = cmd->AddForm("F");
        const char* faces[] = {"ＭＳ Ｐゴシック", "ＭＳ 明朝", "Courier New"};
        for (int i = 0; i < kItems; ++i) {
            CSheetCell cell;
            cell.m_dwItem = static_cast<DWORD>(i % kPerRow + 1);
            const int x = (i % kPerRow) * 7;
            cell.m_rect = CRect(x, i / kPerRow, x + 6, i / kPerRow + 1);
            cell.m_style.m_font.Name = TextVariant(faces[i % 3]);
            cell.m_style.m_font.Size = DoubleVariant(9 + i % 3);
            sheet->AddCell(cell, FALSE);
            if (i % 4 == 0 && i / kPerRow < 4) {
                CSheetSum sum;
                static_cast<CSheetCell&>(sum) = cell;
                sum.m_nSumType = SUM_SUM;
                sum.m_bGrandTotal = i % 8 == 0;
                sheet->AddSum(sum, FALSE);
            }
        }
        sheet->SetRecordArea(CSize(140, kItems / kPerRow));
        sheet->SetSumArea(CSize(140, 4));
        pane.Create(WS_VISIBLE, CRect(0, 0, 1280, 900), nullptr, 1001);
        pane.ShowWindow(SW_SHOW);
        pane.SetSheet(cmd.get(), sheet);
        QApplication::processEvents();
    }
    CSheetWnd& Wnd() { return *pane.SheetWnd(); }
    std::unique_ptr<CSheetCmd> cmd;
    CWorkSheet* sheet = nullptr;
    CLayoutCtrl pane;
};

void BM_FullPaint2000(benchmark::State& state) {
    Rig rig;
    CRect client;
    rig.Wnd().GetClientRect(&client);
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(
            &painter, QRect(0, 0, client.Width(), client.Height())));
        rig.Wnd().Paint(&dc, client);
    }
    state.counters["items"] = rig.sheet->GetCellCount();
}
BENCHMARK(BM_FullPaint2000)->Unit(benchmark::kMillisecond);

// The row a line down uncovers, painted at the next position.
void BM_ScrollLineStrip(benchmark::State& state) {
    Rig rig;
    CRect client;
    rig.Wnd().GetClientRect(&client);
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    const CRect strip(0, client.bottom - 16, client.right, client.bottom);
    int pos = 0;
    for (auto _ : state) {
        pos = pos >= 40 ? 0 : pos + 1;
        rig.Wnd().SetScrollPos(SB_VERT, pos, FALSE);
        QPainter painter(&image);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(
            &painter, QRect(0, 0, client.Width(), client.Height())));
        rig.Wnd().Paint(&dc, strip);
    }
}
BENCHMARK(BM_ScrollLineStrip)->Unit(benchmark::kMillisecond);

// A line down or up through the window: the pixels moved, the strip
// painted, the ruler scrolled, all on the offscreen widgets.
void BM_ScrollLineWindow(benchmark::State& state) {
    Rig rig;
    bool down = true;
    for (auto _ : state) {
        rig.Wnd().SendMessage(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP);
        down = !down;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollLineWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
