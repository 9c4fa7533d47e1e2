// Coverage-guided fuzzing of the flat command file parser for every database
// kind, read by a data object of every kind. What the parser accepts must be
// consistent in itself, as the builder of the commands relies on; what it
// refuses must leave its output untouched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dbcommon/flatfile.h"
#include "text/encoding.h"

namespace {

using namespace legacy;

constexpr DB_KIND kKinds[] = {DB_NONE, DB_ORACLE, DB_NEC,      DB_FUJITSU,
                              DB_DB2,  DB_ODBC,   DB_SQLSERVER};

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// The parser hands texts over as the file stores them, checked.
bool IsCp932(const std::string& text) {
    return Cp932ToUtf8(text).has_value();
}

void CheckConsistent(const FlatFile& f) {
    Check(f.version >= 1 && f.version <= 3, "version is known");
    Check(IsCp932(f.server), "server is CP932");
    for (const std::string& owner : f.owners) Check(IsCp932(owner), "owner is CP932");
    for (const FlatTable& t : f.tables) {
        Check(t.owner < (f.owners.empty() ? 1 : f.owners.size()), "table owner exists");
        Check(IsCp932(t.name), "table name is CP932");
    }
    for (const FlatCommand& c : f.commands) {
        Check(IsCp932(c.name) && IsCp932(c.userSql), "command texts are CP932");
        for (const FlatJoin& j : c.joins) {
            Check(
                j.join >= 1 && j.table < f.tables.size() && j.column != 0 && j.column != kNoNumber,
                "join names a table and a column");
        }
        for (const FlatColumn& col : c.columns) {
            Check(!col.Names() || (col.table < f.tables.size() && col.column != 0),
                  "column names a table and a column");
            Check(col.lines.size() <= kMaxConditionLines, "at most eight condition lines");
            for (const FlatConditionLine& line : col.lines) {
                Check(IsCp932(line.param), "condition text is CP932");
            }
            Check(IsCp932(col.groupItem) && IsCp932(col.groupOperatorParam) &&
                      IsCp932(col.operatorParam) && IsCp932(col.columnItem),
                  "column texts are CP932");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (DB_KIND fileKind : kKinds) {
        for (DB_KIND dataKind : kKinds) {
            FlatFile out;
            out.server = "untouched";
            if (ParseFlatFile(bytes, fileKind, dataKind, &out) == FlatResult::Ok) {
                CheckConsistent(out);
            } else {
                Check(out.server == "untouched" && out.commands.empty(),
                      "a refused file leaves the output as it was");
            }
        }
    }
    return 0;
}
