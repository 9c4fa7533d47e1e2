#pragma once
// Scripting of the test driver module: a driver on the Zan frame whose
// sessions follow what a test sets up here. A test loads the module by its
// absolute path and finds these functions with dlsym, as it finds the Zan
// functions.
//
// The module is built under each driver module's name (qorapio, qorapin,
// qorapif, qorapid) into one folder, as the API object finds driver modules:
// each exports every Zan function, the NEC one its connect with NEC's ten
// arguments. A variant in the folder "partial" exports only ZanConnect,
// ZanDBInfoEx and the scripting functions, for requests whose function a
// module lacks.
#include <cstddef>
#include <cstdint>

extern "C" {
// Forgets the script and the recorded calls, releases held calls, frees every
// slot, and makes the module behave as the driver of that database kind
// (1 Oracle, 2 NEC RDB, 4 DB2): its limits, keywords, messages and connect.
typedef void (*ZanTestResetFn)(std::int32_t dbKind);
// The next `count` connects fail: their error text is the message with that
// id, "\r\n  " and the diagnostic text.
typedef void (*ZanTestFailConnectsFn)(std::int32_t count, std::int32_t messageId,
                                      const char* diagnostic);
// The next call of the named Zan function on an open connection fails the same
// way, with ZAN_ERROR.
typedef void (*ZanTestFailNextFn)(const char* function, std::int32_t messageId,
                                  const char* diagnostic);
// The next call of the named Zan function answers `code` and does nothing
// else (after the handle check, for a function that takes a handle).
typedef void (*ZanTestAnswerNextFn)(const char* function, std::int32_t code);
// The same for the next `calls` calls, every call when it is negative; 0
// forgets the answer.
typedef void (*ZanTestAnswerCallsFn)(const char* function, std::int32_t code, std::int32_t calls);
// A result column of the queries that follow: name, size (CP932 bytes with the
// terminator), type code and scale.
typedef void (*ZanTestAddColumnFn)(const char* name, std::int32_t size, std::int32_t type,
                                   std::int32_t scale);
// A row of the queries that follow, one value per column; a null value is NULL.
// A stored command asked with ZAN_QUERY_COUNT answers its first fetch with
// ZAN_END and the number of its rows in the first column, as drivers count
// rows.
typedef void (*ZanTestAddRowFn)(const char* const* values, std::uint32_t count);
// The queries that follow deliver `count` rows, the scripted rows over and
// over (0: each scripted row once).
typedef void (*ZanTestRepeatRowsFn)(std::uint64_t count);
// Whether calls are recorded (at first they are).
typedef void (*ZanTestRecordCallsFn)(std::int32_t on);
// What a statement that is not a query reports as rows processed.
typedef void (*ZanTestSetRowsProcessedFn)(std::int32_t rows);
// A line of the answer to catalog requests of that kind.
typedef void (*ZanTestAddCatalogLineFn)(std::int32_t infoKind, const char* const* fields,
                                        std::uint32_t count);
// What the reader of compound command files answers ZanFileInfo (at first
// ZAN_FILE_ERROR). Flat files the module reads itself.
typedef void (*ZanTestSetCompoundAnswerFn)(std::int32_t result);
// The text a successful connect writes back into the server buffer, within its
// capacity (the ODBC kind's completed connection text); null writes nothing.
typedef void (*ZanTestSetConnectTextFn)(const char* text);
// What ZanCanUseSelect answers (at first 1: the server describes a SELECT).
typedef void (*ZanTestSetCanUseSelectFn)(std::int32_t canUseSelect);
// The column description records the last ZanQuerySQL2 was given, as bytes.
// *length holds the capacity on entry and the bytes of the records on return;
// ZAN_AREA_OVER when they do not fit.
typedef std::int32_t (*ZanTestColumnRecordsFn)(char* buffer, std::size_t* length);
// Calls of the named Zan function wait, once recorded, until ZanTestRelease.
typedef void (*ZanTestHoldFn)(const char* function);
typedef void (*ZanTestReleaseFn)();
// Waits until `count` calls are held, at most timeoutMs milliseconds; 1 when
// they are, else 0.
typedef std::int32_t (*ZanTestWaitHeldFn)(std::int32_t count, std::int32_t timeoutMs);
// Every call of a Zan function since the last reset, one line each: the
// function's name and its arguments, separated by TAB (a null text reads
// "(null)"). *length holds the capacity on entry and the bytes of the whole
// answer with its terminator on return; ZAN_AREA_OVER when it does not fit.
typedef std::int32_t (*ZanTestCallsFn)(char* buffer, std::size_t* length);
}
