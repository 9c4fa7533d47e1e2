#pragma once
// The string table of the module.
#include "com/types.h"

namespace secman {

inline constexpr UINT IDS_PROJNAME = 100;
inline constexpr UINT IDS_VERSION_MISMATCH = 1000;

// The text of a string of the table; an empty text for an id it lacks.
const char* ModuleString(UINT id);

}  // namespace secman
