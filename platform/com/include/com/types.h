#pragma once
// The base types, and the ones only automation uses.
#include <cstdint>

#include "base/types.h"

using VARIANT_BOOL = std::int16_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
// A colour as automation passes it: 0x00BBGGRR, or a system colour with the
// top byte 0x80.
using OLE_COLOR = std::uint32_t;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
