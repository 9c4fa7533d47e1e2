// The host under load on loopback: 8 clients, each with a session of its
// own, ask 500 times each for page k of a 10,000-row result, 20 rows a page
// (the generated list page over the real Command component and the DB2
// driver module), then 500 times each for the same page saved as a static
// file. Every tenth list request a small page counts the session's requests;
// at the end 8 clients insert 100 rows each through the generated insert
// page. Counters: requests per second, p50 and p99 latency of both and their
// ratio; the checks as counters that must read 0 (answers that were not 200
// with 20 rows, sessions whose count was lost), the most connections the
// database saw at once against MaxConnections, and the rows the inserts
// added (800). On SQLite and on PostgreSQL (the private cluster:
// eval "$(bash scripts/pgcluster.sh start)" first). Run each kind in a
// process of its own (--benchmark_filter=Sqlite, then Postgres): the pool is
// the process's and keeps the first kind's idle connections for LifeTime
// minutes, so the second kind would find it full. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "sqlitesite.h"

namespace {

namespace fs = std::filesystem;
using namespace hostsite;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 8;
constexpr int kRequests = 500;
constexpr int kRecords = 10000;
constexpr int kPerPage = 20;
constexpr int kCountEvery = 10;
constexpr int kInserts = 100;
constexpr int kMaxConnections = 8;

// How many "</tr>" a page of 20 rows holds: its heading row and its rows.
constexpr int kTableRows = kPerPage + 1;

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct Site {
    explicit Site(db2test::Kind kind) : db(kind, databases) {
        RegSetString(HKEY_LOCAL_MACHINE, "Software\\TOLQ\\Vantor", "DriverFolder",
                     fs::path(VANTOR_QORAPID).parent_path().string());
        frame::RegisterLibraryOf(reinterpret_cast<const void*>(&web::runtime::InstanceCount));
        std::ofstream(folders.module() / web::runtime::kSettingsFile)
            << "[QorWeb]\nConnectionPool=1\nLifeTime=10\nMaxConnections=" << kMaxConnections
            << "\n";
        if (!db.ok()) return;
        db.Shell(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER);"
            "INSERT INTO items SELECT i, 'r' || i, 1 FROM (WITH RECURSIVE c(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM c WHERE i < " +
            std::to_string(kRecords) + ") SELECT i FROM c) AS c;");
        dsn = db.kind() == db2test::Kind::Sqlite ? "vantorloadlite" : "vantorloadpg";
        {
            std::ofstream ini(databases / "odbc.ini");
            WriteDataSource(ini, dsn, db);
        }
        site = databases / "site";
        fs::create_directories(site);
        const std::string commands = (site / "items.kqf").string();
        WriteItemsCommandFile(commands);

        webpages::PageSpec page;
        page.id = 1;
        page.pageType = webpages::kPageResult;
        page.outputType = webpages::kOutputList;
        page.title = "品目";
        page.commandFile = "C:\\sites\\items.kqf";
        page.commandName = "items";
        page.fileName = "list.asp";
        page.dbKind = DB_ODBC;
        page.server = dsn;
        page.userId = db.logon().user;
        page.password = db.logon().password;
        page.numOfPage = kPerPage;
        page.noResultMsg = "該当データがありません。";
        Write("list.asp", GenerateAsp(page, commands, true, -1, {}, &error).value_or(""));
        page.fileName = "insert.asp";
        page.outputType = webpages::kOutputForm;
        page.numOfPage = 1;
        page.commandType = webpages::kCmdInsert;
        Write("insert.asp",
              GenerateAsp(page, commands, true, webpages::kCmdInsert, {}, &error).value_or(""));
        Write("count.asp",
              "<%\r\nSession(\"n\") = CLng(Session(\"n\")) + 1\r\n"
              "Response.Write(Session(\"n\"))\r\n%>");

        host = StartHost(site, &port, &error, kClients);
        if (port <= 0) return;
        // The static copy: the list page's first page as it was answered.
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get("/list.asp?qorVARIABLE1=1");
        if (!r || r->status != 200 || Count(r->body, "</tr>") != kTableRows) {
            error = "the list page does not answer 20 rows: " +
                    (r ? Cp932ToUtf8(r->body).value_or("") : std::string("(no answer)"));
            return;
        }
        std::ofstream(site / "static.htm", std::ios::binary) << r->body;
        ready = true;
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(site / name, std::ios::binary) << *Utf8ToCp932(text);
    }
    // Connections the database holds now: SQLite files open in this process,
    // PostgreSQL's client backends of the test role but the asking one.
    long Connections() const {
        if (db.kind() == db2test::Kind::Postgres) {
            const std::string n = db.ShellQuery(
                "SELECT count(*) - 1 FROM pg_stat_activity WHERE usename = current_user");
            return std::atol(n.c_str());
        }
        long open = 0;
        const std::string file = dsnFile();
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (fs::read_symlink(entry.path(), ec).string() == file) ++open;
        }
        return open;
    }
    std::string dsnFile() const {
        for (const auto& entry : fs::directory_iterator(databases.path())) {
            if (entry.path().extension() == ".db") return entry.path().string();
        }
        return {};
    }

    testsupport::SettingsFolders folders;
    testsupport::TempFolder databases;
    db2test::Database db;
    std::string dsn, error;
    fs::path site;
    std::unique_ptr<webhost::WebHost> host;
    int port = 0;
    bool ready = false;
};

Site& SiteOf(db2test::Kind kind) {
    static std::unique_ptr<Site> sites[2];
    auto& s = sites[kind == db2test::Kind::Sqlite ? 0 : 1];
    if (!s) s = std::make_unique<Site>(kind);
    return *s;
}

// One client: its own connection and session cookie.
struct Client {
    explicit Client(int port) : http("127.0.0.1", port) { http.set_read_timeout(120, 0); }
    httplib::Result Get(const std::string& target) {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        httplib::Result r = http.Get(target, headers);
        Keep(r);
        return r;
    }
    httplib::Result Post(const std::string& target, const httplib::Params& params) {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        httplib::Result r = http.Post(target, headers, params);
        Keep(r);
        return r;
    }
    void Keep(const httplib::Result& r) {
        if (r && r->has_header("Set-Cookie")) {
            const std::string v = r->get_header_value("Set-Cookie");
            cookie = v.substr(0, v.find(';'));
        }
    }
    httplib::Client http;
    std::string cookie;
};

struct Phase {
    double perSecond = 0, p50 = 0, p99 = 0;  // latencies in milliseconds
    long bad = 0, lost = 0;
};

// kClients threads of kRequests each; `target` gives request i of client c.
template <class Target>
Phase Run(Site& site, Target target, bool counting) {
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<long> bad{0}, lost{0};
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            Client client(site.port);
            latencies[c].reserve(kRequests);
            long counted = 0;
            for (int i = 0; i < kRequests; ++i) {
                const auto before = Clock::now();
                httplib::Result r = client.Get(target(c, i));
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                if (!r || r->status != 200 || Count(r->body, "</tr>") != kTableRows) ++bad;
                if (counting && i % kCountEvery == 0) {
                    httplib::Result n = client.Get("/count.asp");
                    if (!n || n->body != std::to_string(++counted)) ++lost;
                }
            }
        });
    }
    for (std::thread& t : clients) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Phase p;
    p.perSecond = static_cast<double>(all.size()) / seconds;
    p.p50 = all[all.size() / 2];
    p.p99 = all[all.size() * 99 / 100];
    p.bad = bad;
    p.lost = lost;
    return p;
}

void BM_LoopbackLoad(benchmark::State& state, db2test::Kind kind) {
    Site& site = SiteOf(kind);
    if (!site.ready) {
        state.SkipWithError(("site not ready: " + site.error).c_str());
        return;
    }
    static int round = 0;
    for (auto _ : state) {
        // The most connections seen while the clients run.
        std::atomic<bool> running{true};
        std::atomic<long> peak{0};
        std::thread sampler([&] {
            while (running) {
                peak = std::max(peak.load(), site.Connections());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const int pages = kRecords / kPerPage;
        const Phase list = Run(
            site,
            [&](int c, int i) {
                const int k = (c * kRequests + i) % pages;
                return "/list.asp?qorVARIABLE1=1&qorPAGETOP=" + std::to_string(k * kPerPage + 1);
            },
            true);
        const Phase file = Run(
            site, [](int, int) { return std::string("/static.htm"); }, false);

        // Inserts: ids of their own per round, so every round adds 800.
        const long before = std::atol(site.db.ShellQuery("SELECT count(*) FROM items").c_str());
        const int base = kRecords + 1 + (round++) * kClients * kInserts;
        std::atomic<long> refused{0};
        std::vector<std::thread> writers;
        for (int c = 0; c < kClients; ++c) {
            writers.emplace_back([&, c] {
                Client client(site.port);
                std::string name = "w";
                name += std::to_string(c);
                for (int i = 0; i < kInserts; ++i) {
                    const int id = base + c * kInserts + i;
                    httplib::Result r = client.Post(
                        "/insert.asp", {{"id", std::to_string(id)}, {"name", name}, {"n", "2"}});
                    if (!r || r->status != 200) ++refused;
                }
            });
        }
        for (std::thread& t : writers) t.join();
        const long after = std::atol(site.db.ShellQuery("SELECT count(*) FROM items").c_str());
        running = false;
        sampler.join();

        state.counters["list_rps"] = list.perSecond;
        state.counters["list_p50_ms"] = list.p50;
        state.counters["list_p99_ms"] = list.p99;
        state.counters["static_rps"] = file.perSecond;
        state.counters["static_p50_ms"] = file.p50;
        state.counters["static_p99_ms"] = file.p99;
        state.counters["rps_ratio"] = file.perSecond / list.perSecond;
        state.counters["p50_ratio"] = list.p50 / file.p50;
        state.counters["bad_answers"] = static_cast<double>(list.bad + file.bad + refused);
        state.counters["lost_counts"] = static_cast<double>(list.lost);
        state.counters["peak_connections"] = static_cast<double>(peak);
        state.counters["max_connections"] = kMaxConnections;
        state.counters["new_rows"] = static_cast<double>(after - before);
    }
}

BENCHMARK_CAPTURE(BM_LoopbackLoad, Sqlite, db2test::Kind::Sqlite)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoopbackLoad, Postgres, db2test::Kind::Postgres)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
