/*
 * Gives the base Driver its shared entry points. The command and SQL calls all go to RunCommand or
 * RunSql and differ only in heading row, widths, processed count and transaction control. The file
 * calls pass the driver's traits to the flat-file free functions. Every connect form and optional
 * entry point here just answers ZAN_NOT_CAPABLE.
 */
#include "zan/module.h"

#include "zan/commandbuffer.h"

namespace zan {

// Both connect forms refuse by default; each module build exports only one of the two forms.
std::int32_t Driver::Connect(char*, std::size_t, const char*, const char*, std::int32_t*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::Connect(const char*, const char*, const char*, const char*, const char*,
                             const char*, const char*, const char*, std::int32_t, std::int32_t*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::Command(std::int32_t handle, std::int32_t queryKind, const char* path,
                             const char* name, const char* values, const ZanColumns* columns) {
    // Only Command and DirectSql follow traits_->headingRow, which is true for Oracle and NEC RDB
    // and false for DB2; the query forms always pass false.
    return RunCommand(handle, queryKind, path, name, values, columns, nullptr, traits_->headingRow);
}

std::int32_t Driver::QueryCommand(std::int32_t handle, std::int32_t queryKind, const char* path,
                                  const char* name, const char* values, const ZanColumns* columns) {
    // Passes no widths and asks for no heading row.
    return RunCommand(handle, queryKind, path, name, values, columns, nullptr, false);
}

std::int32_t Driver::QueryCommandLorm(std::int32_t handle, std::int32_t queryKind, const char* path,
                                      const char* name, const char* values,
                                      const ZanColumns* columns, std::int32_t* widths) {
    return RunCommand(handle, queryKind, path, name, values, columns, widths, false);
}

std::int32_t Driver::DirectSql(std::int32_t handle, const char* sql, const ZanColumns* columns) {
    // Always runs under ZAN_TRCTL_AUTO and asks for no processed count.
    return RunSql(handle, ZAN_TRCTL_AUTO, sql, columns, nullptr, nullptr, traits_->headingRow);
}

std::int32_t Driver::QuerySql(std::int32_t handle, std::int32_t trctl, const char* sql,
                              const ZanColumns* columns, std::int32_t* processed) {
    return RunSql(handle, trctl, sql, columns, nullptr, processed, false);
}

std::int32_t Driver::QuerySqlLorm(std::int32_t handle, std::int32_t trctl, const char* sql,
                                  const ZanColumns* columns, std::int32_t* widths,
                                  std::int32_t* processed) {
    return RunSql(handle, trctl, sql, columns, widths, processed, false);
}

std::int32_t Driver::FileInfo(std::int32_t kind, const char* path, char* buffer,
                              std::size_t* length, std::int32_t flag) {
    // Used when compound_ is null and built once, on first use. zan::FileInfo checks the path
    // first; an empty isCompound then sends every path to the compound branch, where an empty
    // fileInfo gives ZAN_FILE_ERROR.
    static const CompoundFiles kNoCompound{};
    return zan::FileInfo(*traits_, compound_ ? *compound_ : kNoCompound, kind, path, buffer, length,
                         flag);
}

std::int32_t Driver::CommandInfo(const char* path, const char* name, char* buffer,
                                 std::size_t* length) {
    // Needs no handle, like FileInfo. traits_ must be set, since it is dereferenced.
    return zan::CommandInfo(*traits_, path, name, buffer, length);
}

std::int32_t Driver::ModifyCommand(const char* path, const char* name, const char* buffer,
                                   std::size_t length) {
    return zan::ModifyCommand(*traits_, path, name, buffer, length);
}

// This optional call and each one below ignore their arguments, null pointers included, and return
// ZAN_NOT_CAPABLE.
std::int32_t Driver::GetQuoteChar(std::int32_t, char*, std::size_t) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::GetAutoCommit(std::int32_t, std::int32_t*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::SetLockFlag(std::int32_t) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::PrepareExecute(std::int32_t, std::int32_t, std::int32_t, const char*,
                                    const ZanValue*, std::uint32_t, std::int32_t*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::SetParam(std::int32_t, std::uint32_t, const std::int32_t*, const std::int32_t*,
                              const std::int32_t*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::DBInfoEx(std::int32_t, std::int32_t, const char*, char*, std::size_t*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::QuerySql2(std::int32_t, std::int32_t, const char*, const unsigned char*,
                               std::uint32_t, const ZanColumns*) {
    return ZAN_NOT_CAPABLE;
}

std::int32_t Driver::CanUseSelect(std::int32_t, std::int32_t*) {
    return ZAN_NOT_CAPABLE;
}

}  // namespace zan
