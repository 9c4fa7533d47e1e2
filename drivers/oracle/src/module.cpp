// The driver of the module qorapio over the Oracle client of this tree, and
// the bind family, which only this module exports. Everything else of the
// module stays hidden.
#include <type_traits>

#include "dbclient/oracle.h"
#include "oracle/bindfamily.h"
#include "oracledriver.h"
#include "qorapi2/qorapi2.h"
#include "storage/storage.h"
#include "zan/flatfiles.h"
#include "zan/module.h"
#include "zan/zan.h"

namespace {

// Only S_FALSE from StgIsStorageFile means a flat file; any other result takes the compound path.
bool IsCompound(const char* path) {
    return StgIsStorageFile(path) != S_FALSE;
}

// Compound-file callbacks, matched by position to the members of zan::CompoundFiles.
const zan::CompoundFiles kCompound{IsCompound, ZanFileInfo2, ReadCommandFile2, ReadCommandFileNec};

// Function-local statics: the client is built first and destroyed last, so the driver's reference
// to it stays valid for the driver's whole life.
oracle::Driver& Instance() {
    static dbclient::oracle::SqliteClient client;
    static oracle::Driver driver(client, &kCompound);
    return driver;
}

}  // namespace

// Hands this module's single driver to shared code as a zan::Driver. Code that reaches the driver
// through zan::ModuleDriver and the exports below therefore share one set of connection handles.
zan::Driver& zan::ModuleDriver() {
    return Instance();
}

// A handle obtained through zan::ModuleDriver is valid here, because both paths use the same
// driver.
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

// Packs the scalar call into an oracle::ExecRequest with the array fields left at their defaults;
// false marks the non-array call.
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

// Array form: integerSize and floatSize keep their defaults, the per-parameter arrays pass through
// as given, and true marks the array call.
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

// Each export must match its header typedef exactly, or the build fails here.
static_assert(std::is_same_v<decltype(&ZanBindSelect), ZanBindSelectFn>);
static_assert(std::is_same_v<decltype(&ZanBindDefine), ZanBindDefineFn>);
static_assert(std::is_same_v<decltype(&ZanBindFetch), ZanBindFetchFn>);
static_assert(std::is_same_v<decltype(&ZanExec), ZanExecFn>);
static_assert(std::is_same_v<decltype(&ZanExecArray), ZanExecArrayFn>);
