// The ribbon frame offscreen where users wait: from making the frame to its
// first paint (the layout files read, the ribbon built and shown), the posted
// rebuild (0x8001) of the ribbon and its window, one round trip between the
// main screen and the record screen beside the classic frame's, and the
// reading of the layout files alone. Median of the repetitions:
//   app_ribbon_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTest>

#include "app/frame/mainframe.h"
#include "app/frame/qt/framewindow.h"
#include "app/ribbon/builder.h"
#include "app/ribbon/layout.h"
#include "app/ribbon/qt/ribbonwindow.h"
#include "app/ribbon/ribbonframe.h"
#include "testsupport/settingsfolders.h"
#include "ui/qt/qt.h"

namespace {

// The folder that every benchmark reads RibbonBar.xml and MainPanelImages.xml from, fixed at build
// time by VANTOR_RIBBON_FILES and passed to each ribbon frame as its layout folder.
const std::filesystem::path kFiles = VANTOR_RIBBON_FILES;

// Notes the first paint of the window's pane.
class FirstPaint final : public QObject {
  public:
    bool painted = false;
    // Returning false lets the paint still reach the pane; the filter only watches for the first
    // one.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// A ribbon frame made, shown and painted once.
struct ShownRibbon {
    explicit ShownRibbon(benchmark::State& state) {
        auto window = std::make_unique<app::qt::QtRibbonHost>();
        // The raw pointer is taken before the window moves into the frame, which then owns it; it
        // stays usable only while `frame` lives.
        host = window.get();
        frame =
            std::make_unique<app::CMainFrame4Ribbon>(theApp, profile, std::move(window), kFiles);
        if (!frame->LoadFrame(app::IDR_MAINFRAME)) state.SkipWithError("no frame");
        frame->ShowAtStart(app::SW_SHOWNORMAL, {});
        (void)QTest::qWaitForWindowExposed(host->Window());
    }
    // Members are built in declaration order and destroyed in reverse, so profile exists before
    // theApp is built from it, and the frame is destroyed before the app, the profile and the
    // settings folders.
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp{profile};
    app::qt::QtRibbonHost* host = nullptr;
    std::unique_ptr<app::CMainFrame4Ribbon> frame;
};

void BM_RibbonStartToFirstPaint(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    for (auto _ : state) {
        auto window = std::make_unique<app::qt::QtRibbonHost>();
        auto* host = window.get();
        // Each iteration makes a fresh host and frame, so the time covers construction, LoadFrame,
        // showing and event processing until the pane paints; the frame's destructor runs after
        // ResumeTiming, so teardown is timed too.
        app::CMainFrame4Ribbon frame(theApp, profile, std::move(window), kFiles);
        if (!frame.LoadFrame(app::IDR_MAINFRAME)) state.SkipWithError("no frame");
        FirstPaint paint;
        // The filter goes on the central widget before ShowAtStart, so the first paint cannot
        // happen unseen.
        host->Window()->centralWidget()->installEventFilter(&paint);
        frame.ShowAtStart(app::SW_SHOWNORMAL, {});
        while (!paint.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Removing the filter and hiding the window are kept out of the measured time.
        state.PauseTiming();
        host->Window()->centralWidget()->removeEventFilter(&paint);
        host->Window()->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RibbonStartToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_RibbonRebuild(benchmark::State& state) {
    ShownRibbon shown(state);
    for (auto _ : state) {
        // The rebuild is called directly rather than posted; processEvents then runs the events it
        // left pending, so their handling counts in the iteration.
        shown.frame->OnRebuildRibbon();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RibbonRebuild)->Unit(benchmark::kMillisecond);

void BM_RibbonScreenRoundTrip(benchmark::State& state) {
    ShownRibbon shown(state);
    for (auto _ : state) {
        // One iteration switches to the record screen and back, processing events after each
        // switch, so both transitions are measured and each iteration ends on the main screen.
        shown.frame->SetScreen(app::SCREEN_RECORD);
        QCoreApplication::processEvents();
        shown.frame->SetScreen(app::SCREEN_MAIN);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RibbonScreenRoundTrip)->Unit(benchmark::kMillisecond);

void BM_ClassicScreenRoundTrip(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    auto window = std::make_unique<app::qt::QtFrameHost>();
    auto* host = window.get();
    // The same steps on the classic frame and its own host, so its times can be set against
    // BM_RibbonScreenRoundTrip.
    app::CMainFrame frame(theApp, profile, std::move(window));
    if (!frame.LoadFrame(app::IDR_MAINFRAME)) state.SkipWithError("no frame");
    frame.ShowAtStart(app::SW_SHOWNORMAL, {});
    (void)QTest::qWaitForWindowExposed(host->Window());
    for (auto _ : state) {
        frame.SetScreen(app::SCREEN_RECORD);
        QCoreApplication::processEvents();
        frame.SetScreen(app::SCREEN_MAIN);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ClassicScreenRoundTrip)->Unit(benchmark::kMillisecond);

// The two layout files and the picture catalogue read into a ribbon.
void BM_BuildRibbonFromFiles(benchmark::State& state) {
    for (auto _ : state) {
        // A new bar and catalogue each iteration, so every read starts from empty.
        app::ribbon::CRibbonBarEx bar;
        app::ribbon::CMainCategoryImages images;
        std::string warning;
        app::ribbon::BuildRibbonFromFile(bar, kFiles / "RibbonBar.xml", &warning);
        // BuildRibbonFromFile always returns true, so an unusable layout file shows only as a
        // non-empty warning; either that or a failed catalogue load skips the benchmark with the
        // warning text.
        if (!warning.empty() ||
            !app::ribbon::LoadMainCategoryImages(images, kFiles / "MainPanelImages.xml",
                                                 app::ribbon::RegistryStripWidth(), &warning))
            state.SkipWithError(warning.c_str());
        // Keeps the built bar from being optimised away.
        benchmark::DoNotOptimize(bar);
    }
}
BENCHMARK(BM_BuildRibbonFromFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set only when none is given, so a caller can still pick a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::qt::Install();
    // Runs after QApplication has taken its own options from argc and argv, so only the benchmark
    // flags remain.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
