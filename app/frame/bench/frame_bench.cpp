// The classic frame offscreen: from making the frame to its first paint, and
// one round trip between the main screen and the record screen (menus and
// bars swapped twice). Median of the repetitions:
//   app_frame_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTest>

#include "app/frame/mainframe.h"
#include "app/frame/qt/framewindow.h"
#include "testsupport/settingsfolders.h"
#include "ui/qt/qt.h"

namespace {

// Notes the first paint of the window's pane.
class FirstPaint final : public QObject {
  public:
    bool painted = false;
    // The filter only takes note of the paint: returning false lets the event through to the pane.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void BM_StartToFirstPaint(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    // Each iteration builds a new frame, and the time runs from its construction to the first
    // paint of its central widget.
    for (auto _ : state) {
        auto window = std::make_unique<app::qt::QtFrameHost>();
        auto* host = window.get();
        app::CMainFrame frame(theApp, profile, std::move(window));
        if (!frame.LoadFrame(app::IDR_MAINFRAME)) state.SkipWithError("no frame");
        FirstPaint paint;
        host->Window()->centralWidget()->installEventFilter(&paint);
        frame.ShowAtStart(app::SW_SHOWNORMAL, {});
        while (!paint.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Removing the filter and hiding the window are not timed; destroying the frame at the end
        // of the loop body happens after ResumeTiming, so it is timed.
        state.PauseTiming();
        host->Window()->centralWidget()->removeEventFilter(&paint);
        host->Window()->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScreenRoundTrip(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    auto window = std::make_unique<app::qt::QtFrameHost>();
    auto* host = window.get();
    app::CMainFrame frame(theApp, profile, std::move(window));
    if (!frame.LoadFrame(app::IDR_MAINFRAME)) state.SkipWithError("no frame");
    frame.ShowAtStart(app::SW_SHOWNORMAL, {});
    (void)QTest::qWaitForWindowExposed(host->Window());
    // Events are processed after each switch so that each iteration includes the work the swap
    // posts.
    for (auto _ : state) {
        frame.SetScreen(app::SCREEN_RECORD);
        QCoreApplication::processEvents();
        frame.SetScreen(app::SCREEN_MAIN);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScreenRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform only when none is set, so a real display can still be
    // chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::qt::Install();
    // Parses the benchmark flags after QApplication has removed its own arguments from argc and
    // argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
