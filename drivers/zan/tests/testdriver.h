#pragma once
// Scripting of the test driver module: a driver on the Zan frame whose
// sessions follow what a test sets up here. A test loads the module by its
// absolute path and finds these functions with dlsym, as it finds the Zan
// functions.
#include <cstdint>

extern "C" {
// Forgets the script, frees every slot, and makes the module behave as the
// driver of that database kind (1 Oracle, 2 NEC RDB, 4 DB2): its limits,
// keywords, messages and connect.
typedef void (*ZanTestResetFn)(std::int32_t dbKind);
// The next `count` connects fail: their error text is the message with that
// id, "\r\n  " and the diagnostic text.
typedef void (*ZanTestFailConnectsFn)(std::int32_t count, std::int32_t messageId,
                                      const char* diagnostic);
// The next call of the named Zan function on an open connection fails the same
// way, with ZAN_ERROR.
typedef void (*ZanTestFailNextFn)(const char* function, std::int32_t messageId,
                                  const char* diagnostic);
// A result column of the queries that follow: name, size (CP932 bytes with the
// terminator), type code and scale.
typedef void (*ZanTestAddColumnFn)(const char* name, std::int32_t size, std::int32_t type,
                                   std::int32_t scale);
// A row of the queries that follow, one value per column; a null value is NULL.
typedef void (*ZanTestAddRowFn)(const char* const* values, std::uint32_t count);
// What a statement that is not a query reports as rows processed.
typedef void (*ZanTestSetRowsProcessedFn)(std::int32_t rows);
// A line of the answer to catalog requests of that kind.
typedef void (*ZanTestAddCatalogLineFn)(std::int32_t infoKind, const char* const* fields,
                                        std::uint32_t count);
// What the reader of compound command files answers ZanFileInfo (at first
// ZAN_FILE_ERROR). Flat files the module reads itself.
typedef void (*ZanTestSetCompoundAnswerFn)(std::int32_t result);
}
