#pragma once
// The mark of a command whose selection is mixed, beside MF_CHECKED: a
// menu item's or toolbar button's half-checked look of our own, which
// CCmdUI::SetCheck(2) sets.
#include "base/types.h"

inline constexpr UINT MF_MIXED = 0x00100000;
