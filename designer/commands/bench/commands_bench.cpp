// Importing every command of a large file into one whose commands have the
// same names, so that each imported command takes a numbered name; beside
// it the floor: the same commands numbered against a hash set of the names
// and added to the file, with nothing else of an import.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "designer/commands/commands.h"
#include "designertest/recording.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"

namespace {

std::string Name(int i) {
    return "コマンド" + std::to_string(i);
}

ComPtr<ICommandFile> FileOf(int commands) {
    ComPtr<ICommandFile> file;
    CoCreateInstance(CLSID_CommandFile, &file);
    file->put_DBKind(DB_DB2);
    file->put_Server(BSTR("SALES"));
    for (int i = 0; i < commands; ++i) {
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        made.As<ICommandInfo>()->put_CommandName(BSTR(Name(i)));
        LONG added = FALSE;
        file->AddCommand(made.get(), &added);
    }
    return file;
}

void BM_ImportClashingCommands(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    testsupport::TempFolder dir;
    const std::string path = (dir / "source.kqf").string();
    auto source = ComPtr<ICommandFile>(FileOf(n)).As<IPersistStorage>();
    StgSaveToPath(path.c_str(), [&](IStorage* s) { return source->Save(s, FALSE); });

    designertest::DesignerRig rig;
    rig.Initialize();
    rig.ctrl().put_DBKind(DB_DB2);
    if (!rig.ConnectTo("SALES", "u", "")) state.SkipWithError("logon failed");
    LONG done = FALSE;
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<ICommandFile> target = FileOf(n);
        rig.data->commandFile = ComPtr<IDispatch>(target.get());
        rig.dialogs.modelSteps.push_back([](designer::DialogModel& m) -> INT_PTR {
            auto& dlg = dynamic_cast<designer::CImportCommandDlg&>(m);
            for (std::size_t i = 0; i < dlg.offered.size(); ++i) dlg.Select(static_cast<int>(i));
            dlg.OnOK();
            return IDOK;
        });
        rig.Take();
        state.ResumeTiming();
        rig.ctrl().ImportCommand(BSTR(path), &done);
        LONG count = 0;
        target->GetCommandNum(&count);
        if (!done || count != 2 * n) state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ImportClashingCommands)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The floor: each name tried against a hash set of the names, then a new
// command of that name added.
void BM_NumberingFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<ICommandFile> target = FileOf(n);
        state.ResumeTiming();
        std::unordered_set<std::string> names;
        LONG count = 0;
        target->GetCommandNum(&count);
        for (LONG i = 0; i < count; ++i) {
            BSTR existing;
            target->GetCommandName(i, &existing);
            names.insert(existing.str());
        }
        for (int k = 0; k < n; ++k) {
            const std::string base = Name(k);
            std::string name = base;
            for (int counter = 1; names.count(name); ++counter) {
                name = base + "_" + std::to_string(counter);
            }
            names.insert(name);
            // Named before it joins the file, as an imported command is: a
            // command of the file renamed makes the file index its names
            // again, which no import does.
            ComPtr<ICommandInfo> command;
            CoCreateInstance(CLSID_CommandInfo, &command);
            command->put_CommandName(BSTR(name));
            LONG added = FALSE;
            target->AddCommand(command.get(), &added);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_NumberingFloor)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
BENCHMARK_MAIN();
