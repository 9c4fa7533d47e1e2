#pragma once
// One condition line of a column: connective, parentheses, operator and its
// parameter, a run-time variable with its number and select values, and the
// condition kind.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// Stored data older than these versions lacks the field.
inline constexpr SHORT kConditionVariableIdVersion = 0x0602;
inline constexpr SHORT kConditionSelectValuesVersion = 0x0700;
inline constexpr SHORT kConditionKindVersion = 0x0800;
inline constexpr SHORT kConditionDynamicCommandVersion = 0x0901;

// A condition variable that has no number yet.
inline constexpr ULONG kNoVariableId = 0xFFFFFFFF;

#define ICOLUMNCONDITION_MEMBERS(X)                                    \
    X(PROP, 1, AndOr, SHORT)                                           \
    X(PROP, 2, Parenthesis1, SHORT)                                    \
    X(PROP, 3, Parenthesis2, SHORT)                                    \
    X(PROP, 4, Operator, SHORT)                                        \
    X(PROP, 5, OperatorParam, BSTR)                                    \
    X(PROP, 6, Reference, LONG)                                        \
    X(PROP, 7, Variable, LONG)                                         \
    X(METHOD, 8, Duplicate, IDispatch* pDispatch, LONG* pfRet)         \
    X(METHOD, 9, SetDirty, LONG fDirty)                                \
    X(PROP, 10, VariableID, ULONG)                                     \
    X(PROP, 11, FileVersion, SHORT)                                    \
    X(METHOD, 12, AddSelectValue, IDispatch* pDispatch, LONG* plIndex) \
    X(METHOD, 13, DeleteSelectValue, LONG lIndex, LONG* pfRet)         \
    X(METHOD, 14, DeleteAllSelectValues)                               \
    X(METHOD, 15, GetSelectValueNum, LONG* plSelectValueNum)           \
    X(METHOD, 16, GetSelectValue, LONG lIndex, IDispatch** ppDispatch) \
    X(PROP, 17, ConditionKind, CONDITION_KIND)                         \
    X(PROP, 18, SubQueryAny, LONG)                                     \
    X(PROP, 19, LastCondition, BSTR)                                   \
    X(PROP, 101, DynamicCommand, BSTR)

FRAME_DUAL_INTERFACE(IColumnCondition, ICOLUMNCONDITION_MEMBERS);
FRAME_DISPATCH_TABLE(IColumnCondition, ICOLUMNCONDITION_MEMBERS)
