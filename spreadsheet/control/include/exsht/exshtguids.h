#pragma once
// The identifiers of the spreadsheet control's type library, dispatch
// interface and control, fixed once here for every user (the module's
// registration and the designer's creation by ProgID).
#include "com/guid.h"
#include "com/types.h"

namespace exsht {
inline constexpr GUID LIBID_QorExSht = MakeGuid("3C1E7A52-9B0D-4F8E-A6C1-5D2B7E9F4A00");
inline constexpr IID DIID__DQorExcelSheet = MakeGuid("3C1E7A52-9B0D-4F8E-A6C1-5D2B7E9F4A01");
inline constexpr CLSID CLSID_QorExcelSheetCtrl = MakeGuid("3C1E7A52-9B0D-4F8E-A6C1-5D2B7E9F4A03");
inline constexpr const char* kControlProgId = "TOLQ.QorExcelSheetCtrl.1";
inline constexpr const char* kTypeLibName = "QOREXSHTLib";
inline constexpr WORD kTypeLibMajor = 1;
inline constexpr WORD kTypeLibMinor = 0;
// Child ids of the control window's two panes: the command tree and the
// layout pane.
inline constexpr UINT kCommandTreeId = 1000;
inline constexpr UINT kLayoutPaneId = 1001;
}  // namespace exsht
