#pragma once
// The join diagram's and join dialogs' texts, menu and cursor in the
// control's module (those it shares with other panes are in
// designer/strings.h).
#include "designer/strings.h"
#include "ui/types.h"

namespace designer {

// The cursor over a join line.
inline constexpr UINT kCursorUpArrow = 32516;

inline constexpr UINT kIdsJoinIncomplete = 20088;
inline constexpr UINT kIdsJoinSameTable = 20091;
inline constexpr UINT kIdsJoinExists = 20089;
inline constexpr UINT kIdsJoinKeepFirst = 10016;
inline constexpr UINT kIdsJoinKeepSecond = 1188;
inline constexpr UINT kIdsJoinTable1 = 57633;
inline constexpr UINT kIdsJoinTable2 = 57634;
inline constexpr UINT kIdsJoinEqual = 1035;
inline constexpr UINT kIdsJoinLeftOuter = 1036;
inline constexpr UINT kIdsJoinRightOuter = 1037;

// Adds them to the control's module once per process.
void RegisterJoinResources();

}  // namespace designer
