#pragma once
// QorWeb's Connection component ("QorWeb.Connection"): one database
// connection of the run-time components over one data object of QorCOM, its
// current result set and a read position in it. The Command component keeps
// these in its pool; pages could script one directly.
//
// A BSTR argument that is null counts as not given (an omitted optional
// argument); an empty one is given and empty.
#include <functional>
#include <string>
#include <string_view>

#include "frame/dual.h"
#include "web/guids.h"
#include "web/runtime/messages.h"

inline constexpr const char* kConnectionProgId = "QorWeb.Connection.1";

// EditModeEnum.
inline constexpr LONG qorEditNone = 0;
inline constexpr LONG qorEditInProgress = 1;
inline constexpr LONG qorEditAdd = 2;
inline constexpr LONG qorEditDelete = 4;

// RecordEnum: where Move counts from.
inline constexpr LONG qorRecordCurrent = 0;
inline constexpr LONG qorRecordFirst = 1;
inline constexpr LONG qorRecordLast = 2;

// SearchDirectionEnum.
inline constexpr LONG qorSearchForward = 1;
inline constexpr LONG qorSearchBackward = -1;

// EOF is a macro of the C library, so the member is spelled Eof; late-bound
// names match without regard to case, so scripts still reach it as "EOF".
#define ICONNECTION_MEMBERS(X)                                                                     \
    X(PROP, 1, DBKind, LONG)                                                                       \
    X(PROP, 2, RDBKind, LONG)                                                                      \
    X(PROP, 3, Server, BSTR)                                                                       \
    X(PROP, 4, Using, VARIANT_BOOL)                                                                \
    X(PROPGET, 5, LastAccess, DATE)                                                                \
    X(PROP, 6, DateFormat, BSTR)                                                                   \
    X(PROP, 7, OptimizeNumber, VARIANT_BOOL)                                                       \
    X(PROP, 8, ConnectionTimeout, LONG)                                                            \
    X(PROP, 9, CommandTimeout, LONG)                                                               \
    X(PROP, 10, FetchOptions, LONG)                                                                \
    X(PROP, 11, MaxRecords, LONG)                                                                  \
    X(PROPGET, 12, RecordCount, LONG)                                                              \
    X(PROPGET, 13, CurrentRecord, LONG)                                                            \
    X(PROPGET, 14, BOF, VARIANT_BOOL)                                                              \
    X(PROPGET, 15, Eof, VARIANT_BOOL)                                                              \
    X(PROPGET, 16, EditMode, LONG)                                                                 \
    X(PROPGETARG, 17, Value, LONG lIndex, VARIANT* pVal)                                           \
    X(PROPPUTARG, 17, Value, LONG lIndex, const VARIANT& newVal)                                   \
    X(METHOD, 18, Connect, const BSTR& ConnectionString, const BSTR& UserID, const BSTR& Password) \
    X(METHOD, 19, Disconnect)                                                                      \
    X(METHOD, 20, Free)                                                                            \
    X(METHOD, 21, IsConnectionSame, LONG DBKind, LONG RDBKind, const BSTR& ConnectionString,       \
      const BSTR& Server, const BSTR& UserID, const BSTR& Password, VARIANT_BOOL* Ret)             \
    X(METHOD, 22, OpenSchema, VARIANT* Schema)                                                     \
    X(METHOD, 23, OpenTable, const BSTR& Schema, VARIANT* Exp, VARIANT* Table)                     \
    X(METHOD, 24, OpenColumn, const BSTR& Schema, const BSTR& Table, VARIANT* Exp,                 \
      VARIANT* Column)                                                                             \
    X(METHOD, 25, QuerySQL, const VARIANT& Query, VARIANT_BOOL Update, VARIANT* ColumnNames)       \
    X(METHOD, 26, CancelQuery)                                                                     \
    X(METHOD, 27, Move, LONG NumRecords, LONG Start)                                               \
    X(METHOD, 28, ClearRecordset)                                                                  \
    X(METHOD, 29, GetRows, LONG Rows, const VARIANT& Fields, VARIANT* Array)                       \
    X(METHOD, 30, Find, const BSTR& Criteria, LONG SkipRows, LONG SearchDirection, LONG Start)     \
    X(METHOD, 31, AddRecord, const VARIANT& FieldList, const VARIANT& Values)                      \
    X(METHOD, 32, DeleteRecord)                                                                    \
    X(METHOD, 33, UpdateRecord, const VARIANT& Fields, const VARIANT& Values)                      \
    X(METHOD, 34, CancelUpdate)                                                                    \
    X(METHOD, 35, GetUpdateRecordCount, LONG* InsertNum, LONG* DeleteNum, LONG* UpdateNum)         \
    X(METHOD, 36, Insert, IDispatch* CommandInfo, LONG* InsertNum)                                 \
    X(METHOD, 37, Delete, IDispatch* CommandInfo, LONG* DeleteNum)                                 \
    X(METHOD, 38, Update, IDispatch* CommandInfo, LONG* UpdateNum)                                 \
    X(METHOD, 39, CommitTrans)                                                                     \
    X(METHOD, 40, RollbackTrans)                                                                   \
    X(METHOD, 41, CommandType, IDispatch* pDispatch, LONG newVal)                                  \
    X(PROPGETARG, 42, ColumnName, LONG lIndex, VARIANT* pVal)                                      \
    X(PROP, 43, SessionID, BSTR)                                                                   \
    X(METHOD, 44, SetUserPolicyFile, const BSTR& bstrUserMgrFile)                                  \
    X(METHOD, 45, GetQueryData, IDispatch** ppDispatch)                                            \
    X(METHOD, 46, IsModifiedRecord, const VARIANT& Fields, const VARIANT& Values, LONG* pfRet)     \
    X(METHOD, 47, SetOption, LONG lOption, LONG lParam, LONG* plRet)                               \
    X(PROPGETARG, 48, ColumnType, LONG lIndex, VARIANT* pVal)                                      \
    X(METHOD, 49, SortRecord, LONG lColumnPos, LONG lDirection, LONG* pfRet)                       \
    X(PROPGET, 50, ColumnNum, LONG)                                                                \
    X(METHOD, 51, DBInfo, LONG lInfo, const BSTR& bstrName, BSTR* pbstrInfo, LONG* plRet)          \
    X(METHOD, 52, QuerySQL2, const VARIANT& Query, VARIANT_BOOL Update, LONG* plColumnNum,         \
      VARIANT* pvaBuffSize, VARIANT* pvaTypes, VARIANT* pvaScale, VARIANT* ColumnNames)            \
    X(METHOD, 53, SetManagingServer, const BSTR& bstrServer, BSTR* pbstrFileName, LONG* plRet)     \
    X(METHOD, 201, GetResultRows, const BSTR& bstrCommandname, const BSTR& bstrVariable,           \
      LONG lMaxRows, VARIANT* pvaColumnNames, VARIANT* pvaResultRows, LONG* plResultNums)          \
    X(METHOD, 202, SetCommandFilePtr, IDispatch* pDispatch, LONG* pfRet)                           \
    X(METHOD, 203, GetCommandFilePtr, IDispatch** ppDispatch, LONG* pfRet)                         \
    X(METHOD, 204, SetLogServer, const BSTR& bstrServer, VARIANT_BOOL* pfRet)                      \
    X(PROPGETARG, 205, ColumnLength, LONG lIndex, VARIANT* pVal)                                   \
    X(PROPGETARG, 206, tablename, LONG lIndex, VARIANT* pVal)                                      \
    X(PROPGETARG, 207, ColumnTypeName, LONG lIndex, VARIANT* pVal)                                 \
    X(PROP, 210, OuterJoinCondition, LONG)                                                         \
    X(METHOD, 211, QueryCount, IDispatch* pDispatch, LONG* count)                                  \
    X(METHOD, 212, GetOwner, const BSTR& ownername, IDispatch** ppDispatch)                        \
    X(PROP, 213, OuterJoinSQL92, LONG)                                                             \
    X(METHOD, 214, OpenTable2, const BSTR& Schema, VARIANT* Exp, VARIANT* Table)                   \
    X(METHOD, 215, OpenColumn2, const BSTR& Schema, const BSTR& Table, VARIANT* Exp,               \
      VARIANT* Column)                                                                             \
    X(METHOD, 220, OpenSchema2, VARIANT* Schema)

FRAME_DUAL_INTERFACE(IConnection, ICONNECTION_MEMBERS);
FRAME_DISPATCH_TABLE(IConnection, ICONNECTION_MEMBERS)

namespace web::runtime {

// What a connection string gives: each logon field, and the RDB value (-1
// when the string has none). Database and trust serve SQL Server logons.
struct ConnectionFields {
    std::string server;
    std::string userId;
    std::string password;
    LONG rdb = -1;
    std::string account;
    std::string connectionId;
    std::string rdbDir;
    std::string rdbWorkFile;
    std::string schema;
    std::string database;
    std::string trustedConnection;
};

// Reads "key=value;key=value..." pair by pair. A key matches the first table
// key (Server, UserID, Password, RDB, Account, ConnectionID, RDBDir,
// RDBWorkFile, Schema, Database, Trusted_Connection) that it begins, without
// regard to ASCII case; nothing is trimmed; a value runs to the next ";"
// and may hold "="; RDB is a decimal integer (0 when it is none, -1 when the
// key stands last without a value).
QORWEB_RUNTIME_API ConnectionFields ParseConnectionString(std::string_view text);

// The local time as an automation DATE (days since 1899-12-30).
QORWEB_RUNTIME_API DATE LocalTimeAsDate();
// The clock the run-time components read "now" from: the local time unless
// a host or a test sets another; an empty function restores the local time.
QORWEB_RUNTIME_API void SetRuntimeClock(std::function<DATE()> clock);
QORWEB_RUNTIME_API DATE RuntimeNow();

}  // namespace web::runtime
