#pragma once
// Fixed-width integer names used across the object layer. LONG is 32 bits as
// on the system the file formats come from; never use plain `long` for a value
// that is persisted or crosses an interface.
#include <cstdint>

using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = std::int32_t;
using VARIANT_BOOL = std::int16_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
// A colour as automation passes it: 0x00BBGGRR, or a system colour with the
// top byte 0x80.
using OLE_COLOR = std::uint32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
