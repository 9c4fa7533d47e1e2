#pragma once
// QorWeb's spreadsheet helper ("QorWeb.OWCHelper"): lays a command's
// spreadsheet form and the rows of the last query out on a worksheet of our
// own, and hands the sheet out as HTML.
#include "frame/dual.h"
#include "web/guids.h"

inline constexpr const char* kOwcHelperProgId = "QorWeb.OWCHelper.1";

#define IOWCHELPER_MEMBERS(X)                                                        \
    X(METHOD, 1, OutputExcelForm, const BSTR& bstrFormname, IDispatch* pCommandInfo, \
      IDispatch* pConnection, LONG* plRet)                                           \
    X(METHOD, 2, GetHTMLData, BSTR* pbstrHTML)

FRAME_DUAL_INTERFACE(IOWCHelper, IOWCHELPER_MEMBERS);
FRAME_DISPATCH_TABLE(IOWCHelper, IOWCHELPER_MEMBERS)
