#pragma once
// Owner lists: the tables that may be used, grouped by owner (schema), each
// table with its display name. An owner whose name is empty stands for every
// owner, a table whose name is empty for every table of its owner. Owner and
// table names match exactly (case-sensitive); a null name and an empty one
// are the same name.
#include "frame/dual.h"
#include "secman/guids.h"

// "The first owner" is the first owner in the list of that name.
#define IOWNERARRAYINFO_MEMBERS(X)                                                                 \
    X(METHOD, 1, AddTable, const BSTR& bstrOwner, const BSTR& bstrTable, const BSTR& bstrDispName, \
      LONG* pfRet)                                                                                 \
    X(METHOD, 2, RemoveAllTable)                                                                   \
    X(METHOD, 3, RemoveAtTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)         \
    X(METHOD, 4, GetOwnerNum, LONG* plRet)                                                         \
    X(METHOD, 5, GetTableNum, const BSTR& bstrOwner, LONG* plRet)                                  \
    X(METHOD, 6, GetOwnerName, LONG lPos, BSTR* bstrOwnerName)                                     \
    X(METHOD, 7, GetTableName, const BSTR& bstrOwnerName, LONG lPos, BSTR* bstrTableName)          \
    X(METHOD, 8, FindTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)             \
    X(METHOD, 9, GetExplanation, const BSTR& bstrOwner, LONG lPos, BSTR* pbstrExplanation)         \
    X(PROPPUT, 10, FileVersion, SHORT)                                                             \
    X(METHOD, 11, Copy, IDispatch* pDispatch, LONG* pfRet)                                         \
    X(METHOD, 12, GetOwnerInfo, const BSTR& bstrOwner, IDispatch** ppDispatch)

#define IOWNERDATA_MEMBERS(X)                                                                \
    X(METHOD, 1, AddTable, const BSTR& bstrTableName, const BSTR& bstrDispName, LONG* pfRet) \
    X(METHOD, 2, RemoveTable, const BSTR& bstrTableName, LONG* pfRet)                        \
    X(METHOD, 3, RemoveAll)                                                                  \
    X(PROP, 4, OwnerName, BSTR)                                                              \
    X(METHOD, 5, GetTableNum, LONG* plRet)                                                   \
    X(METHOD, 6, GetTableName, LONG lPos, BSTR* bstrTableName)                               \
    X(METHOD, 7, FindTable, const BSTR& bstrTable, LONG* pfRet)                              \
    X(METHOD, 8, GetExplanation, LONG lPos, BSTR* pbstrExplanation)                          \
    X(PROPPUT, 9, FileVersion, SHORT)                                                        \
    X(METHOD, 10, Copy, IDispatch* pDispatch, LONG* pfRet)                                   \
    X(METHOD, 11, GetDispNameNum, LONG* plNum)

FRAME_DUAL_INTERFACE(IOwnerArrayInfo, IOWNERARRAYINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IOwnerData, IOWNERDATA_MEMBERS);
FRAME_DISPATCH_TABLE(IOwnerArrayInfo, IOWNERARRAYINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IOwnerData, IOWNERDATA_MEMBERS)
