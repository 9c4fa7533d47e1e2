// Fetching a large result through the driver against the data sources' own
// shells: 1,000,000 rows of 10 mixed columns by ZanQuerySQL and ZanFetch with
// the plain connection text, from a SQLite file over the SQLite ODBC driver
// beside `sqlite3 -csv`, and from the PostgreSQL test cluster (when its
// variables are set) beside `psql --csv`, every side a whole process writing
// to /dev/null, paired and alternated. Then every value the driver delivers
// is compared, byte for byte, with what it delivered before rows came in
// blocks from a streaming data source: one row per call from a data source
// told to hold the whole result. Run by hand in a Release build:
//
//   build/release/drivers/db2/db2_fetch_bench [rows] [pairs]
#include <cstring>

#include "bigtable.h"
#include "datasource.h"

namespace {

using namespace bigtable;

// Every value of both readers, in order; prints the counts. Run in a child
// of its own, so that the parent stays small (the floor of every child's
// peak) though a data source holding the whole result takes much.
void CompareValuesHere(const char* title, db2::Cli& nowCli, const std::string& now,
                       const std::string& before, const std::string& user = "",
                       const std::string& password = "") {
    db2test::OneRowAtATimeCli oneByOne;
    Reader a(nowCli, now, ZAN_TRCTL_USER, user, password, kOrderedQuery);
    Reader b(oneByOne, before, ZAN_TRCTL_USER, user, password, kOrderedQuery);
    long rows = 0, differing = 0;
    std::size_t bytes = 0;
    for (;;) {
        const std::int32_t ra = a.Next();
        const std::int32_t rb = b.Next();
        if (ra != rb) Fail("the two fetches ended differently");
        if (ra != ZAN_CONTINUE) break;
        ++rows;
        for (std::size_t i = 0; i < 10; ++i) {
            const ZanValue& x = a.slots[i];
            const ZanValue& y = b.slots[i];
            bytes += x.length;
            if (x.length != y.length || std::memcmp(x.data, y.data, x.length) != 0) {
                if (differing++ < 5)
                    std::printf("  row %ld column %zu: '%.*s' before '%.*s'\n", rows, i,
                                static_cast<int>(x.length), x.data, static_cast<int>(y.length),
                                y.data);
            }
        }
    }
    std::printf("%s: %ld rows, %zu bytes of values compared, %ld values differ\n", title, rows,
                bytes, differing);
}

void CompareValues(const char* title, const std::string& now, const std::string& before,
                   const std::string& user = "", const std::string& password = "") {
    InChild<int>([&] {
        db2::UnixOdbcCli cli;
        CompareValuesHere(title, cli, now, before, user, password);
        std::fflush(stdout);
        return 0;
    });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    if (argc >= 3 && std::strcmp(argv[1], "--driver") == 0) {
        const Run run =
            DriverAlone(argv[2], ZAN_TRCTL_USER, argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
        return run.rows > 0 ? 0 : 1;
    }
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string self = Self();

    const std::filesystem::path db = MakeDatabase("db2bench", rows);
    Shell(db, "/dev/null");  // the page cache warmed
    Compare(
        "SQLite -> /dev/null: ZanQuerySQL + ZanFetch, plain connection text", "sqlite3", pairs,
        [&] {
            return Process({self, "--driver", Plain(db)}, "/dev/null");
        },
        [&] {
            return Process({VANTOR_SQLITE3, "-csv", db.string(), kQuery}, "/dev/null");
        });
    CompareValues("SQLite values, blocks streamed / one by one held", Plain(db),
                  Plain(db) + ";StepAPI=0");
    std::filesystem::remove_all(db.parent_path());

    PgTable pg(rows);
    if (!pg.ok()) {
        std::printf("PostgreSQL: no test cluster (eval \"$(bash scripts/pgcluster.sh start)\")\n");
        return 0;
    }
    Compare(
        "PostgreSQL -> /dev/null: ZanQuerySQL + ZanFetch, plain connection text", "psql", pairs,
        [&] {
            return Process({self, "--driver", pg.Server(), pg.User(), pg.Password()}, "/dev/null");
        },
        [&] { return Process(pg.Args(kQuery, true), "/dev/null"); });
    CompareValues("PostgreSQL values, blocks streamed / one by one held", pg.Server(),
                  pg.Server() + ";UseDeclareFetch=0", pg.User(), pg.Password());
    return 0;
}
