#pragma once
// The functions only the Oracle driver module qorapio exports, for callers
// that bring their own buffers and bind variables: a SELECT fetched in batches
// straight into the caller's column arrays, and changing statements with
// named bind variables. Found by these names with dlsym, as the Zan functions.
#include <cstddef>
#include <cstdint>

extern "C" {
// Prepares a SELECT (its text begins with "SELECT " in any case) and reports
// per result column its buffer size and type code, and its name when names is
// given (buffers of nameCapacity bytes). The arrays hold 1000 entries. `count`
// receives the number of result columns; longSize is the room for a LONG.
typedef std::int32_t (*ZanBindSelectFn)(std::int32_t handle, const char* sql, std::int32_t* sizes,
                                        char* const* names, std::size_t nameCapacity,
                                        std::int32_t* types, std::int32_t longSize,
                                        std::uint32_t* count);
// Defines every result column on the caller's array of rowsPerBatch values of
// sizes[i] bytes, as the type code types[i] says.
typedef std::int32_t (*ZanBindDefineFn)(std::int32_t handle, char* const* arrays,
                                        const std::int32_t* sizes, const std::int32_t* types,
                                        std::uint16_t rowsPerBatch);
// Fetches the next batch into the arrays; `fetched` receives the rows fetched
// so far. ZAN_CONTINUE after a batch, ZAN_END when none is left.
typedef std::int32_t (*ZanBindFetchFn)(std::int32_t handle, std::uint32_t* fetched);
// Runs an INSERT, UPDATE or DELETE with `count` variables bound by name: each
// a pointer to its value and a type code (a LONG or LONG RAW value is a 32-bit
// length followed by the bytes; length 0 is NULL).
typedef std::int32_t (*ZanExecFn)(std::int32_t handle, std::int32_t trctl, const char* sql,
                                  const char* const* names, std::uint32_t count,
                                  const void* const* values, const std::int16_t* types,
                                  std::int32_t integerSize, std::int32_t floatSize,
                                  std::int32_t* processed);
// The same (a PL/SQL block beginning with "BEGIN " too) with array variables:
// per variable its value array, element size, type, indicator, length and
// return-code arrays (each may be null), its most elements and a pointer to
// its current element count (null: the most).
typedef std::int32_t (*ZanExecArrayFn)(std::int32_t handle, std::int16_t trctl, const char* sql,
                                       const char* const* names, std::uint32_t count,
                                       const void* const* values, const std::int16_t* elementSizes,
                                       const std::int16_t* types, std::int16_t* const* indicators,
                                       std::uint16_t* const* lengths, std::uint16_t* const* codes,
                                       const std::uint32_t* maxElements,
                                       std::uint32_t* const* currentElements,
                                       std::int32_t* processed);
}
