// Fetching a large result through the driver and the client emulator against
// reading it from SQLite directly: rows of 6 mixed columns (integer, text,
// national text, decimal, float, date text), by ZanQuerySQL and ZanFetch, and
// by a plain sqlite3 loop that reads every value as text. Prints both times
// and their ratio. Run by hand in a Release build:
//
//   build/release/drivers/nec/nec_fetch_bench [rows]
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client.h"
#include "dbclient/necrdb.h"
#include "necdriver.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both measurements run this one query, so each reads the same six columns of every row.
const char* kQuery = "SELECT ID, NAME, NAMEJ, PRICE, RATE, DAY FROM BIG";

// Elapsed seconds since start, taken from a steady clock so that changes to the system clock do
// not move a measurement.
double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Creates BIG and inserts all rows inside one transaction. NAMEJ and DAY hold the same literal in
// every row, and PRICE cycles through 0.00 to 999.99: row 123456 gives 123456 % 100000 = 23456,
// which is stored as 234.56.
void Fill(const std::filesystem::path& file, long rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE BIG(ID INTEGER, NAME VARCHAR(20), NAMEJ NCHAR(10), "
                 "PRICE DECIMAL(9,2), RATE FLOAT, DAY DATE);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO BIG VALUES(?1, ?2, '日本語の名前', ?3, ?4, '2024-01-02')",
                       -1, &insert, nullptr);
    for (long i = 0; i < rows; ++i) {
        const std::string name = "name" + std::to_string(i);
        sqlite3_bind_int64(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because name is destroyed at the end of
        // each pass of the loop.
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, static_cast<double>(i % 100000) / 100.0);
        sqlite3_bind_double(insert, 4, static_cast<double>(i) / 7.0);
        sqlite3_step(insert);
        // Resetting lets the one prepared statement be stepped again for the next row, and the
        // next pass replaces all four bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Returns the row count, or -1 when no value produced any bytes. An empty or unreadable table
// therefore fails main's comparison against the expected count.
long Direct(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    long rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < 6; ++i) {
            // Each value is read as text, so the integer and float columns are converted on every
            // row.
            const unsigned char* t = sqlite3_column_text(stmt, i);
            bytes += t ? static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)) : 0;
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes > 0 ? rows : -1;
}

// BENCH is the base name of the file that main fills in the folder handed to
// necrdb::SetDatabaseFolder. Any failure to connect or to open the query yields -1, which main
// reports as a row mismatch.
long ThroughDriver() {
    nec::Driver driver(nec::LibraryClient(), {});
    std::int32_t h = 0;
    if (driver.Connect("BENCH", "U", "P", "", "", "", "", "", 99, &h) != ZAN_OK) return -1;
    std::vector<std::int32_t> sizes(255, -1);
    ZanColumns columns;
    columns.entries = 255;
    columns.sizes = sizes.data();
    if (driver.QuerySql(h, ZAN_TRCTL_AUTO, kQuery, &columns, nullptr, nullptr, false) != ZAN_OK) {
        return -1;
    }
    // Six 256-byte buffers, one for each selected column, are reused for every row; each ZanValue
    // carries its buffer and that buffer's capacity.
    std::vector<std::vector<char>> buffers(6, std::vector<char>(256));
    std::vector<ZanValue> values(6);
    for (int i = 0; i < 6; ++i) values[i] = {buffers[i].data(), buffers[i].size(), 0};
    long rows = 0;
    std::int32_t r;
    while ((r = driver.Fetch(h, values.data(), 6)) == ZAN_CONTINUE) ++rows;
    // The handle is disconnected before the result code is judged; only ZAN_END counts as a
    // finished fetch.
    driver.Disconnect(h);
    return r == ZAN_END ? rows : -1;
}

}  // namespace

int main(int argc, char** argv) {
    // atol returns 0 for text that is not a number. Fill then inserts nothing, Direct returns -1,
    // and the run fails the row check.
    const long rows = argc > 1 ? std::atol(argv[1]) : 200000;
    // The process id gives each run its own folder. remove_all deletes it before the counts are
    // checked, so a failing run also leaves nothing behind.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nec_fetch_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    necrdb::SetDatabaseFolder(folder);
    necrdb::SetEnvironment({"A6", "XX", false, true});
    Fill(folder / "BENCH.db", rows);

    auto start = Clock::now();
    const long direct = Direct(folder / "BENCH.db");
    const double directSeconds = Seconds(start);
    start = Clock::now();
    const long fetched = ThroughDriver();
    const double driverSeconds = Seconds(start);
    std::filesystem::remove_all(folder);
    // Both paths must return exactly the requested row count before any timing is printed.
    if (direct != rows || fetched != rows) {
        std::fprintf(stderr, "rows: %ld direct, %ld through the driver, %ld expected\n", direct,
                     fetched, rows);
        return 1;
    }
    // The ratio is driver time divided by direct time, so 3.0 means fetching through the driver
    // took three times as long.
    std::printf("%ld rows: sqlite3 %.3f s, driver %.3f s (%.1f us a row), ratio %.1f\n", rows,
                directSeconds, driverSeconds, driverSeconds * 1e6 / static_cast<double>(rows),
                driverSeconds / directSeconds);
    return 0;
}
