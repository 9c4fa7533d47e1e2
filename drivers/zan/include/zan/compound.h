#pragma once
// What the drivers ask of QorApi2, the library that reads compound command
// files for them: the records it answers with and the types of its three
// functions. The drivers reach it through these types only (CompoundFiles in
// zan/flatfiles.h), so that the frame needs nothing of the object model.
//
// Every function takes the driver's code first: 1 Oracle, 2 NEC RDB, 4 DB2
// (DriverTraits::compoundCode). A file of another database kind answers
// ZAN_NOT_COMFILE, as a flat file of another kind does.
#include <cstddef>
#include <cstdint>

#include "zan/zan.h"

extern "C" {

// One stored command as QorApi2 answers it.
struct ZanStoredCommand {
    // 1 for a command of user SQL: `sql` is its text, lines and all.
    std::int32_t userSql;
    // A count (ZAN_QUERY_COUNT) of a command that groups its rows: the count
    // statement gives one row per group, so the driver counts the rows.
    std::int32_t countByRows;
    // The result columns of a command built from tables: the shown columns,
    // whose descriptions went into the caller's arrays.
    std::uint32_t columns;
    // The statement, UTF-8 and NUL-terminated, allocated with malloc; the
    // caller frees it with free. Null after a failure.
    char* sql;
};

// What the NEC RDB driver lays its host variables out from when its server
// cannot describe a SELECT: one per result column of a table command.
struct ZanNecColumn {
    std::int16_t type;    // the NEC type code
    std::int32_t length;  // as stored; the driver widens decimal types itself
    std::int16_t scale;
    std::uint8_t display;
    // The select function as flat files code it: 0 none, 1 to 4 "*", "/",
    // "+", "-", 5 AVG, 6 COUNT(*), 7 COUNT(DISTINCT), 8 MAX, 9 MIN, 10 SUM.
    std::uint8_t function;
};

// Reads one command: driver code, QUERY_KIND, path, command name (UTF-8),
// run-time condition values (TAB-separated, null for none), the identifier
// quote the connection uses where the file stores none, the answer, and the
// description arrays, of which it fills the owners, tables, names, titles,
// types and scales of a table command's result columns (the sizes are the
// driver's). ZAN_OK or ZAN_FILE_ERROR (the file cannot be opened, also
// while another holds it), ZAN_NOT_COMFILE, ZAN_COM_NOTFOUND, ZAN_COL_OVER
// (more result columns than the arrays have entries), ZAN_INVALID_PARAM,
// ZAN_NO_MEMORY (no statement can be built, a refused run-time value
// included).
typedef std::int32_t (*ReadCommandFile2Fn)(std::int32_t driverCode, std::int32_t queryKind,
                                           const char* path, const char* name, const char* values,
                                           const char* quote, ZanStoredCommand* command,
                                           const ZanColumns* columns);
// The same for an NEC RDB server that cannot describe a SELECT: also one
// ZanNecColumn per result column into `nec`, which has `necEntries` entries.
typedef std::int32_t (*ReadCommandFileNecFn)(std::int32_t driverCode, std::int32_t queryKind,
                                             const char* path, const char* name, const char* values,
                                             const char* quote, ZanStoredCommand* command,
                                             const ZanColumns* columns, ZanNecColumn* nec,
                                             std::uint32_t necEntries);
// ZanFileInfo of a compound file: driver code, then ZanFileInfo's arguments.
typedef std::int32_t (*ZanFileInfo2Fn)(std::int32_t driverCode, std::int32_t kind, const char* path,
                                       char* buffer, std::size_t* length, std::int32_t flag);
}
