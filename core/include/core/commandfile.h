/*
 * Declares the command file's dual interface from one member list. Each entry is X(kind, DISPID,
 * name, then a property's type or a method's parameters), and the two frame macros at the end
 * expand that list. The header properties come first, then the methods on the command list and on
 * files given by name, with one property added after them.
 */
#pragma once
// A command file: its header (author, comment, password, database kind and
// server description) and its ordered list of commands, each read in full
// from the file the first time it is asked for.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// Version word this library writes; files with a later one are refused.
inline constexpr SHORT kCommandFileVersion = 0x1200;

// DISPIDs run 1 to 32 in list order, with ConnectOption taking the last number after the methods,
// so a new member takes 33. Results come back through the trailing pointer parameters. Commands
// are reached by list index (GetCommandName, SetCommandPos) or by name (GetCommand, DeleteCommand,
// GetCommandKind, RenameSchema). OpenOldFile, GetFileDBKind, IsExistFilePassword,
// CheckFilePassword and IsHideTreeFile take a file name as their first argument.
#define ICOMMANDFILE_MEMBERS(X)                                                                  \
    X(PROP, 1, Author, BSTR)                                                                     \
    X(PROP, 2, Comment, BSTR)                                                                    \
    X(PROP, 3, Password, BSTR)                                                                   \
    X(PROP, 4, HideTree, LONG)                                                                   \
    X(PROP, 5, DBKind, DB_KIND)                                                                  \
    X(PROP, 6, RDBKind, RDB_KIND)                                                                \
    X(PROP, 7, DBMSKind, DBMS_KIND)                                                              \
    X(PROP, 8, ServerOS, SERVEROS_KIND)                                                          \
    X(PROP, 9, ServerRDB, RDB_KIND)                                                              \
    X(PROP, 10, Server, BSTR)                                                                    \
    X(PROP, 11, ConnectTimeOut, SHORT)                                                           \
    X(PROP, 12, QueryTimeOut, SHORT)                                                             \
    X(PROP, 13, UpdateTimeOut, SHORT)                                                            \
    X(PROP, 14, VantorData, IDispatch*)                                                          \
    X(METHOD, 15, GetCommandNum, LONG* plCommandNum)                                             \
    X(METHOD, 16, GetCommandName, LONG lIndex, BSTR* pbstrCommandName)                           \
    X(METHOD, 17, GetCommand, const BSTR& bstrCommandName, IDispatch** ppDispatch)               \
    X(METHOD, 18, NewCommand, IDispatch** ppDispatch)                                            \
    X(METHOD, 19, AddCommand, IDispatch* pDispatch, LONG* pfRet)                                 \
    X(METHOD, 20, DeleteCommand, const BSTR& bstrCommandName, LONG* pfRet)                       \
    X(METHOD, 21, CancelUpdate, SHORT nMode, IDispatch* pDispatch, SHORT* pnRet)                 \
    X(METHOD, 22, SetCommandPos, LONG lIndex, const BSTR& bstrCommandName)                       \
    X(METHOD, 23, OpenOldFile, const BSTR& bstrFileName, SHORT* pnRet)                           \
    X(METHOD, 24, SaveCommand, IDispatch* pDispatch)                                             \
    X(METHOD, 25, GetFileDBKind, const BSTR& bstrFileName, DB_KIND* pDBKind)                     \
    X(METHOD, 26, IsExistFilePassword, const BSTR& bstrFileName, BSTR* pbstrServer, LONG* pfRet) \
    X(METHOD, 27, CheckFilePassword, const BSTR& bstrFileName, const BSTR& bstrPassword,         \
      LONG* pfRet)                                                                               \
    X(METHOD, 28, SetDirty, LONG fDirty)                                                         \
    X(METHOD, 29, GetCommandKind, const BSTR& bstrCommandName, SHORT* pnRet)                     \
    X(METHOD, 30, IsHideTreeFile, const BSTR& bstrFileName, LONG* pfRet)                         \
    X(METHOD, 31, RenameSchema, const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet)   \
    X(PROP, 32, ConnectOption, BSTR)

// The interface and the dispatch table below both expand the same member list, so a member added,
// removed or renumbered there reaches both. The numbers in the list are the type library's DISPIDs
// and have to stay in step with it.
FRAME_DUAL_INTERFACE(ICommandFile, ICOMMANDFILE_MEMBERS);
FRAME_DISPATCH_TABLE(ICommandFile, ICOMMANDFILE_MEMBERS)
