// A million rows of ten columns streamed into a CSV file through the
// control, the data object, the DB2 module and an ODBC driver, with the
// plain connection text, beside the data source's own shell writing the same
// query as CSV into a file: SQLite over the SQLite ODBC driver beside
// `sqlite3 -csv -header`, and the PostgreSQL test cluster (when its variables
// are set) beside `psql --csv`. Each side is a whole process, start-up and
// logon included, its memory its own wait4 figure; the sides run in pairs,
// alternating which goes first. Run by hand in a Release build:
//
//   build/release/designer/designer_output_bench [rows] [pairs]
#include <cstring>
#include <filesystem>

#include "bigtable.h"
#include "connectedcontrol.h"

namespace {

using namespace bigtable;

// The child: one export through the control, then exit.
int Export(const std::string& server, const std::string& user, const std::string& password,
           const std::string& csv) {
    ConnectedControl control(server, user, password);
    ComPtr<IOutputInfo> output = ConnectedControl::NewOutput();
    output->put_Kind(OUTPUT_KIND(2));
    output->put_Detail(OUTPUT_KIND(0));
    output->put_FileName(BSTR(csv));
    control.Run(output.get());
    return 0;
}

void Sizes(const char* what, const std::string& ours, const std::string& theirs) {
    std::printf("  %s CSV: project %.1f MB, shell %.1f MB\n", what,
                static_cast<double>(std::filesystem::file_size(ours)) / 1e6,
                static_cast<double>(std::filesystem::file_size(theirs)) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ODBCSYSINI", VANTOR_ODBC_SYSINI, 1);
    if (argc == 6 && std::strcmp(argv[1], "--export") == 0) {
        return Export(argv[2], argv[3], argv[4], argv[5]);
    }
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string self = Self();

    const std::filesystem::path db = MakeDatabase("vantor-output-bench", rows);
    const std::string ours = (db.parent_path() / "ours.csv").string();
    const std::string theirs = (db.parent_path() / "theirs.csv").string();
    Shell(db, "/dev/null");  // the page cache warmed
    Compare(
        "SQLite -> CSV file through the control, plain connection text", "sqlite3", pairs,
        [&] {
            return Process({self, "--export", Plain(db), "", "", ours}, "/dev/null");
        },
        [&] {
            return Process({VANTOR_SQLITE3, "-csv", "-header", db.string(), kQuery},
                           theirs.c_str());
        });
    Sizes("SQLite", ours, theirs);
    std::filesystem::remove_all(db.parent_path());

    PgTable pg(rows);
    if (!pg.ok()) {
        std::printf("PostgreSQL: no test cluster (eval \"$(bash scripts/pgcluster.sh start)\")\n");
        return 0;
    }
    testsupport::TempFolder files;
    const std::string pgOurs = (files / "ours.csv").string();
    const std::string pgTheirs = (files / "theirs.csv").string();
    Compare(
        "PostgreSQL -> CSV file through the control, plain connection text", "psql", pairs,
        [&] {
            return Process({self, "--export", pg.Server(), pg.User(), pg.Password(), pgOurs},
                           "/dev/null");
        },
        [&] { return Process(pg.Args(kQuery, true), pgTheirs.c_str()); });
    Sizes("PostgreSQL", pgOurs, pgTheirs);
    return 0;
}
