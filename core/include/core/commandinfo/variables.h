#pragma once
// Members of ICommandInfo: run-time variables, date and time markers, union queries, format
// strings, table lookup and commands used as tables. DISPIDs are the type library's; every list is
// implemented by the command class in its own source file under core/src/command/.

#define ICOMMANDINFO_VARIABLES_MEMBERS(X)                                                         \
    X(METHOD, 69, GetVariableItemNum, SHORT* pnItemNum)                                           \
    X(METHOD, 70, SetVariableItem, const BSTR& bstrVariable)                                      \
    X(METHOD, 71, GetVariableItem, BSTR* pbstrVariable)                                           \
    X(PROP, 83, VariableID, ULONG)                                                                \
    X(METHOD, 84, GetVariableIDs, VARIANT* pvaVariableID, LONG* plCount)                          \
    X(METHOD, 85, GetVariableInfo, LONG lID, SHORT* pnType, BSTR* pbstrColumnItem,                \
      SHORT* pnOperator, BSTR* pbstrDefault, LONG* pfRet)                                         \
    X(METHOD, 86, SetVariableItem2, LONG lID, const BSTR& bstrVariable, LONG* pfRet)              \
    X(METHOD, 87, GetVariableSelectValueNum, LONG lID, LONG* plSelectValueNum)                    \
    X(METHOD, 88, AddVariableSelectValue, LONG lID, IDispatch* pDispatch, LONG* plIndex)          \
    X(METHOD, 89, DeleteVariableSelectValue, LONG lID, LONG lIndex, LONG* pfRet)                  \
    X(METHOD, 90, DeleteVariableSelectValues, LONG lID)                                           \
    X(METHOD, 91, GetVariableSelectValue, LONG lID, LONG lIndex, IDispatch** ppDispatch)          \
    X(METHOD, 93, GetVariableFormNum, LONG* plFormNum)                                            \
    X(METHOD, 94, GetVariableFormName, LONG lIndex, BSTR* pbstrFormName)                          \
    X(METHOD, 95, CreateSelectValue, IDispatch** ppDispatch)                                      \
    X(METHOD, 108, GetLastVariable, LONG lVariableID, BSTR* pbstrItemName, BSTR* pbstrOperator,   \
      BSTR* pbstrVariable, LONG* pfRet)                                                           \
    X(METHOD, 110, ClearVariableItem)                                                             \
    X(METHOD, 111, SetVariableItemDisplay, LONG lID, const BSTR& bstrVariable, LONG* pfRet)       \
    X(METHOD, 112, GetVariableItemDisplay, LONG lID, BSTR* pbstrVariable)                         \
    X(METHOD, 113, ConvertConditionData, const BSTR& bstrSrc, BSTR* pbstrDest)                    \
    X(METHOD, 114, GetVariableItemSave, BSTR* pbstrVariable)                                      \
    X(METHOD, 115, CreateCommandTable, IDispatch** ppDispatch)                                    \
    X(PROP, 116, CommandOwnerName, BSTR)                                                          \
    X(METHOD, 117, GetCommandTables, VARIANT* pvValue, LONG* plNum)                               \
    X(METHOD, 118, RenameSchema, const BSTR& bstrOldName, const BSTR& bstrNewName, LONG* pfRet)   \
    X(METHOD, 201, SetVariableDynamicCommand, LONG lID, const BSTR& bstrCommandName, LONG* plRet) \
    X(METHOD, 202, GetVariableDynamicCommand, LONG lID, BSTR* pbstrCommandName, LONG* plRet)      \
    X(METHOD, 211, GetTableFromAlias, const BSTR& bstrOwnerName, const BSTR& bstrTableName,       \
      IDispatch** ppDispatch)                                                                     \
    X(PROP, 220, UnionQuery, LONG)                                                                \
    X(METHOD, 221, AddUnionQuery, LONG lInsIndex, IDispatch* pDispatch,                           \
      const BSTR& bstrUnionParam, LONG* plIndex)                                                  \
    X(METHOD, 222, RemoveUnionQuery, LONG lRemoveIndex, LONG* pfRet)                              \
    X(METHOD, 223, GetUnionParamNum, LONG* plColumnNum)                                           \
    X(METHOD, 224, GetUnionParamName, LONG lIndex, BSTR* pbstrColumnName)                         \
    X(PROP, 225, OrderBy, BSTR)                                                                   \
    X(METHOD, 226, GetFormatString, const BSTR& bstrParam, BSTR* pbstrFormatString)               \
    X(METHOD, 227, ReloadTable, LONG* pfRet)                                                      \
    X(METHOD, 228, RemoveAllJoin, LONG* pfRet)
