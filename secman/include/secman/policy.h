#pragma once
// The policy object and the user policy it hands out.
//
// DBPolicy is the root of one policy file: its data sources, user accounts,
// alias sets and administrator account. It reads "Contents" and "UserList"
// when loaded and each data source and alias set the first time it is asked
// for. LoginUser checks a user for one data source and answers a UserPolicy:
// which owners and tables the user may use, under which alias names, with
// which fixed conditions and rights, and the database logon to connect with.
//
// Members marked "admin" below do nothing and answer FALSE or null unless
// the administrator has logged on (SetAccount on a policy without an
// account, LoginAdmin, or LoginUser as the administrator).
#include "frame/dual.h"
#include "frame/persist.h"  // DBPolicy is loaded and saved through IPersistStorage
#include "secman/enums.h"
#include "secman/guids.h"

// Names of data sources, users and alias sets ignore case.
//   admin: AddDataSource, RemoveDataSource, GetDataSourceInfo, ChangeAccount,
//          AddUser, RemoveUser, ChangeUserAccount, GetUserDataInfo, AddUser2,
//          IsDomainUser, RenameDataSource
#define IDBPOLICY_MEMBERS(X)                                                                       \
    X(METHOD, 1, AddDataSource, const BSTR& bstrDataSource, LONG* pfRet)                           \
    X(METHOD, 2, RemoveDataSource, const BSTR& bstrDataSource, LONG* pfRet)                        \
    X(METHOD, 3, GetDataSourceInfo, const BSTR& bstrDataSource, IDispatch** ppDispatch)            \
    X(METHOD, 4, GetDataSourceNum, LONG* plRet)                                                    \
    X(METHOD, 5, GetDataSourceName, LONG lPos, BSTR* bstrName)                                     \
    X(METHOD, 6, SetAccount, const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet)          \
    X(METHOD, 7, ChangeAccount, const BSTR& bstrOldUser, const BSTR& bstrOldPass,                  \
      const BSTR& bstrNewUser, const BSTR& bstrNewPass, LONG* pfRet)                               \
    X(METHOD, 8, LoginAdmin, const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet)          \
    X(METHOD, 9, LoginUser, const BSTR& bstrDataSource, const BSTR& bstrUser,                      \
      const BSTR& bstrPassword, IDispatch** ppDispatch, LONG* pfRet)                               \
    X(METHOD, 10, AddUser, const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet)            \
    X(METHOD, 11, RemoveUser, const BSTR& bstrUser, LONG* pfRet)                                   \
    X(METHOD, 12, ChangeUserAccount, const BSTR& bstrOldUser, const BSTR& bstrOldPassword,         \
      const BSTR& bstrNewUser, const BSTR& bstrNewPassword, LONG* pfRet)                           \
    X(METHOD, 13, GetUserNum, LONG* plNum)                                                         \
    X(METHOD, 14, GetUserName, LONG lPos, BSTR* bstrUserName)                                      \
    X(METHOD, 15, GetDataSourceDBKind, const BSTR& bstrName, DBKindEnum* pDBKind)                  \
    X(METHOD, 16, GetUserDataInfo, const BSTR& bstrUser, IDispatch** ppDispatch)                   \
    X(METHOD, 17, IsInvalid, const BSTR& bstrUser, LONG* pfRet)                                    \
    X(METHOD, 18, IsAdminLogin, LONG* pfRet)                                                       \
    X(METHOD, 19, AddAlias, const BSTR& bstrAliasName, LONG* pfRet)                                \
    X(METHOD, 20, GetAliasNum, LONG* plNum)                                                        \
    X(METHOD, 21, GetAliasName, LONG lPos, BSTR* pbstrName)                                        \
    X(METHOD, 22, GetAliasInfo, const BSTR& bstrName, IDispatch** ppDispatch)                      \
    X(METHOD, 23, RemoveAlias, const BSTR& bstrAliasName, LONG* pfRet)                             \
    X(METHOD, 24, RenameAlias, const BSTR& bstrOld, const BSTR& bstrNew, LONG* pfRet)              \
    X(METHOD, 25, AddUser2, const BSTR& bstrUser, const BSTR& bstrDomain, const BSTR& bstrComment, \
      LONG* pfRet)                                                                                 \
    X(METHOD, 26, IsDomainUser, const BSTR& bstrUserName, LONG* pfRet)                             \
    X(METHOD, 27, Close)                                                                           \
    X(METHOD, 28, OpenAlias, const BSTR& bstrAlias, IDispatch** ppDispatch, LONG* pfRet)           \
    X(METHOD, 29, RenameDataSource, const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet)

// The logon properties (DBKind to RDBSchema, ConnectOption) are those of the
// logon account handed in; without one they read as an account with nothing
// set (empty texts, qorDB_NONE, qorRDB_NONE) and a put changes nothing.
// Without an owner list no table is usable; without an alias set every name
// is its own alias and every column usable.
#define IUSERPOLICY_MEMBERS(X)                                                                \
    X(METHOD, 1, SetOwnerInfo, IDispatch* pDispatch)                                          \
    X(METHOD, 2, SetLogonAccount, IDispatch* pDispatch)                                       \
    X(PROP, 3, UpdateMode, LONG)                                                              \
    X(METHOD, 4, IsUseable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)        \
    X(METHOD, 5, GetLogonAccount, IDispatch** ppDispatch)                                     \
    X(PROP, 6, DBKind, DBKindEnum)                                                            \
    X(PROP, 7, RDBKind, RDBKindEnum)                                                          \
    X(PROP, 8, Server, BSTR)                                                                  \
    X(PROP, 9, UserID, BSTR)                                                                  \
    X(PROP, 10, Password, BSTR)                                                               \
    X(PROP, 11, AccountName, BSTR)                                                            \
    X(PROP, 12, ConnectionID, BSTR)                                                           \
    X(PROP, 13, RDBDir, BSTR)                                                                 \
    X(PROP, 14, RDBWorkFile, BSTR)                                                            \
    X(PROP, 15, RDBSchema, BSTR)                                                              \
    X(METHOD, 16, IsInsertRecord, LONG* pfRet)                                                \
    X(METHOD, 17, IsUpdateRecord, LONG* pfRet)                                                \
    X(METHOD, 18, IsDeleteRecord, LONG* pfRet)                                                \
    X(PROP, 19, AutoMacro, LONG)                                                              \
    X(PROP, 20, HideDBTree, LONG)                                                             \
    X(PROP, 21, NotEditSQL, LONG)                                                             \
    X(METHOD, 22, SetAliasInfo, IDispatch* pDispatch)                                         \
    X(METHOD, 23, GetAliasTableName, const BSTR& bstrOwner, const BSTR& bstrTable,            \
      BSTR* pbstrAliasName)                                                                   \
    X(METHOD, 24, GetAliasColumnName, const BSTR& bstrOwner, const BSTR& bstrTable,           \
      const BSTR& bstrColumn, BSTR* pbstrAliasName)                                           \
    X(METHOD, 25, IsAliasTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)    \
    X(METHOD, 26, IsUseableColumn, const BSTR& bstrOwner, const BSTR& bstrTable,              \
      const BSTR& bstrColumn, LONG* pfRet)                                                    \
    X(METHOD, 27, GetConditionNum, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* plNum) \
    X(METHOD, 28, GetConditionInfo, const BSTR& bstrOwner, const BSTR& bstrTable, LONG lPos,  \
      BSTR* pbstrColumn, SHORT* psType, IDispatch** ppDispatch)                               \
    X(METHOD, 29, GetAliasInfo, IDispatch** ppDispatch)                                       \
    X(METHOD, 30, GetAliasColumnSetting, const BSTR& bstrOwner, const BSTR& bstrTable,        \
      const BSTR& bstrColumn, BSTR* pbstrColumnSetting)                                       \
    X(PROP, 31, MaxRecords, LONG)                                                             \
    X(PROP, 32, ConnectOption, BSTR)

FRAME_DUAL_INTERFACE(IDBPolicy, IDBPOLICY_MEMBERS);
FRAME_DUAL_INTERFACE(IUserPolicy, IUSERPOLICY_MEMBERS);
FRAME_DISPATCH_TABLE(IDBPolicy, IDBPOLICY_MEMBERS)
FRAME_DISPATCH_TABLE(IUserPolicy, IUSERPOLICY_MEMBERS)
