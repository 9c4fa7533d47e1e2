/*
 * Declares the two dual interfaces of the data-access half, IVantorData and IQorApi, and
 * VantorDataStubs, an IVantorData whose every member answers E_NOTIMPL. Each interface comes from
 * one X-macro member list that is expanded once into the interface declaration and once into its
 * dispatch table. An entry carries the member kind, DISPID, name and parameters. Most methods
 * report their own outcome through a trailing out-parameter such as pfRet, plRet or plResult
 * beside the HRESULT. Objects pass between members as IDispatch pointers, as with the argument of
 * QuerySQL or the result of GetQueryData.
 */
#pragma once
// The data-access half of the library as its clients see it: the central
// data object (IVantorData) and its API object (IQorApi), each member in
// interface order with its DISPID. Result sets (IQueryData) are declared in
// core/querydata.h, the logon parameters in core/logoninfo.h.
//
// Owners and tables of the database tree link back to the data object that
// owns them without keeping it alive; a data object built on the model
// object frame answers IParentLifetime for that (one that does not is held
// by a counted reference instead).
#include "core/guids.h"
#include "core/logoninfo.h"
#include "core/querydata.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"
#include "zan/zan.h"

// PROP members can be read and set, PROPGET members only read; of the first eight, only DBKind can
// be set. DISPIDs run 1 to 76, then 101 to 110, then 120. Because the interface is dual,
// late-bound clients reach each member by its DISPID and early-bound ones by its vtable slot in
// this order, so inserting an entry between existing ones or renumbering one breaks compiled
// clients; new members go at the end under an unused DISPID. Explanation (110) is a LONG here,
// unlike the table's BSTR Explanation.
#define IVANTORDATA_MEMBERS(X)                                                                     \
    X(PROP, 1, DBKind, DB_KIND)                                                                    \
    X(PROPGET, 2, RDBKind, RDB_KIND)                                                               \
    X(PROPGET, 3, DBMSKind, DBMS_KIND)                                                             \
    X(PROPGET, 4, ServerOS, SERVEROS_KIND)                                                         \
    X(PROPGET, 5, ServerRDB, RDB_KIND)                                                             \
    X(PROPGET, 6, AutoCommit, LONG)                                                                \
    X(PROPGET, 7, QuoteChar, BSTR)                                                                 \
    X(PROPGET, 8, DummyOwner, LONG)                                                                \
    X(PROP, 9, OptimizeNumber, LONG)                                                               \
    X(PROP, 10, DateFormat, BSTR)                                                                  \
    X(METHOD, 11, Connect, ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet)                    \
    X(METHOD, 12, Disconnect, LONG* pfRet)                                                         \
    X(METHOD, 13, GetServerName, BSTR* pbstrServer)                                                \
    X(METHOD, 14, GetOwnerNum, LONG* plOwnerNum)                                                   \
    X(METHOD, 15, GetOwnerName, LONG lIndex, BSTR* pbstrOwnerName)                                 \
    X(METHOD, 16, GetOwner, const BSTR& bstrOwnerName, IDispatch** ppDispatch)                     \
    X(METHOD, 17, GetDataType, SHORT nType, DATA_TYPE* pDataType)                                  \
    X(METHOD, 18, GetTypeName, SHORT nType, BSTR* pbstrTypeName)                                   \
    X(METHOD, 19, GetCommandFile, IDispatch** ppDispatch)                                          \
    X(METHOD, 20, QuerySQL, IDispatch* pDispatch, LONG fUpdate, LONG fFetch, LONG* pfRet)          \
    X(METHOD, 21, QueryCount, IDispatch* pDispatch, LONG* plRet)                                   \
    X(METHOD, 22, Fetch, LONG* plRet)                                                              \
    X(METHOD, 23, CancelQuery, LONG* pfRet)                                                        \
    X(METHOD, 24, GetQueryData, IDispatch** ppDispatch)                                            \
    X(METHOD, 25, IsFetchFinished, LONG* pfFinish)                                                 \
    X(METHOD, 26, CreateInsertQueryData, IDispatch* pDispatch, LONG* pfRet)                        \
    X(METHOD, 27, GetErrorMessage, LONG lErrorCode, BSTR* pbstrErrorMessage, LONG* plRet)          \
    X(METHOD, 28, ClearQueryData)                                                                  \
    X(METHOD, 29, IsTypeLengthEnabled, SHORT nType, LONG* pfEnable)                                \
    X(METHOD, 30, IsTypeScaleEnabled, SHORT nType, LONG* pfEnable)                                 \
    X(METHOD, 31, DBInfo, INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet)     \
    X(METHOD, 32, CheckRDANameLength, const BSTR& bstrName, LONG* pfRet)                           \
    X(PROP, 33, DispMessage, LONG)                                                                 \
    X(METHOD, 34, CanUseSelect, LONG* pfSelect)                                                    \
    X(METHOD, 35, GetLastError, BSTR* pbstrError, LONG* plErrorCode)                               \
    X(METHOD, 36, ConnectOnly, ILogonInfo* pLogonInfo, LONG* plResult, LONG* pfRet)                \
    X(METHOD, 37, PushQueryData, LONG* pfRet)                                                      \
    X(METHOD, 38, PopQueryData, LONG* pfRet)                                                       \
    X(PROP, 39, SynonymType, SHORT)                                                                \
    X(PROP, 40, NoCheckTable, LONG)                                                                \
    X(METHOD, 41, SortRecord, LONG lColumnPos, SHORT nDirection, LONG* pfRet)                      \
    X(METHOD, 42, SetQueryData, IDispatch* pDispatch, LONG* pfRet)                                 \
    X(PROP, 43, PolicyFile, BSTR)                                                                  \
    X(METHOD, 44, GetDataSourceList, VARIANT* pValData, LONG* plRet)                               \
    X(METHOD, 45, IsUseable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)            \
    X(METHOD, 46, IsUpdateVantor, LONG* pfRet)                                                     \
    X(METHOD, 47, IsInsertVantor, LONG* pfRet)                                                     \
    X(METHOD, 48, IsDeleteVantor, LONG* pfRet)                                                     \
    X(METHOD, 49, IsAutoMacroMode, LONG* pfRet)                                                    \
    X(METHOD, 50, IsNestedSubquery, IDispatch* pDispatch, const BSTR& bstrCommandName,             \
      const BSTR& bstrSubQuery, LONG* pfRet)                                                       \
    X(METHOD, 51, IsHideDBTree, LONG* pfRet)                                                       \
    X(METHOD, 52, OpenXML, const BSTR& bstrXMLFilename, IDispatch** ppDispatch)                    \
    X(METHOD, 53, SetXMLFieldList, LONG lRecordPos, const VARIANT& varColumn, LONG* plRet)         \
    X(METHOD, 54, ReadXML, LONG lRecPos, VARIANT* pvalValues)                                      \
    X(METHOD, 55, CloseXML)                                                                        \
    X(METHOD, 56, CreateXML, const BSTR& bstrXMLFilename, LONG fAppend, LONG* pfRet)               \
    X(METHOD, 57, WriteXMLRecordSet, LONG lStartPos, LONG lEndPos, IDispatch* pDispatch,           \
      LONG fAttribute, LONG* pfRet)                                                                \
    X(METHOD, 58, WriteXML, LONG lRecordPos, LONG fAttribute, IDispatch* pDispatch)                \
    X(METHOD, 59, SaveXML, const BSTR& bstrFileName, LONG* pfRet)                                  \
    X(METHOD, 60, GetXml, BSTR* pbstrXml)                                                          \
    X(METHOD, 61, IsCommandUsedSubquery, const BSTR& bstrCommandName, LONG* pfRet)                 \
    X(METHOD, 62, AddTableCommand, IDispatch* pDispatch, LONG* pfRet)                              \
    X(METHOD, 63, RemoveTableCommand, const BSTR& bstrTableName, LONG* pfRet)                      \
    X(PROP, 64, CommandOwnerName, BSTR)                                                            \
    X(METHOD, 65, GetTableAlias, const BSTR& bstrOwner, const BSTR& bstrTable,                     \
      BSTR* pbstrAliasName)                                                                        \
    X(METHOD, 66, GetColumnAlias, const BSTR& bstrOwner, const BSTR& bstrTable,                    \
      const BSTR& bstrColumn, BSTR* pbstrAliasName)                                                \
    X(METHOD, 67, IsAliasTable, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* pfRet)         \
    X(METHOD, 68, RenameCommand, const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet)    \
    X(METHOD, 69, IsUseableColumn, const BSTR& bstrOwner, const BSTR& bstrTable,                   \
      const BSTR& bstrColumn, LONG* pfRet)                                                         \
    X(METHOD, 70, GetAliasConditionNum, const BSTR& bstrOwner, const BSTR& bstrTable, LONG* plNum) \
    X(METHOD, 71, GetAliasConditionInfo, const BSTR& bstrOwner, const BSTR& bstrTable, LONG lPos,  \
      BSTR* pbstrColumn, SHORT* psType, SHORT* psAndOr, SHORT* psOpe, BSTR* pbstrAliasParam,       \
      SHORT* psParenthesis1, SHORT* psParenthesis2, LONG* pfRet)                                   \
    X(METHOD, 72, CanEditSQL, LONG* pfRet)                                                         \
    X(PROP, 73, CommandFilePtr, IDispatch*)                                                        \
    X(METHOD, 74, IsUsedAlias, LONG* pfRet)                                                        \
    X(METHOD, 75, GetAliasColumnSetting, const BSTR& bstrOwner, const BSTR& bstrTable,             \
      const BSTR& bstrColumn, BSTR* pbstrColumnSetting)                                            \
    X(PROP, 76, OuterJoinCondition, LONG)                                                          \
    X(METHOD, 101, GetResultRows, const BSTR& bstrCommandName, const BSTR& bstrVariable,           \
      LONG lMaxRows, VARIANT* pvaColumnNames, VARIANT* pvaResultRows, LONG* plResultNums)          \
    X(METHOD, 102, SetManagingServer, const BSTR& bstrServer, BSTR* pbstrManagingFile)             \
    X(PROP, 103, WebService, BSTR)                                                                 \
    X(METHOD, 104, GetAliasInfo, LONG Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet)   \
    X(METHOD, 105, IsHiddenSchema, const BSTR& bstrSchema, LONG* pfRet)                            \
    X(PROP, 106, MaxRecord, LONG)                                                                  \
    X(PROP, 107, UseDefaultValue, LONG)                                                            \
    X(METHOD, 108, SetLogServer, const BSTR& bstrServer, LONG* plRet)                              \
    X(PROP, 109, OuterJoinSQL92, LONG)                                                             \
    X(PROP, 110, Explanation, LONG)                                                                \
    X(PROP, 120, AutomaticJoin, LONG)

// The API object's interface, in interface order with the DISPIDs. SetOption,
// FetchSjis and QuerySQL2 pass the caller's memory with its size and are
// reached through the vtable only: a late-bound call cannot carry an address.
#define IQORAPI_MEMBERS(X)                                                                        \
    X(PROPGET, 1, Dummy, ZAN_RETURN_VALUE)                                                        \
    X(PROP, 2, DBKind, DB_KIND)                                                                   \
    X(METHOD, 3, IsConnected, LONG* pfConnect)                                                    \
    X(METHOD, 4, Connect, const BSTR& bstrServer, const BSTR& bstrUserID,                         \
      const BSTR& bstrPassword, const BSTR& bstrOption, LONG* plRet)                              \
    X(METHOD, 5, ConnectNEC, const BSTR& bstrServer, const BSTR& bstrUserID,                      \
      const BSTR& bstrPassword, const BSTR& bstrAcntName, const BSTR& bstrConnectionID,           \
      const BSTR& bstrRDBDir, const BSTR& bstrRDBWorkFile, const BSTR& bstrRDBSchema,             \
      RDB_KIND RDBKind, LONG* plRet)                                                              \
    X(METHOD, 6, Disconnect, LONG* plRet)                                                         \
    X(METHOD, 7, QueryCommand, QUERY_KIND Query, const BSTR& bstrFileName,                        \
      const BSTR& bstrCommandName, const BSTR& bstrValue, VARIANT* pvaBuffSize,                   \
      VARIANT* pvaOwnerName, VARIANT* pvaTableName, VARIANT* pvaColumnName,                       \
      VARIANT* pvaColumnTitle, VARIANT* pvaType, VARIANT* pvaScale, LONG* plRet)                  \
    X(METHOD, 8, QuerySQL, TRCTL_KIND Trctl, const BSTR& bstrSQL, VARIANT* pvaBuffSize,           \
      VARIANT* pvaColumnName, VARIANT* pvaType, VARIANT* pvaScale, LONG* plResult, LONG* plRet)   \
    X(METHOD, 9, Fetch, const VARIANT& vaBuffSize, VARIANT* pvaFetchData, LONG* plRet)            \
    X(METHOD, 10, PrepareExecute, PREPARE_KIND Prepare, TRCTL_KIND Trctl, const VARIANT& vaParam, \
      LONG* plResult, LONG* plRet)                                                                \
    X(METHOD, 11, SetParam, ULONG dwNum, const VARIANT& vaType, const VARIANT& vaLength,          \
      const VARIANT& vaScale, LONG* plRet)                                                        \
    X(METHOD, 12, Transact, TRANSACT_KIND Transact, LONG* plRet)                                  \
    X(METHOD, 13, DBInfo, INFO_KIND Info, const BSTR& bstrName, VARIANT* pvaInfo, LONG* plRet)    \
    X(METHOD, 14, FileInfo, const BSTR& bstrCommandFile, VARIANT* pvaName, VARIANT* pvaKind,      \
      LONG* plRet)                                                                                \
    X(VTBL, 15, SetOption, OPTION_KIND Option, const char* pszText, LONG lNumber, LONG* plRet)    \
    X(METHOD, 16, Cancel, LONG* plRet)                                                            \
    X(METHOD, 17, GetError, ERROR_KIND ErrorInfo, BSTR* pbstrError, LONG* plRet)                  \
    X(METHOD, 18, GetAutoCommit, LONG* pfAutoCommit, LONG* plRet)                                 \
    X(METHOD, 19, GetQuoteChar, BSTR* pbstrQuoteChar, LONG* plRet)                                \
    X(VTBL, 20, FetchSjis, char* pData, ULONG cbData, LONG* plRet)                                \
    X(PROP, 21, DateFormat, BSTR)                                                                 \
    X(METHOD, 22, SetLockFlag, LONG fLock)                                                        \
    X(METHOD, 23, SetTimeoutOption, ULONG dwConnectTimeout, ULONG dwQueryTimeout,                 \
      ULONG dwUpdateTimeout, LONG* plRet)                                                         \
    X(PROP, 24, DispMessage, LONG)                                                                \
    X(METHOD, 25, CanUseSelect, LONG* pfSelect, LONG* plRet)                                      \
    X(VTBL, 26, QuerySQL2, TRCTL_KIND Trctl, const BSTR& bstrSQL, ULONG nColumnNum,               \
      const BYTE* pColumnRecords, VARIANT* pvaBuffSize, VARIANT* pvaColumnName, VARIANT* pvaType, \
      VARIANT* pvaScale, LONG* plResult, LONG* plRet)                                             \
    X(PROPGET, 27, ConnectionString, BSTR)                                                        \
    X(PROP, 28, UseQorWeb, LONG)                                                                  \
    X(METHOD, 29, SetQueryData, IDispatch* pDispatch)                                             \
    X(METHOD, 101, SetManagingServer, const BSTR& bstrServer, BSTR* pbstrManagingFile,            \
      BSTR* pbstrAliasName, LONG* plRet)                                                          \
    X(METHOD, 102, SetConnectInfo, const BSTR& bstrServer, const BSTR& bstrUserID)                \
    X(PROP, 103, WebService, BSTR)                                                                \
    X(PROP, 104, TargetURL, BSTR)                                                                 \
    X(PROP, 105, FetchSize, LONG)                                                                 \
    X(METHOD, 106, DBInfo2, LONG Info, const BSTR& bstrName, IDispatch* pDispatch,                \
      BSTR* pbstrInfo, LONG* plRet)                                                               \
    X(PROP, 107, MaxRecord, LONG)                                                                 \
    X(METHOD, 108, SetLogServer, const BSTR& bstrServer, LONG* plRet)                             \
    X(METHOD, 109, DBColumnInfo, const BSTR& bstrName, VARIANT* Exp, VARIANT* Column, LONG* plRet)

// Connect and ConnectOnly take the same ILogonInfo and out-parameters. The XML members follow the
// shapes of IXmlConnection: SetXMLFieldList takes a record position, a VARIANT and a LONG result
// as SetFieldList does, ReadXML takes a position and a VARIANT out as GetValues does, and GetXml
// takes a BSTR out as its GetXml does. The alias members 65 to 71 and 75 all start from an owner
// and a table name and add a column name where they concern a column; GetAliasConditionInfo adds a
// position lPos to the owner and table that GetAliasConditionNum takes.
FRAME_DUAL_INTERFACE(IVantorData, IVANTORDATA_MEMBERS);
// A name shared with IVantorData shares neither its DISPID nor always its signature. DBInfo has
// the same parameters (DISPID 13 here, 31 there), while CanUseSelect and SetManagingServer take
// more out-parameters here, and Connect takes server, user ID, password and option strings in
// place of an ILogonInfo. QueryCommand and QuerySQL hand back parallel VARIANT outputs named for
// buffer sizes, column names, types and scales; QuerySQL2 takes nColumnNum and pColumnRecords
// before the same outputs.
FRAME_DUAL_INTERFACE(IQorApi, IQORAPI_MEMBERS);
// Each dispatch table expands the same list as its interface declaration above, so the DISPIDs of
// IVantorData and of IQorApi each come from one place.
FRAME_DISPATCH_TABLE(IVantorData, IVANTORDATA_MEMBERS)
FRAME_DISPATCH_TABLE(IQorApi, IQORAPI_MEMBERS)

// IVantorData with every member answering E_NOTIMPL: the base of objects that
// stand in for the data object and answer only what their callers ask.
struct VantorDataStubs : IVantorData {
    IVANTORDATA_MEMBERS(FRAME_NOTIMPL_MEMBER)
};
// The stubs get a dispatch table of their own from the same list, so it holds the members of
// IVantorData under the DISPIDs of IVantorData.
FRAME_DISPATCH_TABLE(VantorDataStubs, IVANTORDATA_MEMBERS)
