/*
 * Declares IColumnSetting from one X-macro list of sixteen members: fourteen properties with
 * dispatch ids 1 to 14 and the methods Duplicate and SetDirty at 15 and 16. The same list expands
 * into both the dual interface and its dispatch table, so the two always match.
 */
#pragma once
// A column's row of the query setting: sort, aggregate, grouping with its
// condition, an arithmetic operator and the connective and parentheses.
#include "core/guids.h"
#include "frame/dual.h"

// Operator and OperatorParam belong to the row's own condition, GroupOperator and
// GroupOperatorParam to its grouping condition; each pair holds a SHORT operator code and its text
// parameter.
#define ICOLUMNSETTING_MEMBERS(X)                               \
    X(PROP, 1, AndOr, SHORT)                                    \
    X(PROP, 2, Sort, SHORT)                                     \
    X(PROP, 3, Parenthesis1, SHORT)                             \
    X(PROP, 4, Parenthesis2, SHORT)                             \
    X(PROP, 5, Operator, SHORT)                                 \
    X(PROP, 6, OperatorParam, BSTR)                             \
    X(PROP, 7, Reference, LONG)                                 \
    X(PROP, 8, Function, SHORT)                                 \
    X(PROP, 9, Distinct, LONG)                                  \
    X(PROP, 10, Group, LONG)                                    \
    X(PROP, 11, GroupItem, BSTR)                                \
    X(PROP, 12, GroupFunction, SHORT)                           \
    X(PROP, 13, GroupOperator, SHORT)                           \
    X(PROP, 14, GroupOperatorParam, BSTR)                       \
    X(METHOD, 15, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(METHOD, 16, SetDirty, LONG fDirty)

// Any new member must take an unused dispatch number, above 16.
FRAME_DUAL_INTERFACE(IColumnSetting, ICOLUMNSETTING_MEMBERS);
FRAME_DISPATCH_TABLE(IColumnSetting, ICOLUMNSETTING_MEMBERS)
