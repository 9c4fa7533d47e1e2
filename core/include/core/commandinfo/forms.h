#pragma once
// Members of ICommandInfo: Forms of a command: data-entry and variable forms.
// DISPIDs are the type library's; every list is implemented by the command class
// in its own source file under core/src/command/.

#define ICOMMANDINFO_FORMS_MEMBERS(X)                                                \
    X(METHOD, 44, CreateForm, IDispatch** ppDispatch)                                \
    X(METHOD, 45, AddForm, IDispatch* pDispatch, LONG* plIndex)                      \
    X(METHOD, 46, DeleteForm, const BSTR& bstrFormName, LONG* pfRet)                 \
    X(METHOD, 47, DeleteAllForms)                                                    \
    X(METHOD, 48, GetFormNum, LONG* plFormNum)                                       \
    X(METHOD, 49, GetFormName, LONG lIndex, BSTR* pbstrFormName)                     \
    X(METHOD, 50, GetForm, const BSTR& bstrFormName, IDispatch** ppDispatch)         \
    X(METHOD, 92, GetVariableForm, const BSTR& bstrFormName, IDispatch** ppDispatch) \
    X(METHOD, 203, GetFormInfo, LONG lIndex, IDispatch** ppDispatch)
