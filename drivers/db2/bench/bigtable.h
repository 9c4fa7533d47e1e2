#pragma once
// What the benchmarks of large results share: the table of a million rows
// of ten mixed columns, made with the sqlite3 shell in a file or with psql in
// the PostgreSQL test cluster; the shells writing the query as CSV; the
// driver fetching it alone; and the comparison of whole processes, paired and
// alternated, each timed from its start to its exit (start-up and logon
// included) and measured by its own wait4 figures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "cli.h"
#include "connectionstring.h"
#include "db2driver.h"

extern char** environ;

namespace bigtable {

using Clock = std::chrono::steady_clock;

inline constexpr const char kQuery[] =
    "SELECT id, code, name, qty, price, ratio, day, flag, note, big FROM big";
// The same rows in a fixed order, for comparing two reads side by side (two
// scans of one table at once need not start at the same row).
inline constexpr const char kOrderedQuery[] =
    "SELECT id, code, name, qty, price, ratio, day, flag, note, big FROM big ORDER BY id";

struct Run {
    double seconds = 0;
    long peakKb = 0;
    long rows = 0;
};

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Runs a program with its standard output into `out`, waits for it, and
// gives its own resource use. Forked, not spawned: a spawned child shares its
// parent's memory until it runs the program, and the kernel counts the
// parent's peak in the child's; a forked one starts from a copy of what the
// parent holds now, so the parent keeps little (see ParentKb).
inline int Spawn(const std::vector<std::string>& args, const char* out, rusage* usage) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
        close(fd);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    int status = 0;
    wait4(pid, &status, 0, usage);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The memory this process holds now, KiB: the floor of its children's peaks.
inline long ParentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// The database file `big.db` of `rows` rows in a new folder under /tmp.
inline std::filesystem::path MakeDatabase(const char* folderPrefix, long rows) {
    std::string name = std::string("/tmp/") + folderPrefix + ".XXXXXX";
    if (!mkdtemp(name.data())) Fail("no folder");
    const std::filesystem::path db = std::filesystem::path(name) / "big.db";
    const std::string make =
        "CREATE TABLE big (id INTEGER, code VARCHAR(12), name VARCHAR(40), qty INTEGER, "
        "price NUMERIC(10,2), ratio DOUBLE, day DATE, flag SMALLINT, note VARCHAR(60), "
        "big BIGINT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") INSERT INTO big SELECT i, printf('C%08d', i), '名前ソ表' || i, i % 1000, "
        "(i % 100000) / 100.0, i * 0.001, date('2000-01-01', '+' || (i % 9000) || ' days'), "
        "i % 2, 'メモ ' || (i * 7), i * 1000003 FROM n;";
    rusage ignored{};
    if (Spawn({VANTOR_SQLITE3, db.string(), make}, "/dev/null", &ignored) != 0) {
        Fail("making the database failed");
    }
    return db;
}

#ifdef VANTOR_PSQL
// The rows of `kQuery` in the PostgreSQL test cluster (scripts/pgcluster.sh
// start exports where it is): a table `big` in a schema of its own, made
// with psql, the same values as MakeDatabase's. Absent when the cluster is.
class PgTable {
  public:
    explicit PgTable(long rows) : schema_("bench" + std::to_string(getpid())) {
        if (Env("VANTOR_PG_PORT").empty()) return;
        setenv("PGPASSWORD", Env("VANTOR_PG_PASSWORD").c_str(), 1);
        ok_ = Psql("CREATE SCHEMA " + schema_ + "; SET search_path TO " + schema_ +
                   "; CREATE TABLE big (id INTEGER, code VARCHAR(12), name VARCHAR(40), "
                   "qty INTEGER, price NUMERIC(10,2), ratio DOUBLE PRECISION, day DATE, "
                   "flag SMALLINT, note VARCHAR(60), big BIGINT); INSERT INTO big SELECT i, "
                   "'C' || lpad(i::text, 8, '0'), '名前ソ表' || i, i % 1000, "
                   "(i % 100000) / 100.0, i * 0.001, DATE '2000-01-01' + (i % 9000), i % 2, "
                   "'メモ ' || (i * 7), i::bigint * 1000003 FROM generate_series(1, " +
                   std::to_string(rows) + ") i; ANALYZE big;");
        // psql and the ODBC driver find the table by the search path.
        setenv("PGOPTIONS", ("-c search_path=" + schema_).c_str(), 1);
    }
    ~PgTable() {
        if (ok_) Psql("DROP SCHEMA " + schema_ + " CASCADE");
    }
    bool ok() const { return ok_; }

    // psql's own arguments, with its CSV of the query.
    std::vector<std::string> Args(const std::string& sql, bool csv) const {
        std::vector<std::string> a = {VANTOR_PSQL,
                                      "-X",
                                      "-q",
                                      "-h",
                                      Env("VANTOR_PG_HOST"),
                                      "-p",
                                      Env("VANTOR_PG_PORT"),
                                      "-U",
                                      Env("VANTOR_PG_USER"),
                                      "-d",
                                      Env("VANTOR_PG_DATABASE")};
        if (csv) a.push_back("--csv");
        a.insert(a.end(), {"-c", sql});
        return a;
    }
    // The plain connection text of the ODBC driver.
    std::string Server() const {
        return "DRIVER={Vantor PostgreSQL};Server=" + Env("VANTOR_PG_HOST") +
               ";Port=" + Env("VANTOR_PG_PORT") + ";Database=" + Env("VANTOR_PG_DATABASE") +
               ";ConnSettings={SET search_path TO " + schema_ + "}";
    }
    std::string User() const { return Env("VANTOR_PG_USER"); }
    std::string Password() const { return Env("VANTOR_PG_PASSWORD"); }

  private:
    bool Psql(const std::string& sql) const {
        rusage ignored{};
        std::vector<std::string> a = Args(sql, false);
        a.insert(a.begin() + 1, {"-v", "ON_ERROR_STOP=1"});
        return Spawn(a, "/dev/null", &ignored) == 0;
    }

    std::string schema_;
    bool ok_ = false;
};
#endif

// `sqlite3 -csv` writing the query to `out`.
inline Run Shell(const std::filesystem::path& db, const char* out) {
    rusage usage{};
    const auto start = Clock::now();
    if (Spawn({VANTOR_SQLITE3, "-csv", db.string(), kQuery}, out, &usage) != 0) {
        Fail("sqlite3 failed");
    }
    return {SecondsSince(start), usage.ru_maxrss, 0};
}

// The connection text of the SQLite ODBC driver on the file. With
// transactions (auto-commit off) the driver holds the whole result of a
// query in memory, StepAPI or not; a data source set up without them
// (NoTXN, for reading only) steps through it.
inline std::string Server(const std::filesystem::path& db, bool transactions) {
    return "DRIVER={Vantor SQLite};Database=" + db2::ConnectionValue(db.string()) + ";StepAPI=1" +
           (transactions ? "" : ";NoTXN=1");
}

// The connection text of the SQLite ODBC driver as a user writes it.
inline std::string Plain(const std::filesystem::path& db) {
    return "DRIVER={Vantor SQLite};Database=" + db2::ConnectionValue(db.string());
}

// The query's rows through a driver of its own: ZanQuerySQL, then
// ZanFetch into buffers of the sizes the query gave, one row per Next.
struct Reader {
    Reader(db2::Cli& cli, const std::string& connection, std::int32_t trctl,
           const std::string& user = "", const std::string& password = "", const char* sql = kQuery)
        : driver(cli) {
        std::vector<char> server(connection.begin(), connection.end());
        server.resize(4096, '\0');
        if (driver.Connect(server.data(), server.size(), user.c_str(), password.c_str(), &h) !=
            ZAN_OK) {
            Fail("connect failed");
        }
        std::vector<std::int32_t> sizes(1000, -1);
        ZanColumns columns;
        columns.entries = 1000;
        columns.sizes = sizes.data();
        if (driver.QuerySql(h, trctl, sql, &columns, nullptr, nullptr) != ZAN_OK) {
            Fail("query failed");
        }
        for (std::size_t i = 0; i < 10; ++i) store.emplace_back(sizes[i] * 3 + 1);
        for (auto& s : store) slots.push_back({s.data(), s.size(), 0});
    }
    ~Reader() { driver.Disconnect(h); }
    std::int32_t Next() { return driver.Fetch(h, slots.data(), 10); }

    db2::Driver driver;
    std::int32_t h = 0;
    std::vector<std::vector<char>> store;
    std::vector<ZanValue> slots;
};

// ZanQuerySQL and ZanFetch of the driver alone.
inline Run DriverAlone(const std::string& connection, std::int32_t trctl,
                       const std::string& user = "", const std::string& password = "") {
    db2::UnixOdbcCli cli;
    const auto start = Clock::now();
    Run run;
    std::size_t bytes = 0;
    std::int32_t r;
    {
        Reader reader(cli, connection, trctl, user, password);
        while ((r = reader.Next()) == ZAN_CONTINUE) {
            ++run.rows;
            bytes += reader.slots[1].length;
        }
    }
    run.seconds = SecondsSince(start);
    if (r != ZAN_END || bytes == 0) Fail("the fetch did not end well");
    run.peakKb = PeakKb();
    return run;
}

// `work` run in a child process; what it answers comes back through a pipe.
template <class R, class F>
R InChild(F work) {
    static_assert(std::is_trivially_copyable_v<R>);
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const R result = work();
        if (write(fds[1], &result, sizeof result) != sizeof result) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    R result;
    const bool got = read(fds[0], &result, sizeof result) == sizeof result;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    return result;
}

template <class R>
R Best(const R& a, const R& b) {
    return b.seconds < a.seconds ? b : a;
}

// ---- Whole processes, paired and alternated ----

// One process: its wall time from spawn to exit and its own peak memory.
struct Sample {
    double seconds = 0;
    long peakKb = 0;
};

inline Sample Process(const std::vector<std::string>& args, const char* out) {
    rusage usage{};
    const auto start = Clock::now();
    if (Spawn(args, out, &usage) != 0) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
    return {SecondsSince(start), usage.ru_maxrss};
}

// This program, to run one side of a comparison as a process of its own.
inline std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// `pairs` runs of each side, alternating which goes first, so that a change
// of the machine's load falls on both; medians of each side and of the
// per-pair ratios.
template <class Ours, class Theirs>
void Compare(const char* title, const char* theirName, int pairs, Ours ours, Theirs theirs) {
    std::vector<Sample> o, t;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            o.push_back(ours());
            t.push_back(theirs());
        } else {
            t.push_back(theirs());
            o.push_back(ours());
        }
    }
    std::vector<double> os, ts, ratios, om, tm;
    for (int i = 0; i < pairs; ++i) {
        os.push_back(o[i].seconds);
        ts.push_back(t[i].seconds);
        ratios.push_back(o[i].seconds / t[i].seconds);
        om.push_back(static_cast<double>(o[i].peakKb) / 1024);
        tm.push_back(static_cast<double>(t[i].peakKb) / 1024);
    }
    std::printf("%s (%d pairs, load %s; the parent holds %.1f MB)\n", title, pairs,
                LoadAverage().c_str(), static_cast<double>(ParentKb()) / 1024);
    std::printf("  project : median %.3f s, peak %.1f MB   [", Median(os), Median(om));
    for (double v : os) std::printf(" %.2f", v);
    std::printf(" ]\n  %-8s: median %.3f s, peak %.1f MB   [", theirName, Median(ts), Median(tm));
    for (double v : ts) std::printf(" %.2f", v);
    std::printf(" ]\n  ratio   : median of pairs %.2f, of medians %.2f; memory %.2f\n",
                Median(ratios), Median(os) / Median(ts), Median(om) / Median(tm));
    std::fflush(stdout);
}

}  // namespace bigtable
