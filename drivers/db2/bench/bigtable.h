#pragma once
// What the benchmarks of large results from a SQLite file share: the table
// of a million rows of ten mixed columns made with the sqlite3 shell, the
// shell writing the query as CSV, the driver fetching it alone, and runs in
// processes of their own, so that each peak of memory is its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

inline int Spawn(const std::vector<std::string>& args, const char* out, rusage* usage) {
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

// ZanQuerySQL and ZanFetch of the driver alone.
inline Run DriverAlone(const std::string& connection, std::int32_t trctl) {
    db2::UnixOdbcCli cli;
    db2::Driver driver(cli);
    std::vector<char> server(connection.begin(), connection.end());
    server.resize(4096, '\0');
    std::int32_t h = 0;
    if (driver.Connect(server.data(), server.size(), "", "", &h) != ZAN_OK) {
        Fail("connect failed");
    }
    const auto start = Clock::now();
    std::vector<std::int32_t> sizes(1000, -1);
    ZanColumns columns;
    columns.entries = 1000;
    columns.sizes = sizes.data();
    if (driver.QuerySql(h, trctl, kQuery, &columns, nullptr, nullptr) != ZAN_OK) {
        Fail("query failed");
    }
    std::vector<std::vector<char>> store;
    std::vector<ZanValue> slots;
    for (std::size_t i = 0; i < 10; ++i) store.emplace_back(sizes[i] * 3 + 1);
    for (auto& s : store) slots.push_back({s.data(), s.size(), 0});
    Run run;
    std::size_t bytes = 0;
    std::int32_t r;
    while ((r = driver.Fetch(h, slots.data(), 10)) == ZAN_CONTINUE) {
        ++run.rows;
        bytes += slots[1].length;
    }
    run.seconds = SecondsSince(start);
    if (r != ZAN_END || bytes == 0) Fail("the fetch did not end well");
    driver.Disconnect(h);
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

}  // namespace bigtable
