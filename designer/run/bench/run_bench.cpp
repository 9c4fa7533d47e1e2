// A million rows of ten columns from a SQLite file through the control: a
// user-SQL command run with ReQuerySQL, fetched on the worker into the
// result set while this thread takes the notices, as the host's
// user-interface thread would. Beside it, in the same run, `sqlite3 -csv`
// writes the same query to /dev/null. Each run is a process of its own, so
// that its peak memory is its own. Run by hand in a Release build:
//
//   build/release/designer/designer_run_bench [rows]
//
// The record limit of a run (999999) is raised for the benchmark, so that
// both sides read every row.
#include "bigtable.h"
#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "designer/vantorctrl.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

using namespace bigtable;

struct Measured {
    double seconds = 0;
    double firstFetch = 0;  // to the first Fetch event
    long peakKb = 0;
    long rows = 0;
    long notices = 0;
};

// The host's sink: when the first Fetch and the FetchEnd came.
class Timing final : public DVantorEventsIgnored {
  public:
    explicit Timing(Clock::time_point start) : start_(start) {}
    void Fetch(LONG) override {
        if (notices++ == 0) firstFetch = SecondsSince(start_);
    }
    void FetchEnd(LONG state, LONG count) override {
        ended = true;
        completed = state != 0;
        rows = count;
    }

    Clock::time_point start_;
    long notices = 0;
    double firstFetch = 0;
    bool ended = false;
    bool completed = false;
    long rows = 0;
};

Measured ThroughTheControl(const std::filesystem::path& db, long rows) {
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->ResetState();
    if (FAILED(control->Initialize({}))) Fail("no control");
    control->put_DBKind(DB_ODBC);
    control->put_AutoLoginServer(BSTR(Server(db, false)));
    LONG ok = FALSE;
    control->Connect(FALSE, &ok);
    if (!ok) Fail("connect failed");
    ComPtr<ICommandFile> file;
    control->GetCommandFilePtr(&file);
    ComPtr<IDispatch> made;
    file->NewCommand(made.put());
    ComPtr<ICommandInfo> command = made.As<ICommandInfo>();
    command->put_CommandName(BSTR("big"));
    command->put_CommandKind(ZAN_COM_USER);
    command->put_UserSQL(BSTR(kQuery));
    control->SetCommandInfoPtr(command.get());
    control->put_NoticeFetchCount(1000);
    control->fetchLoop().SetRecordLimit(rows + 1);

    const auto start = Clock::now();
    Timing timing(start);
    control->Advise(&timing);
    control->ReQuerySQL(FALSE, &ok);
    if (!ok) Fail("the run was refused");
    while (!timing.ended) {
        if (!control->fetchLoop().DeliverOne()) {
            control->fetchLoop().WaitForNotice(std::chrono::milliseconds(1));
        }
    }
    Measured m;
    m.seconds = SecondsSince(start);
    m.firstFetch = timing.firstFetch;
    m.rows = timing.completed ? timing.rows : -1;
    m.notices = timing.notices;
    m.peakKb = PeakKb();
    control->Unadvise(&timing);
    control->Disconnect(&ok);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    testsupport::SettingsFolders settings;
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    const std::filesystem::path db = MakeDatabase("runbench", rows);
    const std::filesystem::path folder = db.parent_path();
    const std::filesystem::path csv = folder / "big.csv";
    Shell(db, csv.c_str());
    const auto csvKb = static_cast<long>(std::filesystem::file_size(csv) / 1024);
    std::filesystem::remove(csv);

    auto control = [&] { return InChild<Measured>([&] { return ThroughTheControl(db, rows); }); };
    const Run shell = Best(Shell(db, "/dev/null"), Shell(db, "/dev/null"));
    const Measured run = Best(control(), control());
    if (run.rows != rows) Fail("the run did not fetch every row");

    std::printf("rows: %ld x 10 columns, CSV %ld KiB\n", run.rows, csvKb);
    std::printf("sqlite3 -csv > /dev/null            : %.3f s, peak %ld KiB\n", shell.seconds,
                shell.peakKb);
    std::printf("control, worker, to FetchEnd        : %.3f s, peak %ld KiB, %ld Fetch events\n",
                run.seconds, run.peakKb, run.notices);
    std::printf("to the first Fetch event            : %.3f s\n", run.firstFetch);
    std::printf("ratio to sqlite3: %.2f; peak memory to CSV size: %.2f\n",
                run.seconds / shell.seconds, static_cast<double>(run.peakKb) / csvKb);
    std::filesystem::remove_all(folder);
    return 0;
}
