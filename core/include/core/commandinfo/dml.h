#pragma once
// Members of ICommandInfo: INSERT, UPDATE and DELETE generation.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_DML_MEMBERS(X)                                                             \
    X(METHOD, 53, CanUpdate, SHORT* pnRet)                                                      \
    X(METHOD, 54, GetInsertSQL, SHORT nFlag, IDispatch* pDispatch, BSTR* pbstrSQL)              \
    X(METHOD, 55, GetDeleteSQL, SHORT nFlag, SHORT nMode, IDispatch* pDispatch, BSTR* pbstrSQL) \
    X(METHOD, 56, GetUpdateSQL, SHORT nFlag, SHORT nMode, IDispatch* pDispatch, BSTR* pbstrSQL)
