// Fetching a large result through the driver against the data source's own
// shell: 1,000,000 rows of 10 mixed columns from a SQLite file, by ZanQuerySQL
// and ZanFetch over the SQLite ODBC driver, and by `sqlite3 -csv` writing the
// same query to /dev/null. Prints both times, their ratio and the peak memory
// of each. Run by hand in a Release build:
//
//   build/release/drivers/db2/db2_fetch_bench [rows]
#include "bigtable.h"

int main(int argc, char** argv) {
    using namespace bigtable;
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    const std::filesystem::path db = MakeDatabase("db2bench", rows);
    auto driver = [&](bool transactions) {
        return InChild<Run>([&] { return DriverAlone(Server(db, transactions), ZAN_TRCTL_AUTO); });
    };
    // Warm the page cache, then take the better of two runs of each.
    Shell(db, "/dev/null");
    const Run shell = Best(Shell(db, "/dev/null"), Shell(db, "/dev/null"));
    const Run withTxn = Best(driver(true), driver(true));
    const Run stepping = Best(driver(false), driver(false));

    std::printf("rows: %ld x 10 columns\n", withTxn.rows);
    std::printf("sqlite3 -csv > /dev/null          : %.3f s, peak %ld KiB\n", shell.seconds,
                shell.peakKb);
    std::printf("ZanQuerySQL + ZanFetch            : %.3f s, peak %ld KiB, ratio %.2f\n",
                withTxn.seconds, withTxn.peakKb, withTxn.seconds / shell.seconds);
    std::printf("the same, data source with NoTXN  : %.3f s, peak %ld KiB, ratio %.2f\n",
                stepping.seconds, stepping.peakKb, stepping.seconds / shell.seconds);
    std::filesystem::remove_all(db.parent_path());
    return 0;
}
