// A million rows of ten columns from a SQLite file through the control, with
// the plain connection text: a user-SQL command run with ReQuerySQL, fetched
// on the worker into the result set while this thread takes the notices, as
// the host's user-interface thread would, and kept there. Beside it
// `sqlite3 -csv` writes the same query to /dev/null. Each side is a whole
// process, start-up and logon included, its memory its own wait4 figure; the
// sides run in pairs, alternating which goes first. Run by hand in a Release
// build:
//
//   build/release/designer/designer_run_bench [rows] [pairs]
//
// The record limit of a run (999999) is raised for the benchmark, so that
// both sides read every row.
#include <cstring>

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

Measured ThroughTheControl(const std::string& server, long rows) {
    auto control = MakeComObject<designer::CVantorCtrl>();
    control->ResetState();
    if (FAILED(control->Initialize({}))) Fail("no control");
    control->put_DBKind(DB_ODBC);
    control->put_AutoLoginServer(BSTR(server));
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
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    if (argc == 4 && std::strcmp(argv[1], "--display") == 0) {
        testsupport::SettingsFolders settings;
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     std::filesystem::path(VANTOR_QORAPID).parent_path().string());
        const long rows = std::atol(argv[3]);
        const Measured run = ThroughTheControl(argv[2], rows);
        if (run.rows != rows) Fail("the run did not fetch every row");
        return 0;
    }
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string self = Self();
    const std::filesystem::path db = MakeDatabase("runbench", rows);
    const std::filesystem::path folder = db.parent_path();
    const std::filesystem::path csv = folder / "big.csv";
    Shell(db, csv.c_str());
    const double csvMb = static_cast<double>(std::filesystem::file_size(csv)) / (1024 * 1024);
    std::filesystem::remove(csv);
    Compare(
        "SQLite -> the display through the control (result kept), plain connection text", "sqlite3",
        pairs,
        [&] {
            return Process({self, "--display", Plain(db), std::to_string(rows)}, "/dev/null");
        },
        [&] {
            return Process({VANTOR_SQLITE3, "-csv", db.string(), kQuery}, "/dev/null");
        });
    std::printf("  the CSV of the result: %.1f MB\n", csvMb);
    std::filesystem::remove_all(folder);
    return 0;
}
