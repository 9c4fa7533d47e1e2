/*
 * Declares the six dispatch interfaces for a table's indexes, keys and foreign keys, each built
 * from one X-macro member list. Every entry names its kind (PROP, PROPGET or METHOD), its number,
 * its name and its type or parameters. The same list goes first to FRAME_DUAL_INTERFACE and then
 * to FRAME_DISPATCH_TABLE, so changing an entry changes both the interface and its table. All six
 * interfaces are declared before the first table is built.
 */
#pragma once
// Indexes, keys and foreign keys of a table. The first versions describe one
// column of one index or key each (with its position in it); the second
// versions one index or key with its ordered column list.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// No and Unique are LONG values rather than a boolean type. Duplicate takes another object as an
// IDispatch* and answers through the LONG at pfRet, the same signature IKeyInfo and
// IForeignKeyInfo use.
#define IINDEXINFO_MEMBERS(X)   \
    X(PROP, 1, Qualifier, BSTR) \
    X(PROP, 2, Name, BSTR)      \
    X(PROP, 3, No, LONG)        \
    X(PROP, 4, Unique, LONG)    \
    X(METHOD, 5, Duplicate, IDispatch* pDispatch, LONG* pfRet)

#define IKEYINFO_MEMBERS(X)    \
    X(PROP, 1, Name, BSTR)     \
    X(PROP, 2, No, LONG)       \
    X(PROP, 3, Kind, KEY_KIND) \
    X(METHOD, 4, Duplicate, IDispatch* pDispatch, LONG* pfRet)

// Beside its own Name, IForeignKeyInfo carries KeyName, OwnerName, TableName and ColumnName. Here
// UpdateRule is numbered 7 and DeleteRule 8.
#define IFOREIGNKEYINFO_MEMBERS(X)    \
    X(PROP, 1, Name, BSTR)            \
    X(PROP, 2, No, LONG)              \
    X(PROP, 3, OwnerName, BSTR)       \
    X(PROP, 4, TableName, BSTR)       \
    X(PROP, 5, KeyName, BSTR)         \
    X(PROP, 6, ColumnName, BSTR)      \
    X(PROP, 7, UpdateRule, FKEY_RULE) \
    X(PROP, 8, DeleteRule, FKEY_RULE) \
    X(METHOD, 9, Duplicate, IDispatch* pDispatch, LONG* pfRet)

// The second form has no No property: the position travels as lPos of AddColumn. ColumnList is the
// only PROPGET entry. GetColumnNum and GetColumnName take their numbers from a second run that
// starts at 101.
#define IINDEXINFO2_MEMBERS(X)                                 \
    X(METHOD, 1, AddColumn, const BSTR& bstrColumn, LONG lPos) \
    X(PROP, 2, Qualifier, BSTR)                                \
    X(PROP, 3, Name, BSTR)                                     \
    X(PROP, 4, Unique, LONG)                                   \
    X(PROPGET, 5, ColumnList, BSTR)                            \
    X(METHOD, 101, GetColumnNum, LONG* pNum)                   \
    X(METHOD, 102, GetColumnName, LONG lIndex, BSTR* pVal)

// AddColumn is numbered 3 here but 1 in IIndexInfo2, while the column getters keep 101 and 102 in
// both lists.
#define IKEYINFO2_MEMBERS(X)                                   \
    X(PROP, 1, Name, BSTR)                                     \
    X(PROP, 2, Kind, KEY_KIND)                                 \
    X(METHOD, 3, AddColumn, const BSTR& bstrColumn, LONG lPos) \
    X(PROPGET, 4, ColumnList, BSTR)                            \
    X(METHOD, 101, GetColumnNum, LONG* pNum)                   \
    X(METHOD, 102, GetColumnName, LONG lIndex, BSTR* pVal)

// The rule numbers swap against the first form: DeleteRule is 5 and UpdateRule 6, so the numbers
// belong to each list alone. AddColumn pairs a column with a foreign column at one position, while
// the two lists are counted and read apart through the members numbered 101 to 104.
#define IFOREIGNKEYINFO2_MEMBERS(X)                                                           \
    X(PROP, 1, ForeignName, BSTR)                                                             \
    X(PROP, 2, KeyName, BSTR)                                                                 \
    X(PROP, 3, OwnerName, BSTR)                                                               \
    X(PROP, 4, TableName, BSTR)                                                               \
    X(PROP, 5, DeleteRule, FKEY_RULE)                                                         \
    X(PROP, 6, UpdateRule, FKEY_RULE)                                                         \
    X(METHOD, 7, AddColumn, const BSTR& bstrColumn, const BSTR& bstrForeignColumn, LONG lPos) \
    X(PROPGET, 8, ColumnList, BSTR)                                                           \
    X(PROPGET, 9, ForeignColumnList, BSTR)                                                    \
    X(METHOD, 101, GetColumnNum, LONG* pNum)                                                  \
    X(METHOD, 102, GetColumnName, LONG lIndex, BSTR* pVal)                                    \
    X(METHOD, 103, GetForeignColumnNum, LONG* pNum)                                           \
    X(METHOD, 104, GetForeignColumnName, LONG lIndex, BSTR* pVal)

FRAME_DUAL_INTERFACE(IIndexInfo, IINDEXINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IKeyInfo, IKEYINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IForeignKeyInfo, IFOREIGNKEYINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IIndexInfo2, IINDEXINFO2_MEMBERS);
FRAME_DUAL_INTERFACE(IKeyInfo2, IKEYINFO2_MEMBERS);
FRAME_DUAL_INTERFACE(IForeignKeyInfo2, IFOREIGNKEYINFO2_MEMBERS);
FRAME_DISPATCH_TABLE(IIndexInfo, IINDEXINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IKeyInfo, IKEYINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IForeignKeyInfo, IFOREIGNKEYINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IIndexInfo2, IINDEXINFO2_MEMBERS)
FRAME_DISPATCH_TABLE(IKeyInfo2, IKEYINFO2_MEMBERS)
FRAME_DISPATCH_TABLE(IForeignKeyInfo2, IFOREIGNKEYINFO2_MEMBERS)
