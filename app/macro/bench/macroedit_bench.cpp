// The macro editor on a file of 50 macros of 20 steps each: opening it into
// the tree, adding a step at a chain's end, and saving it.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/macro/macroedit.h"
#include "app/settings/records.h"
#include "app/startup/servers.h"
#include "com/classtable.h"
#include "core/guids.h"
#include "designertest/recording.h"
#include "dialogs/qordialog2.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"

namespace {

constexpr int kMacros = 50;
constexpr int kSteps = 20;

// Host that answers every macro-file dialog as cancelled and ignores recent-file entries, so no
// iteration waits on a dialog or touches the recent list.
class NoFiles : public app::MacroEditHost {
  public:
    std::optional<std::string> ChooseMacroFile(bool, const std::string&, bool*) override {
        return std::nullopt;
    }
    void AddToRecentFileList(const std::string&) override {}
};

// A control over a command file of two commands and a saved file of
// 50 macros x 20 steps.
struct Bench {
    // Builds the command file with two commands, hands it to the rig's data before Initialize,
    // then writes the macro file through the rig's control.
    Bench() {
        app::RegisterWebDocumentClass();
        CoCreateInstance(CLSID_CommandFile, &commands);
        commands.As<IPersistStorage>()->InitNew(nullptr);
        for (const char* name : {"受注", "出力"}) {
            ComPtr<IDispatch> made;
            commands->NewCommand(made.put());
            auto command = made.As<ICommandInfo>();
            command->put_CommandName(BSTR(name));
            ComPtr<IOutputInfo> output;
            command->get_OutputInfo(output.put());
            // 受注 gets display output and 出力 file output; the macro chains use 受注 and the
            // benchmarks' wizard answers with 出力.
            output->put_Kind(name == std::string("受注") ? OUTPUT_DISPLAY : OUTPUT_FILE);
            LONG ok = 0;
            commands->AddCommand(command.get(), &ok);
        }
        rig.data->commandFile = ComPtr<IDispatch>(commands.get());
        rig.Initialize();
        path = (folder.path() / "bench.vmq").string();
        app::CMacroFile file;
        file.NewMacroFile(rig.ctrl());
        ComPtr<IDispatch> made;
        commands->GetCommand(BSTR("受注"), made.put());
        auto command = made.As<ICommandInfo>();
        // page is reassigned to each new step, so every macro gets a first-child chain 20 steps
        // deep; type 0 is qorCmdQuery, the only mode a step can be added after.
        for (int m = 0; m < kMacros; ++m) {
            ComPtr<IPage> page = file.AddMacro("マクロ" + std::to_string(m), command.get(), 0);
            for (int s = 0; s < kSteps; ++s)
                page = file.AddMacroCommand("手順" + std::to_string(s), command.get(), {},
                                            page.get(), 0, 1, 0);
        }
        file.Save(path);
    }
    testsupport::SettingsFolders settings;
    testsupport::TempFolder folder;
    ComPtr<ICommandFile> commands;
    designertest::DesignerRig rig;
    std::string path;
};

// Created on first use and never deleted, so its folder, file and rig outlive every benchmark.
Bench& Shared() {
    static Bench* bench = new Bench;
    return *bench;
}

// Members are constructed in declaration order, so the file, data and host exist before editor
// takes references to them.
struct Editor {
    Editor() : editor(Shared().rig.ctrl(), file, general, design, host) { editor.OnInitDialog(); }
    app::CMacroFile file;
    app::CGeneralData general;
    app::CMacroDesignData design;
    NoFiles host;
    app::CMacroEditDlg editor;
};

void BM_OpenFileIntoTheTree(benchmark::State& state) {
    Editor e;
    for (auto _ : state) {
        if (!e.editor.OpenFile(Shared().path, false)) state.SkipWithError("not opened");
        // Closing after each open makes the next iteration open into an empty document again.
        e.file.Close();
    }
}
BENCHMARK(BM_OpenFileIntoTheTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(5);

void BM_AddAStepAtTheEndOfTheLastChain(benchmark::State& state) {
    Editor e;
    e.editor.OpenFile(Shared().path, false);
    auto& tree = e.editor.Tree();
    e.editor.SetStepWizard([](const std::string&, bool) {
        return std::optional<app::MacroStepAnswer>(
            app::MacroStepAnswer{"追加", "出力", 0, 0, 0, {}});
    });
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: follows the last macro down its first children to the chain's end; each
        // iteration adds one step there, so the chain grows from 20 to 25 over the five
        // iterations.
        HTREEITEM last = tree.GetChildItem(e.editor.RootItem());
        for (HTREEITEM next = last; next; next = tree.GetNextSiblingItem(next)) last = next;
        while (HTREEITEM child = tree.GetChildItem(last)) last = child;
        tree.SelectItem(last);
        state.ResumeTiming();
        e.editor.OnCommand(app::ID_MACRO_ADD_STEP);
        ++n;
    }
    e.file.Close();
    // Counts the added steps, 5 per repetition; each repetition reopens the unchanged saved file.
    state.counters["steps"] = n;
}
BENCHMARK(BM_AddAStepAtTheEndOfTheLastChain)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(5);

void BM_Save(benchmark::State& state) {
    Editor e;
    e.editor.OpenFile(Shared().path, false);
    for (auto _ : state) {
        // Each iteration writes the whole 50 x 20 file again.
        if (!e.editor.Save()) state.SkipWithError("not saved");
    }
    e.file.Close();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
