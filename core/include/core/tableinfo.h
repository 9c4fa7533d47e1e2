/*
 * Declares ITableInfo, the dual interface of a table object, and the stored-record versions at
 * which table records gained items. One X-macro member list names every member with its DISPID and
 * is expanded both into the interface and into its dispatch table, so the two list the same
 * members in the same order. Catalog-backed parts are reached through count methods and then
 * fetched one at a time by position.
 */
#pragma once
// A table of the database tree or of a command, with its columns, keys and
// indexes. Tables of the tree read their columns, indexes, keys and foreign
// keys from the catalog the first time they are asked for them.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// Stored table records older than these versions lack the items.
inline constexpr SHORT kTableSynonymVersion = 0x0703;
// A stored table record older than this has no TableOrgName; this version lies between the synonym
// and rectangle versions, so the three items arrive in that order.
inline constexpr SHORT kTableOrgNameVersion = 0x0803;
// A stored record older than this has no rectangle for GetRect and SetRect; as the highest of the
// three versions, any record new enough to hold the rectangle also holds the synonym and
// TableOrgName.
inline constexpr SHORT kTableRectVersion = 0x0901;

// Each entry gives the member kind (PROP for a property, METHOD for a call), its DISPID, its name,
// then the property type or the call's parameters. DISPIDs run 1 to 30 and then 101 to 105.
// Late-bound clients find a member of a dual interface by its DISPID and early-bound ones by its
// vtable slot in this order, so a new member goes at the end under an unused DISPID rather than
// between existing entries.
#define ITABLEINFO_MEMBERS(X)                                                                  \
    X(PROP, 1, DBKind, DB_KIND)                                                                \
    X(PROP, 2, RDBKind, RDB_KIND)                                                              \
    X(PROP, 3, OwnerName, BSTR)                                                                \
    X(PROP, 4, TableName, BSTR)                                                                \
    X(PROP, 5, Explanation, BSTR)                                                              \
    X(PROP, 6, IndexNum, LONG)                                                                 \
    X(PROP, 7, KeyNum, LONG)                                                                   \
    X(PROP, 8, ForeignKeyNum, LONG)                                                            \
    X(METHOD, 9, SetVantorData, IDispatch* pDispatch)                                          \
    X(METHOD, 10, Duplicate, IDispatch* pDispatch, LONG* pfRet)                                \
    X(METHOD, 11, GetColumnNum, LONG* plColumnNum)                                             \
    X(METHOD, 12, GetColumnName, LONG lIndex, BSTR* pbstrColumnName)                           \
    X(METHOD, 13, GetColumnExplanation, LONG lIndex, BSTR* pbstrExplanation)                   \
    X(METHOD, 14, GetColumn, const BSTR& bstrColumnName, IDispatch** ppDispatch)               \
    X(METHOD, 15, CreateIndexInfo)                                                             \
    X(METHOD, 16, FreeColumnInfo, LONG* pfRet)                                                 \
    X(METHOD, 17, Compare, IDispatch* pDispatch, LONG* pfRet)                                  \
    X(METHOD, 18, SetDirty, LONG fDirty)                                                       \
    X(PROP, 19, Synonym, LONG)                                                                 \
    X(PROP, 20, FileVersion, SHORT)                                                            \
    X(METHOD, 21, GetIndexInfoNum, LONG* plNums)                                               \
    X(METHOD, 22, GetKeyInfoNum, LONG* plNums)                                                 \
    X(METHOD, 23, GetForeignKeyInfoNum, LONG* plNums)                                          \
    X(METHOD, 24, GetIndexInfo, LONG lPos, IDispatch** ppDispatch)                             \
    X(METHOD, 25, GetKeyInfo, LONG lPos, IDispatch** ppDispatch)                               \
    X(METHOD, 26, GetForeignKeyInfo, LONG lPos, IDispatch** ppDispatch)                        \
    X(PROP, 27, TableOrgName, BSTR)                                                            \
    X(PROP, 28, CommandTable, LONG)                                                            \
    X(METHOD, 29, AddColumn, IDispatch* pDispatch, LONG* pfRet)                                \
    X(METHOD, 30, RenameSchema, const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet) \
    X(METHOD, 101, GetColumnIndex, LONG lIndex, IDispatch** ppDispatch)                        \
    X(METHOD, 102, GetRect, LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom)          \
    X(METHOD, 103, SetRect, LONG Left, LONG Top, LONG Right, LONG Bottom)                      \
    X(METHOD, 104, GetColumnFromAlias, const BSTR& bstrColumnName, IDispatch** ppDispatch)     \
    X(METHOD, 105, RemoveColumn, LONG lIndex, LONG* pfRet)

// This line and the next both expand ITABLEINFO_MEMBERS, so the declared interface and its
// dispatch table always carry the same members in the same order.
FRAME_DUAL_INTERFACE(ITableInfo, ITABLEINFO_MEMBERS);
FRAME_DISPATCH_TABLE(ITableInfo, ITABLEINFO_MEMBERS)
