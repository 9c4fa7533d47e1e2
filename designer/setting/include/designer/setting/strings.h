#pragma once
// The setting window's messages and texts in the control's string table.
#include "ui/types.h"

namespace designer {

inline constexpr UINT kIdsUnjoinedTableColumns = 20017;
inline constexpr UINT kIdsDistinctFirstOnly = 20018;
inline constexpr UINT kIdsTooManyItems = 20056;
inline constexpr UINT kIdsUnsupportedType = 20073;
inline constexpr UINT kIdsColumnNameTooLong = 20077;
inline constexpr UINT kIdsColumnInUse = 30026;
inline constexpr UINT kIdsDeleteAllItemsForms = 30027;
inline constexpr UINT kIdsVariableInUse = 30028;
inline constexpr UINT kIdsDeleteAllSettings = 30029;
inline constexpr UINT kIdsDeleteAllItems = 30030;
inline constexpr UINT kIdsHiddenItemName = 20058;
inline constexpr UINT kIdsGroupOthers = 30032;
inline constexpr UINT kIdsUngroupOthers = 30033;
inline constexpr UINT kIdsSettingSheet = 1000;
inline constexpr UINT kIdsEnterValue = 20000;
inline constexpr UINT kIdsParenthesesUnbalanced = 20001;
inline constexpr UINT kIdsChooseFromList = 20062;
inline constexpr UINT kIdsSubqueryNotFound = 20082;
inline constexpr UINT kIdsSubqueryNestsCurrent = 20081;
inline constexpr UINT kIdsDefaultBreaksRule = 20083;
inline constexpr UINT kIdsPlaceForm = 10008;
inline constexpr UINT kIdsPlaceVariableForm = 10009;
// Our own: a column that the catalog no longer has cannot join the command.
inline constexpr UINT kIdsColumnNotInCatalog = 20972;

// Adds them to the control's table once per process.
void RegisterSettingStrings();

}  // namespace designer
