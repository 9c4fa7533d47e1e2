#pragma once
// A data source of the policy: one database that the policy's users may
// connect to under a name of the policy's choosing, with the database logon
// used on their behalf (the logon account), the users admitted with their
// rights, the tables every admitted user may use, the alias set applied to
// it with its fixed conditions, and a maximum record count.
#include "frame/dual.h"
#include "secman/enums.h"
#include "secman/guids.h"

// No member sets the modified flag. The password is plain text in memory and
// scrambled in the stored record; a put of a password the record cannot hold
// (over 33 bytes in CP932, or a character CP932 cannot hold) is refused with
// E_INVALIDARG and error information, never cut.
#define ILOGONACCOUNT_MEMBERS(X)                           \
    X(PROP, 1, DBKind, DBKindEnum)                         \
    X(PROP, 2, RDBKind, RDBKindEnum)                       \
    X(PROP, 3, Server, BSTR)                               \
    X(PROP, 4, UserID, BSTR)                               \
    X(PROP, 5, Password, BSTR)                             \
    X(PROP, 6, AccountName, BSTR)                          \
    X(PROP, 7, ConnectionID, BSTR)                         \
    X(PROP, 8, RDBDir, BSTR)                               \
    X(PROP, 9, RDBWorkFile, BSTR)                          \
    X(PROP, 10, RDBSchema, BSTR)                           \
    X(PROPPUT, 11, FileVersion, SHORT)                     \
    X(METHOD, 12, Copy, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 13, ConnectOption, BSTR)

// The logon properties (DBKind to RDBSchema, ConnectOption) are the logon
// account's.
#define IDATASOURCEINFO_MEMBERS(X)                                          \
    X(PROP, 1, DataSource, BSTR)                                            \
    X(METHOD, 2, AddUser, const BSTR& bstrUser, LONG* pfRet)                \
    X(METHOD, 3, RemoveUser, const BSTR& bstrUser, LONG* pfRet)             \
    X(METHOD, 4, GetUserNum, LONG* plRet)                                   \
    X(METHOD, 5, GetUserName, LONG lPos, BSTR* pbstrUser)                   \
    X(METHOD, 6, GetUserInfo, const BSTR& bstrUser, IDispatch** ppDispatch) \
    X(PROP, 7, DBKind, DBKindEnum)                                          \
    X(PROP, 8, RDBKind, RDBKindEnum)                                        \
    X(PROP, 9, Server, BSTR)                                                \
    X(PROP, 10, UserID, BSTR)                                               \
    X(PROP, 11, Password, BSTR)                                             \
    X(PROP, 12, AccountName, BSTR)                                          \
    X(PROP, 13, ConnectionID, BSTR)                                         \
    X(PROP, 14, RDBDir, BSTR)                                               \
    X(PROP, 15, RDBWorkFile, BSTR)                                          \
    X(PROP, 16, RDBSchema, BSTR)                                            \
    X(METHOD, 17, GetOwnerArrayInfo, IDispatch** ppDispatch)                \
    X(METHOD, 18, AddTable, const BSTR& bstrOwner, const BSTR& bstrTable,   \
      const BSTR& bstrDispName, LONG* pfRet)                                \
    X(METHOD, 19, IsUser, const BSTR& bstrUserID, LONG* pfRet)              \
    X(PROPGET, 20, AllRead, LONG)                                           \
    X(PROP, 21, NewDataSource, LONG)                                        \
    X(PROPPUT, 22, FileVersion, SHORT)                                      \
    X(PROP, 23, AliasName, BSTR)                                            \
    X(METHOD, 24, GetFixedCondition, IDispatch** ppDispatch)                \
    X(METHOD, 25, GetLogonAccount, IDispatch** ppDispatch)                  \
    X(METHOD, 26, GetUserInfoList, IDispatch** ppDispatch)                  \
    X(METHOD, 27, Copy, IDispatch* pDispatch, LONG* pfRet)                  \
    X(PROP, 28, MaxRecords, LONG)                                           \
    X(PROP, 29, ConnectOption, BSTR)

FRAME_DUAL_INTERFACE(ILogonAccount, ILOGONACCOUNT_MEMBERS);
FRAME_DUAL_INTERFACE(IDataSourceInfo, IDATASOURCEINFO_MEMBERS);
FRAME_DISPATCH_TABLE(ILogonAccount, ILOGONACCOUNT_MEMBERS)
FRAME_DISPATCH_TABLE(IDataSourceInfo, IDATASOURCEINFO_MEMBERS)
