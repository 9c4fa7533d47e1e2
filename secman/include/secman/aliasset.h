/*
 * Declares the alias set's dual interface from one X-macro member list,
 * IALIASOWNERARRAYINFO_MEMBERS, which is expanded twice: by FRAME_DUAL_INTERFACE for the interface
 * itself and by FRAME_DISPATCH_TABLE for its dispatch table. Because both expansions read the same
 * list, the interface and its table cannot drift apart, so a member is added, removed or retyped
 * in the list alone.
 */
#pragma once
// An alias set: the names under which a user sees owners, tables and
// columns, the fixed conditions added to queries on columns, and the columns'
// select lists. The policy keeps named alias sets, and each data source holds
// one as its fixed conditions.
#include "frame/dual.h"
#include "secman/guids.h"

// Each entry gives its kind (PROP, PROPPUT or METHOD), a number, a name, and then either the value
// type for a property or the parameters for a method; the numbers run from 1 to 21 with none
// repeated. AddCondition, for example, takes an owner, a table and a column, four SHORT settings
// and a text. The fuzzer's sound policy calls it for SCOTT.EMP.DEPTNO with all four SHORTs set to
// 0 and the text 10.
#define IALIASOWNERARRAYINFO_MEMBERS(X)                                                     \
    X(PROPPUT, 1, FileVersion, SHORT)                                                       \
    X(PROP, 2, AliasName, BSTR)                                                             \
    X(METHOD, 3, AddAliasTable, const BSTR& bstrOwner, IDispatch* pAliasTable, LONG* pfRet) \
    X(METHOD, 4, GetOwnerNum, LONG* plNum)                                                  \
    X(METHOD, 5, GetOwnerInfo, LONG lPos, IDispatch** ppDispatch)                           \
    X(METHOD, 6, SetLogonAccount, IDispatch* pDispatch)                                     \
    X(METHOD, 7, GetLogonAccount, IDispatch** ppDispatch)                                   \
    X(METHOD, 8, GetTableInfo, const BSTR& bstrOwner, const BSTR& bstrTable,                \
      IDispatch** ppDispatch)                                                               \
    X(METHOD, 9, GetAliasColumnName, const BSTR& bstrOwner, const BSTR& bstrTable,          \
      const BSTR& bstrColumnName, BSTR* pbstrAlias)                                         \
    X(METHOD, 10, GetAliasTableName, const BSTR& bstrOwner, const BSTR& bstrTableName,      \
      BSTR* pbstrAlias)                                                                     \
    X(METHOD, 11, RemoveTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)   \
    X(METHOD, 12, RemoveOwner, const BSTR& bstrOwner, LONG* pfRet)                          \
    X(METHOD, 13, GetColumnInfo, const BSTR& bstrOwner, const BSTR& bstrTable,              \
      const BSTR& bstrColumn, IDispatch** ppDispatch)                                       \
    X(METHOD, 14, IsExistTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)  \
    X(METHOD, 15, Copy, IDispatch* pDispatch, LONG* pfRet)                                  \
    X(METHOD, 16, AddCondition, const BSTR& bstrOwner, const BSTR& bstrTable,               \
      const BSTR& bstrColumn, SHORT nAndOr, SHORT nParenthesis1, SHORT nParenthesis2,       \
      SHORT nOperator, const BSTR& bstrOperator, LONG* pfRet)                               \
    X(METHOD, 17, RemoveCondition, const BSTR& bstrOwner, LONG* pfRet)                      \
    X(PROP, 18, AllRead, LONG)                                                              \
    X(PROP, 19, New, LONG)                                                                  \
    X(METHOD, 20, RemoveAll)                                                                \
    X(METHOD, 21, GetAliasColumnSetting, const BSTR& bstrOwner, const BSTR& bstrTable,      \
      const BSTR& bstrColumn, BSTR* pbstrSetting)

FRAME_DUAL_INTERFACE(IAliasOwnerArrayInfo, IALIASOWNERARRAYINFO_MEMBERS);
// No semicolon follows this expansion, unlike the declaration above, as in the other secman
// headers.
FRAME_DISPATCH_TABLE(IAliasOwnerArrayInfo, IALIASOWNERARRAYINFO_MEMBERS)
