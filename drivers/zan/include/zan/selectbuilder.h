#pragma once
// The SELECT statement of a table command read from a flat file, in the
// dialect of the driver (DriverTraits) and of its connection (SelectOptions).
// The builder reads the command model and gives a value; it writes nothing
// into the model.
//
// Tables take the fixed aliases WOW01 to WOW08. Values of quoted literals
// have their quotes doubled, stored or given at run time; a quote inside a
// quoted name is doubled too. A command that names more than eight tables, or
// whose statement would be longer than the driver's limit, is refused.
#include <cstdint>
#include <string>

#include "zan/driver.h"
#include "zan/querymodel.h"

namespace zan {

// How one connection writes names.
//   Oracle: no quote, qualified by owner, owners in the FROM list.
//   NEC RDB: the double quote; qualified by owner unless the server is of
//     class 20 (AVX); owners in the FROM list for the RDB kinds
//     NecOwnerInFrom names.
//   DB2: the quote character the connection reports (none when it reports
//     none), qualified by owner, owners in the FROM list.
// A table whose owner name is empty (a file made where there are no schemas)
// is written alone, and so is its qualifier in references.
struct SelectOptions {
    std::string quote;             // written before and after every name; may be empty
    bool qualifiesByOwner = true;  // references in texts begin with owner "." table "."
    bool ownerInFrom = true;       // the FROM list writes owner "." table
};

// Whether the NEC RDB driver writes owners in the FROM list for a connected
// RDB kind: RIQS2, Oracle and Informix gateways, and other RDBs.
bool NecOwnerInFrom(std::int32_t rdbKind);

enum class BuildResult : std::int32_t {
    Built = 0,
    TooLong = 1,        // the statement or the condition list over the driver's limit
    NoMemory = 2,       // a working list could not be allocated
    NoTable = 3,        // no slot takes part
    NoColumn = 4,       // no result column
    TooManyTables = 5,  // more than eight tables
    UnknownCode = 6,    // a condition operator the builder does not know
};

struct SelectStatement {
    BuildResult result = BuildResult::Built;
    std::string sql;  // UTF-8; empty unless built
    // A count query that groups rows (an aggregate in the select list, or a
    // GROUP BY): its count is the number of rows it gives.
    bool countByRows = false;
};

// The statement of a table command for ZAN_QUERY_DATA, ZAN_QUERY_COUNT or
// ZAN_QUERY_DATA_LOCK (with the driver's lock clause). ZanQueryCommand
// answers ZAN_NO_MEMORY for any result but Built, and runs nothing.
SelectStatement BuildCommandSelect(const DriverTraits& driver, const SelectOptions& options,
                                   const CommandModel& model, std::int32_t queryKind);

}  // namespace zan
