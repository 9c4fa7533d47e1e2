/*
 * Declares two dual interfaces, the book information of a spreadsheet form and its output options,
 * each from an X-macro member list. Each list is expanded twice, once by FRAME_DUAL_INTERFACE and
 * once by FRAME_DISPATCH_TABLE, so an entry added to a list reaches both expansions. The book
 * information reaches its options through GetOption and CreateOption. Both objects carry a
 * FileVersion property and a Duplicate method that takes another object through IDispatch and
 * reports through a LONG out-pointer.
 */
#pragma once
// The book information of a spreadsheet form (target workbook and sheet,
// start cell, sheet and paging switches) and the output options it owns
// (page breaks, borders of header, detail and total rows, files to load,
// macros, what happens at the end of the output).
#include "core/guids.h"
#include "frame/dual.h"

// Each entry gives its kind (PROP, PROPGET or METHOD), a number, a name, and then either the value
// type or the parameters. The numbers here skip 18 and 19, so they are not positions in the list.
#define IEXCELBOOKINFO_MEMBERS(X)                               \
    X(PROP, 1, DispColumn, LONG)                                \
    X(PROP, 2, PageHeader, LONG)                                \
    X(PROP, 3, SetFormat, LONG)                                 \
    X(PROP, 4, Bookname, BSTR)                                  \
    X(PROP, 5, Sheetname, BSTR)                                 \
    X(PROP, 6, StartColumn, LONG)                               \
    X(PROP, 7, StartRow, LONG)                                  \
    X(METHOD, 8, GetOption, IDispatch** ppDispatch)             \
    X(METHOD, 9, CreateOption, IDispatch** ppDispatch)          \
    X(METHOD, 10, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 11, ClearSheet, LONG)                               \
    X(PROP, 12, FileVersion, SHORT)                             \
    X(PROP, 13, ClearFormat, LONG)                              \
    X(PROP, 14, NotMergeCell, LONG)                             \
    X(PROP, 15, AllPagesApply, LONG)                            \
    X(PROP, 16, OutputCondition, LONG)                          \
    X(PROP, 17, ConditionSheetName, BSTR)                       \
    X(PROP, 20, RepeatX, LONG)                                  \
    X(PROP, 21, LinesOfPage, LONG)                              \
    X(PROP, 22, PageCopy, LONG)

// Three getters return a border by LONG index, one each for detail, header and total rows. Load
// files and macros are two separate lists, each with its own remove-all, add, count and
// get-by-index methods. BorderCount is listed as PROPGET, while every other property in this list
// is PROP.
#define IEXCELOPTION_MEMBERS(X)                                        \
    X(METHOD, 1, GetDetailBorder, LONG nIndex, IDispatch** ppDispatch) \
    X(METHOD, 2, GetHeaderBorder, LONG nIndex, IDispatch** ppDispatch) \
    X(METHOD, 3, GetTotalBorder, LONG nIndex, IDispatch** ppDispatch)  \
    X(PROP, 4, PageBreak, LONG)                                        \
    X(PROP, 5, Action, LONG)                                           \
    X(PROP, 6, BorderPattern, LONG)                                    \
    X(PROP, 7, RowsOfPage, LONG)                                       \
    X(METHOD, 8, Duplicate, IDispatch* pDispatch, LONG* pfRet)         \
    X(PROPGET, 9, BorderCount, LONG)                                   \
    X(PROP, 10, SubTotal, BSTR)                                        \
    X(PROP, 11, GrandTotal, BSTR)                                      \
    X(PROP, 12, FileVersion, SHORT)                                    \
    X(PROP, 13, ExitExcel, LONG)                                       \
    X(METHOD, 14, RemoveAllLoadFiles)                                  \
    X(METHOD, 15, RemoveAllMacro)                                      \
    X(METHOD, 16, AddLoadFile, const BSTR& bstrFileName, LONG* pfRet)  \
    X(METHOD, 17, AddMacro, const BSTR& bstrMacroname, LONG* pfRet)    \
    X(METHOD, 18, GetLoadFileNum, LONG* plRet)                         \
    X(METHOD, 19, GetMacroNum, LONG* plRet)                            \
    X(METHOD, 20, GetLoadFilename, LONG lIndex, BSTR* pbstrName)       \
    X(METHOD, 21, GetMacroName, LONG lIndex, BSTR* pbstrName)          \
    X(PROP, 22, CloseFile, LONG)                                       \
    X(PROP, 23, CreateTable, LONG)                                     \
    X(PROP, 24, SaveBookFilename, BSTR)

// In these headers the semicolon follows only the interface macro, and the dispatch-table macro is
// written without one; each pair keeps that pattern.
FRAME_DUAL_INTERFACE(IExcelOption, IEXCELOPTION_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelOption, IEXCELOPTION_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelBookinfo, IEXCELBOOKINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelBookinfo, IEXCELBOOKINFO_MEMBERS)
