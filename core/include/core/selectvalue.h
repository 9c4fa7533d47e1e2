#pragma once
// One entry of a select list: the text shown, the value used and a state.
#include "core/guids.h"
#include "frame/dual.h"

#define ISELECTVALUE_MEMBERS(X)                                \
    X(PROP, 1, SelectText, BSTR)                               \
    X(PROP, 2, SelectValue, BSTR)                              \
    X(PROP, 3, SelectState, LONG)                              \
    X(METHOD, 4, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(METHOD, 5, SetDirty, LONG fDirty)                        \
    X(PROP, 6, FileVersion, SHORT)

FRAME_DUAL_INTERFACE(ISelectValue, ISELECTVALUE_MEMBERS);
FRAME_DISPATCH_TABLE(ISelectValue, ISELECTVALUE_MEMBERS)
