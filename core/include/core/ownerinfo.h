#pragma once
// An owner (schema) of the database tree and its tables, read from the
// catalog the first time they are asked for. The same class serves the
// public-synonym owner and the owner of the commands used as tables.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

#define IOWNERINFO_MEMBERS(X)                                                 \
    X(PROP, 1, DBKind, DB_KIND)                                               \
    X(PROP, 2, RDBKind, RDB_KIND)                                             \
    X(PROP, 3, OwnerName, BSTR)                                               \
    X(METHOD, 4, SetVantorData, IDispatch* pDispatch)                         \
    X(METHOD, 5, GetTableNum, LONG* plTableNum)                               \
    X(METHOD, 6, GetTableName, LONG lIndex, BSTR* pbstrTableName)             \
    X(METHOD, 7, GetTable, const BSTR& bstrTableName, IDispatch** ppDispatch) \
    X(PROP, 8, Synonym, LONG)                                                 \
    X(METHOD, 9, AddTable, IDispatch* pDispatch, LONG* pfRet)                 \
    X(METHOD, 10, RemoveTable, const BSTR& bstrTableName, LONG* pfRet)        \
    X(PROP, 11, CommandOwner, LONG)                                           \
    X(METHOD, 12, GetTableFromAlias, const BSTR& bstrTableName, IDispatch** ppDispatch)

FRAME_DUAL_INTERFACE(IOwnerInfo, IOWNERINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IOwnerInfo, IOWNERINFO_MEMBERS)
