// Expanding an owner of 10,000 tables (a SQLite file through ODBC, sorted
// tree) until the tree has painted, beside the data object's own loop over
// the same tables (count, names, table objects and their explanations).
// Each run connects afresh outside the timing, so both read the catalog.
// Medians of five runs; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "com/classtable.h"
#include "core/logoninfo.h"
#include "core/ownerinfo.h"
#include "core/tableinfo.h"
#include "datasource.h"
#include "designer/panes/dbtree.h"
#include "designer/vantorctrl.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "testsupport/tempfolder.h"
#include "ui/qt/qt.h"

namespace {

constexpr int kTables = 10000;

struct Rig {
    Rig() {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        std::string sql = "BEGIN;";
        char name[32];
        for (int i = 0; i < kTables; ++i) {
            std::snprintf(name, sizeof name, "t%05d", (i * 7919) % kTables);
            sql += std::string("CREATE TABLE ") + name + " (a INTEGER);";
        }
        db.Shell(sql + "COMMIT;");
        control->ResetState();
        control->Initialize({});
        control->put_DBKind(DB_ODBC);
        control->put_SortTree(TRUE);
        control->GetVantorDataPtr(&data);
    }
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
    db2test::Database db{db2test::Kind::Sqlite, files};
    ComPtr<designer::CVantorCtrl> control = MakeComObject<designer::CVantorCtrl>();
    ComPtr<IVantorData> data;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

double g_loop = 0, g_tree = 0;

void BM_DataObjectTableLoop(benchmark::State& state) {
    Rig& rig = TheRig();
    LONG seen = 0;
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
        ui::qt::ClientWidget(&host)->window()->show();
        tree.FillOwnerTree("DB");
        HTREEITEM owner = tree.GetChildItem(tree.GetRootItem());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        tree.Expand(owner, TVE_EXPAND);
        ui::qt::TreeWidgetOf(tree)->viewport()->repaint();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        g_tree = s;
        state.PauseTiming();
        shown = 0;
        for (HTREEITEM i = tree.GetChildItem(owner); i; i = tree.GetNextSiblingItem(i)) ++shown;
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::qt::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_loop > 0) {
        std::printf(
            "last runs: data object loop %.1f ms, tree expanded and painted %.1f ms, "
            "ratio %.2f\n",
            g_loop * 1000, g_tree * 1000, g_tree / g_loop);
    }
    benchmark::Shutdown();
    return 0;
}
