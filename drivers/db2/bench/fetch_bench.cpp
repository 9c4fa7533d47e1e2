// Fetching a large result through the driver against the data source's own
// shell: 1,000,000 rows of 10 mixed columns from a SQLite file, by ZanQuerySQL
// and ZanFetch over the SQLite ODBC driver, and by `sqlite3 -csv` writing the
// same query to /dev/null. Prints both times, their ratio and the peak memory
// of each. Run by hand in a Release build:
//
//   build/release/drivers/db2/db2_fetch_bench [rows]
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
#include <vector>

#include "cli.h"
#include "connectionstring.h"
#include "db2driver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* kQuery = "SELECT id, code, name, qty, price, ratio, day, flag, note, big FROM big";

struct Run {
    double seconds = 0;
    long peakKb = 0;
    long rows = 0;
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

Run Shell(const std::filesystem::path& db) {
    rusage usage{};
    const auto start = Clock::now();
    if (Spawn({VANTOR_SQLITE3, "-csv", db.string(), kQuery}, "/dev/null", &usage) != 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        std::exit(1);
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss, 0};
}

// The driver runs with auto-commit off; the SQLite ODBC driver then holds the
// whole result of a query in memory, StepAPI or not. A data source set up
// without transactions (NoTXN, for reading only) steps through it.
Run Driver(const std::filesystem::path& db, bool transactions) {
    db2::UnixOdbcCli cli;
    db2::Driver driver(cli);
    std::string text = "DRIVER={Vantor SQLite};Database=" + db2::ConnectionValue(db.string()) +
                       ";StepAPI=1" + (transactions ? "" : ";NoTXN=1");
    std::vector<char> server(text.begin(), text.end());
    server.resize(4096, '\0');
    std::int32_t h = 0;
    if (driver.Connect(server.data(), server.size(), "", "", &h) != ZAN_OK) {
        std::fprintf(stderr, "connect failed\n");
        std::exit(1);
    }
    const auto start = Clock::now();
    std::vector<std::int32_t> sizes(1000, -1);
    ZanColumns columns;
    columns.entries = 1000;
    columns.sizes = sizes.data();
    if (driver.QuerySql(h, ZAN_TRCTL_AUTO, kQuery, &columns, nullptr, nullptr) != ZAN_OK) {
        std::fprintf(stderr, "query failed\n");
        std::exit(1);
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
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r != ZAN_END || bytes == 0) {
        std::fprintf(stderr, "fetch ended with %d\n", r);
        std::exit(1);
    }
    driver.Disconnect(h);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

// Each driver run in a process of its own, so that its peak memory is its own.
Run DriverInChild(const std::filesystem::path& db, bool transactions) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const Run run = Driver(db, transactions);
        if (write(pipeFds[1], &run, sizeof run) != sizeof run) _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    Run run;
    const bool read_ = read(pipeFds[0], &run, sizeof run) == sizeof run;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!read_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    return run;
}

Run Best(Run a, Run b) {
    return b.seconds < a.seconds ? b : a;
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    char folderTemplate[] = "/tmp/db2bench.XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderTemplate);
    const std::filesystem::path db = folder / "big.db";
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
        std::fprintf(stderr, "making the database failed\n");
        return 1;
    }
    // Warm the page cache, then take the better of two runs of each.
    Shell(db);
    const Run shell = Best(Shell(db), Shell(db));
    const Run driver = Best(DriverInChild(db, true), DriverInChild(db, true));
    const Run stepping = Best(DriverInChild(db, false), DriverInChild(db, false));

    std::printf("rows: %ld x 10 columns\n", driver.rows);
    std::printf("sqlite3 -csv > /dev/null          : %.3f s, peak %ld KiB\n", shell.seconds,
                shell.peakKb);
    std::printf("ZanQuerySQL + ZanFetch            : %.3f s, peak %ld KiB, ratio %.2f\n",
                driver.seconds, driver.peakKb, driver.seconds / shell.seconds);
    std::printf("the same, data source with NoTXN  : %.3f s, peak %ld KiB, ratio %.2f\n",
                stepping.seconds, stepping.peakKb, stepping.seconds / shell.seconds);
    std::filesystem::remove_all(folder);
    return 0;
}
