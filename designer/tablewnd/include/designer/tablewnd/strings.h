#pragma once
// The table window's, the constraints pane's and the table definition
// dialog's messages and texts in the control's string table (those the
// command panes share are in designer/strings.h).
#include "designer/strings.h"
#include "ui/types.h"

namespace designer {

inline constexpr UINT kIdsDifferentJoinTypes = 20016;
inline constexpr UINT kIdsTooManyJoins = 20100;
inline constexpr UINT kIdsCancelAllJoins = 30034;
inline constexpr UINT kIdsNoIndexKeyInfo = 30035;
// The constraints pane: kinds of keys and the lists' headings.
inline constexpr UINT kIdsKeyPrimary = 1010;
inline constexpr UINT kIdsKeyUnique = 1011;
inline constexpr UINT kIdsKeyForeign = 1012;
inline constexpr UINT kIdsKeyCheck = 1013;
inline constexpr UINT kIdsHeadName = 1025;
inline constexpr UINT kIdsHeadType = 1026;
inline constexpr UINT kIdsHeadRefSchema = 1027;
inline constexpr UINT kIdsHeadRefTable = 1028;
inline constexpr UINT kIdsHeadColumn = 1029;
inline constexpr UINT kIdsHeadRefColumn = 1030;

// Adds them, the context menu, the cursors and the pictures of the join
// items to the control's module once per process.
void RegisterTableWndResources();

}  // namespace designer
