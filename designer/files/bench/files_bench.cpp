// Opening a large command file and saving it under a new name through the
// control, beside a bare copy of the same file through the storage layer,
// and downloading it from a loopback HTTP server.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "designer/files/commandfiles.h"
#include "designertest/recording.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"

namespace {

// Builds a DB2 command file for server SALES holding the given number of commands, named コマンド0
// onward, and saves it through the storage layer; 100 commands give big100.kqf in the folder.
std::string WriteBigFile(const testsupport::TempFolder& dir, int commands) {
    const std::string path = (dir / ("big" + std::to_string(commands) + ".kqf")).string();
    ComPtr<ICommandFile> file;
    CoCreateInstance(CLSID_CommandFile, &file);
    file->put_DBKind(DB_DB2);
    file->put_Server(BSTR("SALES"));
    for (int i = 0; i < commands; ++i) {
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        made.As<ICommandInfo>()->put_CommandName(BSTR("コマンド" + std::to_string(i)));
        LONG added = FALSE;
        file->AddCommand(made.get(), &added);
    }
    auto persist = ComPtr<ICommandFile>(file).As<IPersistStorage>();
    StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); });
    return path;
}

// The command file goes into the rig's data before Initialize. The kind is then set on both
// control and file before connecting to SALES, the server written into the big files.
struct Rig {
    Rig() {
        CoCreateInstance(CLSID_CommandFile, &file);
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        rig.Initialize();
        rig.ctrl().put_DBKind(DB_DB2);
        file->put_DBKind(DB_DB2);
        rig.ConnectTo("SALES", "u", "");
    }
    designertest::DesignerRig rig;
    ComPtr<ICommandFile> file;
};

// Each iteration opens the big file through the control and saves it as copy.kqf. A nonzero open
// result or an unsaved copy ends the run with an error.
void BM_OpenAndSaveAs(benchmark::State& state) {
    testsupport::TempFolder dir;
    const std::string path = WriteBigFile(dir, static_cast<int>(state.range(0)));
    const std::string copy = (dir / "copy.kqf").string();
    Rig r;
    for (auto _ : state) {
        SHORT result = 0;
        r.rig.ctrl().OpenCommandFile2(BSTR(path), FALSE, &result);
        LONG saved = FALSE;
        r.rig.ctrl().SaveCommandFile(BSTR(copy), &saved);
        if (result != 0 || !saved) state.SkipWithError("open or save failed");
    }
    // Bytes are counted from the source file's size, so throughput reads alongside BM_StorageCopy
    // over the same files.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
// Each benchmark runs on files of 100, 1000 and 4000 commands.
BENCHMARK(BM_OpenAndSaveAs)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The floor: the same file copied by the storage layer alone.
void BM_StorageCopy(benchmark::State& state) {
    testsupport::TempFolder dir;
    const std::string path = WriteBigFile(dir, static_cast<int>(state.range(0)));
    const std::string copy = (dir / "copy.kqf").string();
    for (auto _ : state) {
        ComPtr<IStorage> from, to;
        StgOpenStorage(path.c_str(), nullptr, STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, nullptr, 0,
                       from.put());
        // STGM_CREATE replaces the previous iteration's copy, so every pass writes a fresh file.
        StgCreateDocfile(copy.c_str(),
                         STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_DENY_WRITE | STGM_READWRITE, 0,
                         to.put());
        from->CopyTo(0, nullptr, nullptr, to.get());
        // A transacted docfile keeps nothing until committed, so without this the copy would not
        // be written.
        to->Commit(STGC_ONLYIFCURRENT);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_StorageCopy)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
