/*
 * Declares the dual interface of a table column or a command's setting item from one X-macro list,
 * where each entry gives its kind (property or method), dispatch number, name, and type or
 * parameters. FRAME_DUAL_INTERFACE and FRAME_DISPATCH_TABLE both expand that list, so the
 * interface and its dispatch table cannot drift apart. Condition lines and select values are
 * reached through index-based add, delete, count and get methods as IDispatch objects, and the
 * query setting through GetSetting and DeleteSetting. The version constants tell from which stored
 * format an item is present.
 */
#pragma once
// A column of a table, or a setting item of a command: its catalog identity
// and type, display and input settings, update settings, its query setting,
// condition lines and select values.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// Stored column records older than these versions lack the items.
inline constexpr SHORT kColumnSelectValuesVersion = 0x0700;
// A stored record below a constant's version lacks that item; e.g. one at 0x0800 has the input
// rules but not the dynamic command, which needs 0x0901.
inline constexpr SHORT kColumnInputRulesVersion = 0x0800;
inline constexpr SHORT kColumnDynamicCommandVersion = 0x0901;
// At 0x1002 this is the highest of these versions, so only the newest records carry Ketakugiri.
inline constexpr SHORT kColumnKetakugiriVersion = 0x1002;
// Conditions of data older than this get their variable numbers on load.
inline constexpr SHORT kColumnVariableNumberVersion = 0x0602;

// An entry's number is its dispatch id, so numbers must stay unique: 1 to 43, then 101 to 103 for
// DynamicCommand, ColumnWidth and Ketakugiri. Methods that can fail report through a LONG* out
// value (pfRet), and the Add methods return the new index through plIndex.
#define ICOLUMNINFO_MEMBERS(X)                                         \
    X(PROP, 1, ID, ULONG)                                              \
    X(PROP, 2, OwnerName, BSTR)                                        \
    X(PROP, 3, TableName, BSTR)                                        \
    X(PROP, 4, Explanation, BSTR)                                      \
    X(PROP, 5, ColumnName, BSTR)                                       \
    X(PROP, 6, ColumnItem, BSTR)                                       \
    X(PROP, 7, Display, LONG)                                          \
    X(PROP, 8, Type, SHORT)                                            \
    X(PROP, 9, DataType, DATA_TYPE)                                    \
    X(PROP, 10, Length, LONG)                                          \
    X(PROP, 11, Scale, SHORT)                                          \
    X(PROP, 12, Null, SHORT)                                           \
    X(PROP, 13, DispLength, LONG)                                      \
    X(PROP, 14, Index, IDispatch*)                                     \
    X(PROP, 15, Key, IDispatch*)                                       \
    X(PROP, 16, ForeignKey, IDispatch*)                                \
    X(PROP, 17, UpdateKey, LONG)                                       \
    X(PROP, 18, UpdateOperator, SHORT)                                 \
    X(PROP, 19, UpdateValue, BSTR)                                     \
    X(PROP, 20, IME, SHORT)                                            \
    X(METHOD, 21, Duplicate, IDispatch* pDispatch, LONG* pfRet)        \
    X(METHOD, 22, DeleteSetting)                                       \
    X(METHOD, 23, GetSetting, IDispatch** ppDispatch)                  \
    X(METHOD, 24, AddCondition, IDispatch* pDispatch, LONG* plIndex)   \
    X(METHOD, 25, DeleteCondition, LONG lIndex, LONG* pfRet)           \
    X(METHOD, 26, DeleteAllConditions)                                 \
    X(METHOD, 27, GetConditionNum, LONG* plConditionNum)               \
    X(METHOD, 28, GetCondition, LONG lIndex, IDispatch** ppDispatch)   \
    X(METHOD, 29, SetDirty, LONG fDirty)                               \
    X(PROP, 30, CommandInfo, IDispatch*)                               \
    X(PROP, 31, FileVersion, SHORT)                                    \
    X(METHOD, 32, AddSelectValue, IDispatch* pDispatch, LONG* plIndex) \
    X(METHOD, 33, DeleteSelectValue, LONG lIndex, LONG* pfRet)         \
    X(METHOD, 34, DeleteAllSelectValues)                               \
    X(METHOD, 35, GetSelectValueNum, LONG* plSelectValueNum)           \
    X(METHOD, 36, GetSelectValue, LONG lIndex, IDispatch** ppDispatch) \
    X(METHOD, 37, Compare, IDispatch* pDispatch, LONG* pfRet)          \
    X(PROP, 38, InputKind, INPUT_DATA_KIND)                            \
    X(PROP, 39, InputRule, INPUT_DATA_RULE)                            \
    X(PROP, 40, InputMin, LONG)                                        \
    X(PROP, 41, InputMax, LONG)                                        \
    X(PROP, 42, Default, BSTR)                                         \
    X(PROP, 43, ColumnSetting, BSTR)                                   \
    X(PROP, 101, DynamicCommand, BSTR)                                 \
    X(PROP, 102, ColumnWidth, SHORT)                                   \
    X(PROP, 103, Ketakugiri, LONG)

// A member added to the list shows up in both the interface and its dispatch table.
FRAME_DUAL_INTERFACE(IColumnInfo, ICOLUMNINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IColumnInfo, ICOLUMNINFO_MEMBERS)
