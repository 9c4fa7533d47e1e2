/*
 * Declares the dual interfaces of the two kinds of placed item, each built from an X-macro list
 * that both FRAME_DUAL_INTERFACE and FRAME_DISPATCH_TABLE expand. Both kinds share a GetRect and
 * SetRect pair, a style object, Item, Label and Duplicate. A sum adds Parent, SumType and
 * GrandTotal.
 */
#pragma once
// The placed items of a spreadsheet form: cells (a result column or a label
// in a block of worksheet cells, with its own style) and sums (totals).
#include "core/excelitems.h"
#include "core/guids.h"
#include "frame/dual.h"

// Item takes the item identifiers whose rules core/excelitems.h sets out. GetRect returns through
// four out-pointers the same four sides that SetRect takes by value.
#define IEXCELCELL_MEMBERS(X)                                                       \
    X(PROP, 1, PageBreak, LONG)                                                     \
    X(PROP, 2, Sum, LONG)                                                           \
    X(PROP, 3, Suppress, LONG)                                                      \
    X(PROP, 4, Item, ULONG)                                                         \
    X(METHOD, 5, GetStyle, IDispatch** ppDispatch)                                  \
    X(METHOD, 6, GetRect, LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom) \
    X(METHOD, 7, SetRect, LONG Left, LONG Top, LONG Right, LONG Bottom)             \
    X(METHOD, 8, Duplicate, IDispatch* pDispatch, LONG* pfRet)                      \
    X(PROP, 9, FileVersion, SHORT)                                                  \
    X(PROP, 10, Label, BSTR)

// The shared accessors carry different numbers than in IExcelCell: SetRect is 9 and GetRect 10
// here, against 7 and 6 there. Numbers therefore cannot be copied from one list to the other.
#define IEXCELSUM_MEMBERS(X)                                                         \
    X(PROP, 1, GrandTotal, LONG)                                                     \
    X(PROP, 2, PageBreak, LONG)                                                      \
    X(PROP, 3, Sum, LONG)                                                            \
    X(PROP, 4, Suppress, LONG)                                                       \
    X(PROP, 5, Item, ULONG)                                                          \
    X(PROP, 6, Parent, ULONG)                                                        \
    X(PROP, 7, SumType, LONG)                                                        \
    X(METHOD, 8, GetStyle, IDispatch** ppDispatch)                                   \
    X(METHOD, 9, SetRect, LONG nLeft, LONG nTop, LONG nRight, LONG nBottom)          \
    X(METHOD, 10, GetRect, LONG* pnLeft, LONG* pnTop, LONG* pnRight, LONG* pnBottom) \
    X(METHOD, 11, Duplicate, IDispatch* pDispatch, LONG* pfRet)                      \
    X(PROP, 12, FileVersion, SHORT)                                                  \
    X(PROP, 13, Label, BSTR)

FRAME_DUAL_INTERFACE(IExcelCell, IEXCELCELL_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelCell, IEXCELCELL_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelSum, IEXCELSUM_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelSum, IEXCELSUM_MEMBERS)
