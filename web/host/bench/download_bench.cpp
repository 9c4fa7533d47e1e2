// The generated CSV download page over 100,000 rows of a SQLite file, run by
// the host's interpreter in process with the real Command component, the
// DB2 driver module and the SQLite ODBC driver, beside the sqlite3 shell
// writing the same query as CSV. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "commandfiles.h"
#include "datasource.h"
#include "frame/registration.h"
#include "settings/registry.h"
#include "testsupport/settingsfolders.h"
#include "text/encoding.h"
#include "web/pagegen.h"
#include "web/runtime/module.h"
#include "webhost/asp.h"
#include "webhost/script.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;
constexpr const char* kQuery = "SELECT id, name, price FROM items ORDER BY id";

// Built once per process through TheSite and shared by both benchmarks; a non-empty error means
// setup stopped early, and each benchmark then skips with that text instead of running.
struct Site {
    testsupport::SettingsFolders folders;
    testsupport::TempFolder databases;
    // Members are initialized in declaration order, so databases already exists when db is
    // constructed in it.
    db2test::Database db{db2test::Kind::Sqlite, databases};
    fs::path file, site;
    std::shared_ptr<const webhost::CompiledPage> page;
    // The session and the application store are kept across every RunOnce, so each run after the
    // first reuses them.
    std::shared_ptr<webhost::AspSession> session = std::make_shared<webhost::AspSession>();
    std::shared_ptr<webhost::ItemStore> application = std::make_shared<webhost::ItemStore>();
    std::string error;

    Site() {
        // DriverFolder is set to the directory holding the file VANTOR_QORAPID names, before any
        // page or command is built.
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount));
        if (!db.ok()) {
            error = "no SQLite database";
            return;
        }
        // The recursive CTE counts i from 1 to kRows, and row i becomes (i, '品目,' || i, i * 1.5),
        // so row 3 is (3, '品目,3', 4.5); the comma inside each name means both CSV writers must
        // quote that field.
        db.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), price REAL);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
            std::to_string(kRows) + ") INSERT INTO items SELECT i, '品目,' || i, i * 1.5 FROM c;");
        // The .db file found here is the one both the DSN and the sqlite3 shell read; if several
        // match, the last one listed wins.
        for (const auto& entry : fs::directory_iterator(databases.path())) {
            if (entry.path().extension() == ".db") file = entry.path();
        }
        // The DSN vantorbench is the server the page spec names below, so the page reaches this
        // file through the SQLite ODBC driver.
        std::ofstream(databases / "odbc.ini")
            << "[vantorbench]\nDriver=Vantor SQLite\nDatabase=" << file.string()
            << "\nStepAPI=1\nTimeout=5000\n";
        site = databases / "site";
        fs::create_directories(site);
        ComPtr<ICommandFile> commands = runtimetest::NewFile(DB_ODBC);
        runtimetest::AddUserSql(commands.get(), "rows", kQuery);
        runtimetest::Save(commands.get(), (site / "items.kqf").string());

        webpages::PageSpec result;
        result.id = 1;
        result.pageType = webpages::kPageResult;
        result.outputType = webpages::kOutputCsv;
        result.title = "出力";
        result.commandFile = "C:\\sites\\items.kqf";
        result.commandName = "rows";
        result.fileName = "out.asp";
        result.dbKind = DB_ODBC;
        result.server = "vantorbench";
        result.outputColumnName = true;
        webpages::PageTree tree;
        webpages::FormatSpec format;
        webpages::GenContext ctx;
        ctx.codeKind = webpages::kCodeAsp;
        // The column callback returns S_OK without filling the columns it is given.
        webpages::CPageGen gen(
            result, tree, format, ctx, nullptr, nullptr,
            [](const webpages::PageSpec&, bool, webpages::CommandColumns*) { return S_OK; });
        // A failed generation gives empty text; the compile then fails, and its message becomes
        // error.
        const std::string text = gen.GenerateResultPage().value_or("");
        webhost::CompileError e;
        page = webhost::CompilePage(text, "out.asp", &e);
        if (!page) error = e.Text();
    }

    // Each call builds a new request, response and page object; only the session and application
    // outlive it, and the body is moved out.
    std::string RunOnce() {
        webhost::AspRequest request;
        request.path = "/out.asp";
        request.serverVariables = {{"REQUEST_METHOD", "GET"}, {"HTTP_HOST", "127.0.0.1"}};
        webhost::AspResponse response;
        webhost::AspPage asp(site, std::move(request), response, session, application);
        webhost::ScriptError failure;
        webhost::RunPage(*page, asp, &failure);
        asp.EndPage();
        return std::move(response.body);
    }
};

// The static Site is constructed on the first call, which comes before either timed loop, so setup
// time is not measured.
Site& TheSite() {
    static Site site;
    return site;
}

void BM_CsvPageInHost(benchmark::State& state) {
    Site& s = TheSite();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    std::size_t bytes = 0;
    // bytes keeps only the size of the last body, reported as a counter after the loop.
    for (auto _ : state) {
        const std::string body = s.RunOnce();
        bytes = body.size();
        // The header line and every row.
        if (std::count(body.begin(), body.end(), '\n') != kRows + 1) {
            state.SkipWithError("the file does not hold every row");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Sqlite3ShellCsv(benchmark::State& state) {
    Site& s = TheSite();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    // kQuery is the same text the command file runs, so both benchmarks write the same rows in the
    // same order.
    const std::string command = "sqlite3 -csv -header '" + s.file.string() + "' '" + kQuery + "'";
    std::size_t bytes = 0;
    for (auto _ : state) {
        // pclose as the deleter closes the pipe at the end of every iteration and waits for the
        // shell to exit.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (!pipe) {
            state.SkipWithError("sqlite3 cannot start");
            return;
        }
        std::string out;
        char buffer[65536];
        // Reading stops when fread returns 0, at end of output or on error.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
            out.append(buffer, n);
        }
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

// Real time is measured because the shell's work runs in a child process, whose CPU time this
// process would not count.
BENCHMARK(BM_CsvPageInHost)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
