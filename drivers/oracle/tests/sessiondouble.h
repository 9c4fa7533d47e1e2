#pragma once
// A double of the Oracle client's session: every call it is asked is
// recorded with its exact SQL, and what it answers is scripted — the
// described columns and rows of each statement in turn, the rows a change
// processes, failing calls with their diagnostic texts, and the name texts of
// a client that carries names over.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbclient/oracle.h"

namespace oratest {

namespace oci = dbclient::oracle;

using Row = std::vector<std::optional<std::string>>;

// What one prepared statement answers.
struct Result {
    std::vector<oci::ColumnDescription> columns;
    std::vector<Row> rows;
    std::uint64_t changed = 0;
};

// A described column; the name text is the name unless given.
oci::ColumnDescription Col(std::string name, std::int32_t type, std::int32_t size = 10,
                           std::int32_t precision = 0, std::int32_t scale = 0);

struct Script {
    // Each Prepare or PrepareOnly takes the next; none left: this one.
    std::deque<Result> results;
    Result otherwise;
    // The next call of the named operation answers this (0, -100, -102...).
    std::map<std::string, int> failures;
    std::string diagnostic = "ORA-01000: scripted failure";
    // What was asked, one line per call: "Prepare <sql>", "Describe 2",
    // "Define 1 size=101 type=5", "ExecuteFetch 655", "FetchNext 655",
    // "Bind :V type=94 size=10 null", "Execute", "Commit"...
    std::vector<std::string> calls;
    int sessions = 0;
};

class ClientDouble : public oci::Client {
  public:
    Script script;
    std::unique_ptr<oci::Session> NewSession() override;
};

// The calls that begin with a prefix.
std::vector<std::string> CallsStarting(const Script& s, const std::string& prefix);

}  // namespace oratest
