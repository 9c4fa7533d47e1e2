// The command tree pane where users wait, on Qt's offscreen platform (the
// program's path): a data object whose command file holds 4,000 commands
// handed to the control until the tree is painted, and the column list of a
// command of 1,000 columns filled for an open form of 1,000 cells until it
// is painted. Compare with shared_cmdtree_bench (the form control's tree of
// 4,000 commands).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "docfixture.h"
#include "exsht/exshtdisp.h"
#include "exsht/exshtwnd.h"
#include "fakedata.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kCommands = 4000;
constexpr int kColumns = 1000;

void EnsureQt() {
    static QApplication* app = nullptr;
    if (app) return;
    static int argc = 1;
    static char name[] = "spreadsheet_tree_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(argc, argv);
    ui::qt::Install();
}

struct Rig {
    explicit Rig(int commands, int columns) {
        EnsureQt();
        file = doctest::NewCommandFile();
        // The records point into the names: both live through the rig.
        for (int c = 0; c < columns; ++c) names.push_back("列" + std::to_string(c + 1));
        std::vector<doctest::Col> cols;
        for (int c = 0; c < columns; ++c) {
            const char* n = names[static_cast<std::size_t>(c)].c_str();
            cols.push_back({n, n, TYPE_SBCS, 10, static_cast<ULONG>(c + 1)});
        }
        for (int i = 0; i < commands; ++i) {
            const std::string n = "コマンド" + std::to_string(i);
            doctest::AddCommand(file.get(), n.c_str(), i == 0 ? cols : std::vector<doctest::Col>{});
        }
        data->m_CommandFile = file.get();
        CQorExcelSheetDispatch::Create(IID_IDispatch, made.put_void());
        dispatch = static_cast<CQorExcelSheetDispatch*>(made.get());
        dispatch->CreateControlWindow(nullptr, 1005, 0, 0, 900, 700);
        wnd = dynamic_cast<CQorExcelSheetWnd*>(dispatch->GetControlWindow());
        wnd->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }
    ~Rig() { dispatch->DestroyControlWindow(); }
    void Pass() {
        dispatch->Control().PassDataSite(static_cast<IDispatch*>(data.get()));
        Paint(wnd->TreePane().Tree());
    }
    static void Paint(CWnd& w) {
        QApplication::processEvents();
        if (QWidget* widget = ui::qt::ClientWidget(&w)) widget->repaint();
    }

    std::vector<std::string> names;
    ComPtr<coretest::FakeVantorData> data = coretest::FakeVantorData::Make();
    ComPtr<ICommandFile> file;
    ComPtr<IDispatch> made;
    CQorExcelSheetDispatch* dispatch = nullptr;
    CQorExcelSheetWnd* wnd = nullptr;
};

void BM_PassDataSiteToAPaintedTree(benchmark::State& state) {
    Rig rig(kCommands, 1);
    for (auto _ : state) rig.Pass();
    state.counters["items"] = rig.wnd->TreePane().Tree().GetCount();
}
BENCHMARK(BM_PassDataSiteToAPaintedTree)->Unit(benchmark::kMillisecond);

void BM_LoadColumnsOfAnOpenForm(benchmark::State& state) {
    Rig rig(1, kColumns);
    rig.Pass();
    CQorExcelSheetCtrl& ctrl = rig.dispatch->Control();
    const std::string command = "コマンド0";
    CSheetDoc& doc = ctrl.Document();
    CSheetCmd* cmd = doc.GetCommand(command);
    doc.LoadCommandColumns(cmd);
    CWorkSheet* form = cmd->AddForm("F");
    for (int c = 0; c < kColumns; ++c) {
        CSheetCell cell;
        cell.m_dwItem = static_cast<DWORD>(c + 1);
        cell.m_rect = CRect(c * 10, 0, c * 10 + 10, 1);
        form->AddCell(cell, FALSE);
    }
    doc.AddForm(cmd, form);
    ctrl.OpenForm(command, "F");
    exsht::CCmdTree& tree = rig.wnd->TreePane();
    tree.RecalcLayout();
    for (auto _ : state) {
        tree.LoadColumns(&command);
        Rig::Paint(tree.List());
    }
    state.counters["rows"] = tree.List().GetItemCount();
}
BENCHMARK(BM_LoadColumnsOfAnOpenForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
