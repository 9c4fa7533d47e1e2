/*
 * Lists ICommandInfo's members for tables, columns, joins, outer joins and Excel forms, with a few
 * command-wide properties and flags such as ColumnID, AllRead, CommandFilePtr and Comment. They
 * are written as X-macro entries that commandinfo.h merges with the six other lists into one
 * interface. Entries have the same shape as elsewhere: X(kind, DISPID, name, then a property's
 * type or a method's parameters), with results returned through trailing pointers. Each entry
 * carries its own DISPID, so a member's number, not its place in the merged list, identifies it to
 * dispatch callers.
 */
#pragma once
// Members of ICommandInfo: Tables, setting items, joins, outer joins and the lists of a command.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.
#include "dbcommon/enums.h"

// The DISPIDs here have gaps. The numbers 1–18, 44–56, 69–71, 74–75, 83–95, 101–102, 104–108,
// 110–118, 201–203 and 211 onward belong to the other six lists, so a new member needs a number
// none of the seven uses. Tables are reached by index, by owner and table name, or by SHORT
// position (72, 73). Joins are reached by join number with table and column (38–43), or by two
// table–column pairs plus a kind (205–209). GetColumnNum and the per-column getters all take the
// same fOnlyShow argument beside the index.
#define ICOMMANDINFO_TABLES_MEMBERS(X)                                                             \
    X(METHOD, 19, CreateTable, IDispatch** ppDispatch)                                             \
    X(METHOD, 20, AddTable, LONG lInsIndex, IDispatch* pDispatch, LONG* plIndex)                   \
    X(METHOD, 21, DeleteTable, LONG lIndex, LONG* pfRet)                                           \
    X(METHOD, 22, DeleteAllTables)                                                                 \
    X(METHOD, 23, GetTableNum, LONG* plTableNum)                                                   \
    X(METHOD, 24, GetOwnerName, LONG lIndex, BSTR* pbstrOwnerName)                                 \
    X(METHOD, 25, GetTableName, LONG lIndex, BSTR* pbstrTableName)                                 \
    X(METHOD, 26, GetTable, const BSTR& bstrOwnerName, const BSTR& bstrTableName,                  \
      IDispatch** ppDispatch)                                                                      \
    X(METHOD, 27, CreateColumn, IDispatch** ppDispatch)                                            \
    X(METHOD, 28, AddColumn, LONG lInsIndex, IDispatch* pDispatch, LONG fNewID, LONG* plIndex)     \
    X(METHOD, 29, MoveColumn, LONG lOldIndex, LONG lNewIndex, LONG* plIndex)                       \
    X(METHOD, 30, DeleteColumn, LONG lIndex, LONG fCheckForm, LONG* pfRet)                         \
    X(METHOD, 31, DeleteAllColumns)                                                                \
    X(METHOD, 32, GetColumnNum, LONG fOnlyShow, LONG* plColumnNum)                                 \
    X(METHOD, 33, GetColumnItem, LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnItem)               \
    X(METHOD, 34, GetColumnName, LONG lIndex, LONG fOnlyShow, BSTR* pbstrColumnName)               \
    X(METHOD, 35, GetColumn, LONG lIndex, LONG fOnlyShow, IDispatch** ppDispatch)                  \
    X(METHOD, 36, CanColumnAppend, LONG lTableNo, LONG* pfRet)                                     \
    X(METHOD, 37, GetMaxColumnConditionNum, LONG* plMax)                                           \
    X(METHOD, 38, SetTableJoin, LONG lJoinNo, LONG lTableNo, LONG lColumnNo,                       \
      const BSTR& bstrColumnName, DATA_TYPE DataType, LONG* plCancelColumn, LONG* pfRet)           \
    X(METHOD, 39, CancelTableJoin, LONG lJoinNo, LONG lTableNo, LONG lColumnNo, LONG* pfRet)       \
    X(METHOD, 40, IsColumnJoined, LONG lTableNo, LONG lColumnNo, LONG* plJoinNo)                   \
    X(METHOD, 41, GetJoinKindNum, LONG* plJoinKindNum)                                             \
    X(METHOD, 42, GetJoinNum, LONG lJoinNo, LONG* plJoinNum)                                       \
    X(METHOD, 43, GetJoinInfo, LONG lJoinNo, LONG lIndex, LONG* plTableNo, LONG* plColumnNo,       \
      BSTR* pbstrColumnName, DATA_TYPE* pDataType)                                                 \
    X(METHOD, 57, CreateExcelForm, IDispatch** ppDispatch)                                         \
    X(METHOD, 58, AddExcelForm, IDispatch* pDispatch, LONG* pnIndex)                               \
    X(METHOD, 59, DeleteAllExcelForms)                                                             \
    X(METHOD, 60, DeleteExcelForm, LONG nIndex, LONG* pfRet)                                       \
    X(METHOD, 61, GetExcelForm, LONG nIndex, IDispatch** ppDispatch)                               \
    X(METHOD, 62, GetExcelFormNum, LONG* pnFormNum)                                                \
    X(METHOD, 63, GetExcelFormFromName, const BSTR& strFormName, IDispatch** ppDispatch)           \
    X(METHOD, 64, DeleteExcelFormFromName, const BSTR& bstrName, LONG* pfnRet)                     \
    X(METHOD, 65, GetExcelFormName, LONG nIndex, BSTR* pbstrFormName, LONG* pfRet)                 \
    X(METHOD, 66, IsTableJoined, LONG lTableNo1, LONG lTableNo2, LONG* plJoinNo)                   \
    X(METHOD, 67, SetOuterJoin, LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2, LONG lColumnNo2,  \
      OUTERJOIN_KIND OuterKind)                                                                    \
    X(METHOD, 68, IsColumnOuterJoined, LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2,            \
      LONG lColumnNo2, OUTERJOIN_KIND* pOuterKind)                                                 \
    X(METHOD, 72, ChangeTableOrder, const BSTR& bstrOwnerName, const BSTR& bstrTableName,          \
      SHORT nNewOrder, SHORT* pnOrder)                                                             \
    X(METHOD, 73, GetTableFromIndex, SHORT nIndex, IDispatch** ppDispatch)                         \
    X(METHOD, 76, GetOuterJoinNum, LONG* plOuterJoinNum)                                           \
    X(METHOD, 77, GetOuterJoinInfo, LONG lIndex, LONG* plTableNo1, LONG* plColumnNo1,              \
      LONG* plTableNo2, LONG* plColumnNo2, OUTERJOIN_KIND* pOuterKind, LONG* pfRet)                \
    X(PROP, 78, ColumnID, ULONG)                                                                   \
    X(PROP, 79, AllRead, LONG)                                                                     \
    X(METHOD, 80, GetColumnType, LONG lIndex, LONG fOnlyShow, SHORT* pnType)                       \
    X(METHOD, 81, GetColumnLength, LONG lIndex, LONG fOnlyShow, LONG* plLength)                    \
    X(METHOD, 82, GetColumnScale, LONG lIndex, LONG fOnlyShow, SHORT* pnScale)                     \
    X(METHOD, 96, GetAllFormNum, LONG* plFormNum)                                                  \
    X(METHOD, 97, GetFormNameInAll, LONG lIndex, BSTR* pbstrFormName)                              \
    X(METHOD, 98, GetFormInAll, const BSTR& bstrFormName, IDispatch** ppDispatch)                  \
    X(METHOD, 99, SetSaveFlag, LONG fSave)                                                         \
    X(METHOD, 100, GetSaveFlag, LONG* pfSave)                                                      \
    X(PROP, 103, CommandFilePtr, IDispatch*)                                                       \
    X(METHOD, 109, SetGroup, LONG fNewValue)                                                       \
    X(PROP, 204, Comment, BSTR)                                                                    \
    X(METHOD, 205, CancelTableJoin2, LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2,              \
      LONG lColumnNo2, LONG* pfRet)                                                                \
    X(METHOD, 206, AddTableJoin, LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2, LONG lColumnNo2, \
      LONG nKind, LONG* pfRet)                                                                     \
    X(METHOD, 207, ChangeJoin, LONG lOldTableNo1, LONG lOldColumnNo1, LONG lOldTableNo2,           \
      LONG lOldColumnNo2, LONG nOldKind, LONG lNewTableNo1, LONG lNewColumnNo1, LONG lNewTableNo2, \
      LONG lNewColumnNo2, LONG nNewKind, LONG* pfRet)                                              \
    X(PROP, 208, FixedCellCount, SHORT)                                                            \
    X(METHOD, 209, IsExistTableJoin, LONG lTableNo1, LONG lColumnNo1, LONG lTableNo2,              \
      LONG lColumnNo2, LONG nKind, LONG* pfRet)                                                    \
    X(METHOD, 210, ClearDisplayColumnWidth)
