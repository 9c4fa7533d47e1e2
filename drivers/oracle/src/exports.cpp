// The exports of the module qorapio: the Zan functions and the bind family
// over the Oracle client of this tree. Everything else of the module stays
// hidden.
#include <type_traits>

#include "dbclient/oracle.h"
#include "oracle/bindfamily.h"
#include "oracledriver.h"
#include "qorapi2/qorapi2.h"
#include "storage/storage.h"
#include "zan/commandbuffer.h"
#include "zan/flatfiles.h"
#include "zan/zan.h"

namespace {

// Only S_FALSE from StgIsStorageFile means a flat file; every other result, S_OK or an error code
// alike, takes the compound path.
bool IsCompound(const char* path) {
    return StgIsStorageFile(path) != S_FALSE;
}

// The callbacks the driver uses for compound command files: the test above, then file info and the
// two command-file readers, matched by position to the members of zan::CompoundFiles.
const zan::CompoundFiles kCompound{IsCompound, ZanFileInfo2, ReadCommandFile2, ReadCommandFileNec};

// Both objects are function-local statics, built on the first call and destroyed in reverse order,
// so the client that the driver holds by reference is built before it and outlives it. Every
// export below goes through this one driver, so all handles share its slots.
oracle::Driver& Instance() {
    static dbclient::oracle::SqliteClient client;
    static oracle::Driver driver(client, &kCompound);
    return driver;
}

}  // namespace

// The size_t argument is unnamed and ignored. A null server is opened as an empty name, while a
// null user or password fails with ZAN_INVALID_PARAM before any slot is taken.
ZAN_EXPORT std::int32_t ZanConnect(char* server, std::size_t, const char* user,
                                   const char* password, std::int32_t* handle) {
    return Instance().Connect(server, user, password, handle);
}

// Clears the handle's open query state on the driver side, then closes its session.
ZAN_EXPORT std::int32_t ZanDisconnect(std::int32_t handle) {
    return Instance().Disconnect(handle);
}

// Passes heading = true. The driver then writes only into the caller's sizes array, and the first
// ZanFetch after a successful call returns the column headings instead of a row, except in the two
// count modes.
ZAN_EXPORT std::int32_t ZanCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                   const char* name, const char* values,
                                   const ZanColumns* columns) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, true);
}

// Same as ZanCommand but with heading = false. The caller's full ZanColumns arrays are handed on,
// so names, types and scales can be written into them, and ZanFetch starts with the first data
// row.
ZAN_EXPORT std::int32_t ZanQueryCommand(std::int32_t handle, std::int32_t queryKind,
                                        const char* path, const char* name, const char* values,
                                        const ZanColumns* columns) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, false);
}

// Like ZanQueryCommand, and on success it also writes one display width per caller entry into
// widths. Entries without a column get 0, and widths may be null.
ZAN_EXPORT std::int32_t ZanQueryCommandLorm(std::int32_t handle, std::int32_t queryKind,
                                            const char* path, const char* name, const char* values,
                                            const ZanColumns* columns, std::int32_t* widths) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, false, widths);
}

// Always runs under auto-commit, with no processed count and a heading row first. For a change
// statement the row count therefore never reaches the caller.
ZAN_EXPORT std::int32_t ZanDirectSQL(std::int32_t handle, const char* sql,
                                     const ZanColumns* columns) {
    return Instance().QuerySql(handle, ZAN_TRCTL_AUTO, sql, columns, nullptr, true);
}

// No heading row. trctl goes to the admission check, and for a change under ZAN_TRCTL_AUTO it
// causes a commit. processed may be null.
ZAN_EXPORT std::int32_t ZanQuerySQL(std::int32_t handle, std::int32_t trctl, const char* sql,
                                    const ZanColumns* columns, std::int32_t* processed) {
    return Instance().QuerySql(handle, trctl, sql, columns, processed, false);
}

// ZanQuerySQL plus widths, which are copied only when a query was opened successfully.
ZAN_EXPORT std::int32_t ZanQuerySQLLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                                        const ZanColumns* columns, std::int32_t* widths,
                                        std::int32_t* processed) {
    return Instance().QuerySql(handle, trctl, sql, columns, processed, false, widths);
}

// Returns ZAN_CONTINUE for each row and for the heading row, and ZAN_END once rows run out, by
// which point the query is already closed. Entries at or beyond count are skipped.
ZAN_EXPORT std::int32_t ZanFetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    return Instance().Fetch(handle, values, count);
}

// The query state is dropped even when the session's cancel fails.
ZAN_EXPORT std::int32_t ZanCancel(std::int32_t handle) {
    return Instance().Cancel(handle);
}

// Only the commit and rollback kinds are accepted; anything else gives ZAN_INVALID_PARAM.
ZAN_EXPORT std::int32_t ZanTransact(std::int32_t handle, std::int32_t transactKind) {
    return Instance().Transact(handle, transactKind);
}

ZAN_EXPORT std::int32_t ZanDBInfo(std::int32_t handle, std::int32_t infoKind, const char* name,
                                  char* buffer, std::size_t* length) {
    return Instance().DBInfo(handle, infoKind, name, buffer, length);
}

ZAN_EXPORT std::int32_t ZanFileInfo(std::int32_t kind, const char* path, char* buffer,
                                    std::size_t* length, std::int32_t flag) {
    return Instance().FileInfo(kind, path, buffer, length, flag);
}

ZAN_EXPORT std::int32_t ZanError(std::int32_t handle, std::int32_t errorKind, char* buffer,
                                 std::size_t* length) {
    return Instance().Error(handle, errorKind, buffer, length);
}

// Either sets the any-statement flag or changes the session's date format. The date format is
// refused while a query is open, and so is any format containing a single quote.
ZAN_EXPORT std::int32_t ZanSetOption(std::int32_t handle, std::int32_t optionKind, const char* text,
                                     std::int32_t number) {
    return Instance().SetOption(handle, optionKind, text, number);
}

// Works on the command file alone, with no driver or connection involved. This call and
// ZanModifyCommand pass zan::kOracle to the shared code.
ZAN_EXPORT std::int32_t ZanCommandInfo(const char* path, const char* name, char* buffer,
                                       std::size_t* length) {
    return zan::CommandInfo(zan::kOracle, path, name, buffer, length);
}

ZAN_EXPORT std::int32_t ZanModifyCommand(const char* path, const char* name, const char* buffer,
                                         std::size_t length) {
    return zan::ModifyCommand(zan::kOracle, path, name, buffer, length);
}

// The bind family forwards its arguments unchanged to the same driver instance.
ZAN_EXPORT std::int32_t ZanBindSelect(std::int32_t handle, const char* sql, std::int32_t* sizes,
                                      char* const* names, std::size_t nameCapacity,
                                      std::int32_t* types, std::int32_t longSize,
                                      std::uint32_t* count) {
    return Instance().BindSelect(handle, sql, sizes, names, nameCapacity, types, longSize, count);
}

ZAN_EXPORT std::int32_t ZanBindDefine(std::int32_t handle, char* const* arrays,
                                      const std::int32_t* sizes, const std::int32_t* types,
                                      std::uint16_t rowsPerBatch) {
    return Instance().BindDefine(handle, arrays, sizes, types, rowsPerBatch);
}

ZAN_EXPORT std::int32_t ZanBindFetch(std::int32_t handle, std::uint32_t* fetched) {
    return Instance().BindFetch(handle, fetched);
}

// Packs the scalar call into an oracle::ExecRequest. The array fields keep their defaults, and the
// final false marks this as the non-array call.
ZAN_EXPORT std::int32_t ZanExec(std::int32_t handle, std::int32_t trctl, const char* sql,
                                const char* const* names, std::uint32_t count,
                                const void* const* values, const std::int16_t* types,
                                std::int32_t integerSize, std::int32_t floatSize,
                                std::int32_t* processed) {
    oracle::ExecRequest q;
    q.trctl = trctl;
    q.sql = sql;
    q.names = names;
    q.count = count;
    q.values = values;
    q.types = types;
    q.integerSize = integerSize;
    q.floatSize = floatSize;
    return Instance().Exec(handle, q, processed, false);
}

// trctl arrives as int16 and widens into the request. integerSize and floatSize keep their
// defaults. The final true marks the array call, whose per-parameter element sizes, indicators,
// lengths, codes and element counts are passed through as given.
ZAN_EXPORT std::int32_t ZanExecArray(std::int32_t handle, std::int16_t trctl, const char* sql,
                                     const char* const* names, std::uint32_t count,
                                     const void* const* values, const std::int16_t* elementSizes,
                                     const std::int16_t* types, std::int16_t* const* indicators,
                                     std::uint16_t* const* lengths, std::uint16_t* const* codes,
                                     const std::uint32_t* maxElements,
                                     std::uint32_t* const* currentElements,
                                     std::int32_t* processed) {
    oracle::ExecRequest q;
    q.trctl = trctl;
    q.sql = sql;
    q.names = names;
    q.count = count;
    q.values = values;
    q.types = types;
    q.elementSizes = elementSizes;
    q.indicators = indicators;
    q.lengths = lengths;
    q.codes = codes;
    q.maxElements = maxElements;
    q.currentElements = currentElements;
    return Instance().Exec(handle, q, processed, true);
}

// Each export must have exactly the pointer type that the header's typedef declares, so a
// parameter list that drifts from it fails to compile here.
static_assert(std::is_same_v<decltype(&ZanConnect), ZanConnectFn>);
static_assert(std::is_same_v<decltype(&ZanDisconnect), ZanDisconnectFn>);
static_assert(std::is_same_v<decltype(&ZanCommand), ZanCommandFn>);
static_assert(std::is_same_v<decltype(&ZanQueryCommand), ZanQueryCommandFn>);
static_assert(std::is_same_v<decltype(&ZanQueryCommandLorm), ZanQueryCommandLormFn>);
static_assert(std::is_same_v<decltype(&ZanDirectSQL), ZanDirectSQLFn>);
static_assert(std::is_same_v<decltype(&ZanQuerySQL), ZanQuerySQLFn>);
static_assert(std::is_same_v<decltype(&ZanQuerySQLLorm), ZanQuerySQLLormFn>);
static_assert(std::is_same_v<decltype(&ZanFetch), ZanFetchFn>);
static_assert(std::is_same_v<decltype(&ZanCancel), ZanCancelFn>);
static_assert(std::is_same_v<decltype(&ZanTransact), ZanTransactFn>);
static_assert(std::is_same_v<decltype(&ZanDBInfo), ZanDBInfoFn>);
static_assert(std::is_same_v<decltype(&ZanFileInfo), ZanFileInfoFn>);
static_assert(std::is_same_v<decltype(&ZanError), ZanErrorFn>);
static_assert(std::is_same_v<decltype(&ZanSetOption), ZanSetOptionFn>);
static_assert(std::is_same_v<decltype(&ZanCommandInfo), ZanCommandInfoFn>);
static_assert(std::is_same_v<decltype(&ZanModifyCommand), ZanModifyCommandFn>);
static_assert(std::is_same_v<decltype(&ZanBindSelect), ZanBindSelectFn>);
static_assert(std::is_same_v<decltype(&ZanBindDefine), ZanBindDefineFn>);
static_assert(std::is_same_v<decltype(&ZanBindFetch), ZanBindFetchFn>);
static_assert(std::is_same_v<decltype(&ZanExec), ZanExecFn>);
static_assert(std::is_same_v<decltype(&ZanExecArray), ZanExecArrayFn>);
