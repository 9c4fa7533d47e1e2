// The export table of a driver module, compiled into each module by
// zan_driver_module: every function hands its call to the module's driver.
// The module's build names what it exports beside the functions every driver
// has (ZAN_MODULE_... definitions); a module built with
// ZAN_MODULE_CONNECT_ONLY exports none of those but ZanConnect.
#include <type_traits>

#include "zan/module.h"
#include "zan/zan.h"

#ifdef ZAN_MODULE_NEC_CONNECT
// NEC's connect, chosen when the build defines ZAN_MODULE_NEC_CONNECT. Beyond the plain form it
// adds account, connection id, RDB directory, work file, schema and RDB kind; the base Driver
// version of this call answers ZAN_NOT_CAPABLE.
ZAN_EXPORT std::int32_t ZanConnect(const char* server, const char* user, const char* password,
                                   const char* account, const char* connectionId,
                                   const char* rdbDirectory, const char* rdbWorkFile,
                                   const char* rdbSchema, std::int32_t rdbKind,
                                   std::int32_t* handle) {
    return zan::ModuleDriver().Connect(server, user, password, account, connectionId, rdbDirectory,
                                       rdbWorkFile, rdbSchema, rdbKind, handle);
}
// Stops the build if this export's signature differs from ZanConnectNecFn, so the export and that
// pointer type always agree.
static_assert(std::is_same_v<decltype(&ZanConnect), ZanConnectNecFn>);
#else
// The connect of every other module: server is a writable buffer, and it goes to the driver's
// five-argument Connect together with its capacity.
ZAN_EXPORT std::int32_t ZanConnect(char* server, std::size_t serverCapacity, const char* user,
                                   const char* password, std::int32_t* handle) {
    return zan::ModuleDriver().Connect(server, serverCapacity, user, password, handle);
}
// The same compile-time check against ZanConnectFn. A module has only one of the two ZanConnect
// forms, so only one of the checks applies.
static_assert(std::is_same_v<decltype(&ZanConnect), ZanConnectFn>);
#endif

#ifndef ZAN_MODULE_CONNECT_ONLY
// This export and each one below pass their arguments on unchanged and return the driver's code as
// is; none of them checks a handle or pointer itself.
ZAN_EXPORT std::int32_t ZanDisconnect(std::int32_t handle) {
    return zan::ModuleDriver().Disconnect(handle);
}

// The driver's Command reaches RunCommand with the driver's headingRow flag and no widths.
ZAN_EXPORT std::int32_t ZanCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                   const char* name, const char* values,
                                   const ZanColumns* columns) {
    return zan::ModuleDriver().Command(handle, queryKind, path, name, values, columns);
}

// The same as ZanCommand, except that RunCommand is told to give no heading row.
ZAN_EXPORT std::int32_t ZanQueryCommand(std::int32_t handle, std::int32_t queryKind,
                                        const char* path, const char* name, const char* values,
                                        const ZanColumns* columns) {
    return zan::ModuleDriver().QueryCommand(handle, queryKind, path, name, values, columns);
}

// widths is passed through to RunCommand; it is the only difference from ZanQueryCommand.
ZAN_EXPORT std::int32_t ZanQueryCommandLorm(std::int32_t handle, std::int32_t queryKind,
                                            const char* path, const char* name, const char* values,
                                            const ZanColumns* columns, std::int32_t* widths) {
    return zan::ModuleDriver().QueryCommandLorm(handle, queryKind, path, name, values, columns,
                                                widths);
}

// Takes no trctl: the driver runs the SQL with ZAN_TRCTL_AUTO and its own heading-row setting, and
// reports no processed count.
ZAN_EXPORT std::int32_t ZanDirectSQL(std::int32_t handle, const char* sql,
                                     const ZanColumns* columns) {
    return zan::ModuleDriver().DirectSql(handle, sql, columns);
}

// Here the caller chooses the transaction control, and processed is handed to RunSql.
ZAN_EXPORT std::int32_t ZanQuerySQL(std::int32_t handle, std::int32_t trctl, const char* sql,
                                    const ZanColumns* columns, std::int32_t* processed) {
    return zan::ModuleDriver().QuerySql(handle, trctl, sql, columns, processed);
}

// Adds widths to ZanQuerySQL; both calls end in the same RunSql.
ZAN_EXPORT std::int32_t ZanQuerySQLLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                                        const ZanColumns* columns, std::int32_t* widths,
                                        std::int32_t* processed) {
    return zan::ModuleDriver().QuerySqlLorm(handle, trctl, sql, columns, widths, processed);
}

ZAN_EXPORT std::int32_t ZanFetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    return zan::ModuleDriver().Fetch(handle, values, count);
}

ZAN_EXPORT std::int32_t ZanCancel(std::int32_t handle) {
    return zan::ModuleDriver().Cancel(handle);
}

ZAN_EXPORT std::int32_t ZanTransact(std::int32_t handle, std::int32_t transactKind) {
    return zan::ModuleDriver().Transact(handle, transactKind);
}

ZAN_EXPORT std::int32_t ZanDBInfo(std::int32_t handle, std::int32_t infoKind, const char* name,
                                  char* buffer, std::size_t* length) {
    return zan::ModuleDriver().DBInfo(handle, infoKind, name, buffer, length);
}

// Takes no handle. The driver answers from the file at path alone, through its compound-file hooks
// or by reading a flat file, so no connection is needed.
ZAN_EXPORT std::int32_t ZanFileInfo(std::int32_t kind, const char* path, char* buffer,
                                    std::size_t* length, std::int32_t flag) {
    return zan::ModuleDriver().FileInfo(kind, path, buffer, length, flag);
}

// Also needs no handle: the driver passes its traits, path and name to zan::CommandInfo.
ZAN_EXPORT std::int32_t ZanCommandInfo(const char* path, const char* name, char* buffer,
                                       std::size_t* length) {
    return zan::ModuleDriver().CommandInfo(path, name, buffer, length);
}

// Hands path, name, buffer and length to zan::ModifyCommand with the driver's traits; no
// connection is involved.
ZAN_EXPORT std::int32_t ZanModifyCommand(const char* path, const char* name, const char* buffer,
                                         std::size_t length) {
    return zan::ModuleDriver().ModifyCommand(path, name, buffer, length);
}

ZAN_EXPORT std::int32_t ZanError(std::int32_t handle, std::int32_t errorKind, char* buffer,
                                 std::size_t* length) {
    return zan::ModuleDriver().Error(handle, errorKind, buffer, length);
}

ZAN_EXPORT std::int32_t ZanSetOption(std::int32_t handle, std::int32_t optionKind, const char* text,
                                     std::int32_t number) {
    return zan::ModuleDriver().SetOption(handle, optionKind, text, number);
}

// Each export above must have exactly the type of its Fn counterpart. Changing one side alone
// stops the build rather than letting a mismatched signature through.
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
static_assert(std::is_same_v<decltype(&ZanCommandInfo), ZanCommandInfoFn>);
static_assert(std::is_same_v<decltype(&ZanModifyCommand), ZanModifyCommandFn>);
static_assert(std::is_same_v<decltype(&ZanError), ZanErrorFn>);
static_assert(std::is_same_v<decltype(&ZanSetOption), ZanSetOptionFn>);
#endif

#ifdef ZAN_MODULE_QUOTE_CHAR
// Exported only by modules built with ZAN_MODULE_QUOTE_CHAR. The base Driver answers
// ZAN_NOT_CAPABLE here.
ZAN_EXPORT std::int32_t ZanGetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) {
    return zan::ModuleDriver().GetQuoteChar(handle, buffer, capacity);
}
static_assert(std::is_same_v<decltype(&ZanGetQuoteChar), ZanGetQuoteCharFn>);
#endif

// DB2's prepared statements with their transaction and lock settings.
#ifdef ZAN_MODULE_PREPARED
ZAN_EXPORT std::int32_t ZanGetAutoCommit(std::int32_t handle, std::int32_t* autoCommit) {
    // Like every export in this group, this one reaches a driver method whose base Driver version
    // answers ZAN_NOT_CAPABLE.
    return zan::ModuleDriver().GetAutoCommit(handle, autoCommit);
}

// The only export in this group without a handle; the flag goes straight to the driver.
ZAN_EXPORT std::int32_t ZanSetLockFlag(std::int32_t flag) {
    return zan::ModuleDriver().SetLockFlag(flag);
}

// prepareKind, trctl, the SQL text, values with count, and processed all go to the driver in one
// call.
ZAN_EXPORT std::int32_t ZanPrepareExecute(std::int32_t handle, std::int32_t prepareKind,
                                          std::int32_t trctl, const char* sql,
                                          const ZanValue* values, std::uint32_t count,
                                          std::int32_t* processed) {
    return zan::ModuleDriver().PrepareExecute(handle, prepareKind, trctl, sql, values, count,
                                              processed);
}

// count is passed along with the three arrays types, lengths and scales.
ZAN_EXPORT std::int32_t ZanSetParam(std::int32_t handle, std::uint32_t count,
                                    const std::int32_t* types, const std::int32_t* lengths,
                                    const std::int32_t* scales) {
    return zan::ModuleDriver().SetParam(handle, count, types, lengths, scales);
}

static_assert(std::is_same_v<decltype(&ZanGetAutoCommit), ZanGetAutoCommitFn>);
static_assert(std::is_same_v<decltype(&ZanSetLockFlag), ZanSetLockFlagFn>);
static_assert(std::is_same_v<decltype(&ZanPrepareExecute), ZanPrepareExecuteFn>);
static_assert(std::is_same_v<decltype(&ZanSetParam), ZanSetParamFn>);
#endif

#ifdef ZAN_MODULE_INFO_EX
// The extended DBInfo, with the same parameters as ZanDBInfo, exported only under
// ZAN_MODULE_INFO_EX.
ZAN_EXPORT std::int32_t ZanDBInfoEx(std::int32_t handle, std::int32_t infoKind, const char* name,
                                    char* buffer, std::size_t* length) {
    return zan::ModuleDriver().DBInfoEx(handle, infoKind, name, buffer, length);
}
static_assert(std::is_same_v<decltype(&ZanDBInfoEx), ZanDBInfoExFn>);
#endif

// NEC's queries over servers that cannot describe a SELECT.
#ifdef ZAN_MODULE_CALLER_COLUMNS
ZAN_EXPORT std::int32_t ZanQuerySQL2(std::int32_t handle, std::int32_t trctl, const char* sql,
                                     const unsigned char* records, std::uint32_t count,
                                     const ZanColumns* columns) {
    // Beside the SQL, the caller supplies records as a raw byte block with count and columns, all
    // passed unchanged.
    return zan::ModuleDriver().QuerySql2(handle, trctl, sql, records, count, columns);
}

// The result goes back through canUseSelect; the base Driver answers ZAN_NOT_CAPABLE.
ZAN_EXPORT std::int32_t ZanCanUseSelect(std::int32_t handle, std::int32_t* canUseSelect) {
    return zan::ModuleDriver().CanUseSelect(handle, canUseSelect);
}

static_assert(std::is_same_v<decltype(&ZanQuerySQL2), ZanQuerySQL2Fn>);
static_assert(std::is_same_v<decltype(&ZanCanUseSelect), ZanCanUseSelectFn>);
#endif
