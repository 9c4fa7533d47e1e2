// Expanding an owner of 10,000 tables (a SQLite file through ODBC, sorted
// tree) until the tree has painted, beside the data object's own loop over
// the same tables (count, names, table objects and their explanations).
// Each run connects afresh outside the timing, so both read the catalog.
// Then a table of 2,000 columns shown in the command list (details, type
// names from the data object) until it has painted, beside the column tree
// filling the same table and painting it. Medians of five runs; the ratios
// are printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "com/classtable.h"
#include "core/columninfo.h"
#include "core/logoninfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/panes/columntree.h"
#include "designer/panes/commandlist.h"
#include "designer/panes/dbtree.h"
#include "designer/strings.h"
#include "designer/vantorctrl.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"

namespace {

// The number of tables made in the SQLite file, and the bound of the name numbers t00000 to
// t09999.
constexpr int kTables = 10000;

struct Rig {
    // Points the DriverFolder setting at the folder that holds VANTOR_QORAPID, then builds the
    // catalog and sets up the control.
    Rig() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        // In pieces: one argument of the shell holds at most 128 KiB.
        char name[32];
        for (int from = 0; from < kTables; from += 1000) {
            std::string sql = "BEGIN;";
            for (int i = from; i < from + 1000 && i < kTables; ++i) {
                // 7919 and 10000 share no factor, so i*7919 mod 10000 gives each number below
                // 10000 exactly once, out of order: i=1 gives t07919 and i=2 gives t05838.
                std::snprintf(name, sizeof name, "t%05d", (i * 7919) % kTables);
                sql += std::string("CREATE TABLE ") + name + " (a INTEGER);";
            }
            // Each batch is 1000 statements of 32 bytes, about 32 KB, in one transaction.
            db.Shell(sql + "COMMIT;");
        }
        // The control is set for ODBC with sorted trees. data is the control's own data object,
        // which every benchmark uses.
        control->ResetState();
        control->Initialize({});
        control->put_DBKind(DB_ODBC);
        control->put_SortTree(TRUE);
        control->GetVantorDataPtr(&data);
    }
    ~Rig() {
        // Disconnects only if the data object was obtained.
        LONG done = 0;
        if (data) data->Disconnect(&done);
    }
    // Disconnects first, so each call leaves a fresh connection. The results of Connect are not
    // checked.
    void Connect() {
        LONG done = 0;
        data->Disconnect(&done);
        ComPtr<ILogonInfo> logon;
        CoCreateInstance(CLSID_LogonInfo, &logon);
        logon->put_Server(BSTR(db.logon().server));
        logon->put_UserID(BSTR(db.logon().user));
        logon->put_Password(BSTR(db.logon().password));
        LONG result = 0, ok = 0;
        data->Connect(logon.get(), &result, &ok);
    }

    testsupport::SettingsFolders folders;
    testsupport::TempFolder files;
    // Declared after files, so it is built after the folder it lives in and destroyed before it.
    db2test::Database db{db2test::Kind::Sqlite, files};
    ComPtr<designer::CVantorCtrl> control = MakeComObject<designer::CVantorCtrl>();
    ComPtr<IVantorData> data;
};

// Built on first use by TheRig and shared by all four benchmarks; main resets it.
std::unique_ptr<Rig> g_rig;

Rig& TheRig() {
    if (!g_rig) g_rig = std::make_unique<Rig>();
    return *g_rig;
}

// The time of each benchmark's last iteration, kept for the ratios that main prints.
double g_loop = 0, g_tree = 0;

void BM_DataObjectTableLoop(benchmark::State& state) {
    Rig& rig = TheRig();
    LONG seen = 0;
    // Only the time passed to SetIterationTime is reported, so the Connect before start is not
    // counted.
    for (auto _ : state) {
        state.PauseTiming();
        rig.Connect();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ComPtr<IDispatch> d;
        rig.data->GetOwner(BSTR(""), d.put());
        auto owner = d.As<IOwnerInfo>();
        LONG n = 0;
        owner->GetTableNum(&n);
        for (LONG i = 0; i < n; ++i) {
            BSTR name;
            owner->GetTableName(i, &name);
            ComPtr<IDispatch> t;
            owner->GetTable(name, t.put());
            BSTR explanation;
            t.As<ITableInfo>()->get_Explanation(&explanation);
            // DoNotOptimize keeps the explanation call from being dropped.
            benchmark::DoNotOptimize(explanation);
        }
        seen = n;
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        g_loop = s;
    }
    state.counters["tables"] = seen;
}
// Three iterations in each of five repetitions; only the aggregates, the median among them, are
// reported.
BENCHMARK(BM_DataObjectTableLoop)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TreeExpandPainted(benchmark::State& state) {
    Rig& rig = TheRig();
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Connect();
        CWnd host;
        host.Create(WS_VISIBLE, CRect(0, 0, 300, 600), nullptr, 0);
        designer::panes::CDbTreeCtrl tree(rig.control.get());
        tree.Create(WS_VISIBLE | TVS_HASBUTTONS, 0, CRect(0, 0, 300, 600), &host, 1000);
        tree.SetDBKind(DB_ODBC);
        // Shows the host's top-level window so the tree really paints.
        ui::qt::ClientWidget(&host)->window()->show();
        tree.FillOwnerTree("DB");
        HTREEITEM owner = tree.GetChildItem(tree.GetRootItem());
        // Handles pending events before the timing, so work left from the fill does not fall
        // inside it.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        tree.Expand(owner, TVE_EXPAND);
        // repaint paints the viewport at once, so the timed span ends after the expanded owner has
        // painted.
        ui::qt::TreeWidgetOf(tree)->viewport()->repaint();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        g_tree = s;
        state.PauseTiming();
        shown = 0;
        // Counted outside the timing: the owner's children after expansion.
        for (HTREEITEM i = tree.GetChildItem(owner); i; i = tree.GetNextSiblingItem(i)) ++shown;
        // Destroyed before the next iteration builds new windows.
        tree.DestroyWindow();
        host.DestroyWindow();
        state.ResumeTiming();
    }
    state.counters["tables"] = shown;
}
BENCHMARK(BM_TreeExpandPainted)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr int kColumns = 2000;
double g_list = 0, g_columnTree = 0;

// A table of the command with 2,000 columns of four types.
ComPtr<ITableInfo> WideTable() {
    // Built once, on the first call, and shared by both wide-table benchmarks.
    static ComPtr<ITableInfo> table = [] {
        ComPtr<ITableInfo> t;
        CoCreateInstance(CLSID_TableInfo, &t);
        t->put_OwnerName(BSTR(""));
        t->put_TableName(BSTR("WIDE"));
        const SHORT types[] = {4, 12, 3, 91};
        const DATA_TYPE kinds[] = {TYPE_NUM, TYPE_SBCS, TYPE_NUM, TYPE_DATE};
        char name[32];
        for (int i = 0; i < kColumns; ++i) {
            ComPtr<IColumnInfo> c;
            CoCreateInstance(CLSID_ColumnInfo, &c);
            std::snprintf(name, sizeof name, "c%04d", i);
            c->put_ColumnName(BSTR(name));
            c->put_Explanation(BSTR(std::string("列") + name));
            c->put_TableName(BSTR("WIDE"));
            // Each column takes one of four types in turn, a length from 10 to 16 and a scale of
            // -1, 0 or 1. For example, column 5 gets the second type, length 15 and scale 1.
            c->put_Type(types[i % 4]);
            c->put_DataType(kinds[i % 4]);
            c->put_Length(10 + i % 7);
            c->put_Scale(static_cast<SHORT>(i % 3 - 1));
            LONG ok = 0;
            t->AddColumn(c.get(), &ok);
        }
        return t;
    }();
    return table;
}

// The control's two image strips, blank: the list needs them to be made.
void AddStrips() {
    ui::Module& m = designer::ControlModule();
    for (auto [id, size] :
         {std::pair<UINT, int>{133, 16}, {designer::panes::kLargeImageBitmap, 32}}) {
        // Strips already present are left alone, so calling this before every run adds nothing
        // twice.
        if (m.FindBitmap(id)) continue;
        ui::BitmapResource b;
        b.width = size * 30;
        b.height = size;
        b.pixels.assign(static_cast<std::size_t>(b.width * b.height), 0xFF00FF);
        m.AddBitmap(id, b);
    }
}

void BM_CommandListShowsWideTable(benchmark::State& state) {
    Rig& rig = TheRig();
    // Connected once, outside the loop, for the type names the list takes from the data object.
    rig.Connect();
    AddStrips();
    ComPtr<ITableInfo> table = WideTable();
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CWnd host;
        host.Create(WS_VISIBLE, CRect(0, 0, 600, 600), nullptr, 0);
        designer::panes::CCommandListCtrl list(rig.control.get());
        list.CreateEx(0, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 600), &host, 1011);
        ui::qt::ClientWidget(&host)->window()->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        list.ShowTable(0, table.get(), rig.data.get());
        ui::qt::ListWidgetOf(list)->viewport()->repaint();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        g_list = s;
        state.PauseTiming();
        // The list's rows after showing, for the counter.
        shown = ui::qt::ListWidgetOf(list)->topLevelItemCount();
        list.DestroyWindow();
        host.DestroyWindow();
        state.ResumeTiming();
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_CommandListShowsWideTable)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ColumnTreeFillsWideTable(benchmark::State& state) {
    // There is no Connect here: this benchmark uses only the rig's control, and the table comes
    // from WideTable.
    Rig& rig = TheRig();
    ComPtr<ITableInfo> table = WideTable();
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CWnd host;
        host.Create(WS_VISIBLE, CRect(0, 0, 300, 600), nullptr, 0);
        designer::panes::CColumnTreeCtrl tree(rig.control.get());
        tree.Create(WS_VISIBLE | TVS_HASBUTTONS, 0, CRect(0, 0, 300, 600), &host, 1008);
        ui::qt::ClientWidget(&host)->window()->show();
        HTREEITEM root = tree.InsertRootItem("command");
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        tree.AddTable(table.get(), "WIDE");
        HTREEITEM item = tree.GetChildItem(root);
        // Both the root and the table item are expanded, so the columns are on screen when the
        // viewport repaints.
        tree.Expand(root, TVE_EXPAND);
        tree.Expand(item, TVE_EXPAND);
        ui::qt::TreeWidgetOf(tree)->viewport()->repaint();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        g_columnTree = s;
        state.PauseTiming();
        shown = 0;
        // The columns under the table item, for the counter.
        for (HTREEITEM i = tree.GetChildItem(item); i; i = tree.GetNextSiblingItem(i)) ++shown;
        tree.DestroyWindow();
        host.DestroyWindow();
        state.ResumeTiming();
    }
    state.counters["columns"] = shown;
}
BENCHMARK(BM_ColumnTreeFillsWideTable)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the environment names a platform, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Installed after the QApplication exists and before any benchmark makes windows.
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed only when the loop benchmark ran, since a filter can skip it; the ratio is the
    // tree's time over the loop's.
    if (g_loop > 0) {
        std::printf(
            "last runs: data object loop %.1f ms, tree expanded and painted %.1f ms, "
            "ratio %.2f\n",
            g_loop * 1000, g_tree * 1000, g_tree / g_loop);
    }
    // The same for the wide table; this ratio is the list's time over the column tree's.
    if (g_columnTree > 0) {
        std::printf(
            "last runs: command list of %d columns %.1f ms, column tree of the same table "
            "%.1f ms, ratio %.2f\n",
            kColumns, g_list * 1000, g_columnTree * 1000, g_list / g_columnTree);
    }
    benchmark::Shutdown();
    // Gone before the application.
    g_rig.reset();
    return 0;
}
