/*
 * Declares the dispatch interfaces that hold a query result in memory. IQueryData keeps the rows
 * as cells and a list of column objects added through AddColumn, and keeps a RECORD_KIND bit set
 * for each record, which GetRecord, GetRecordKind and SetRecordKind read and write. Column
 * attributes can be reached in two ways: through IQueryData's position-based getters, or through
 * the column object that GetColumn hands out. IQueryRecord holds one record apart, with a modify
 * count for each entry. Each X-macro list is expanded twice, once into its interface and once into
 * its dispatch table.
 */
#pragma once
// Result sets: the rows of one query as text cells (IQueryData), the
// description of each result column with its input settings and select list
// (IQueryColumn), and a stand-alone holder of one record (IQueryRecord).
//
// Cells hold UTF-8. Widths and limits count CP932 bytes (text/encoding.h);
// the members named ...Sjis keep their names and hand out UTF-8 bytes.
// Members that pass memory addresses take a pointer with its capacity and
// are reached through the vtable only (VTBL in the lists below).
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// Bits of a result-set record's kind.
enum RECORD_KIND : LONG {
    // No bit is set, so a kind equals RECORD_NORMAL only when every bit is clear, the warning bit
    // included.
    RECORD_NORMAL = 0,
    // INSERT and UPDATE take the two lowest bits. OR-ing them gives 3, which has no enumerator of
    // its own.
    RECORD_INSERT = 1,
    // RECORD_KIND is an unscoped enum with LONG as its base, so RECORD_INSERT | RECORD_UPDATE
    // yields a plain integer. That integer must be cast back to RECORD_KIND before it can go to
    // SetRecordKind or into a RECORD_KIND*.
    RECORD_UPDATE = 2,
    // 0x4000 lies outside RECORD_KIND_MASK (0x8003), so masking a kind clears this bit and keeps
    // the insert, update and delete bits.
    RECORD_WARNING = 0x4000,
    // 0x8000 is 32768. It is positive in the LONG base and in IQueryRecord's ULONG RecordKind, but
    // it would turn negative if held in a SHORT.
    RECORD_DELETE = 0x8000,
    // 16385 is 0x4001, which is RECORD_WARNING | RECORD_INSERT. Masked with RECORD_KIND_MASK it
    // gives 1, which is RECORD_INSERT.
    RECORD_IGNORE = 16385,
    // 32771 is 0x8003, the OR of RECORD_DELETE, RECORD_UPDATE and RECORD_INSERT. For example, a
    // kind of 0xC001 (warning, delete and insert bits) masks to 0x8001, and RECORD_NORMAL masks to
    // 0.
    RECORD_KIND_MASK = 32771,
};

// Records are addressed by lIndex. Cells are addressed either by column position (the ColumnIndex
// members) or by column name (GetRecordColumn, GetRecordColumn2, SetRecordColumn). Whole records
// move as a VARIANT for dispatch callers (GetRecord, SetRecord) and as bytes for vtable callers:
// AddRecord takes cbRow bytes, and GetRecordSjis gets a buffer of cbCapacity bytes plus a size out
// through pcbRecord. FindString and ReplaceString take start and end records and columns and
// answer a position through plRecord and plColumn. Answers come back as LONG flags (pfRet) or
// SHORT codes (pnRet).
#define IQUERYDATA_MEMBERS(X)                                                                     \
    X(PROP, 1, FetchEnd, LONG)                                                                    \
    X(PROP, 2, CurrentRecord, LONG)                                                               \
    X(PROP, 3, CurrentColumn, LONG)                                                               \
    X(PROP, 4, CheckNull, LONG)                                                                   \
    X(METHOD, 5, AddColumn, IDispatch* pDispatch, LONG* plIndex)                                  \
    X(METHOD, 6, GetColumnNum, LONG* plColumnNum)                                                 \
    X(METHOD, 7, GetColumnID, LONG lIndex, ULONG* pdwID)                                          \
    X(METHOD, 8, GetOwnerName, LONG lIndex, BSTR* pbstrOwnerName)                                 \
    X(METHOD, 9, GetTableName, LONG lIndex, BSTR* pbstrTableName)                                 \
    X(METHOD, 10, GetColumnName, LONG lIndex, BSTR* pbstrColumnName)                              \
    X(METHOD, 11, GetColumnItem, LONG lIndex, BSTR* pbstrColumnItem)                              \
    X(METHOD, 12, GetColumnLength, LONG lIndex, LONG* plLength)                                   \
    X(METHOD, 13, GetColumnDispLength, LONG lIndex, LONG* plDispLength)                           \
    X(METHOD, 14, GetColumnType, LONG lIndex, SHORT* pnType)                                      \
    X(METHOD, 15, GetColumnDataType, LONG lIndex, DATA_TYPE* pDataType)                           \
    X(METHOD, 16, GetColumnScale, LONG lIndex, SHORT* pnScale)                                    \
    X(METHOD, 17, GetColumnNull, LONG lIndex, SHORT* pnNull)                                      \
    X(METHOD, 18, SetColumnIME, LONG lIndex, SHORT nIME)                                          \
    X(METHOD, 19, GetColumnIME, LONG lIndex, SHORT* pnIME)                                        \
    X(METHOD, 20, GetColumnIndex, LONG lIndex, IDispatch** ppDispatch)                            \
    X(METHOD, 21, GetColumnKey, LONG lIndex, IDispatch** ppDispatch)                              \
    X(METHOD, 22, GetColumnForeignKey, LONG lIndex, IDispatch** ppDispatch)                       \
    X(VTBL, 23, AddRecord, const char* pRow, ULONG cbRow, LONG* plIndex)                          \
    X(METHOD, 24, GetRecordNum, LONG* plRecordNum)                                                \
    X(METHOD, 25, GetRecord, LONG lIndex, VARIANT* pvaRecord, RECORD_KIND* pRecordKind,           \
      LONG* pfRet)                                                                                \
    X(METHOD, 26, GetRecordKind, LONG lIndex, RECORD_KIND* pRecordKind, LONG* pfRet)              \
    X(METHOD, 27, GetRecordColumnIndex, LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind,      \
      BSTR* pbstrData)                                                                            \
    X(METHOD, 28, GetRecordColumn, LONG lIndex, const BSTR& bstrColumnName,                       \
      RECORD_KIND* pRecordKind, BSTR* pbstrData)                                                  \
    X(METHOD, 29, SetRecord, LONG lIndex, const VARIANT& vaRecord, SHORT* pnRet)                  \
    X(METHOD, 30, SetRecordColumnIndex, LONG lIndex, LONG lColumn, const BSTR& bstrData,          \
      SHORT* pnRet)                                                                               \
    X(METHOD, 31, SetRecordColumn, LONG lIndex, const BSTR& bstrColumnName, const BSTR& bstrData, \
      SHORT* pnRet)                                                                               \
    X(METHOD, 32, InsertRecord, LONG lIndex, LONG* plIndex)                                       \
    X(METHOD, 33, DeleteRecord, LONG lIndex, LONG fMode, LONG* pfRet)                             \
    X(METHOD, 34, CancelDeleteRecord, LONG lIndex, LONG* pfRet)                                   \
    X(METHOD, 35, CanUndo, BSTR* pbstrMenu, LONG* pfRet)                                          \
    X(METHOD, 36, Undo, LONG* plRecord, LONG* plColumn, SHORT* pnRet)                             \
    X(METHOD, 37, CanRedo, BSTR* pbstrMenu, LONG* pfRet)                                          \
    X(METHOD, 38, Redo, LONG* plRecord, LONG* plColumn, SHORT* pnRet)                             \
    X(METHOD, 39, SetColumnUpdateKey, LONG lIndex, LONG fUpdateKey, LONG* pfRet)                  \
    X(METHOD, 40, GetColumnUpdateKey, LONG lIndex, LONG* pfUpdateKey, LONG* pfRet)                \
    X(METHOD, 41, SetColumnUpdateValue, LONG lIndex, SHORT nOperator, const BSTR& bstrValue,      \
      LONG* pfRet)                                                                                \
    X(METHOD, 42, GetColumnUpdateValue, LONG lIndex, SHORT* pnOperator, BSTR* pbstrValue,         \
      LONG* pfRet)                                                                                \
    X(METHOD, 43, FindString, const BSTR& bstrFind, LONG fCase, LONG fWidth, LONG fDirection,     \
      LONG lStartRecord, LONG lEndRecord, LONG lStartColumn, LONG lEndColumn, LONG* plRecord,     \
      LONG* plColumn, LONG* pfRet)                                                                \
    X(METHOD, 44, ReplaceString, const BSTR& bstrFind, const BSTR& bstrReplace, LONG fCase,       \
      LONG fWidth, LONG fDirection, LONG lStartRecord, LONG lEndRecord, LONG lStartColumn,        \
      LONG lEndColumn, LONG* plRecord, LONG* plColumn, SHORT* pnRet)                              \
    X(METHOD, 45, IsRecordModified, LONG lRecord, LONG* pfModify)                                 \
    X(METHOD, 46, IsColumnModified, LONG lColumn, LONG* pfModify)                                 \
    X(METHOD, 47, IsRecordColumnModified, LONG lRecord, LONG lColumn, LONG* pfModify)             \
    X(VTBL, 48, GetRecordSjis, LONG lIndex, RECORD_KIND* pRecordKind, char* pRecordData,          \
      ULONG cbCapacity, ULONG* pcbRecord)                                                         \
    X(VTBL, 49, GetRecordColumnIndexSjis, LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind,    \
      const char** ppszData)                                                                      \
    X(METHOD, 50, BeginUndoRecord)                                                                \
    X(METHOD, 51, EndUndoRecord)                                                                  \
    X(PROP, 52, DBKind, DB_KIND)                                                                  \
    X(METHOD, 53, GetInsertRecordNum, LONG* plNum)                                                \
    X(METHOD, 54, GetDeleteRecordNum, LONG* plNum)                                                \
    X(METHOD, 55, GetUpdateRecordNum, LONG* plNum)                                                \
    X(METHOD, 56, Init)                                                                           \
    X(METHOD, 57, GetRecordColumnIndex2, LONG lIndex, LONG lColumn, RECORD_KIND* pRecordKind,     \
      BSTR* pbstrData)                                                                            \
    X(METHOD, 58, GetRecordColumn2, LONG lIndex, const BSTR& bstrColumnName,                      \
      RECORD_KIND* pRecordKind, BSTR* pbstrData)                                                  \
    X(METHOD, 59, SortRecord, LONG lColumnPos, SHORT nDirection, LONG* pfRet)                     \
    X(METHOD, 60, GetLastInputError, BSTR* pbstrError)                                            \
    X(METHOD, 61, CopyRecordset, IDispatch* pDispatch, LONG* pfRet)                               \
    X(METHOD, 62, GetReplaceText, LONG lPos, const BSTR& bstrValue, BSTR* pbstrText)              \
    X(METHOD, 101, IsLargeObject, LONG lPos, VARIANT_BOOL* pfRet)                                 \
    X(METHOD, 110, SetRecordKind, LONG lIndex, RECORD_KIND RecordKind, LONG* pfRet)               \
    X(METHOD, 111, GetColumn, LONG lIndex, IDispatch** ppDispatch)                                \
    X(VTBL, 112, RemoveRecords, const LONG* plIndexes, ULONG cIndexes, LONG* plRemoved)

// A result column. The object properties (Index, Key, ForeignKey) keep a copy
// of what they are given and hand out a reference for the caller.
#define IQUERYCOLUMN_MEMBERS(X)                                                               \
    X(PROP, 1, ID, ULONG)                                                                     \
    X(PROP, 2, OwnerName, BSTR)                                                               \
    X(PROP, 3, TableName, BSTR)                                                               \
    X(PROP, 4, ColumnName, BSTR)                                                              \
    X(PROP, 5, ColumnItem, BSTR)                                                              \
    X(PROP, 6, Length, LONG)                                                                  \
    X(PROP, 7, DispLength, LONG)                                                              \
    X(PROP, 8, Type, SHORT)                                                                   \
    X(PROP, 9, DataType, DATA_TYPE)                                                           \
    X(PROP, 10, Scale, SHORT)                                                                 \
    X(PROP, 11, Null, SHORT)                                                                  \
    X(PROP, 12, IME, SHORT)                                                                   \
    X(PROP, 13, Index, IDispatch*)                                                            \
    X(PROP, 14, Key, IDispatch*)                                                              \
    X(PROP, 15, ForeignKey, IDispatch*)                                                       \
    X(PROP, 16, UpdateKey, LONG)                                                              \
    X(PROP, 17, UpdateOperator, SHORT)                                                        \
    X(PROP, 18, UpdateValue, BSTR)                                                            \
    X(PROP, 19, InputKind, INPUT_DATA_KIND)                                                   \
    X(PROP, 20, InputRule, INPUT_DATA_RULE)                                                   \
    X(PROP, 21, InputMin, LONG)                                                               \
    X(PROP, 22, InputMax, LONG)                                                               \
    X(PROP, 23, Default, BSTR)                                                                \
    X(METHOD, 24, AddSelectValue, const BSTR& bstrSelect, const BSTR& bstrValue, LONG fState, \
      LONG* pfRet)                                                                            \
    X(METHOD, 25, RemoveSelectValue, LONG lPos, LONG* pfRet)                                  \
    X(METHOD, 26, GetReplaceText, const BSTR& bstrValue, BSTR* pbstrText)                     \
    X(METHOD, 27, GetSelectValueNum, LONG* plRet)                                             \
    X(PROP, 101, ColumnWidth, SHORT)                                                          \
    X(METHOD, 110, GetReplaceTextExist, const BSTR& bstrValue, BSTR* pbstrText, LONG* pfRet)  \
    X(METHOD, 111, GetSelectValue, LONG lIndex, IDispatch** ppDispatch)                       \
    X(PROP, 112, LastError, INT)

// One record held on its own: a list of texts, each with a modify count.
#define IQUERYRECORD_MEMBERS(X)                                    \
    X(PROP, 1, RecordKind, ULONG)                                  \
    X(VTBL, 2, AddData, const char* pszData)                       \
    X(VTBL, 3, SetData, LONG lIndex, const char* pszData)          \
    X(VTBL, 4, GetData, LONG lIndex, const char** ppszData)        \
    X(METHOD, 5, GetModifyCount, LONG lIndex, LONG* plModifyCount) \
    X(METHOD, 6, IncrementModifyCount, LONG lIndex)                \
    X(METHOD, 7, DecrementModifyCount, LONG lIndex)

// IQueryData's column getters, GetColumnID through GetColumnForeignKey, take a column position and
// answer the same types as the matching IQueryColumn properties, such as ULONG for ID and
// DATA_TYPE for DataType. RemoveRecords takes cIndexes positions at plIndexes and answers a count
// through plRemoved. GetRecordColumnIndexSjis answers through a const char** rather than a
// caller's buffer. Inserted, deleted and updated records each have a count member of their own (53
// to 55).
FRAME_DUAL_INTERFACE(IQueryData, IQUERYDATA_MEMBERS);
// AddSelectValue takes a shown text, a value and a LONG state, which line up with the SelectText,
// SelectValue and SelectState properties of ISelectValue. GetSelectValue and RemoveSelectValue
// reach an entry by position. GetReplaceText answers a text for a given value, and
// GetReplaceTextExist adds a LONG flag beside that text. Because widths count CP932 bytes, a
// DispLength of 10 fits ten half-width letters or five full-width kanji, and those five kanji take
// 15 bytes as UTF-8 in a cell.
FRAME_DUAL_INTERFACE(IQueryColumn, IQUERYCOLUMN_MEMBERS);
// IQueryRecord keeps its kind as a ULONG, while IQueryData passes RECORD_KIND, whose base is LONG.
// Moving a kind between them needs a cast, and every enumerator, RECORD_DELETE's 0x8000 included,
// fits both types. Its data members pass char text through the vtable only, and each entry's
// modify count is read, raised and lowered by position lIndex.
FRAME_DUAL_INTERFACE(IQueryRecord, IQUERYRECORD_MEMBERS);
// Each table is built from the same list as its interface above, so changing an entry changes
// both. The tables follow all three interface declarations.
FRAME_DISPATCH_TABLE(IQueryData, IQUERYDATA_MEMBERS)
FRAME_DISPATCH_TABLE(IQueryColumn, IQUERYCOLUMN_MEMBERS)
FRAME_DISPATCH_TABLE(IQueryRecord, IQUERYRECORD_MEMBERS)
