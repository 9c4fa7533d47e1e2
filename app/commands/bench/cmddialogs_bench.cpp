// The command dialogs on a large command file: 100 commands, each over 20
// tables with 10 data-entry and 10 condition-input forms. Timed from making
// the dialog to its window shown on Qt (offscreen), then closed: the
// command file's property sheet over the open file, the details sheet of a
// file that is not open (read from disk through the control), and the
// customize dialog; and the tree of the sheets alone, without a display.
// Run by hand in a Release build beside shared_cmdtree_bench:
//
//   QT_QPA_PLATFORM=offscreen build/release/app/commands/app_cmddialogs_bench \
//     --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "app/commands/cmddialogs.h"
#include "app/commands/cmdproperty.h"
#include "app/commands/filedetails.h"
#include "app/commands/views.h"
#include "com/classtable.h"
#include "core/forminfo.h"
#include "core/tableinfo.h"
#include "designertest/recording.h"
#include "dialogs/qtviews.h"
#include "frame/persist.h"
#include "storage/storage.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kCommands = 100;
constexpr int kTables = 20;
constexpr int kForms = 20;

ComPtr<ICommandFile> BigFile() {
    ComPtr<ICommandFile> file;
    CoCreateInstance(CLSID_CommandFile, &file);
    file->put_DBKind(DB_DB2);
    file->put_Server(BSTR("SALES"));
    for (int i = 0; i < kCommands; ++i) {
        ComPtr<IDispatch> made;
        file->NewCommand(made.put());
        ComPtr<ICommandInfo> command = made.As<ICommandInfo>();
        command->put_CommandName(BSTR("コマンド" + std::to_string(i)));
        LONG index = 0;
        for (int t = 0; t < kTables; ++t) {
            ComPtr<IDispatch> table;
            command->CreateTable(table.put());
            ComPtr<ITableInfo> info = table.As<ITableInfo>();
            info->put_OwnerName(BSTR("SCOTT"));
            info->put_TableName(BSTR("表" + std::to_string(t)));
            command->AddTable(-1, info.get(), &index);
        }
        for (int f = 0; f < kForms; ++f) {
            ComPtr<IDispatch> form;
            command->CreateForm(form.put());
            ComPtr<IFormInfo> info = form.As<IFormInfo>();
            info->put_Type(static_cast<SHORT>(f % 2));
            info->put_Name(BSTR("フォーム" + std::to_string(f)));
            command->AddForm(info.get(), &index);
        }
        LONG added = FALSE;
        file->AddCommand(command.get(), &added);
        command->put_New(FALSE);
    }
    return file;
}

// The program's pieces once: Qt, the views, a control over a big file that
// is open and a copy of it on disk that is not.
struct Setting {
    Setting() {
        static int argc = 1;
        static char name[] = "app_cmddialogs_bench";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        ui::qt::Install();
        InstallQtDialogs();
        InstallCommandDialogViews();
        ComPtr<ICommandFile> file = BigFile();
        path = (folder / "big.kqf").string();
        auto persist = file.As<IPersistStorage>();
        StgSaveToPath(path.c_str(), [&](IStorage* s) { return persist->Save(s, FALSE); });
        rig.data->commandFile = ComPtr<IDispatch>(file.get());
        rig.Initialize();
    }
    std::unique_ptr<QApplication> app;
    testsupport::TempFolder folder;
    std::string path;
    designertest::DesignerRig rig;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

// Closes the dialog as soon as it is shown.
void CloseWhenShown() {
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
}

void BM_PropertySheet(benchmark::State& state) {
    Setting& s = TheSetting();
    for (auto _ : state) {
        CCmdCommandPage commands(&s.rig.ctrl());
        CCmdUserInfoPage user(&s.rig.ctrl());
        CCmdPropertySheet sheet;
        sheet.AddPage(&commands);
        sheet.AddPage(&user);
        CloseWhenShown();
        sheet.DoModal();
    }
}

void BM_FileDetailsSheet(benchmark::State& state) {
    Setting& s = TheSetting();
    CommandFileDetails details(&s.rig.ctrl(), false);
    for (auto _ : state) {
        CloseWhenShown();
        details.ShowDetails(s.path, true);
    }
}

void BM_Customize(benchmark::State& state) {
    Setting& s = TheSetting();
    for (auto _ : state) {
        CCmdCustomizeDlg dialog(&s.rig.ctrl());
        CloseWhenShown();
        dialog.DoModal();
    }
}

// The sheets' tree of the open file, without a display.
void BM_CommandTreeModel(benchmark::State& state) {
    Setting& s = TheSetting();
    ComPtr<ICommandFile> file = s.rig.data->commandFile.As<ICommandFile>();
    std::size_t nodes = 0;
    for (auto _ : state) {
        CmdTreeNode root;
        BuildCommandTree(file.get(), "big.kqf", root);
        nodes = root.children.size();
        benchmark::DoNotOptimize(root);
    }
    state.counters["commands"] = static_cast<double>(nodes);
}

BENCHMARK(BM_CommandTreeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertySheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileDetailsSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Customize)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
