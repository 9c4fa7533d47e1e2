// A million rows of ten columns streamed into a CSV file through the
// control, the data object, the DB2 module and the SQLite ODBC driver,
// beside the sqlite3 shell writing the same query as CSV into a file.
// Counters: both times, their ratio, the CSV's size, the peak memory the
// run added and the shell's own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "bigtable.h"
#include "com/classtable.h"
#include "core/messages.h"
#include "datasource.h"
#include "designertest/recording.h"
#include "logontest.h"
#include "settings/registry.h"

namespace {

std::size_t CurrentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    }
    return 0;
}

void BM_CsvThroughTheControl(benchmark::State& state) {
    const long rows = static_cast<long>(state.range(0));
    logontest::DataFolder folder;
    testsupport::TempFolder files;
    const std::filesystem::path db = bigtable::MakeDatabase("vantor-output-bench", rows);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    db2test::UseTestDrivers(files.path());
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
    // A data source for reading: the driver steps through the result.
    control->put_AutoLoginServer(BSTR(bigtable::Server(db, false)));
    LONG ok = FALSE;
    control->Connect(FALSE, &ok);
    if (!ok) state.SkipWithError("no logon");
    ComPtr<ICommandInfo> command;
    CoCreateInstance(CLSID_CommandInfo, &command);
    command->put_CommandName(BSTR("big"));
    command->put_CommandKind(ZAN_COM_USER);
    command->put_UserSQL(BSTR(bigtable::kQuery));
    control->SetCommandInfoPtr(command.get());
    ComPtr<IOutputInfo> output;
    CoCreateInstance(CLSID_OutputInfo, &output);
    const std::string ours = (files / "ours.csv").string();
    const std::string theirs = (files / "theirs.csv").string();
    output->put_Kind(OUTPUT_KIND(2));
    output->put_Detail(OUTPUT_KIND(0));
    output->put_FileName(BSTR(ours));
    control->put_TempOutputInfo(output.get());

    double oursSeconds = 0;
    bigtable::Run shell;
    std::size_t before = 0;
    long peak = 0;
    for (auto _ : state) {
        before = CurrentKb();
        const auto start = bigtable::Clock::now();
        LONG ran = FALSE;
        control->ReQuerySQL(FALSE, &ran);
        oursSeconds = bigtable::SecondsSince(start);
        peak = bigtable::PeakKb();
        if (!ran) state.SkipWithError(control->lastErrorText().c_str());
        shell = bigtable::Shell(db, theirs.c_str());
    }
    const double size = static_cast<double>(std::filesystem::file_size(ours));
    state.counters["ours_s"] = oursSeconds;
    state.counters["sqlite3_s"] = shell.seconds;
    state.counters["ratio"] = oursSeconds / shell.seconds;
    state.counters["csv_MB"] = size / 1e6;
    state.counters["sqlite3_csv_MB"] =
        static_cast<double>(std::filesystem::file_size(theirs)) / 1e6;
    state.counters["peak_added_MB"] =
        static_cast<double>(peak - static_cast<long>(before)) * 1024 / 1e6;
    state.counters["peak_per_csv"] =
        static_cast<double>(peak - static_cast<long>(before)) * 1024 / size;
    state.counters["sqlite3_peak_MB"] = static_cast<double>(shell.peakKb) * 1024 / 1e6;
    control->Disconnect(&ok);
    std::filesystem::remove_all(db.parent_path());
}

BENCHMARK(BM_CsvThroughTheControl)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
