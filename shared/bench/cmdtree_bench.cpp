// Filling the command tree from a command file of 4,000 commands, each with
// forms, read from storage: on a window without a display and on Qt's tree
// view (offscreen). The counter read_in_full counts the commands the fill
// read beyond their headers; it must stay 0.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/forminfo.h"
#include "shared/cmdtree.h"
#include "testsupport/memstorage.h"
#include "testsupport/testing.h"
#include "ui/qt/qt.h"

namespace {

using namespace coretest;

constexpr int kCommands = 4000;

// Builds the saved command file once, on the first call, since the lambda initialises a
// function-local static. It has 4,000 commands, each with a type 0 form "入力" and a type 1 form
// "条件". It is saved to in-memory storage, and every call returns the same root node.
std::shared_ptr<memstg::Node> SavedFile() {
    static std::shared_ptr<memstg::Node> root = [] {
        auto file = Create<ICommandFile>(CLSID_CommandFile);
        Persist(file.get())->InitNew(nullptr);
        file->put_DBKind(DB_ORACLE);
        for (int i = 0; i < kCommands; ++i) {
            ComPtr<IDispatch> d;
            file->NewCommand(d.put());
            auto cmd = QueryAs<ICommandInfo>(d.get());
            cmd->put_CommandName(BSTR("コマンド" + std::to_string(i)));
            // Commands 0, 5, 10 and so on are user commands, 800 of the 4,000; the rest are
            // automatic.
            cmd->put_CommandKind(i % 5 == 0 ? ZAN_COM_USER : ZAN_COM_AUTO);
            cmd->put_DefaultForm(BSTR("body"));
            for (SHORT type : {0, 1}) {
                ComPtr<IDispatch> fd;
                cmd->CreateForm(fd.put());
                auto form = QueryAs<IFormInfo>(fd.get());
                form->put_Type(type);
                form->put_Name(BSTR(type ? "条件" : "入力"));
                LONG index = 0;
                cmd->AddForm(fd.get(), &index);
            }
        }
        auto stg = memstg::NewStorage();
        Persist(file.get())->Save(stg.get(), FALSE);
        return memstg::NodeOf(stg.get());
    }();
    return root;
}

class NoForms : public IFormHost {
    BOOL FormExists(std::string_view, std::string_view) override { return FALSE; }
    long FormNew(std::string_view) override { return 0; }
    long FormOpen(std::string_view, std::string_view) override { return 0; }
    long RenameForm(std::string_view, std::string_view, std::string_view) override { return 0; }
    short GetMaxFormNameLength() override { return 36; }
};

// Commands whose body was read: with the bodies gone from storage, only a
// command read before still has its default form.
int ReadInFull(ICommandFile* file, const std::shared_ptr<memstg::Node>& root) {
    // rfind with position 0 is a prefix test, and erase returns the next iterator, so the loop
    // drops every child named "Command…" without skipping any.
    for (auto it = root->kids.begin(); it != root->kids.end();) {
        it = it->first.rfind("Command", 0) == 0 ? root->kids.erase(it) : std::next(it);
    }
    int read = 0;
    for (int i = 0; i < kCommands; ++i) {
        ComPtr<IDispatch> d;
        file->GetCommand(BSTR("コマンド" + std::to_string(i)), d.put());
        BSTR form;
        if (auto cmd = QueryAs<ICommandInfo>(d.get())) cmd->get_DefaultForm(&form);
        if (!form.is_null()) ++read;
    }
    return read;
}

void Fill(benchmark::State& state, bool onQt) {
    static QApplication* app = nullptr;
    // The QApplication is created only on the first Qt run and kept for the rest of the process;
    // argc and argv are static because QApplication keeps using them. The offscreen platform is
    // set only when QT_QPA_PLATFORM is empty.
    if (onQt && !app) {
        static int argc = 1;
        static char name[] = "shared_cmdtree_bench";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QApplication(argc, argv);
        ui::qt::Install();
    }
    NoForms forms;
    CWnd host;
    host.Create(WS_POPUP, CRect(0, 0, 300, 600), nullptr, 0);
    CCmdTree tree(&forms);
    // The tree is a child of a popup host window that never shows, so both runs fill the same kind
    // of window pair.
    tree.Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 300, 600), &host, 1010);
    int read = 0;
    for (auto _ : state) {
        // Copying the saved node and loading the file happen with timing paused, so only
        // SetCommandFile is measured.
        state.PauseTiming();
        // Each iteration loads a fresh copy, because ReadInFull erases children from this root and
        // the static saved node must stay whole for later iterations.
        auto root = std::make_shared<memstg::Node>(*SavedFile());
        auto file = Create<ICommandFile>(CLSID_CommandFile);
        Persist(file.get())->Load(memstg::NewStorage(root).get());
        state.ResumeTiming();
        tree.SetCommandFile(file);
        state.PauseTiming();
        // The total adds up over all iterations, so a single body read in any fill makes
        // read_in_full non-zero.
        read += ReadInFull(file.get(), root);
        state.ResumeTiming();
    }
    state.counters["read_in_full"] = read;
    // This is the node count left by the last iteration's fill, for example the root plus 4,000
    // command nodes if no forms were loaded.
    state.counters["nodes"] = tree.Tree().GetCount();
    tree.DestroyWindow();
    host.DestroyWindow();
}

// The fake hosts go first: installing Qt makes every later window a widget.
void BM_FillWithoutDisplay(benchmark::State& state) {
    Fill(state, false);
}
void BM_FillOnQt(benchmark::State& state) {
    Fill(state, true);
}
BENCHMARK(BM_FillWithoutDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillOnQt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
