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
#include "api/arrays.h"
#include "api/fetchstate.h"
#include "bigtable.h"
#include "com/classtable.h"
#include "core/commandfile.h"
#include "core/commandinfo.h"
#include "core/logoninfo.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"

namespace {

using namespace bigtable;

struct Measured {
    Run run;
    LONG widths[10] = {};
    double seconds = 0;  // of the run, for Best
};

enum class Path { Driver, FetchSjis, DataObject };

// The data source steps through the result: the data object's queries run
// under user transaction control.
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
    logon->put_Server(BSTR(Server(db, false)));
    logon->put_UserID(BSTR(""));
    logon->put_Password(BSTR(""));
    LONG result = 0, ok = 0;
    data->Connect(logon.get(), &result, &ok);
    if (ok != 1) Fail("connect failed");
    return data;
}

// The whole road: a user-SQL command run with every row fetched.
Measured DataObject(IVantorData* data) {
    Measured m;
    const auto start = Clock::now();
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
    m.run.seconds = SecondsSince(start);
    ComPtr<IDispatch> r;
    data->GetQueryData(r.put());
    ComPtr<IQueryData> result;
    r->QueryInterface(IQueryData::kIid, result.put_void());
    LONG records = 0;
    result->GetRecordNum(&records);
    m.run.rows = records;
    for (LONG i = 0; i < 10; ++i) result->GetColumnLength(i, &m.widths[i]);
    return m;
}

// The API object's row form alone: no result set keeps the rows.
Measured RowForm(IQorApi* api) {
    Measured m;
    const auto start = Clock::now();
    VARIANT sizes;
    LONG processed = 0, ret = 0;
    api->QuerySQL(ZAN_TRCTL_USER, BSTR(kQuery), &sizes, nullptr, nullptr, nullptr, &processed,
                  &ret);
    if (ret != ZAN_OK) Fail("query failed");
    std::vector<LONG> widths;
    for (LONG i = 0; i < 10; ++i) widths.push_back(qorapi::LongAt(sizes, i));
    std::vector<char> record(qorapi::SjisRowCapacity(widths));
    while (api->FetchSjis(record.data(), static_cast<ULONG>(record.size()), &ret),
           ret == ZAN_CONTINUE) {
        ++m.run.rows;
    }
    if (ret != ZAN_END) Fail("fetch failed");
    m.run.seconds = SecondsSince(start);
    return m;
}

Measured RunPath(const std::filesystem::path& db, Path path) {
    Measured m;
    if (path == Path::Driver) {
        m.run = DriverAlone(Server(db, false), ZAN_TRCTL_USER);
    } else {
        auto data = Connected(db);
        ComPtr<IQorApi> api;
        data->QueryInterface(IQorApi::kIid, api.put_void());
        m = path == Path::DataObject ? DataObject(data.get()) : RowForm(api.get());
        m.run.peakKb = PeakKb();
    }
    m.seconds = m.run.seconds;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    testsupport::SettingsFolders settings;
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                 std::filesystem::path(VANTOR_QORAPID).parent_path().string());
    const std::filesystem::path db = MakeDatabase("querybench", rows);
    const std::filesystem::path folder = db.parent_path();
    if (argc > 2) {
        const std::string only = argv[2];
        const Path path = only == "driver" ? Path::Driver
                          : only == "sjis" ? Path::FetchSjis
                                           : Path::DataObject;
        const Measured m = RunPath(db, path);
        std::printf("%s: %ld rows, %.3f s, peak %ld KiB\n", only.c_str(), m.run.rows, m.run.seconds,
                    m.run.peakKb);
        std::filesystem::remove_all(folder);
        return 0;
    }
    const std::filesystem::path csv = folder / "big.csv";
    Shell(db, csv.c_str());
    const auto csvKb = static_cast<long>(std::filesystem::file_size(csv) / 1024);
    std::filesystem::remove(csv);

    auto measured = [&](Path path) { return InChild<Measured>([&] { return RunPath(db, path); }); };
    const Run shell = Best(Shell(db, "/dev/null"), Shell(db, "/dev/null"));
    const Measured driver = Best(measured(Path::Driver), measured(Path::Driver));
    const Measured sjis = Best(measured(Path::FetchSjis), measured(Path::FetchSjis));
    const Measured whole = Best(measured(Path::DataObject), measured(Path::DataObject));

    std::printf("rows: %ld x 10 columns, CSV %ld KiB\n", whole.run.rows, csvKb);
    std::printf("result column widths (CP932 bytes with terminator):");
    for (LONG w : whole.widths) std::printf(" %d", static_cast<int>(w));
    std::printf("\n");
    std::printf("sqlite3 -csv > /dev/null           : %.3f s, peak %ld KiB\n", shell.seconds,
                shell.peakKb);
    std::printf("the driver alone (ZanFetch)         : %.3f s, peak %ld KiB\n", driver.run.seconds,
                driver.run.peakKb);
    std::printf("API FetchSjis, rows not kept        : %.3f s, peak %ld KiB\n", sjis.run.seconds,
                sjis.run.peakKb);
    std::printf("data object QuerySQL, all fetched   : %.3f s, peak %ld KiB\n", whole.run.seconds,
                whole.run.peakKb);
    std::printf("ratio to sqlite3: %.2f; peak memory to CSV size: %.2f\n",
                whole.run.seconds / shell.seconds, static_cast<double>(whole.run.peakKb) / csvKb);
    std::printf("AddRecord and the data object (whole - FetchSjis): %.3f s\n",
                whole.run.seconds - sjis.run.seconds);
    std::filesystem::remove_all(folder);
    return 0;
}
