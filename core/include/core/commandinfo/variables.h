#pragma once
// Members of ICommandInfo: run-time variables, date and time markers, union queries, format strings, table lookup and commands used as tables.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_VARIABLES_MEMBERS(X)                                              \
    X(METHOD, 70, SetVariableItem, const BSTR& bstrVariable)                           \
    X(METHOD, 71, GetVariableItem, BSTR* pbstrVariable)                                \
    X(PROP, 83, VariableID, ULONG)                                                     \
    X(METHOD, 95, CreateSelectValue, IDispatch** ppDispatch)                           \
    X(METHOD, 110, ClearVariableItem)                                                  \
    X(METHOD, 113, ConvertConditionData, const BSTR& bstrSrc, BSTR* pbstrDest)         \
    X(METHOD, 114, GetVariableItemSave, BSTR* pbstrVariable)                           \
    X(PROP, 116, CommandOwnerName, BSTR)                                               \
    X(METHOD, 223, GetUnionParamNum, LONG* plColumnNum)                                \
    X(METHOD, 224, GetUnionParamName, LONG lIndex, BSTR* pbstrColumnName)              \
    X(PROP, 225, OrderBy, BSTR)                                                        \
    X(METHOD, 226, GetFormatString, const BSTR& bstrParam, BSTR* pbstrFormatString)
