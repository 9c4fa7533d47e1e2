#pragma once
// The parameters of one database logon, carried from the logon dialog to the
// data object that connects. Held in memory only.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

#define ILOGONINFO_MEMBERS(X)      \
    X(PROP, 1, Server, BSTR)       \
    X(PROP, 2, UserID, BSTR)       \
    X(PROP, 3, Password, BSTR)     \
    X(PROP, 4, AccountName, BSTR)  \
    X(PROP, 5, ConnectionID, BSTR) \
    X(PROP, 6, RDBDir, BSTR)       \
    X(PROP, 7, RDBWorkFile, BSTR)  \
    X(PROP, 8, RDBSchema, BSTR)    \
    X(PROP, 9, RDBKind, RDB_KIND)  \
    X(PROP, 10, hWnd, LONG)        \
    X(PROP, 11, ConnectOption, BSTR)

FRAME_DUAL_INTERFACE(ILogonInfo, ILOGONINFO_MEMBERS);
FRAME_DISPATCH_TABLE(ILogonInfo, ILOGONINFO_MEMBERS)
