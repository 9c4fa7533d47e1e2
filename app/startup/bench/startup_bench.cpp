// Start-up and exit costs on a full profile (100 date formats, 20 registered
// databases, every record written): loading every record, saving them in one
// rewrite of the store beside one rewrite per value, and the program from its
// start to its window shown (offscreen, until the picture of it is written).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "app/startup/vantorapp.h"
#include "testsupport/settingsfolders.h"

extern char** environ;

namespace {

void FillProfile(app::CVantorApp& theApp) {
    auto& formats = theApp.oracle.GetDateFormats();
    formats.clear();
    for (int i = 0; i < 100; ++i) formats.push_back("YYYY/MM/DD " + std::to_string(i));
    theApp.databases.RemoveAll();
    for (int i = 0; i < 20; ++i) theApp.databases.Add("データベース" + std::to_string(i), "user");
}

void BM_LoadSettings(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    {
        app::CVantorApp theApp(profile);
        FillProfile(theApp);
        theApp.SaveSettings();
    }
    for (auto _ : state) {
        app::CVantorApp theApp(profile);
        theApp.LoadSettings();
        benchmark::DoNotOptimize(theApp.oracle.GetDateFormats().size());
    }
}

void BM_SaveSettings(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    FillProfile(theApp);
    int n = 0;
    for (auto _ : state) {
        theApp.general.mruCount = ++n;  // a change, so that the store is rewritten
        if (!theApp.SaveSettings()) state.SkipWithError("the save failed");
    }
}

// The same values written one by one, each its own rewrite of the store.
void BM_SaveSettingsPerValue(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    FillProfile(theApp);
    int n = 0;
    for (auto _ : state) {
        theApp.general.mruCount = ++n;
        theApp.connect.Save();
        theApp.databases.Save();
        theApp.form.Save();
        theApp.resultScreen.Save();
        theApp.general.Save();
        theApp.oracle.Save();
        theApp.odbc.Save();
        theApp.nec.Save();
        theApp.html.Save();
        theApp.design.Save();
        theApp.output.Save();
        state.counters["values"] = static_cast<double>(profile.Pending());
        for (const auto& write : profile.PendingWrites()) RegSetValues(HKEY_CURRENT_USER, {write});
        profile.DiscardPending();
    }
}

void BM_StartToWindowShown(benchmark::State& state) {
    testsupport::SettingsFolders folders;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string picture = (folders.root() / "vantor.png").string();
    const char* argv[] = {VANTOR_PROGRAM, "--screenshot", picture.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vantor did not show its window");
            break;
        }
    }
}

BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SaveSettingsPerValue)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_StartToWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
