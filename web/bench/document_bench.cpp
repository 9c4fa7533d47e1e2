// A menu-macro document of 2,000 pages (50 top-level pages, each heading a
// chain of 40): SaveDocument into a new file on disk, OpenDocument of it,
// and a walk that finds every page by its id with GetItem, as the control
// finds its current page; beside opening a command file of 4,000 commands
// through the command model in the same run. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for
// medians; the counter file_bytes gives the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "web/counters.h"
#include "web/page.h"
#include "web/webfile.h"

namespace {

constexpr int kChains = 50;
constexpr int kChainLength = 40;
constexpr int kPages = kChains * kChainLength;
constexpr int kCommands = 4000;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

ComPtr<IPage> MakePage(int i) {
    ComPtr<IPage> page = Make<IPage>(CLSID_Page);
    const std::string n = std::to_string(i);
    page->put_Title(BSTR("メニュー" + n));
    page->put_CommandName(BSTR("コマンド" + n));
    page->put_DBKind(3);
    page->put_Server(BSTR("SALES"));
    page->put_UserID(BSTR("scott"));
    LONG ok = 0;
    page->AddMapCondition(1, 101, &ok);
    return page;
}

ComPtr<IQorWebFile> MakeDocument() {
    ComPtr<IQorWebFile> doc = Make<IQorWebFile>(CLSID_QorWebFile);
    LONG ok = 0;
    doc->NewDocument(kWebFileMacro, &ok);
    int made = 0;
    for (int c = 0; c < kChains; ++c) {
        LONG id = 0;
        doc->InsertItem(-1, MakePage(made++).get(), &id);
        for (int i = 1; i < kChainLength; ++i) doc->AddItem(id, MakePage(made++).get(), &id);
    }
    return doc;
}

std::string Path(testsupport::TempFolder& dir, const char* name) {
    return (dir / name).string();
}

struct Files {
    testsupport::TempFolder dir;
    std::string macro = Path(dir, "menu.vmq");
    std::string commands = Path(dir, "commands.kqf");
    bool ok = false;
    Files() {
        ComPtr<IQorWebFile> doc = MakeDocument();
        LONG result = -1;
        doc->SaveDocument(BSTR(macro), &result);
        ComPtr<ICommandFile> file = Make<ICommandFile>(CLSID_CommandFile);
        ComPtr<IPersistStorage> persist;
        file->QueryInterface(IPersistStorage::kIid, persist.put_void());
        persist->InitNew(nullptr);
        for (int i = 0; i < kCommands; ++i) {
            ComPtr<IDispatch> made;
            file->NewCommand(made.put());
            ComPtr<ICommandInfo> command;
            made->QueryInterface(ICommandInfo::kIid, command.put_void());
            command->put_CommandName(BSTR("コマンド" + std::to_string(i)));
        }
        ok = result == 0 && SUCCEEDED(StgSaveToPath(commands.c_str(), [&](IStorage* stg) {
                 return persist->Save(stg, FALSE);
             }));
    }
};
Files& SavedFiles() {
    static Files files;
    return files;
}

void Sizes(benchmark::State& state, const std::string& path) {
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_SaveDocument(benchmark::State& state) {
    testsupport::TempFolder dir;
    const std::string path = Path(dir, "save.vmq");
    ComPtr<IQorWebFile> doc = MakeDocument();
    for (auto _ : state) {
        // Closed first, so that each save writes a new file whole.
        doc->Close();
        LONG result = -1;
        doc->SaveDocument(BSTR(path), &result);
        if (result != 0) state.SkipWithError("save failed");
    }
    Sizes(state, path);
}

void BM_OpenDocument(benchmark::State& state) {
    Files& files = SavedFiles();
    if (!files.ok) state.SkipWithError("save failed");
    ComPtr<IQorWebFile> doc = Make<IQorWebFile>(CLSID_QorWebFile);
    for (auto _ : state) {
        LONG result = -1;
        doc->OpenDocument(BSTR(files.macro), TRUE, &result);
        if (result != 0) state.SkipWithError("open failed");
    }
    Sizes(state, files.macro);
}

// Every page found by its id, depth first from the top as the control asks.
void BM_GetItemWalk(benchmark::State& state) {
    Files& files = SavedFiles();
    ComPtr<IQorWebFile> doc = Make<IQorWebFile>(CLSID_QorWebFile);
    LONG result = -1;
    doc->OpenDocument(BSTR(files.macro), TRUE, &result);
    if (result != 0) state.SkipWithError("open failed");
    for (auto _ : state) {
        int found = 0;
        for (LONG id = 1; id <= kPages; ++id) {
            ComPtr<IDispatch> page;
            doc->GetItem(id, page.put());
            if (page) ++found;
        }
        if (found != kPages) state.SkipWithError("a page is missing");
    }
}

void BM_OpenCommandFile(benchmark::State& state) {
    Files& files = SavedFiles();
    if (!files.ok) state.SkipWithError("save failed");
    for (auto _ : state) {
        ComPtr<IStorage> root;
        StgOpenStorage(files.commands.c_str(), nullptr,
                       STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED, nullptr, 0, root.put());
        ComPtr<ICommandFile> file = Make<ICommandFile>(CLSID_CommandFile);
        ComPtr<IPersistStorage> persist;
        file->QueryInterface(IPersistStorage::kIid, persist.put_void());
        LONG count = 0;
        if (!root || FAILED(persist->Load(root.get())) || FAILED(file->GetCommandNum(&count)) ||
            count != kCommands) {
            state.SkipWithError("open failed");
        }
    }
    Sizes(state, files.commands);
}

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetItemWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCommandFile)->Unit(benchmark::kMillisecond);

}  // namespace

// The classes come from QorWeb and QorCOM, which this program links for
// them.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    web::g_lNextPageID.load();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
