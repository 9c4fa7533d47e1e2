#pragma once
// Registering the spreadsheet control's class, for hosts that create it by
// its ProgID and need none of its types.

namespace exsht {
// Writes the control's class and ProgID into the settings store with this
// library's path unless the store names it already; true when it does
// afterwards.
bool RegisterExcelSheetControlClass();
}  // namespace exsht
