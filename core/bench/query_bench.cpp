// A query of a million rows of ten columns from a SQLite file into a result
// set, the whole way: data object, API object, the DB2 module and the SQLite
// ODBC driver. Beside it, in the same run, `sqlite3 -csv` writes the same
// query to /dev/null. Each path runs in a process of its own, so that its
// peak memory is its own; the driver alone and the API object's FetchSjis
// alone (rows not kept) show where the time goes. Run by hand in a Release
// build:
//
//   build/release/core/core_query_bench [rows] [driver|sjis|data]
//
// With a path named, only that path runs, in this process (for a profiler).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "api/arrays.h"
#include "api/fetchstate.h"
#include "cli.h"
#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/logoninfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "db2driver.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* kQuery = "SELECT id, code, name, qty, price, ratio, day, flag, note, big FROM big";

struct Run {
    double seconds = 0;
    long peakKb = 0;
    long rows = 0;
    LONG widths[10] = {};
};

int Spawn(const std::vector<std::string>& args, const char* out, rusage* usage) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    wait4(pid, &status, 0, usage);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

Run Shell(const std::filesystem::path& db, const char* out) {
    rusage usage{};
    const auto start = Clock::now();
    if (Spawn({VANTOR_SQLITE3, "-csv", db.string(), kQuery}, out, &usage) != 0) {
        Fail("sqlite3 failed");
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss, 0, {}};
}

// The data source steps through the result: without NoTXN the SQLite ODBC
// driver holds the whole result of a query inside a transaction.
std::string Server(const std::filesystem::path& db) {
    return "DRIVER={Vantor SQLite};Database=" + db.string() + ";StepAPI=1;NoTXN=1";
}

enum class Path { Driver, FetchSjis, DataObject };

ComPtr<IVantorData> Connected(const std::filesystem::path& db) {
    ComPtr<IVantorData> data;
    if (FAILED(CoCreateInstance(CLSID_VantorData, nullptr, CLSCTX_ALL, IVantorData::kIid,
                                data.put_void())) ||
        FAILED(data->put_DBKind(DB_ODBC))) {
        Fail("no data object");
    }
    data->put_DispMessage(0);
    ComPtr<ILogonInfo> logon;
    CoCreateInstance(CLSID_LogonInfo, nullptr, CLSCTX_ALL, ILogonInfo::kIid, logon.put_void());
    logon->put_Server(BSTR(Server(db)));
    logon->put_UserID(BSTR(""));
    logon->put_Password(BSTR(""));
    LONG result = 0, ok = 0;
    data->Connect(logon.get(), &result, &ok);
    if (ok != 1) Fail("connect failed");
    return data;
}

// The driver module's own functions, without the API object.
Run DriverAlone(const std::filesystem::path& db) {
    db2::UnixOdbcCli cli;
    db2::Driver driver(cli);
    std::string text = Server(db);
    std::vector<char> server(text.begin(), text.end());
    server.resize(4096, '\0');
    std::int32_t h = 0;
    if (driver.Connect(server.data(), server.size(), "", "", &h) != ZAN_OK) Fail("connect failed");
    const auto start = Clock::now();
    std::vector<std::int32_t> sizes(1000, -1);
    ZanColumns columns;
    columns.entries = 1000;
    columns.sizes = sizes.data();
    if (driver.QuerySql(h, ZAN_TRCTL_USER, kQuery, &columns, nullptr, nullptr) != ZAN_OK) {
        Fail("query failed");
    }
    std::vector<std::vector<char>> store;
    std::vector<ZanValue> slots;
    for (std::size_t i = 0; i < 10; ++i) store.emplace_back(sizes[i] * 3 + 1);
    for (auto& s : store) slots.push_back({s.data(), s.size(), 0});
    Run run;
    std::int32_t r;
    while ((r = driver.Fetch(h, slots.data(), 10)) == ZAN_CONTINUE) ++run.rows;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r != ZAN_END) Fail("fetch failed");
    driver.Disconnect(h);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

Run RunPath(const std::filesystem::path& db, Path path) {
    if (path == Path::Driver) return DriverAlone(db);
    auto data = Connected(db);
    ComPtr<IQorApi> api;
    data->QueryInterface(IQorApi::kIid, api.put_void());
    Run run;
    const auto start = Clock::now();
    if (path == Path::DataObject) {
        ComPtr<IDispatch> d;
        data->GetCommandFile(d.put());
        ComPtr<ICommandFile> file;
        d->QueryInterface(ICommandFile::kIid, file.put_void());
        ComPtr<IDispatch> c;
        file->NewCommand(c.put());
        ComPtr<ICommandInfo> command;
        c->QueryInterface(ICommandInfo::kIid, command.put_void());
        command->put_CommandKind(ZAN_COM_USER);
        command->put_UserSQL(BSTR(kQuery));
        LONG ok = 0;
        data->QuerySQL(command.get(), 0, 1, &ok);
        if (ok != 1) Fail("query failed");
        ComPtr<IDispatch> r;
        data->GetQueryData(r.put());
        ComPtr<IQueryData> result;
        r->QueryInterface(IQueryData::kIid, result.put_void());
        LONG records = 0;
        result->GetRecordNum(&records);
        run.rows = records;
        for (LONG i = 0; i < 10; ++i) result->GetColumnLength(i, &run.widths[i]);
    } else {
        VARIANT sizes;
        LONG processed = 0, ret = 0;
        api->QuerySQL(ZAN_TRCTL_USER, BSTR(kQuery), &sizes, nullptr, nullptr, nullptr, &processed,
                      &ret);
        if (ret != ZAN_OK) Fail("query failed");
        std::vector<LONG> widths;
        for (LONG i = 0; i < 10; ++i) widths.push_back(qorapi::LongAt(sizes, i));
        std::vector<char> record(qorapi::SjisRowCapacity(widths));
        if (path == Path::FetchSjis) {
            while (api->FetchSjis(record.data(), static_cast<ULONG>(record.size()), &ret),
                   ret == ZAN_CONTINUE) {
                ++run.rows;
            }
        }
        if (ret != ZAN_END) Fail("fetch failed");
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

Run InChild(const std::filesystem::path& db, Path path) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Run run = RunPath(db, path);
        if (write(fds[1], &run, sizeof run) != sizeof run) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Run run;
    const bool got = read(fds[0], &run, sizeof run) == sizeof run;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    return run;
}

Run Best(Run a, Run b) {
    return b.seconds < a.seconds ? b : a;
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    testsupport::SettingsFolders settings;
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    char folderTemplate[] = "/tmp/querybench.XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderTemplate);
    const std::filesystem::path db = folder / "big.db";
    const std::string make =
        "CREATE TABLE big (id INTEGER, code VARCHAR(12), name VARCHAR(40), qty INTEGER, "
        "price NUMERIC(10,2), ratio DOUBLE, day DATE, flag SMALLINT, note VARCHAR(60), "
        "big BIGINT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") INSERT INTO big SELECT i, printf('C%08d', i), '名前ｿ表' || i, i % 1000, "
        "(i % 100000) / 100.0, i * 0.001, date('2000-01-01', '+' || (i % 9000) || ' days'), "
        "i % 2, 'メモ ' || (i * 7), i * 1000003 FROM n;";
    rusage ignored{};
    if (Spawn({VANTOR_SQLITE3, db.string(), make}, "/dev/null", &ignored) != 0) {
        Fail("making the database failed");
    }
    if (argc > 2) {
        const std::string only = argv[2];
        const Path path = only == "driver" ? Path::Driver
                          : only == "sjis" ? Path::FetchSjis
                                           : Path::DataObject;
        const Run run = RunPath(db, path);
        std::printf("%s: %ld rows, %.3f s, peak %ld KiB\n", only.c_str(), run.rows, run.seconds,
                    run.peakKb);
        std::filesystem::remove_all(folder);
        return 0;
    }
    const std::filesystem::path csv = folder / "big.csv";
    Shell(db, csv.c_str());
    const auto csvKb = static_cast<long>(std::filesystem::file_size(csv) / 1024);
    std::filesystem::remove(csv);

    const Run shell = Best(Shell(db, "/dev/null"), Shell(db, "/dev/null"));
    const Run driver = Best(InChild(db, Path::Driver), InChild(db, Path::Driver));
    const Run sjis = Best(InChild(db, Path::FetchSjis), InChild(db, Path::FetchSjis));
    const Run whole = Best(InChild(db, Path::DataObject), InChild(db, Path::DataObject));

    std::printf("rows: %ld x 10 columns, CSV %ld KiB\n", whole.rows, csvKb);
    std::printf("result column widths (CP932 bytes with terminator):");
    for (LONG w : whole.widths) std::printf(" %d", static_cast<int>(w));
    std::printf("\n");
    std::printf("sqlite3 -csv > /dev/null           : %.3f s, peak %ld KiB\n", shell.seconds,
                shell.peakKb);
    std::printf("the driver alone (ZanFetch)         : %.3f s, peak %ld KiB\n", driver.seconds,
                driver.peakKb);
    std::printf("API FetchSjis, rows not kept        : %.3f s, peak %ld KiB\n", sjis.seconds,
                sjis.peakKb);
    std::printf("data object QuerySQL, all fetched   : %.3f s, peak %ld KiB\n", whole.seconds,
                whole.peakKb);
    std::printf("ratio to sqlite3: %.2f; peak memory to CSV size: %.2f\n",
                whole.seconds / shell.seconds, static_cast<double>(whole.peakKb) / csvKb);
    std::printf("AddRecord and the data object (whole - FetchSjis): %.3f s\n",
                whole.seconds - sjis.seconds);
    std::filesystem::remove_all(folder);
    return 0;
}
