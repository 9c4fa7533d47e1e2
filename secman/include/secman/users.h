#pragma once
// Users of the policy: an account (UserData) with its name, scrambled
// password, comment, disabled flag and way of authentication; and a user's
// rights within one data source (UserInfo) with the tables that user may use
// in addition to the data source's own.
#include "frame/dual.h"
#include "secman/guids.h"

// Only SetAccount and ChangeAccount set the modified flag. GetPassword hands
// out the 34 scrambled bytes into a caller's buffer of cbPassword bytes (at
// least 34); late binding cannot carry such a buffer.
#define IUSERDATA_MEMBERS(X)                                                              \
    X(METHOD, 1, SetAccount, const BSTR& bstrUser, const BSTR& bstrPassword, LONG* pfRet) \
    X(METHOD, 2, ChangeAccount, const BSTR& bstrOldUser, const BSTR& bstrOldPassword,     \
      const BSTR& bstrNewUser, const BSTR& bstrNewPassword, LONG* pfRet)                  \
    X(METHOD, 3, Login, const BSTR& bstrPassword, LONG* pfRet)                            \
    X(PROPGET, 4, UserName, BSTR)                                                         \
    X(PROP, 5, Explanation, BSTR)                                                         \
    X(PROP, 6, Invalid, LONG)                                                             \
    X(PROPPUT, 7, FileVersion, SHORT)                                                     \
    X(PROP, 8, Domain, LONG)                                                              \
    X(PROP, 9, DomainName, BSTR)                                                          \
    X(METHOD, 10, Copy, IDispatch* pDispatch, LONG* pfRet)                                \
    X(METHOD, 11, GetPassKey, LONG* plPassKey)                                            \
    X(VTBL, 12, GetPassword, BYTE* pbPassword, LONG cbPassword)

// No member sets the modified flag; the table members are the owner list's.
#define IUSERINFO_MEMBERS(X)                                                                       \
    X(PROP, 1, UserName, BSTR)                                                                     \
    X(METHOD, 2, AddTable, const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrDispName, \
      LONG* pfRet)                                                                                 \
    X(METHOD, 3, RemoveAllTable)                                                                   \
    X(METHOD, 4, RemoveAtTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)         \
    X(METHOD, 5, GetOwnerNum, LONG* plRet)                                                         \
    X(METHOD, 6, GetTableNum, const BSTR& bstrOwner, LONG* plRet)                                  \
    X(METHOD, 7, GetOwnerArrayInfo, IDispatch** ppDispatch)                                        \
    X(PROP, 8, UpdateMode, LONG)                                                                   \
    X(PROP, 9, AutoMacro, LONG)                                                                    \
    X(PROP, 10, HideDBTree, LONG)                                                                  \
    X(PROPPUT, 11, FileVersion, SHORT)                                                             \
    X(PROP, 12, NotEditSQL, LONG)                                                                  \
    X(METHOD, 13, Copy, IDispatch* pDispatch, LONG* pfRet)

// Rights bits of UpdateMode.
inline constexpr LONG kUpdateModeInsert = 0x1;
inline constexpr LONG kUpdateModeUpdate = 0x2;
inline constexpr LONG kUpdateModeDelete = 0x4;

FRAME_DUAL_INTERFACE(IUserData, IUSERDATA_MEMBERS);
FRAME_DUAL_INTERFACE(IUserInfo, IUSERINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IUserData, IUSERDATA_MEMBERS)
FRAME_DISPATCH_TABLE(IUserInfo, IUSERINFO_MEMBERS)
