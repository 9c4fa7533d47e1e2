#pragma once
// Members of ICommandInfo: conditions, grouping, ordering and locks; condition text, sub-queries,
// condition history and reference conditions. DISPIDs are the type library's; every list is
// implemented by the command class in its own source file under core/src/command/.

#define ICOMMANDINFO_CONDITIONS_MEMBERS(X)                                                 \
    X(METHOD, 101, DeleteColumnCondition, LONG lColumnIndex, LONG fCheckForm, LONG* pfRet) \
    X(METHOD, 102, ClearConditionHistory, IDispatch* pDispatch, LONG* pfRet)               \
    X(METHOD, 104, GetConditionHistory, BSTR* bstrCondition)                               \
    X(PROP, 105, UseConditionHistory, LONG)                                                \
    X(METHOD, 106, IsExistUpdateKey, LONG* pfRet)                                          \
    X(METHOD, 107, GetSQL2, SHORT nFlag, LONG fUpdate, IDispatch* pDispatch, BSTR* pbstrSQL)
