#pragma once
// An alias set: the names under which a user sees owners, tables and
// columns, the fixed conditions added to queries on columns, and the columns'
// select lists. The policy keeps named alias sets, and each data source holds
// one as its fixed conditions.
//
// Owner, table and column names match exactly (case included); a null name
// and an empty one are the same name, as everywhere in the policy. Lookups
// that find nothing answer null, 0 or the fallback text each member names.
#include "frame/dual.h"
#include "secman/guids.h"

// The set: its name, a logon account of its own, and its owners.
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

// One owner (schema) with its alias and its tables.
#define IALIASOWNERDATA_MEMBERS(X)                                                          \
    X(PROPPUT, 1, FileVersion, SHORT)                                                       \
    X(PROP, 2, OwnerName, BSTR)                                                             \
    X(PROP, 3, AliasName, BSTR)                                                             \
    X(METHOD, 4, AddTable, IDispatch* pDispatch, LONG* pfRet)                               \
    X(METHOD, 5, GetTableInfo, const BSTR& bstrTableName, IDispatch** ppDispatch)           \
    X(METHOD, 6, GetTableNum, LONG* plNum)                                                  \
    X(METHOD, 7, GetTableName, LONG lPos, BSTR* pbstrTableName)                             \
    X(METHOD, 8, RemoveTable, const BSTR& bstrTableName, LONG* pfRet)                       \
    X(METHOD, 9, AddCondition, const BSTR& bstrTable, const BSTR& bstrColumn, SHORT nAndOr, \
      SHORT nParenthesis1, SHORT nParenthesis2, SHORT nOperator, const BSTR& bstrOperator,  \
      LONG* pfRet)                                                                          \
    X(METHOD, 10, Copy, IDispatch* pDispatch, LONG* pfRet)                                  \
    X(METHOD, 11, RemoveCondition, const BSTR& bstrTable, LONG* pfRet)

// One table with its alias and its columns. The conditions of all its
// columns are numbered in column order.
#define IALIASTABLEINFO_MEMBERS(X)                                                              \
    X(PROPPUT, 1, FileVersion, SHORT)                                                           \
    X(PROP, 2, TableName, BSTR)                                                                 \
    X(PROP, 3, AliasName, BSTR)                                                                 \
    X(METHOD, 4, GetColumnNum, LONG* plNum)                                                     \
    X(METHOD, 5, GetColumnNames, LONG lPos, BSTR* pbstrColumn, BSTR* pbstrAlias)                \
    X(METHOD, 6, GetColumnInfo, const BSTR& bstrColumnName, IDispatch** ppDispatch)             \
    X(METHOD, 7, AddColumn, const BSTR& bstrColumnName, const BSTR& bstrAliasName, SHORT fType, \
      LONG* pfRet)                                                                              \
    X(METHOD, 8, RemoveColumn, const BSTR& bstrColumnName, LONG* pfRet)                         \
    X(METHOD, 9, AddCondition, const BSTR& bstrColumn, SHORT nAndOr, SHORT nParenthesis1,       \
      SHORT nParenthesis2, SHORT nOperator, const BSTR& bstrOperator, LONG* pfRet)              \
    X(METHOD, 10, Copy, IDispatch* pDispatch, LONG* pfRet)                                      \
    X(METHOD, 11, GetConditionNum, LONG* plNum)                                                 \
    X(METHOD, 12, GetConditionInfo, LONG lPos, BSTR* pbstrColumn, SHORT* psType,                \
      IDispatch** ppDispatch)                                                                   \
    X(METHOD, 13, RemoveCondition, const BSTR& bstrColumn, LONG lPos, LONG* pfRet)

// One column with its alias, data type, column setting, fixed conditions and
// select list. A position of -1 removes every condition or entry.
#define IALIASCOLUMNINFO_MEMBERS(X)                                                    \
    X(PROPPUT, 1, FileVersion, SHORT)                                                  \
    X(PROP, 2, ColumnName, BSTR)                                                       \
    X(PROP, 3, AliasName, BSTR)                                                        \
    X(METHOD, 4, GetConditionNum, LONG* plNum)                                         \
    X(METHOD, 5, GetCondition, LONG lPos, IDispatch** ppDispatch)                      \
    X(METHOD, 6, RemoveCondition, LONG lPos, LONG* pfRet)                              \
    X(METHOD, 7, AddCondition, SHORT nAndOr, SHORT nParenthesis1, SHORT nParenthesis2, \
      SHORT nOperator, const BSTR& bstrOperator, LONG* pfRet)                          \
    X(METHOD, 8, Copy, IDispatch* pDispatch, LONG* pfRet)                              \
    X(PROP, 9, DataType, SHORT)                                                        \
    X(PROP, 10, ColumnSetting, BSTR)                                                   \
    X(METHOD, 11, GetSelectListNum, LONG* plNum)                                       \
    X(METHOD, 12, GetSelectList, LONG lPos, IDispatch** ppDispatch)                    \
    X(METHOD, 13, RemoveSelectList, LONG lPos)                                         \
    X(METHOD, 14, AddSelectList, const BSTR& bstrText, const BSTR& bstrValue,          \
      VARIANT_BOOL fSelect, LONG* pfRet)

// One fixed condition term of a column.
#define IALIASCOLUMNCONDITION_MEMBERS(X) \
    X(PROP, 1, AndOr, SHORT)             \
    X(PROP, 2, Parenthesis1, SHORT)      \
    X(PROP, 3, Parenthesis2, SHORT)      \
    X(PROP, 4, Operator, SHORT)          \
    X(PROP, 5, OperatorParam, BSTR)      \
    X(PROPPUT, 6, FileVersion, SHORT)    \
    X(METHOD, 7, Copy, IDispatch* pDispatch, LONG* pfRet)

// One entry of a column's select list.
#define ISELECTLIST_MEMBERS(X)            \
    X(PROP, 1, SelectText, BSTR)          \
    X(PROP, 2, SelectValue, BSTR)         \
    X(PROP, 3, SelectState, VARIANT_BOOL) \
    X(PROPPUT, 4, FileVersion, SHORT)     \
    X(METHOD, 5, Copy, IDispatch* pDispatch, LONG* pfRet)

FRAME_DUAL_INTERFACE(IAliasOwnerArrayInfo, IALIASOWNERARRAYINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IAliasOwnerData, IALIASOWNERDATA_MEMBERS);
FRAME_DUAL_INTERFACE(IAliasTableInfo, IALIASTABLEINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IAliasColumnInfo, IALIASCOLUMNINFO_MEMBERS);
FRAME_DUAL_INTERFACE(IAliasColumnCondition, IALIASCOLUMNCONDITION_MEMBERS);
FRAME_DUAL_INTERFACE(ISelectList, ISELECTLIST_MEMBERS);
FRAME_DISPATCH_TABLE(IAliasOwnerArrayInfo, IALIASOWNERARRAYINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IAliasOwnerData, IALIASOWNERDATA_MEMBERS)
FRAME_DISPATCH_TABLE(IAliasTableInfo, IALIASTABLEINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IAliasColumnInfo, IALIASCOLUMNINFO_MEMBERS)
FRAME_DISPATCH_TABLE(IAliasColumnCondition, IALIASCOLUMNCONDITION_MEMBERS)
FRAME_DISPATCH_TABLE(ISelectList, ISELECTLIST_MEMBERS)
