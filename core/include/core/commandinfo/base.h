#pragma once
// Members of ICommandInfo: the command's own properties, SetDirty and Duplicate.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.
#include "core/outputinfo.h"
#include "dbcommon/enums.h"

#define ICOMMANDINFO_BASE_MEMBERS(X)                            \
    X(PROP, 1, New, LONG)                                       \
    X(PROP, 2, DBKind, DB_KIND)                                 \
    X(PROP, 3, RDBKind, RDB_KIND)                               \
    X(PROP, 4, DBMSKind, DBMS_KIND)                             \
    X(PROP, 5, ServerOS, SERVEROS_KIND)                         \
    X(PROP, 6, ServerRDB, RDB_KIND)                             \
    X(PROP, 7, AutoCommit, LONG)                                \
    X(PROP, 8, QuoteChar, BSTR)                                 \
    X(PROP, 9, CommandKind, COMMAND_KIND)                       \
    X(PROP, 10, CommandName, BSTR)                              \
    X(PROP, 11, OutputInfo, IOutputInfo*)                       \
    X(PROP, 12, DefaultForm, BSTR)                              \
    X(PROP, 13, ConnectTimeOut, SHORT)                          \
    X(PROP, 14, QueryTimeOut, SHORT)                            \
    X(PROP, 15, UpdateTimeOut, SHORT)                           \
    X(PROP, 16, UserSQL, BSTR)                                  \
    X(METHOD, 17, SetDirty, LONG fDirty)                        \
    X(METHOD, 18, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 74, FileVersion, SHORT)                             \
    X(PROPGET, 75, GroupFlag, LONG)
