// The tree's pages of a published site beside the command model: a site of
// 500 form pages over a command file of 2,000 commands, each page reading
// its screen form through a Command component of its own (the opens of the
// command file counted by inotify), beside core opening the file and
// reading one command's form. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "frame/persist.h"
#include "publish.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "web/guids.h"
#include "web/page.h"
#include "web/runtime/module.h"
#include "web/webfile.h"

namespace {

// Page i names command i * kCommands / kPages, i.e. command 4i: page 0 uses command 0 and page 499
// uses command 1996.
constexpr int kCommands = 2000;
constexpr int kPages = 500;
// Passed to PlanSite as its second argument.
constexpr long kAsp = 1;
// Read-only, writers denied, transacted: the mode used to open the saved command file.
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED;

template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> p;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, p.put_void());
    return p;
}

// A null pointer gives an empty result without any call, and a failed QueryInterface also leaves
// it empty.
template <class I>
ComPtr<I> As(IUnknown* p) {
    ComPtr<I> out;
    if (p) p->QueryInterface(I::kIid, out.put_void());
    return out;
}

std::string CommandName(int i) {
    return "コマンド" + std::to_string(i);
}

// dir is declared before path because path is built from it and members are initialised in
// declaration order. ok turns true only after the file is saved and the document filled.
struct Site {
    testsupport::TempFolder dir;
    std::string path = (dir / "many.kqf").string();
    ComPtr<IQorWebFile> doc = Make<IQorWebFile>(CLSID_QorWebFile);
    bool ok = false;

    Site() {
        ComPtr<ICommandFile> file = Make<ICommandFile>(CLSID_CommandFile);
        As<IPersistStorage>(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_ORACLE);
        for (int i = 0; i < kCommands; ++i) {
            ComPtr<IDispatch> made;
            file->NewCommand(made.put());
            ComPtr<ICommandInfo> command = As<ICommandInfo>(made.get());
            command->put_CommandName(BSTR(CommandName(i)));
            // Every command gets one form named 入力 with a colour and a bitmap, which is the form
            // each page later reads.
            ComPtr<IDispatch> f;
            command->CreateForm(f.put());
            ComPtr<IFormInfo> form = As<IFormInfo>(f.get());
            form->put_Name(BSTR("入力"));
            form->put_BackColor(0x00FF00);
            form->put_BitmapFileName(BSTR("C:\\pics\\bg.bmp"));
            LONG index = 0;
            command->AddForm(form.get(), &index);
            file->AddCommand(command.get(), &index);
        }
        ComPtr<IPersistStorage> persist = As<IPersistStorage>(file.get());
        if (FAILED(StgSaveToPath(path.c_str(),
                                 [&](IStorage* stg) { return persist->Save(stg, FALSE); }))) {
            // On a failed save, ok stays false and the document stays empty, so both benchmarks
            // skip.
            return;
        }
        LONG done = 0;
        doc->NewDocument(kWebFileProject, &done);
        for (int i = 0; i < kPages; ++i) {
            ComPtr<IPage> top = Make<IPage>(CLSID_Page), child = Make<IPage>(CLSID_Page);
            LONG topId = 0, childId = 0;
            // Each top page gets one child, so the document holds 1,000 pages; only the 500 top
            // pages name the command file.
            doc->AddItem(-1, top.get(), &topId);
            doc->AddItem(topId, child.get(), &childId);
            const std::string number = std::to_string(i);
            top->put_Title(BSTR(std::string("ページ").append(number)));
            top->put_FileName(BSTR(std::string("p").append(number).append(".asp")));
            top->put_CommandFile(BSTR(path));
            top->put_CommandName(BSTR(CommandName(i * kCommands / kPages)));
            top->CopyFormname(BSTR("入力"));
            child->put_PageType(3);
            child->put_FileName(BSTR(std::string("r").append(number).append(".asp")));
        }
        ok = true;
    }
};

// Built once on the first call and shared by both benchmarks, outside their timed loops.
Site& TheSite() {
    static Site site;
    return site;
}

// Opens of a file while `run` runs. Closes are watched too: inotify merges
// an event into an identical one still unread, and open and close alternate.
template <class Run>
long CountOpens(const std::string& path, Run run) {
    // Non-blocking, so the read loop ends once the queued events are drained instead of waiting
    // for more.
    const int fd = inotify_init1(IN_NONBLOCK);
    const int watch = inotify_add_watch(fd, path.c_str(), IN_OPEN | IN_CLOSE);
    run();
    long opens = 0;
    // Events vary in length: each takes the header plus len name bytes, and a full buffer is
    // followed by another read.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->mask & IN_OPEN) ++opens;
            p += sizeof(inotify_event) + e->len;
        }
    }
    inotify_rm_watch(fd, watch);
    close(fd);
    return opens;
}

// The whole site plan is made in each iteration; opens keeps the count from the last one.
void BM_PublishTreePages(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.ok) state.SkipWithError("setup failed");
    long opens = 0;
    for (auto _ : state) {
        opens = CountOpens(site.path, [&] {
            const web::publish::SitePlan plan = web::publish::PlanSite(site.doc.get(), kAsp);
            // Any error text, or fewer files than pages, counts as a failure.
            if (!plan.error.empty() || plan.files.size() < static_cast<std::size_t>(kPages)) {
                state.SkipWithError("plan failed");
            }
        });
    }
    // per_page is an inverted rate of kPages per iteration: at 250 ms per iteration it reads 0.5
    // ms per page.
    state.counters["pages"] = kPages;
    state.counters["opens"] = static_cast<double>(opens);
    // Seconds per page, printed with its unit.
    state.counters["per_page"] = benchmark::Counter(
        kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: one storage open, a load of the whole 2,000-command file, and the form of command
// 1,000 found by name.
void BM_CoreOpenAndReadOneCommand(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.ok) state.SkipWithError("setup failed");
    for (auto _ : state) {
        ComPtr<IStorage> root;
        StgOpenStorage(site.path.c_str(), nullptr, kReadMode, nullptr, 0, root.put());
        ComPtr<ICommandFile> file = Make<ICommandFile>(CLSID_CommandFile);
        ComPtr<IDispatch> d, f;
        if (!root || FAILED(As<IPersistStorage>(file.get())->Load(root.get())) ||
            FAILED(file->GetCommand(BSTR(CommandName(kCommands / 2)), d.put())) || !d) {
            state.SkipWithError("open failed");
            // Skips the form read of a failed iteration.
            continue;
        }
        ComPtr<ICommandInfo> command = As<ICommandInfo>(d.get());
        command->GetForm(BSTR("入力"), f.put());
        OLE_COLOR colour = 0;
        // colour stays 0 when the form is not found.
        if (ComPtr<IFormInfo> form = As<IFormInfo>(f.get())) form->get_BackColor(&colour);
        benchmark::DoNotOptimize(colour);
    }
}

BENCHMARK(BM_PublishTreePages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreOpenAndReadOneCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The Command component comes from QorWebRuntime, linked for it.
    web::runtime::InstanceCount();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
