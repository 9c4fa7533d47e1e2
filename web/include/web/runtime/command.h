/*
 * Declares the Command component's dual interface, ICommand, together with the constants its
 * members take and the DISPIDs of its event interface. The member list is built from
 * ICOMMAND_MEMBERS with the run-time building members spliced in. It is expanded once into the
 * interface and once into its dispatch table, so both follow the same entries. Parameter types
 * made with frame::Defaulted carry the value a late-bound caller gets for an argument it leaves
 * out. The enumeration constants are plain LONG values, not C++ enums, so the compiler does not
 * check them: a member declared LONG accepts any number.
 */
#pragma once
// QorWeb's Command component ("QorWeb.Command"): what generated ASP pages
// create on the web server, and what the page generators create in process to
// read command definitions without connecting. Its dual interface is one
// member list; the members of connecting, running and output join it with
// their own DISPIDs.
#include "frame/dual.h"
#include "web/guids.h"

// This name carries the ".1" version suffix of COM's ProgID convention, unlike the bare
// "QorWeb.Command" in the comment above. Code that creates the component by name through this
// constant asks for that versioned registration.
inline constexpr const char* kCommandProgId = "QorWeb.Command.1";

// CommandTypeEnum: what SubmitChanges does.
inline constexpr LONG qorCmdQuery = 0;
// The change kinds are 1 to 3, and only the query kind is 0, so a test against zero separates a
// query from any change.
inline constexpr LONG qorCmdInsert = 1;
inline constexpr LONG qorCmdDelete = 2;
inline constexpr LONG qorCmdUpdate = 3;

// FetchOptionsEnum.
inline constexpr LONG qorFetchUpFront = 1;
// These values start at 1 and no name is given to 0, so a fetch option of 0 matches none of these
// constants.
inline constexpr LONG qorFetchBackground = 2;
inline constexpr LONG qorFetchAsync = 3;

// EventStatusEnum: the Status argument of every event, passed by reference.
inline constexpr LONG qorStatusOK = 1;
// Status is passed by reference, so whichever of these a handler leaves in it is the value held
// once the call returns. OK is 1 and no name is given to 0.
inline constexpr LONG qorStatusErrorsOccurred = 2;
inline constexpr LONG qorStatusCantDeny = 3;
inline constexpr LONG qorStatusCancel = 4;
inline constexpr LONG qorStatusUnwantedEvent = 5;

// EventReasonEnum: the Reason of the move events.
inline constexpr LONG qorRsnMove = 7;
// No name is given to 8, between Move (7) and MoveFirst (9), nor to anything below 7, so a Reason
// outside 7 and 9 to 12 matches none of these constants.
inline constexpr LONG qorRsnMoveFirst = 9;
inline constexpr LONG qorRsnMoveNext = 10;
inline constexpr LONG qorRsnMovePrevious = 11;
inline constexpr LONG qorRsnMoveLast = 12;

// DISPIDs of _ICommandEvents.
enum CommandEventId : DISPID {
    // The sixteen event DISPIDs run from 1 to 16 without a gap, each a distinct value. With DISPID
    // as the fixed underlying type, an enumerator converts to DISPID implicitly wherever Invoke or
    // a switch on the DISPID needs one. Connect, move, column change, execute and update each come
    // as a Will event followed by its Complete event.
    kEvWillConnect = 1,
    kEvConnectComplete = 2,
    kEvDisconnect = 3,
    kEvFetchProgress = 4,
    kEvFetchComplete = 5,
    kEvWillMove = 6,
    kEvMoveComplete = 7,
    kEvEndOfRecordset = 8,
    kEvWillChangeColumn = 9,
    kEvColumnChangeComplete = 10,
    kEvWillExecute = 11,
    kEvExecuteComplete = 12,
    kEvWillUpdate = 13,
    kEvUpdateComplete = 14,
    // Like Disconnect, FetchProgress, FetchComplete and EndOfRecordset, the two transaction
    // completions have no matching Will event before them.
    kEvCommitTransComplete = 15,
    kEvRollbackTransComplete = 16,
};

// Building a command at run time on the loaded command and the connected
// database. AddTable answers S_FALSE when it adds nothing; let_DBKind is a
// second name of the DBKind put.
#define ICOMMAND_BUILDING_MEMBERS(X)                                                       \
    X(METHOD, 240, AddTable, const BSTR& ownername, const BSTR& tablename)                 \
    X(METHOD, 241, AddTableJoin, const BSTR& table1, const BSTR& col1, const BSTR& table2, \
      const BSTR& col2, LONG kind, LONG* pVal)                                             \
    X(METHOD, 242, AddColumns, const BSTR& xml, LONG* pAddedCount)                         \
    X(METHOD, 243, GetSQL, BSTR* pSql)                                                     \
    X(PROP, 244, CommandKind, LONG)                                                        \
    X(PROP, 245, OuterJoinSQL92, LONG)                                                     \
    X(METHOD, 246, let_DBKind, LONG dbkVal)                                                \
    X(METHOD, 247, OpenTable2, const BSTR& Schema, VARIANT* Exp, VARIANT* Table)           \
    X(METHOD, 248, OpenColumn2, const BSTR& Schema, const BSTR& Table, VARIANT* Exp,       \
      VARIANT* Column)                                                                     \
    X(METHOD, 249, SetVariableItemFromIndex, LONG lID, const BSTR& bstrVariable,           \
      VARIANT_BOOL* pfRet)                                                                 \
    X(PROPGET, 250, QuoteChar, BSTR)                                                       \
    X(PROP, 251, AutomaticJoin, VARIANT_BOOL)                                              \
    X(METHOD, 252, IsEditSQL, VARIANT_BOOL* pfRet)                                         \
    X(METHOD, 253, IsHideDBTree, VARIANT_BOOL* pfRet)

// CommandKindEnum and OuterJoinEnum.
inline constexpr LONG qorZAN_COM_AUTO = 0;
// These are the CommandKind values 0 to 2. OuterJoinEnum below reuses the same numbers 0 to 2, so
// a bare LONG does not tell which of the two enumerations it holds; compare it only against the
// names of the enumeration its member takes.
inline constexpr LONG qorZAN_COM_USER = 1;
inline constexpr LONG qorZAN_COM_USER_WORK = 2;
// OUTERJOIN_EQUALL is 0, so an outer-join LONG left at 0 reads as the equal kind rather than as no
// kind at all.
inline constexpr LONG OUTERJOIN_EQUALL = 0;
inline constexpr LONG OUTERJOIN_LEFT = 1;
inline constexpr LONG OUTERJOIN_RIGHT = 2;

// A column index a late-bound caller may leave out: every column.
using AllColumnsIndex = frame::Defaulted<LONG, -1>;
// A row count a late-bound caller may leave out: every row.
using AllRowsCount = frame::Defaulted<LONG, -1>;
// The top offset of a result form, in pixels, that a late-bound caller may
// leave out.
using FormTopOffset = frame::Defaulted<LONG, 0>;
// A file or command name a late-bound caller may leave out: null, which the
// members read as the loaded file or command.
using OptionalName = frame::Defaulted<BSTR, nullptr>;

// EOF is a macro of the C library: the member is Eof, which late-bound
// callers reach as "EOF" (names match without regard to case).
// Column members take a 0-based index; -1 asks for every column at once as
// an array with lower bound 0. An index outside the command gives
// 0x800A0009 without error information.
#define ICOMMAND_MEMBERS(X)                                                                       \
    X(PROP, 1, DBKind, LONG)                                                                      \
    X(PROP, 2, RDBKind, LONG)                                                                     \
    X(PROP, 3, Server, BSTR)                                                                      \
    X(PROP, 4, LifeTime, LONG)                                                                    \
    X(PROP, 5, ConnectionString, BSTR)                                                            \
    X(PROP, 6, CommandFile, BSTR)                                                                 \
    X(PROP, 7, CommandName, BSTR)                                                                 \
    X(PROP, 8, CommandType, LONG)                                                                 \
    X(PROP, 9, CommandText, BSTR)                                                                 \
    X(PROP, 10, CommandVisibleOnly, VARIANT_BOOL)                                                 \
    X(PROPGET, 11, ColumnCount, LONG)                                                             \
    X(PROPGETARG, 12, ColumnName, AllColumnsIndex lIndex, VARIANT* pVal)                          \
    X(PROPGETARG, 13, ColumnType, AllColumnsIndex lIndex, VARIANT* pVal)                          \
    X(PROPGETARG, 14, ColumnSize, AllColumnsIndex lIndex, VARIANT* pVal)                          \
    X(PROPGETARG, 15, ColumnScale, AllColumnsIndex lIndex, VARIANT* pVal)                         \
    X(PROP, 16, DateFormat, BSTR)                                                                 \
    X(PROP, 17, OptimizeNumber, VARIANT_BOOL)                                                     \
    X(PROP, 18, ConnectionTimeout, LONG)                                                          \
    X(PROP, 19, CommandTimeout, LONG)                                                             \
    X(PROP, 20, FetchOptions, LONG)                                                               \
    X(PROP, 21, MaxRecords, LONG)                                                                 \
    X(PROPGET, 22, RecordCount, LONG)                                                             \
    X(PROPGET, 23, BOF, VARIANT_BOOL)                                                             \
    X(PROPGET, 24, Eof, VARIANT_BOOL)                                                             \
    X(PROPGET, 25, EditMode, LONG)                                                                \
    X(PROPGETARG, 26, Value, AllColumnsIndex lIndex, VARIANT* pVal)                               \
    X(PROPPUTARG, 26, Value, AllColumnsIndex lIndex, const VARIANT& newVal)                       \
    X(PROP, 27, Variable, VARIANT)                                                                \
    X(METHOD, 29, Open, const BSTR& ConnectionString, const BSTR& UserID, const BSTR& Password)   \
    X(METHOD, 30, Close)                                                                          \
    X(METHOD, 31, OpenSchema, VARIANT* Schema)                                                    \
    X(METHOD, 32, OpenTable, const BSTR& Schema, VARIANT* Exp, VARIANT* Table)                    \
    X(METHOD, 33, OpenColumn, const BSTR& Schema, const BSTR& Table, VARIANT* Exp,                \
      VARIANT* Column)                                                                            \
    X(METHOD, 28, GetCommandFileNames, const BSTR& bstrFolder, VARIANT* pvNames)                  \
    X(METHOD, 34, OpenCommand, OptionalName bstrFile, VARIANT* pvCommands)                        \
    X(METHOD, 35, OpenForm, OptionalName bstrFile, OptionalName bstrCommand, VARIANT* pvForms)    \
    X(METHOD, 36, OpenVariable, OptionalName bstrFile, OptionalName bstrCommand,                  \
      VARIANT* pvVariables)                                                                       \
    X(METHOD, 37, Execute, VARIANT* ColumnNames)                                                  \
    X(METHOD, 38, Query, const BSTR& SQL, VARIANT* ColumnNames)                                   \
    X(METHOD, 39, Requery)                                                                        \
    X(METHOD, 40, CancelQuery)                                                                    \
    X(METHOD, 41, Move, LONG NumRecords, LONG Start)                                              \
    X(METHOD, 42, MoveFirst)                                                                      \
    X(METHOD, 43, MoveLast)                                                                       \
    X(METHOD, 44, MoveNext)                                                                       \
    X(METHOD, 45, MovePrevious)                                                                   \
    X(METHOD, 46, ClearRecordset)                                                                 \
    X(METHOD, 47, GetRows, AllRowsCount Rows, const VARIANT& Fields, VARIANT* Array)              \
    X(METHOD, 48, Find, const BSTR& Criteria, LONG SkipRows, LONG SearchDirection, LONG Start)    \
    X(METHOD, 49, AddRecord, const VARIANT& FieldList, const VARIANT& Values)                     \
    X(METHOD, 50, DeleteRecord)                                                                   \
    X(METHOD, 51, UpdateRecord, const VARIANT& Fields, const VARIANT& Values)                     \
    X(METHOD, 52, CancelUpdate)                                                                   \
    X(METHOD, 53, SubmitChanges, LONG* RecordCount)                                               \
    X(METHOD, 54, CommitTrans)                                                                    \
    X(METHOD, 55, RollbackTrans)                                                                  \
    X(METHOD, 56, GetForminfoPtr, const BSTR& bstrCommand, const BSTR& bstrForm,                  \
      IDispatch** ppDispatch)                                                                     \
    X(METHOD, 57, GetOutputDetail, const BSTR& bstrFile, const BSTR& bstrCommand, LONG* plCode,   \
      BSTR* pbstrForm)                                                                            \
    X(METHOD, 58, IDtoIndex, LONG lID, LONG* plIndex)                                             \
    X(METHOD, 59, SetVariableItem, LONG lID, const BSTR& bstrValue, VARIANT_BOOL* pfRet)          \
    X(METHOD, 60, GetTableUseNum, LONG* plNum)                                                    \
    X(PROPGETARG, 61, ColumnNameReal, AllColumnsIndex lIndex, VARIANT* pVal)                      \
    X(METHOD, 62, GetSelectValueNum, LONG lID, LONG* plNum)                                       \
    X(METHOD, 63, GetSelectValue, LONG lID, VARIANT* pvValues)                                    \
    X(METHOD, 64, GetVariableForminfoPtr, const BSTR& bstrCommand, const BSTR& bstrForm,          \
      IDispatch** ppDispatch)                                                                     \
    X(METHOD, 65, OpenVariableForm, OptionalName bstrFile, OptionalName bstrCommand,              \
      VARIANT* pvForms)                                                                           \
    X(METHOD, 66, IsUserGenerate, VARIANT_BOOL* pfRet)                                            \
    X(METHOD, 67, IndexToID, LONG lIndex, LONG* plID)                                             \
    X(METHOD, 68, GetVariableSelectValue, LONG lID, VARIANT* pvValues)                            \
    X(METHOD, 69, ExcelOutput, LONG* plRet)                                                       \
    X(METHOD, 70, SetSessionID, const BSTR& bstrSessionID)                                        \
    X(METHOD, 71, SetRecordset, const BSTR& bstrSessionID, LONG* pfFound)                         \
    X(METHOD, 73, SetUserPolicyFile, const BSTR& bstrFile)                                        \
    X(METHOD, 72, MakeDefaultCondition, BSTR* pbstrHtml)                                          \
    X(METHOD, 75, IsModifiedRecord, const VARIANT& Fields, const VARIANT& Values, LONG* pfRet)    \
    X(PROP, 76, UseConditionHistory, LONG)                                                        \
    X(METHOD, 77, IsExistUpdateKey, LONG* pfRet)                                                  \
    X(METHOD, 79, MakeResultForm, const BSTR& bstrForm, FormTopOffset lTop, BSTR* pbstrHtml)      \
    X(METHOD, 80, NewCommand, const BSTR& bstrSQL, BSTR* pbstrName)                               \
    X(METHOD, 81, SortRecord, LONG Column, LONG Direction, LONG* pfRet)                           \
    X(METHOD, 82, GetOutputInfoPtr, const BSTR& bstrFile, const BSTR& bstrCommand,                \
      IDispatch** ppDispatch)                                                                     \
    X(METHOD, 83, GetColumnInfoPtr, const BSTR& bstrCommand, LONG lIndex, IDispatch** ppDispatch) \
    X(METHOD, 84, GetTableInfoPtr, const BSTR& bstrCommand, LONG lIndex, IDispatch** ppDispatch)  \
    X(PROPGET, 85, TableNum, LONG)                                                                \
    X(PROPGETARG, 86, Default, AllColumnsIndex lIndex, VARIANT* pVal)                             \
    X(METHOD, 87, GetCommandInfo, IDispatch** ppDispatch)                                         \
    X(METHOD, 88, DBInfo, LONG lInfo, const BSTR& bstrName, BSTR* pbstrInfo, LONG* plRet)         \
    X(METHOD, 89, Query2, const BSTR& SQL, LONG* plColumnNum, VARIANT* pvaBuffSize,               \
      VARIANT* pvaTypes, VARIANT* pvaScale, VARIANT* ColumnNames)                                 \
    X(METHOD, 90, OutputExcelForm, const BSTR& bstrCommand, const BSTR& bstrForm, LONG* plRet)    \
    X(METHOD, 91, SetManagingServer, const BSTR& bstrServer, VARIANT_BOOL* pfRet)                 \
    X(METHOD, 92, OpenExcelForm, const BSTR& bstrFile, const BSTR& bstrCommand, VARIANT* pvForms) \
    X(METHOD, 201, GetMacroFileNames, const BSTR& bstrFolder, VARIANT* pvNames)                   \
    X(METHOD, 202, GetResultRows, const BSTR& bstrCommandname, const BSTR& bstrVariable,          \
      LONG lMaxRows, VARIANT* pvaColumnNames, VARIANT* pvaResultRows, LONG* plResultNums)         \
    X(METHOD, 203, SetLogServer, const BSTR& bstrServer, VARIANT_BOOL* pfRet)                     \
    X(METHOD, 204, OutputXml, const BSTR& bstrCommand, LONG lAttribute, LONG* plRet)              \
    X(METHOD, 205, OutputExcelForm2, const BSTR& bstrCommand, const BSTR& bstrForm,               \
      BSTR* pbstrHtml)                                                                            \
    X(METHOD, 211, GetCurrentRecordIndex, LONG* plIndex)                                          \
    X(METHOD, 212, GetQueryCount, LONG* plCount)                                                  \
    X(METHOD, 234, SetOutputDetail, const BSTR& bstrFile, const BSTR& bstrCommand, LONG lCode,    \
      const BSTR& bstrForm, VARIANT_BOOL* pfRet)                                                  \
    X(PROP, 210, OuterJoinCondition, LONG)                                                        \
    ICOMMAND_BUILDING_MEMBERS(X)                                                                  \
    X(METHOD, 0x60020000, OnStartPage, IUnknown* piUnk)                                           \
    X(METHOD, 0x60020001, OnEndPage)

// Expands the whole list into the interface. ICOMMAND_BUILDING_MEMBERS(X) passes the same X on, so
// the building members expand as if written inline between OuterJoinCondition and OnStartPage. The
// expansion follows list order, which is not DISPID order here: 28 comes after 33, 73 before 72,
// and 234 before 210. Moving an entry changes the order of what it expands to even when its DISPID
// stays. DISPIDs 74 and 78 are unused, and Value is the only name with two entries, a get and a
// put sharing DISPID 26.
FRAME_DUAL_INTERFACE(ICommand, ICOMMAND_MEMBERS);
// Expands the list a second time for late-bound callers, who may omit the parameters typed with
// the Defaulted aliases. Value called with no index reads lIndex as -1, every column at once, and
// GetRows with no row count reads Rows as -1, every row. MakeResultForm with no lTop places the
// form at offset 0. OpenForm with neither name passes null for both, which it reads as the loaded
// file and command. OnStartPage takes an IUnknown, which for an ASP page is the scripting context
// whose five objects runtime/asp.h lists.
FRAME_DISPATCH_TABLE(ICommand, ICOMMAND_MEMBERS)
