// The exports of the module qorapin: the Zan functions over the NEC RDB
// client library, with QorApi2 for compound command files. Everything else of
// the module stays hidden.
#include <type_traits>

#include "client.h"
#include "necdriver.h"
#include "qorapi2/commandfiles.h"
#include "zan/commandbuffer.h"
#include "zan/driver.h"
#include "zan/flatfiles.h"
#include "zan/zan.h"

namespace {

// One driver is shared by every export. It is built by the first call that needs it
// (function-local static initialisation is thread-safe) and lives until the process ends, bound to
// the client library's functions and the QorApi2 command files.
nec::Driver& Instance() {
    static nec::Driver driver(nec::LibraryClient(), qorapi2::CommandFiles());
    return driver;
}

}  // namespace

// Each export forwards its arguments unchanged, and the Driver method's return code is what the
// caller receives.
ZAN_EXPORT std::int32_t ZanConnect(const char* server, const char* user, const char* password,
                                   const char* account, const char* connectionId,
                                   const char* rdbDirectory, const char* rdbWorkFile,
                                   const char* rdbSchema, std::int32_t rdbKind,
                                   std::int32_t* handle) {
    return Instance().Connect(server, user, password, account, connectionId, rdbDirectory,
                              rdbWorkFile, rdbSchema, rdbKind, handle);
}

ZAN_EXPORT std::int32_t ZanDisconnect(std::int32_t handle) {
    return Instance().Disconnect(handle);
}

// ZanCommand and ZanQueryCommand differ only in the last argument, which is true here;
// ZanDirectSQL likewise passes true.
ZAN_EXPORT std::int32_t ZanCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                   const char* name, const char* values,
                                   const ZanColumns* columns) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, nullptr, true);
}

ZAN_EXPORT std::int32_t ZanQueryCommand(std::int32_t handle, std::int32_t queryKind,
                                        const char* path, const char* name, const char* values,
                                        const ZanColumns* columns) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, nullptr, false);
}

// The Lorm variants add a widths array; their plain counterparts pass nullptr for it.
ZAN_EXPORT std::int32_t ZanQueryCommandLorm(std::int32_t handle, std::int32_t queryKind,
                                            const char* path, const char* name, const char* values,
                                            const ZanColumns* columns, std::int32_t* widths) {
    return Instance().QueryCommand(handle, queryKind, path, name, values, columns, widths, false);
}

// ZanDirectSQL fixes the transaction control to ZAN_TRCTL_AUTO and asks for no processed count.
ZAN_EXPORT std::int32_t ZanDirectSQL(std::int32_t handle, const char* sql,
                                     const ZanColumns* columns) {
    return Instance().QuerySql(handle, ZAN_TRCTL_AUTO, sql, columns, nullptr, nullptr, true);
}

// processed is handed through as given; ZanQuerySQL passes no widths.
ZAN_EXPORT std::int32_t ZanQuerySQL(std::int32_t handle, std::int32_t trctl, const char* sql,
                                    const ZanColumns* columns, std::int32_t* processed) {
    return Instance().QuerySql(handle, trctl, sql, columns, nullptr, processed, false);
}

ZAN_EXPORT std::int32_t ZanQuerySQLLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                                        const ZanColumns* columns, std::int32_t* widths,
                                        std::int32_t* processed) {
    return Instance().QuerySql(handle, trctl, sql, columns, widths, processed, false);
}

// ZanQuerySQL2 goes through its own method, QuerySql2, taking a block of count records in place of
// widths and a processed count.
ZAN_EXPORT std::int32_t ZanQuerySQL2(std::int32_t handle, std::int32_t trctl, const char* sql,
                                     const unsigned char* records, std::uint32_t count,
                                     const ZanColumns* columns) {
    return Instance().QuerySql2(handle, trctl, sql, records, count, columns);
}

ZAN_EXPORT std::int32_t ZanFetch(std::int32_t handle, ZanValue* values, std::uint32_t count) {
    return Instance().Fetch(handle, values, count);
}

ZAN_EXPORT std::int32_t ZanCancel(std::int32_t handle) {
    return Instance().Cancel(handle);
}

ZAN_EXPORT std::int32_t ZanTransact(std::int32_t handle, std::int32_t transactKind) {
    return Instance().Transact(handle, transactKind);
}

// ZanDBInfo and ZanDBInfoEx differ only in the variant. Extended changes the table records read
// from RIQS1 servers and lets column listings report unknown types instead of failing.
ZAN_EXPORT std::int32_t ZanDBInfo(std::int32_t handle, std::int32_t infoKind, const char* name,
                                  char* buffer, std::size_t* length) {
    return Instance().DBInfo(handle, infoKind, name, buffer, length, nec::InfoVariant::Plain);
}

ZAN_EXPORT std::int32_t ZanDBInfoEx(std::int32_t handle, std::int32_t infoKind, const char* name,
                                    char* buffer, std::size_t* length) {
    return Instance().DBInfo(handle, infoKind, name, buffer, length, nec::InfoVariant::Extended);
}

// The three file exports work on command files without a connection, so they bypass the shared
// driver. ZanFileInfo builds its own CommandFiles object for each call.
ZAN_EXPORT std::int32_t ZanFileInfo(std::int32_t kind, const char* path, char* buffer,
                                    std::size_t* length, std::int32_t flag) {
    return zan::FileInfo(zan::kNec, qorapi2::CommandFiles(), kind, path, buffer, length, flag);
}

ZAN_EXPORT std::int32_t ZanCommandInfo(const char* path, const char* name, char* buffer,
                                       std::size_t* length) {
    return zan::CommandInfo(zan::kNec, path, name, buffer, length);
}

ZAN_EXPORT std::int32_t ZanModifyCommand(const char* path, const char* name, const char* buffer,
                                         std::size_t length) {
    return zan::ModifyCommand(zan::kNec, path, name, buffer, length);
}

// Error, SetOption, GetQuoteChar and CanUseSelect act through a connection handle of the shared
// driver.
ZAN_EXPORT std::int32_t ZanError(std::int32_t handle, std::int32_t errorKind, char* buffer,
                                 std::size_t* length) {
    return Instance().Error(handle, errorKind, buffer, length);
}

ZAN_EXPORT std::int32_t ZanSetOption(std::int32_t handle, std::int32_t optionKind, const char* text,
                                     std::int32_t number) {
    return Instance().SetOption(handle, optionKind, text, number);
}

ZAN_EXPORT std::int32_t ZanGetQuoteChar(std::int32_t handle, char* buffer, std::size_t capacity) {
    return Instance().GetQuoteChar(handle, buffer, capacity);
}

ZAN_EXPORT std::int32_t ZanCanUseSelect(std::int32_t handle, std::int32_t* canUseSelect) {
    return Instance().CanUseSelect(handle, canUseSelect);
}

// Each export's exact type must match its function-pointer type, so a changed signature fails the
// build. ZanConnect is checked against the NEC-specific connect type because of its RDB
// parameters.
static_assert(std::is_same_v<decltype(&ZanConnect), ZanConnectNecFn>);
static_assert(std::is_same_v<decltype(&ZanDisconnect), ZanDisconnectFn>);
static_assert(std::is_same_v<decltype(&ZanCommand), ZanCommandFn>);
static_assert(std::is_same_v<decltype(&ZanQueryCommand), ZanQueryCommandFn>);
static_assert(std::is_same_v<decltype(&ZanQueryCommandLorm), ZanQueryCommandLormFn>);
static_assert(std::is_same_v<decltype(&ZanDirectSQL), ZanDirectSQLFn>);
static_assert(std::is_same_v<decltype(&ZanQuerySQL), ZanQuerySQLFn>);
static_assert(std::is_same_v<decltype(&ZanQuerySQLLorm), ZanQuerySQLLormFn>);
static_assert(std::is_same_v<decltype(&ZanQuerySQL2), ZanQuerySQL2Fn>);
static_assert(std::is_same_v<decltype(&ZanFetch), ZanFetchFn>);
static_assert(std::is_same_v<decltype(&ZanCancel), ZanCancelFn>);
static_assert(std::is_same_v<decltype(&ZanTransact), ZanTransactFn>);
static_assert(std::is_same_v<decltype(&ZanDBInfo), ZanDBInfoFn>);
static_assert(std::is_same_v<decltype(&ZanDBInfoEx), ZanDBInfoExFn>);
static_assert(std::is_same_v<decltype(&ZanFileInfo), ZanFileInfoFn>);
static_assert(std::is_same_v<decltype(&ZanCommandInfo), ZanCommandInfoFn>);
static_assert(std::is_same_v<decltype(&ZanModifyCommand), ZanModifyCommandFn>);
static_assert(std::is_same_v<decltype(&ZanError), ZanErrorFn>);
static_assert(std::is_same_v<decltype(&ZanSetOption), ZanSetOptionFn>);
static_assert(std::is_same_v<decltype(&ZanGetQuoteChar), ZanGetQuoteCharFn>);
static_assert(std::is_same_v<decltype(&ZanCanUseSelect), ZanCanUseSelectFn>);
