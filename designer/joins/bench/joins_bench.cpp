// The join diagram with 32 boxes of 7 columns and 64 join groups (each joins
// a table with the next one), on the fake host and
// measurer: one step of moving one box with the mouse (only its lines are
// invalidated and painted), beside a paint of the whole client; and a hit
// test on the last group's line. One frame is 16 ms.
#include <benchmark/benchmark.h>

#include "designer/joins/joinwnd.h"
#include "fixture.h"
#include "ui/fakehost.h"

namespace {

using designer::CJoinWnd;
using tablewndtest::TableRig;

constexpr int kTables = 32;
constexpr int kColumns = 7;
constexpr int kGroups = 64;

struct Diagram {
    TableRig rig{DB_ORACLE, CSize(1600, 1200)};
    std::unique_ptr<CJoinWnd> wnd;
};

Diagram& Rig() {
    static Diagram* d = [] {
        auto* r = new Diagram;
        std::vector<tablewndtest::CatalogColumn> catalog;
        for (int i = 0; i < kColumns; ++i) catalog.push_back({"C" + std::to_string(i), TYPE_NUM});
        r->rig.Catalog("T", catalog);
        r->wnd = std::make_unique<CJoinWnd>(r->rig.ctrl.get());
        r->wnd->Create(r->rig.parent.get(), CJoinWnd::kChildId);
        r->wnd->MoveWindow(0, 0, 1600, 1200);
        r->wnd->SetTableWindow(r->rig.wnd.get());
        r->wnd->ShowCommand(r->rig.command.get());
        designer::TableDragRecord rec;
        rec.owner = "SCOTT";
        rec.table = "T";
        rec.text = "T";
        const CPoint anywhere(-1, -1);
        for (int t = 0; t < kTables; ++t) r->wnd->AddTable(&anywhere, &rec, TRUE);
        // Group g joins a column of table g mod 32 with one of the next
        // table (the same column for the first 32, the next one after);
        // every third an outer join of each kind.
        for (int g = 0; g < kGroups; ++g) {
            const int t = g % kTables;
            const int c = g % kColumns;
            r->wnd->AddJoin(t, c, (t + 1) % kTables, g < kTables ? c : (c + 1) % kColumns, g % 3);
        }
        r->wnd->UpdateWindow();
        return r;
    }();
    return *d;
}

void BM_MoveOneBoxStep(benchmark::State& state) {
    Diagram& d = Rig();
    CWnd& box = *d.wnd->Boxes()[5];
    const CRect home = dynamic_cast<designer::CJoinTableWnd&>(box).Rect();
    int step = 0;
    long long pixels = 0;
    for (auto _ : state) {
        const int dx = (step++ % 2) ? 0 : 7;
        // As the box's mouse step does: its lines before and after.
        d.wnd->JoinTableChanged(5, false);
        box.MoveWindow(home.left + dx, home.top + dx, home.Width(), home.Height(), TRUE);
        d.wnd->JoinTableChanged(5, true);
        CRect pending;
        d.wnd->GetUpdateRect(&pending);
        pixels = static_cast<long long>(pending.Width()) * pending.Height();
        d.wnd->UpdateWindow();
    }
    LONG groups = 0;
    d.rig.command->GetJoinKindNum(&groups);
    state.counters["boxes"] = static_cast<double>(d.wnd->Boxes().size());
    state.counters["groups"] = groups;
    state.counters["repaint_px"] = static_cast<double>(pixels);
}
BENCHMARK(BM_MoveOneBoxStep)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    Diagram& d = Rig();
    for (auto _ : state) {
        d.wnd->Invalidate(TRUE);
        d.wnd->UpdateWindow();
    }
    state.counters["repaint_px"] = 1600.0 * 1200.0;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_HitTestLastGroupLine(benchmark::State& state) {
    Diagram& d = Rig();
    const int g = kGroups - 1;
    const int t = g % kTables;
    designer::CJoinData::Line line;
    const int c = g % kColumns;
    d.wnd->Data().GetLinePoints(&line, t, c, (t + 1) % kTables, (c + 1) % kColumns);
    // An eighth of the way from its first end, clear of the other lines.
    const CPoint p(line.a.x + (line.b.x - line.a.x) / 8, line.a.y + (line.b.y - line.a.y) / 8);
    int joinNo = -1, entry = -1;
    short outer = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.wnd->Data().HitTest(&joinNo, &entry, &outer, p.x, p.y));
    }
    state.counters["group"] = joinNo;
}
BENCHMARK(BM_HitTestLastGroupLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
