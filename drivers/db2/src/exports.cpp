// The exports of the module qorapid: the Zan functions over the driver
// manager's call level interface. Everything else of the module stays hidden.
#include <type_traits>

#include "cli.h"
#include "db2driver.h"
#include "qorapi2/commandfiles.h"
#include "storedreader.h"
#include "zan/commandbuffer.h"
#include "zan/flatfiles.h"
#include "zan/zan.h"

namespace {

// Builds the single driver on the first call, and every export shares it. The language initialises
// function-local statics once, even when first calls race. cli is constructed before d, so at exit
// d is destroyed before cli.
db2::Driver& Instance() {
    static db2::UnixOdbcCli cli;
    static db2::Driver& driver = []() -> db2::Driver& {
        static db2::Driver d(cli);
        // The lambda runs once, so the command reader is installed before any export can reach the
        // driver. StoredCommandReader keeps a reference to the object that CommandFiles() returns,
        // so that object must outlive the driver.
        d.SetCommandReader(db2::StoredCommandReader(qorapi2::CommandFiles()));
        return d;
    }();
    return driver;
}

}  // namespace

// server comes writable, with its capacity, and is passed on unchanged to Driver::Connect together
// with the handle out-parameter.
ZAN_EXPORT std::int32_t ZanConnect(char* server, std::size_t serverCapacity, const char* user,
                                   const char* password, std::int32_t* handle) {
    return Instance().Connect(server, serverCapacity, user, password, handle);
}

ZAN_EXPORT std::int32_t ZanDisconnect(std::int32_t handle) {
    return Instance().Disconnect(handle);
}

// The call is the same as ZanQueryCommand's: the same QueryCommand, with no widths array.
ZAN_EXPORT std::int32_t ZanCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                   const char* name, const char* values,
                                   const ZanColumns* columns) {
    // This driver hands out no heading row: the first fetch gives data.
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, nullptr);
}

ZAN_EXPORT std::int32_t ZanQueryCommand(std::int32_t handle, std::int32_t queryKind,
                                        const char* path, const char* name, const char* values,
                                        const ZanColumns* columns) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, nullptr);
}

// Differs from ZanQueryCommand only in passing the caller's widths array instead of null.
ZAN_EXPORT std::int32_t ZanQueryCommandLorm(std::int32_t handle, std::int32_t queryKind,
                                            const char* path, const char* name, const char* values,
                                            const ZanColumns* columns, std::int32_t* widths) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, widths);
}

// Fixes transaction control to auto and asks for neither column widths nor a processed count.
// Callers that need either use ZanQuerySQL or ZanQuerySQLLorm.
ZAN_EXPORT std::int32_t ZanDirectSQL(std::int32_t handle, const char* sql,
                                     const ZanColumns* columns) {
    return Instance().QuerySql(handle, ZAN_TRCTL_AUTO, sql, columns, nullptr, nullptr);
}

// The caller picks the transaction control and may receive the processed count. Widths stay null
// here; only the Lorm variant asks for them.
ZAN_EXPORT std::int32_t ZanQuerySQL(std::int32_t handle, std::int32_t trctl, const char* sql,
                                    const ZanColumns* columns, std::int32_t* processed) {
    return Instance().QuerySql(handle, trctl, sql, columns, nullptr, processed);
}

ZAN_EXPORT std::int32_t ZanQuerySQLLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                                        const ZanColumns* columns, std::int32_t* widths,
                                        std::int32_t* processed) {
    return Instance().QuerySql(handle, trctl, sql, columns, widths, processed);
}

// count is the number of ZanValue slots in values that the driver may fill.
ZAN_EXPORT std::int32_t ZanFetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    return Instance().Fetch(handle, values, count);
}

ZAN_EXPORT std::int32_t ZanCancel(std::int32_t handle) {
    return Instance().Cancel(handle);
}

ZAN_EXPORT std::int32_t ZanTransact(std::int32_t handle, std::int32_t transactKind) {
    return Instance().Transact(handle, transactKind);
}

ZAN_EXPORT std::int32_t ZanDBInfo(std::int32_t handle, std::int32_t infoKind, const char* name,
                                  char* buffer, std::size_t* length) {
    return Instance().DBInfo(handle, infoKind, name, buffer, length);
}

// ZanFileInfo, ZanCommandInfo and ZanModifyCommand take no handle and never call Instance(). They
// work on command files with the DB2 settings kDb2, so they run without a connection and without
// constructing the driver.
ZAN_EXPORT std::int32_t ZanFileInfo(std::int32_t kind, const char* path, char* buffer,
                                    std::size_t* length, std::int32_t flag) {
    return zan::FileInfo(zan::kDb2, qorapi2::CommandFiles(), kind, path, buffer, length, flag);
}

ZAN_EXPORT std::int32_t ZanCommandInfo(const char* path, const char* name, char* buffer,
                                       std::size_t* length) {
    return zan::CommandInfo(zan::kDb2, path, name, buffer, length);
}

ZAN_EXPORT std::int32_t ZanModifyCommand(const char* path, const char* name, const char* buffer,
                                         std::size_t length) {
    return zan::ModifyCommand(zan::kDb2, path, name, buffer, length);
}

// Returns the message that earlier calls on this handle composed, for example through Compose when
// a prepare or execute step fails.
ZAN_EXPORT std::int32_t ZanError(std::int32_t handle, std::int32_t errorKind, char* buffer,
                                 std::size_t* length) {
    return Instance().Error(handle, errorKind, buffer, length);
}

ZAN_EXPORT std::int32_t ZanSetOption(std::int32_t handle, std::int32_t optionKind, const char* text,
                                     std::int32_t number) {
    return Instance().SetOption(handle, optionKind, text, number);
}

ZAN_EXPORT std::int32_t ZanGetAutoCommit(std::int32_t handle, std::int32_t* autoCommit) {
    return Instance().GetAutoCommit(handle, autoCommit);
}

ZAN_EXPORT std::int32_t ZanGetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) {
    return Instance().GetQuoteChar(handle, buffer, capacity);
}

// Takes no handle, yet still goes to the shared driver instance.
ZAN_EXPORT std::int32_t ZanSetLockFlag(std::int32_t flag) {
    return Instance().SetLockFlag(flag);
}

// One export drives the three prepared-statement steps, chosen by prepareKind: prepare, execute
// any number of times, then end.
ZAN_EXPORT std::int32_t ZanPrepareExecute(std::int32_t handle, std::int32_t prepareKind,
                                          std::int32_t trctl, const char* sql,
                                          const ZanValue* values, std::uint32_t count,
                                          std::int32_t* processed) {
    return Instance().PrepareExecute(handle, prepareKind, trctl, sql, values, count, processed);
}

// Valid only between a successful prepare and the first execute. It binds count parameters
// described by the three parallel arrays.
ZAN_EXPORT std::int32_t ZanSetParam(std::int32_t handle, std::uint32_t count,
                                    const std::int32_t* types, const std::int32_t* lengths,
                                    const std::int32_t* scales) {
    return Instance().SetParam(handle, count, types, lengths, scales);
}

// Each export's exact type must match the function-pointer type that the zan header declares for
// it. A change to either side then fails to compile instead of being called through a mismatched
// signature.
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
static_assert(std::is_same_v<decltype(&ZanCommandInfo), ZanCommandInfoFn>);
static_assert(std::is_same_v<decltype(&ZanModifyCommand), ZanModifyCommandFn>);
static_assert(std::is_same_v<decltype(&ZanError), ZanErrorFn>);
static_assert(std::is_same_v<decltype(&ZanSetOption), ZanSetOptionFn>);
static_assert(std::is_same_v<decltype(&ZanGetAutoCommit), ZanGetAutoCommitFn>);
static_assert(std::is_same_v<decltype(&ZanGetQuoteChar), ZanGetQuoteCharFn>);
static_assert(std::is_same_v<decltype(&ZanSetLockFlag), ZanSetLockFlagFn>);
static_assert(std::is_same_v<decltype(&ZanPrepareExecute), ZanPrepareExecuteFn>);
static_assert(std::is_same_v<decltype(&ZanSetParam), ZanSetParamFn>);
