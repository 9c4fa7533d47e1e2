/*
 * Declares two dual interfaces, IQueryData and IQueryColumn, in namespace resultstandin, each
 * built from one X-macro member list. That same list also builds the interface's dispatch table
 * outside the namespace, so the declaration and the table always agree on methods, DISPIDs and
 * argument types. Each interface has its own IID.
 */
#pragma once
// Until the data-access half declares its result set, the items read one
// through this stand-in: the members they use, with the DISPIDs and argument
// types of the result set's own interfaces, under interface identifiers of
// their own so that nothing can take one for the other. shared/resultset.h
// chooses between the two.
#include "core/enums.h"
#include "frame/dual.h"

namespace resultstandin {

// Both identifiers are constexpr, so they can be used in constant expressions; the two differ from
// each other.
inline constexpr IID IID_IQueryData = MakeGuid("5C2E61A4-9B0D-4F0B-8E57-2B7D8E3A1C90");
inline constexpr IID IID_IQueryColumn = MakeGuid("A73F0B2E-4D61-4C8A-9E15-6B0C2F9D4E71");

// Each entry is X(kind, DISPID, name, parameters). DISPIDs are written out explicitly and skip
// numbers, for example 10, 15 and 20. Adding or removing an entry therefore never changes the
// DISPID of any other entry.
#define RESULTSTANDIN_IQUERYDATA_MEMBERS(X)                                                  \
    X(METHOD, 6, GetColumnNum, LONG* plColumnNum)                                            \
    X(METHOD, 7, GetColumnID, LONG lIndex, ULONG* pdwID)                                     \
    X(METHOD, 8, GetOwnerName, LONG lIndex, BSTR* pbstrOwnerName)                            \
    X(METHOD, 9, GetTableName, LONG lIndex, BSTR* pbstrTableName)                            \
    X(METHOD, 11, GetColumnItem, LONG lIndex, BSTR* pbstrColumnItem)                         \
    X(METHOD, 12, GetColumnLength, LONG lIndex, LONG* plLength)                              \
    X(METHOD, 13, GetColumnDispLength, LONG lIndex, LONG* plDispLength)                      \
    X(METHOD, 14, GetColumnType, LONG lIndex, SHORT* pnType)                                 \
    X(METHOD, 16, GetColumnScale, LONG lIndex, SHORT* pnScale)                               \
    X(METHOD, 17, GetColumnNull, LONG lIndex, SHORT* pnNull)                                 \
    X(METHOD, 18, SetColumnIME, LONG lIndex, SHORT nIME)                                     \
    X(METHOD, 19, GetColumnIME, LONG lIndex, SHORT* pnIME)                                   \
    X(METHOD, 21, GetColumnKey, LONG lIndex, IDispatch** ppDispatch)                         \
    X(METHOD, 39, SetColumnUpdateKey, LONG lIndex, LONG fUpdateKey, LONG* pfRet)             \
    X(METHOD, 40, GetColumnUpdateKey, LONG lIndex, LONG* pfUpdateKey, LONG* pfRet)           \
    X(METHOD, 41, SetColumnUpdateValue, LONG lIndex, SHORT nOperator, const BSTR& bstrValue, \
      LONG* pfRet)                                                                           \
    X(METHOD, 42, GetColumnUpdateValue, LONG lIndex, SHORT* pnOperator, BSTR* pbstrValue,    \
      LONG* pfRet)                                                                           \
    X(METHOD, 111, GetColumn, LONG lIndex, IDispatch** ppDispatch)

// DISPID 111 is also used in the IQueryData list. DISPIDs only have to be unique within one
// interface, so GetSelectValue and GetColumn do not collide.
#define RESULTSTANDIN_IQUERYCOLUMN_MEMBERS(X)     \
    X(METHOD, 27, GetSelectValueNum, LONG* plRet) \
    X(METHOD, 111, GetSelectValue, LONG lIndex, IDispatch** ppDispatch)

// Being inside the namespace keeps these names apart from the unqualified IQueryData and
// IQueryColumn that core/querydata.h supplies for resultset.h.
FRAME_DUAL_INTERFACE(IQueryData, RESULTSTANDIN_IQUERYDATA_MEMBERS);
FRAME_DUAL_INTERFACE(IQueryColumn, RESULTSTANDIN_IQUERYCOLUMN_MEMBERS);

}  // namespace resultstandin

// The dispatch tables are expanded at global scope, so they must name the interfaces with the
// namespace.
FRAME_DISPATCH_TABLE(resultstandin::IQueryData, RESULTSTANDIN_IQUERYDATA_MEMBERS)
FRAME_DISPATCH_TABLE(resultstandin::IQueryColumn, RESULTSTANDIN_IQUERYCOLUMN_MEMBERS)
