// Keeping a large result in the search history: AddHistory (the comment
// dialog answered at once, the copy, the first entry shown through the
// history's own data object), beside the bare copy of the same result set.
// The history window on Qt, offscreen, over a kept result of 1,000,000 rows:
// showing it (painted), and sorting from its toolbar (painted), beside the
// data object's SortRecord alone on the same rows.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <chrono>
#include <cstdlib>

#include <string>

#include "designer/history/history.h"
#include "designer/strings.h"
#include "designerqt/ctlwidget.h"
#include "designerqt/historywnd.h"
#include "designertest/recording.h"
#include "resultfixtures.h"
#include "ui/qt/qt.h"

namespace {

// Reports a window that exists but is never visible, with Show and Refresh doing nothing, so the
// timed AddHistory does its model and grid work without any painting.
class HiddenWindow final : public designer::HistoryWindow {
  public:
    bool HasWindow() override { return true; }
    bool IsVisible() override { return false; }
    void Show(bool) override {}
    void Refresh() override {}
};

// Each row gets a distinct code and name but the same city, so the cost of copying grows with n
// alone.
ComPtr<IQueryData> Rows(LONG n) {
    auto result = resulttest::MakeResult(DB_DB2, {{"CODE"}, {"NAME", 1, 40}, {"CITY", 1, 20}});
    for (LONG i = 0; i < n; ++i) {
        resulttest::Add(result.get(),
                        {std::to_string(i), "顧客" + std::to_string(i), "東京都千代田区"});
    }
    return result;
}

// The history is created once over the live result. Each timed step is one AddHistory: its dialog
// answer is queued, and its entry deleted, with the timer paused.
void BM_AddHistory(benchmark::State& state) {
    auto live = Rows(static_cast<LONG>(state.range(0)));
    designertest::DesignerRig rig;
    rig.Initialize();
    rig.data->queryData = ComPtr<IDispatch>(live.get());
    HiddenWindow window;
    auto grid = MakeComObject<designertest::RecordingControl>("hgrid", rig.log);
    rig.ctrl().CreateHistory(&window,
                             designer::SheetControl(ComPtr<IDispatch>(grid.get()), grid.get()));
    for (auto _ : state) {
        state.PauseTiming();
        // Each AddHistory shows the comment dialog once, so one OK answer is queued for each
        // iteration.
        rig.dialogs.answers.push_back({IDOK, {"履歴"}});
        state.ResumeTiming();
        LONG added = FALSE;
        rig.ctrl().AddHistory(&added);
        state.PauseTiming();
        // Deleting the only entry empties the history again, so every timed add is a first entry
        // that is selected and shown through the grid.
        rig.ctrl().history()->OnDeleteEntry();
        rig.Take();
        state.ResumeTiming();
    }
    // Counting the rows of each add gives throughput in rows copied per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddHistory)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The copy that AddEntry makes, into a freshly created QueryData, with no dialog, selection or
// grid, as a baseline for BM_AddHistory.
void BM_CopyRecordsetAlone(benchmark::State& state) {
    auto live = Rows(static_cast<LONG>(state.range(0)));
    for (auto _ : state) {
        auto copy = coretest::Create<IQueryData>(CLSID_QueryData);
        LONG copied = FALSE;
        live->CopyRecordset(copy.get(), &copied);
        benchmark::DoNotOptimize(copied);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyRecordsetAlone)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

constexpr LONG kWindowRows = 1000000;

// The control's window with its history window keeping the rows.
struct KeptWindow {
    // The widget is shown before the entry is added, so the history window exists; the final
    // processEvents lets pending work run before any timing starts.
    KeptWindow() {
        widget.resize(1000, 700);
        widget.CreateControl();
        widget.show();
        wnd = dynamic_cast<designerqt::HistoryWnd*>(widget.Window()->History());
        // Static, so the 1,000,000 rows are built once per process; each KeptWindow then adds its
        // own copy of them as its one entry.
        static ComPtr<IQueryData> rows = Rows(kWindowRows);
        widget.Control().history()->AddEntry("履歴", rows.get());
        QCoreApplication::processEvents();
    }
    designerqt::VantorCtlWidget widget;
    designerqt::HistoryWnd* wnd = nullptr;
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration hides the window outside the measured span. It then times ShowHistory, which
// toggles the hidden window with one entry to visible, along with a forced repaint and the events
// that follow.
void BM_WindowShowsKeptResult(benchmark::State& state) {
    KeptWindow k;
    for (auto _ : state) {
        k.wnd->hide();
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        LONG shown = FALSE;
        k.widget.Control().ShowHistory(&shown);
        k.wnd->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(Seconds(start));
    }
    // The grid's row count is reported so the run shows that all kept rows reached the grid.
    state.counters["grid rows"] = k.wnd->GridControl().GetRowCount();
}
BENCHMARK(BM_WindowShowsKeptResult)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ascending and descending in turn, on the NAME column, as the toolbar does.
void BM_WindowSortsFromTheToolbar(benchmark::State& state) {
    // The window is shown once before timing; only the triggered toolbar action and the repaint
    // are measured.
    KeptWindow k;
    LONG shown = FALSE;
    k.widget.Control().ShowHistory(&shown);
    ComPtr<IDispatch> made;
    k.widget.Control().history()->data()->GetQueryData(made.put());
    // Column 1 is NAME, the second of Rows' columns; OnSort takes its column from the current
    // column of this shown result.
    made.As<IQueryData>()->put_CurrentColumn(1);
    UINT command = designer::kIdHistorySortAscending;
    for (auto _ : state) {
        // The action is found by its object name, the command id in decimal; the lookup happens
        // before the clock starts.
        QAction* action = k.wnd->Tools()->findChild<QAction*>(QString::number(command));
        const auto start = std::chrono::steady_clock::now();
        action->trigger();
        k.wnd->repaint();
        state.SetIterationTime(Seconds(start));
        // Alternating the direction means no sort runs on rows already in the order it produces.
        command = command == designer::kIdHistorySortAscending ? designer::kIdHistorySortDescending
                                                               : designer::kIdHistorySortAscending;
    }
}
BENCHMARK(BM_WindowSortsFromTheToolbar)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// SortRecord on the history's data object alone, with direction 1 and then -1. There is no caret
// move, record count, redraw or show of the window.
void BM_SortRecordAlone(benchmark::State& state) {
    KeptWindow k;
    IVantorData* data = k.widget.Control().history()->data();
    ComPtr<IDispatch> made;
    data->GetQueryData(made.put());
    made.As<IQueryData>()->put_CurrentColumn(1);
    SHORT direction = 1;
    for (auto _ : state) {
        LONG sorted = FALSE;
        data->SortRecord(1, direction, &sorted);
        benchmark::DoNotOptimize(sorted);
        direction = static_cast<SHORT>(-direction);
    }
}
BENCHMARK(BM_SortRecordAlone)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // With overwrite 0, a platform already set in the environment is kept; otherwise the offscreen
    // platform lets the widgets run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The application must exist before any benchmark, since KeptWindow creates widgets.
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
