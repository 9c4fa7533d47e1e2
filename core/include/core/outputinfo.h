/*
 * Declares IOutputInfo from one member list, which is expanded first into the interface and then
 * into its dispatch table. The two version constants are SHORT, the same type as its FileVersion
 * property.
 */
#pragma once
// Where the result of a command goes (screen, application, file, clipboard)
// with what each destination needs.
#include "core/guids.h"
#include "dbcommon/enums.h"
#include "frame/dual.h"

// Stream-form fields added by later versions.
inline constexpr SHORT kOutputZeroSuppressVersion = 0x0800;
// At 0x0901 against 0x0800, the folder value is the higher of the two constants.
inline constexpr SHORT kOutputFolderVersion = 0x0901;

// Kind, Detail, BrowserKind and UserAppFileType share the OUTPUT_KIND type. ColumnName, Append,
// ExcelForm and ExecProgram are LONG rather than text, and AfterAction is a SHORT. Members 101 to
// 104 form a second numbered run after 16.
#define IOUTPUTINFO_MEMBERS(X)                                  \
    X(PROP, 1, Kind, OUTPUT_KIND)                               \
    X(PROP, 2, Detail, OUTPUT_KIND)                             \
    X(PROP, 3, FormName, BSTR)                                  \
    X(PROP, 4, ExcelStringData, LONG)                           \
    X(PROP, 5, ExcelForm, LONG)                                 \
    X(PROP, 6, ExcelFormName, BSTR)                             \
    X(PROP, 7, BrowserKind, OUTPUT_KIND)                        \
    X(PROP, 8, UserApp, BSTR)                                   \
    X(PROP, 9, UserAppFileType, OUTPUT_KIND)                    \
    X(PROP, 10, FileName, BSTR)                                 \
    X(PROP, 11, ColumnName, LONG)                               \
    X(PROP, 12, Append, LONG)                                   \
    X(METHOD, 13, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(METHOD, 14, SetDirty, LONG fDirty)                        \
    X(PROP, 15, ZeroSuppress, LONG)                             \
    X(PROP, 16, FileVersion, SHORT)                             \
    X(PROP, 101, FormPathName, BSTR)                            \
    X(PROP, 102, FolderName, BSTR)                              \
    X(PROP, 103, ExecProgram, LONG)                             \
    X(PROP, 104, AfterAction, SHORT)

FRAME_DUAL_INTERFACE(IOutputInfo, IOUTPUTINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IOutputInfo, IOUTPUTINFO_MEMBERS)
