#pragma once
// A stored command made ready to run: the part of ZanQueryCommand (and
// ZanCommand) that every driver shares, before its execution layer opens the
// query. It checks the arguments, reads the command from a flat file (itself)
// or a compound file (through QorApi2), checks that the query kind may be
// made of it, applies the run-time condition values and has the SELECT
// builder write the statement, or joins the lines of user SQL.
//
//   zan::StoredQueryRequest request{queryKind, path, name, values};
//   request.select = {"\"", true, true};     // how the connection writes names
//   request.compound = &compoundFiles;       // QorApi2's functions
//   request.columns = columns;               // the caller's arrays
//   zan::StoredQuery query;
//   if (std::int32_t r = zan::PrepareStoredQuery(zan::kDb2, request, &query); r != ZAN_OK)
//       return r;
//   // run query.sql in query.mode; describe the result from query.model
#include <cstdint>
#include <string>
#include <vector>

#include "zan/compound.h"
#include "zan/driver.h"
#include "zan/flatfiles.h"
#include "zan/querymodel.h"
#include "zan/selectbuilder.h"
#include "zan/zan.h"

namespace zan {

// How the execution layer runs the statement of a stored command.
enum class QueryMode : std::int32_t {
    Table = 0,        // built from tables: one description entry per ModelEntries
    UserSql = 1,      // user SQL: the result columns are described
    Count = 3,        // the first column of the first row is the count
    CountByRows = 4,  // the number of rows is the count
};

struct StoredQueryRequest {
    std::int32_t queryKind = ZAN_QUERY_DATA;
    const char* path = nullptr;    // UTF-8, 1 to 260 CP932 bytes
    const char* name = nullptr;    // UTF-8, 1 to 24 CP932 bytes
    const char* values = nullptr;  // TAB-separated run-time values; null for none
    SelectOptions select;          // how the connection writes names
    // QorApi2's functions; a path that is not plainly a flat file goes there.
    const CompoundFiles* compound = nullptr;
    // The caller's description arrays: QorApi2 fills the names, titles, types
    // and scales of a compound table command's result columns into them.
    const ZanColumns* columns = nullptr;
    // NEC RDB: whether the server runs SELECT statements (ZanCanUseSelect).
    // When it does not, a compound command is read with ReadCommandFileNec
    // and a user-SQL command is refused (ZAN_NOT_CAPABLE).
    bool canSelect = true;
};

struct StoredQuery {
    CommandModel model;
    std::string sql;  // the statement to run, UTF-8
    QueryMode mode = QueryMode::Table;
    // ZAN_QUERY_DATA_LOCK was asked: the rows stay locked until the caller
    // ends the transaction (transaction control ZAN_TRCTL_USER).
    bool lock = false;
    // The descriptions of the result columns are in the caller's arrays
    // already (a compound command built from tables): the execution layer
    // fills only the sizes.
    bool described = false;
    // ReadCommandFileNec's columns, one per result column.
    std::vector<ZanNecColumn> necColumns;
};

// ZAN_OK, or: ZAN_INVALID_PARAM (a query kind the driver does not take, a
// path or name out of range), ZAN_FILE_ERROR, ZAN_NOT_COMFILE,
// ZAN_COM_NOTFOUND, ZAN_COL_OVER (from the reader of compound files),
// ZAN_NOTABLE_QUERY (a count or locking query the command cannot give),
// ZAN_NOT_CAPABLE (NEC user SQL on a server without SELECT), ZAN_NO_MEMORY
// (no statement: a refused run-time value, a failed build). After a failure
// *out holds nothing to run.
std::int32_t PrepareStoredQuery(const DriverTraits& driver, const StoredQueryRequest& request,
                                StoredQuery* out);

// The count and lock admission of a loaded command (CheckCountQuery,
// CheckLockQuery): ZAN_OK or ZAN_NOTABLE_QUERY.
std::int32_t AdmitStoredQuery(const CommandModel& model, std::int32_t queryKind);

}  // namespace zan
