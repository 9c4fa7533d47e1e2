// Fetching a large result through the Oracle driver over SQLite files against
// SQLite itself: rows of 8 mixed columns (texts, NUMBER(10,2), DATE) by
// ZanQuerySQL and ZanFetch, and by a bare sqlite3_step loop reading every
// value as text. Prints both times and their ratio. Run by hand in a Release
// build:
//
//   build/release/drivers/oracle/oracle_fetch_bench [rows]
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbclient/oracle.h"
#include "oracledriver.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The driver reads the table as BENCH.BIG, with BENCH being the user given to Connect. The raw
// loop below opens BENCH.db directly and names the table BIG alone.
const char* kQuery = "SELECT ID, CODE, NAME, QTY, PRICE, DAY, NOTE, FLAG FROM BENCH.BIG";

// Uses steady_clock, so clock adjustments during a run do not skew the measured seconds.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The recursive CTE always yields I = 1, so a rows of 0 or less still inserts one row. Row 5, for
// example, gets CODE C0000005, QTY 5, PRICE 0.15 and DAY five days after the start date; DAY
// repeats every 9000 rows.
void Build(const fs::path& file, long rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const std::string sql =
        "CREATE TABLE BIG (ID NUMBER(9), CODE CHAR(8), NAME VARCHAR2(40), QTY NUMBER(6), "
        "PRICE NUMBER(10,2), DAY DATE, NOTE VARCHAR2(100), FLAG VARCHAR2(1));"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
        std::to_string(rows) +
        ") INSERT INTO BIG SELECT I, printf('C%07d', I), '名前' || I, I % 1000, I * 0.01 + 0.1,"
        " date('2000-01-01', '+' || (I % 9000) || ' days'), 'note ' || I, 'Y' FROM N;";
    // Both statements, CREATE TABLE and the INSERT, run in this one sqlite3_exec call.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    // atol gives 0 for text that is not a number, which still builds one row and then fails the
    // final row-count check.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    // The process id in the name keeps concurrent runs from sharing one database file.
    const fs::path dir =
        fs::temp_directory_path() / ("oracle_fetch_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    Build(dir / "BENCH.db", rows);

    // SQLite alone.
    auto start = Clock::now();
    // Printed beside the driver's count, so a reader can see both loops read the same rows.
    long raw = 0;
    {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "BENCH.db").c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, CODE, NAME, QTY, PRICE, DAY, NOTE, FLAG FROM BIG", -1,
                           &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Asking for text makes SQLite convert every value, as the driver does for its text
            // values. This keeps the two timings comparable; the returned pointers are discarded.
            for (int c = 0; c < 8; ++c) sqlite3_column_text(s, c);
            ++raw;
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    const double sqliteSeconds = Seconds(start);

    dbclient::oracle::SqliteClient client;
    oracle::Driver driver(client, nullptr);
    std::int32_t h = 0;
    if (driver.Connect(dir.c_str(), "BENCH", "x", &h) != ZAN_OK) {
        std::fprintf(stderr, "connect failed\n");
        return 1;
    }
    // The timer restarts after Connect, so the driver time covers preparing the query and
    // fetching, but not connecting.
    start = Clock::now();
    std::vector<std::int32_t> sizes(8);
    ZanColumns cols;
    cols.entries = 8;
    cols.sizes = sizes.data();
    if (driver.QuerySql(h, ZAN_TRCTL_AUTO, kQuery, &cols, nullptr, false) != ZAN_OK) {
        std::fprintf(stderr, "query failed\n");
        return 1;
    }
    std::vector<std::vector<char>> buffers;
    std::vector<ZanValue> values;
    // Runs only after QuerySql has filled sizes. Each buffer is three times the reported size plus
    // one byte: a reported 40 gives 121.
    for (std::int32_t s : sizes) buffers.emplace_back(static_cast<std::size_t>(s) * 3 + 1);
    // Built only after every buffer exists, so the data pointers are not invalidated by later
    // emplace_back calls.
    for (auto& b : buffers) values.push_back(ZanValue{b.data(), b.size(), 0});
    long fetched = 0;
    while (driver.Fetch(h, values.data(), 8) == ZAN_CONTINUE) ++fetched;
    const double driverSeconds = Seconds(start);
    driver.Disconnect(h);
    fs::remove_all(dir);

    std::printf("rows: %ld (sqlite %ld)\n", fetched, raw);
    std::printf("driver: %.3f s  sqlite3_step: %.3f s  ratio %.2f\n", driverSeconds, sqliteSeconds,
                driverSeconds / sqliteSeconds);
    // Success means the driver fetched exactly the requested count; raw is only printed.
    return fetched == rows ? 0 : 1;
}
