/*
 * Declares the single dual interface IExcelFmt from an X-macro list expanded by
 * FRAME_DUAL_INTERFACE and FRAME_DISPATCH_TABLE. Its 31 properties hold the page setup, and
 * Duplicate is its only method.
 */
#pragma once
// Page setup of the worksheet a spreadsheet form fills: margins, header and
// footer texts, paper, scaling and what is printed.
#include "core/guids.h"
#include "frame/dual.h"

// Switches are LONG, texts are BSTR and margins are double. FitToPagesTall, FitToPagesWide and
// Zoom are the only VARIANT entries, so the caller picks their value type. Unlike most lists in
// these headers, this one has no FileVersion entry.
#define IEXCELFMT_MEMBERS(X)             \
    X(PROP, 1, BlackAndWhite, LONG)      \
    X(PROP, 2, CenterHorizontally, LONG) \
    X(PROP, 3, CenterVertically, LONG)   \
    X(PROP, 4, Draft, LONG)              \
    X(PROP, 5, PrintGridlines, LONG)     \
    X(PROP, 6, PrintHeadings, LONG)      \
    X(PROP, 7, PrintNotes, LONG)         \
    X(PROP, 8, CenterFooter, BSTR)       \
    X(PROP, 9, CenterHeader, BSTR)       \
    X(PROP, 10, LeftFooter, BSTR)        \
    X(PROP, 11, LeftHeader, BSTR)        \
    X(PROP, 12, PrintArea, BSTR)         \
    X(PROP, 13, PrintTitleColumns, BSTR) \
    X(PROP, 14, PrintTitleRows, BSTR)    \
    X(PROP, 15, RightFooter, BSTR)       \
    X(PROP, 16, RightHeader, BSTR)       \
    X(PROP, 17, BottomMargin, double)    \
    X(PROP, 18, FooterMargin, double)    \
    X(PROP, 19, HeaderMargin, double)    \
    X(PROP, 20, LeftMargin, double)      \
    X(PROP, 21, RightMargin, double)     \
    X(PROP, 22, TopMargin, double)       \
    X(PROP, 23, ChartSize, LONG)         \
    X(PROP, 24, FirstPageNumber, LONG)   \
    X(PROP, 25, Order, LONG)             \
    X(PROP, 26, Orientation, LONG)       \
    X(PROP, 27, PaperSize, LONG)         \
    X(PROP, 28, PrintComments, LONG)     \
    X(PROP, 29, FitToPagesTall, VARIANT) \
    X(PROP, 30, FitToPagesWide, VARIANT) \
    X(PROP, 31, Zoom, VARIANT)           \
    X(METHOD, 32, Duplicate, IDispatch* pDispatch, LONG* pfRet)

FRAME_DUAL_INTERFACE(IExcelFmt, IEXCELFMT_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelFmt, IEXCELFMT_MEMBERS)
