// The grid's model where users wait: the record count growing in steps of
// 1000 while rows are fetched (each step refits the columns to at most 30 new
// records and lays out the popup cell again; the time per step should not
// grow with the count), and the popup cell laid out for a long value with
// the real font measurer, as on every caret move.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "fakedata.h"
#include "gridfixture.h"
#include "sheet/fit.h"
#include "testsupport/testing.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kMaxRecords = 999999;

// One result set of three columns filled once to the largest count.
IQueryData* Records() {
    static ComPtr<IQueryData> result = [] {
        auto rs = coretest::Create<IQueryData>(CLSID_QueryData);
        rs->put_DBKind(DB_ORACLE);
        for (const char* name : {"ID", "NAME", "AMOUNT"}) {
            auto column = coretest::Create<IQueryColumn>(CLSID_QueryColumn);
            column->put_ColumnName(BSTR(name));
            column->put_ColumnItem(BSTR(name));
            column->put_Type(1);
            column->put_Length(40);
            LONG index = 0;
            rs->AddColumn(column.get(), &index);
        }
        rs->Init();
        for (int i = 0; i < kMaxRecords; ++i) {
            const std::string id = std::to_string(i);
            const std::string row = id + '\0' + "name " + id + '\0' + std::to_string(i * 7) + '\0';
            LONG index = 0;
            rs->AddRecord(row.data(), static_cast<ULONG>(row.size()), &index);
        }
        return rs;
    }();
    return result.get();
}

void BM_GrowRecords(benchmark::State& state) {
    IQueryData* records = Records();
    const int from = static_cast<int>(state.range(0));
    const int to = std::min(from + 1000, kMaxRecords);
    sheettest::Grid g(3, 0);
    g.client = CSize(1200, 800);
    auto dc = sheettest::MeasuringDC();
    const int limit = sheet::ValueLimit(g.client.cx, g.rowGuideWidth);
    for (auto _ : state) {
        g.SetRowCount(from);
        g.SetRowCount(to);
        sheet::FitColumnsToData(g.colSizes, *dc, records, from, to - from, true, limit);
        g.popup.SetText("name 0");
        g.popup.Setup(*dc, g.sel.GetCaret(), g.client);
    }
    state.SetItemsProcessed(state.iterations() * (to - from));
}
BENCHMARK(BM_GrowRecords)->Arg(0)->Arg(100000)->Arg(500000)->Arg(998999);

// A long value: 10,240 characters of Japanese and Latin text.
std::string LongValue() {
    const std::string piece = "売上明細 amount 12345 ";
    std::string value;
    int chars = 0;
    while (chars < 10240) {
        for (std::size_t i = 0; i < piece.size() && chars < 10240;) {
            const std::size_t n = (static_cast<unsigned char>(piece[i]) >= 0xE0) ? 3 : 1;
            value += piece.substr(i, n);
            i += n;
            ++chars;
        }
    }
    return value;
}

void BM_PopupSetup(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    sheettest::Grid g(3, 50);
    g.colSizes.SetSize(0, width);
    g.client = CSize(width + 200, 800);
    g.Recalc();
    CFont font;
    font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    CDC dc(std::make_unique<ui::RecordingSurface>());
    dc.SelectObject(&font);
    const std::string value = LongValue();
    g.popup.SetText(value.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.popup.Setup(dc, {0, 0}, g.client));
    }
    state.counters["lines"] = g.popup.GetLines().GetSize();
}
BENCHMARK(BM_PopupSetup)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
