// The options sheet where users wait, with 98 user colour schemes in
// "COLORS.INI": from DoModal to the sheet on the screen (offscreen, opening
// on the colour page), loading the schemes, and saving them in one rewrite
// beside writing them key by key as separate profile writes. Medians:
//   app_options_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <optional>

#include "app/options/colorpage.h"
#include "app/output/outputviews.h"
#include "app/settings/profile.h"
#include "app/startup/vantorapp.h"
#include "designer/vantorctrl.h"
#include "dialogs/qtviews.h"
#include "settings/profile.h"
#include "testsupport/settingsfolders.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kUserSchemes = 98;

// The settings and the data folder of one benchmark, with 98 user schemes
// saved in the data folder's "COLORS.INI".
class Folders {
  public:
    Folders() {
        if (const char* v = getenv("XDG_DATA_HOME")) saved_ = v;
        setenv("XDG_DATA_HOME", (folders_.root() / "data").c_str(), 1);
        app::SetSchemeModuleFlag(0);
        app::CColorSchemeArray schemes(0);
        for (auto& scheme : Schemes()) schemes.Add(std::move(scheme));
        if (!schemes.Save()) std::abort();
    }
    ~Folders() {
        if (saved_) {
            setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    static std::vector<std::unique_ptr<app::CColorScheme>> Schemes() {
        std::vector<std::unique_ptr<app::CColorScheme>> schemes;
        for (int i = 0; i < kUserSchemes; ++i) {
            auto scheme = std::make_unique<app::CColorScheme>();
            scheme->SetMemoriesColors();
            scheme->SetName("配色" + std::to_string(i));
            scheme->FindPart("検索モード")->SetImage("/home/user/pictures/search.png");
            schemes.push_back(std::move(scheme));
        }
        return schemes;
    }

  private:
    testsupport::SettingsFolders folders_;
    std::optional<std::string> saved_;
};

void BM_SheetOpenToShown(benchmark::State& state) {
    Folders folders;
    app::CProfile profile;
    app::CVantorApp theApp(profile);
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->Initialize(designer::Neighbours{});
    InstallQtDialogs();
    app::InstallOptionsViews();
    app::InstallOutputViews();
    for (auto _ : state) {
        app::COptionsSheet::RememberedPage() = app::IDD_OPTION_COLOR;
        app::COptionsSheet sheet(theApp, control.get(), nullptr);
        std::chrono::steady_clock::time_point start;
        double seconds = 0;
        QTimer::singleShot(0, [&] {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        start = std::chrono::steady_clock::now();
        sheet.DoModal();
        state.SetIterationTime(seconds);
    }
    SetDialogRunner(nullptr);
}
BENCHMARK(BM_SheetOpenToShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SchemesLoad(benchmark::State& state) {
    Folders folders;
    for (auto _ : state) {
        app::CColorSchemeArray schemes(0);
        schemes.Load();
        if (schemes.GetSize() != kUserSchemes) state.SkipWithError("schemes lost");
    }
}
BENCHMARK(BM_SchemesLoad)->Unit(benchmark::kMillisecond);

void BM_SchemesSaveInOneRewrite(benchmark::State& state) {
    Folders folders;
    app::CColorSchemeArray schemes(0);
    schemes.Load();
    for (auto _ : state) {
        if (!schemes.Save()) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SchemesSaveInOneRewrite)->Unit(benchmark::kMillisecond);

// The same file contents written as one profile write per key and per
// removed section, each a rewrite of the file.
void BM_SchemesSaveKeyByKey(benchmark::State& state) {
    Folders folders;
    const std::string file = app::CColorSchemeArray::GetColorsIniPath();
    app::CColorSchemeArray schemes(0);
    schemes.Load();
    // The keys and values the one rewrite writes, from the file it leaves.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (int n = 3; n <= 100; ++n) {
        const std::string section = "Design" + std::to_string(n);
        sections.emplace_back(section, GetPrivateProfileSection(section, file));
    }
    for (auto _ : state) {
        for (const auto& [section, entries] : sections) {
            for (const std::string& entry : entries) {
                const std::size_t eq = entry.find('=');
                WritePrivateProfileString(section.c_str(), entry.substr(0, eq).c_str(),
                                          entry.substr(eq + 1).c_str(), file.c_str());
            }
        }
        for (int n = kUserSchemes + 3; n <= 100; ++n)
            WritePrivateProfileString(("Design" + std::to_string(n)).c_str(), nullptr, nullptr,
                                      file.c_str());
    }
}
BENCHMARK(BM_SchemesSaveKeyByKey)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
