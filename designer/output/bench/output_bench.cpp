// A million rows of ten columns streamed into a CSV file through the
// control, the data object, the DB2 module and the SQLite ODBC driver,
// beside the sqlite3 shell writing the same query as CSV into a file.
// Counters: both times, their ratio, the CSV's size and the peak memory
// the run added.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "com/classtable.h"
#include "core/messages.h"
#include "datasource.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"

namespace {

constexpr const char* kQuery =
    "SELECT id, code, name, qty, price, amount, note, region, day, flag FROM sales";

std::size_t PeakKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss);
}

std::size_t CurrentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    }
    return 0;
}

void BM_CsvThroughTheControl(benchmark::State& state) {
    const auto rows = static_cast<long>(state.range(0));
    logontest::DataFolder folder;
    testsupport::TempFolder databases;
    testsupport::TempFolder files;
    db2test::Database db(db2test::Kind::Sqlite, databases);
    db.Shell(
        "CREATE TABLE sales (id INTEGER, code TEXT, name TEXT, qty INTEGER, price REAL, "
        "amount NUMERIC(12,2), note TEXT, region TEXT, day TEXT, flag INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") INSERT INTO sales SELECT i, printf('C%06d', i), '商品' || (i % 1000), i % 97, "
        "(i % 1000) * 1.25, (i % 5000) * 10.5, CASE WHEN i % 10 = 0 THEN 'say \"hi\", ok' "
        "ELSE 'plain note' END, '東京', '2026-12-' || printf('%02d', i % 28 + 1), i % 2 "
        "FROM n;");
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    SetMessageSink([](const QorMessage&) {});
    auto log = std::make_shared<designertest::CallLog>();
    designertest::RecordingPanes panes{log};
    designertest::ScriptedLogonDialogs dialogs{log};
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->ResetState();
    designer::Neighbours n;
    n.panes = &panes;
    n.logonDialogs = &dialogs;
    control->Initialize(std::move(n));
    control->put_DBKind(DB_ODBC);
    control->put_NoticeFetchCount(1000);
    control->put_AutoLoginServer(BSTR(db.logon().server));
    LONG ok = FALSE;
    control->Connect(FALSE, &ok);
    ComPtr<ICommandInfo> command;
    CoCreateInstance(CLSID_CommandInfo, &command);
    command->put_CommandName(BSTR("sales"));
    command->put_CommandKind(ZAN_COM_USER);
    command->put_UserSQL(BSTR(kQuery));
    control->SetCommandInfoPtr(command.get());
    ComPtr<IOutputInfo> output;
    CoCreateInstance(CLSID_OutputInfo, &output);
    const std::string ours = (files / "ours.csv").string();
    output->put_Kind(OUTPUT_KIND(2));
    output->put_Detail(OUTPUT_KIND(0));
    output->put_FileName(BSTR(ours));
    output->put_ColumnName(TRUE);
    control->put_TempOutputInfo(output.get());

    const std::string theirs = (files / "theirs.csv").string();
    std::string file;
    for (const auto& e : std::filesystem::directory_iterator(databases.path())) {
        if (e.path().extension() == ".db") file = e.path().string();
    }
    const std::string shell =
        "sqlite3 -csv -header '" + file + "' \"" + kQuery + "\" > '" + theirs + "'";
    double oursSeconds = 0, theirsSeconds = 0;
    std::size_t before = 0, peak = 0;
    for (auto _ : state) {
        before = CurrentKiB();
        const auto start = std::chrono::steady_clock::now();
        LONG ran = FALSE;
        control->ReQuerySQL(FALSE, &ran);
        const auto middle = std::chrono::steady_clock::now();
        peak = PeakKiB();
        if (!ran) state.SkipWithError(control->lastErrorText().c_str());
        if (std::system(shell.c_str()) != 0) state.SkipWithError("sqlite3 failed");
        const auto end = std::chrono::steady_clock::now();
        oursSeconds = std::chrono::duration<double>(middle - start).count();
        theirsSeconds = std::chrono::duration<double>(end - middle).count();
    }
    const double size = static_cast<double>(std::filesystem::file_size(ours));
    state.counters["ours_s"] = oursSeconds;
    state.counters["sqlite3_s"] = theirsSeconds;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
    state.counters["csv_MB"] = size / 1e6;
    state.counters["sqlite3_csv_MB"] =
        static_cast<double>(std::filesystem::file_size(theirs)) / 1e6;
    state.counters["peak_added_MB"] = static_cast<double>(peak - before) * 1024 / 1e6;
    state.counters["peak_per_csv"] = static_cast<double>(peak - before) * 1024 / size;
    control->Disconnect(&ok);
}

BENCHMARK(BM_CsvThroughTheControl)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
