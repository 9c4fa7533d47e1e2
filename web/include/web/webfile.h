/*
 * Defines the constants of FileTypeEnum and the member list of the web document's dual interface,
 * IQorWebFile. Each entry names its kind (PROP, PROPGET, PROPGETARG, VTBL or METHOD), a dispatch
 * id, a name and its parameters. The two frame macros at the end expand that one list, once as the
 * interface and once as its dispatch table. That way a member's id and signature are written in
 * only one place. The list needs asp.h from the run-time headers as well as the frame and
 * identifier headers included beside it.
 */
#pragma once
// The web document: a site or a menu macro as a tree of pages with its
// Format, its CSS files and styles and its run settings, kept in one
// compound file that may also hold a command file.
#include "frame/dual.h"
#include "web/guids.h"
#include "web/runtime/asp.h"

// FileTypeEnum.
inline constexpr LONG kWebFileNone = 0;
// Project (1) and Macro (2) match the two kinds of document the header comment names, a site and a
// menu macro. The FileType property (id 49) and NewDocument's newVal are both LONG, so these
// constants are meant to be written and compared as plain LONG values.
inline constexpr LONG kWebFileProject = 1;
// These three values are plain LONG constants, and nothing in this header checks that a LONG
// passed to FileType or NewDocument is one of them.
inline constexpr LONG kWebFileMacro = 2;

// An id of -1 names the top level. Members with a file name answer S_OK
// and report through their last argument. Negative ids name the site's own
// pages, which the document generates; the other generating members pass
// the work to the page, whose generators answer E_NOTIMPL here.
#define IQORWEBFILE_MEMBERS(X)                                                                 \
    X(METHOD, 1, OnStartPage, IUnknown* piUnk)                                                 \
    X(METHOD, 2, OnEndPage)                                                                    \
    X(PROP, 3, Title, BSTR)                                                                    \
    X(PROP, 4, FramePosition, BSTR)                                                            \
    X(PROP, 5, HyperLink, OLE_COLOR)                                                           \
    X(PROP, 6, HyperLinked, OLE_COLOR)                                                         \
    X(PROP, 7, ComboBoxStyle, VARIANT_BOOL)                                                    \
    X(PROP, 8, FramePattern, LONG)                                                             \
    X(PROPGETARG, 9, ButtonText, LONG Type, BSTR* pbstrText)                                   \
    X(VTBL, 10, put_ButtonText, LONG Type, const BSTR& newVal)                                 \
    X(PROPGETARG, 11, QorWebFont, LONG Type, IDispatch** ppDispatch)                           \
    X(PROPGET, 12, HtmlFmt, IDispatch*)                                                        \
    X(METHOD, 13, GetItem, LONG lID, IDispatch** ppDispatch)                                   \
    X(METHOD, 14, ItemHasChildren, LONG lID, LONG* pfRet)                                      \
    X(METHOD, 15, GetChildItem, LONG lID, IDispatch** ppDispatch)                              \
    X(METHOD, 16, GetNextSiblingItem, LONG lID, IDispatch** ppDispatch)                        \
    X(METHOD, 17, GetPrevSiblingItem, LONG lID, IDispatch** ppDispatch)                        \
    X(METHOD, 18, GetParentItem, LONG lID, IDispatch** ppDispatch)                             \
    X(METHOD, 19, GetRootItem, IDispatch** ppDispatch)                                         \
    X(METHOD, 20, InsertItem, LONG lID, IDispatch* pDispatch, LONG* plID)                      \
    X(METHOD, 21, AddItem, LONG lID, IDispatch* pDispatch, LONG* plID)                         \
    X(METHOD, 22, InsertNestPage, LONG lID, IDispatch* pDispatch, LONG* plID)                  \
    X(METHOD, 23, DeleteItem, LONG lID, LONG* pfRet)                                           \
    X(METHOD, 24, DeleteAllItems, LONG* pfRet)                                                 \
    X(METHOD, 25, RemoveAt, LONG lID, LONG* pfRet)                                             \
    X(METHOD, 26, MoveItem, LONG lIDSrc, LONG lIDDest, LONG* pfRet)                            \
    X(METHOD, 27, MovePage, LONG lSrc, LONG lTarget, LONG* pfRet)                              \
    X(METHOD, 28, IsModified, LONG* pfRet)                                                     \
    X(METHOD, 29, IsEmpty, LONG* pfRet)                                                        \
    X(METHOD, 30, GenerateHTML, LONG lID, BSTR* pbstrHTML)                                     \
    X(METHOD, 31, GenerateASP, LONG lID, BSTR* pbstrASP)                                       \
    X(METHOD, 32, GenerateJSP, LONG lID, const BSTR& bstrServletPath, const BSTR& bstrJspPath, \
      BSTR* pbstrJSP)                                                                          \
    X(METHOD, 33, GenerateInsertASP, LONG lID, BSTR* pbstrASP)                                 \
    X(METHOD, 34, GenerateUpdateASP, LONG lID, BSTR* pbstrASP)                                 \
    X(METHOD, 35, GenerateDeleteASP, LONG lID, BSTR* pbstrASP)                                 \
    X(METHOD, 36, GenerateInsertJSP, LONG lID, const BSTR& bstrServletPath,                    \
      const BSTR& bstrJspPath, BSTR* pbstrJSP)                                                 \
    X(METHOD, 37, GenerateUpdateJSP, LONG lID, const BSTR& bstrServletPath,                    \
      const BSTR& bstrJspPath, BSTR* pbstrJSP)                                                 \
    X(METHOD, 38, GenerateDeleteJSP, LONG lID, const BSTR& bstrServletPath,                    \
      const BSTR& bstrJspPath, BSTR* pbstrJSP)                                                 \
    X(METHOD, 39, GenerateErrorJSP, BSTR* pbstrJsp)                                            \
    X(METHOD, 40, GenerateOuterCssFile, LONG lIndex, BSTR* pbstrCss)                           \
    X(METHOD, 41, GenerateInnerCssStyles, BSTR* pbstrStyle)                                    \
    X(METHOD, 42, GenerateOuterCssFiles, BSTR* pbstrStyle)                                     \
    X(METHOD, 43, GenerateCsvOutCode, LONG lID, LONG nCodeType, BSTR* pbstrCode)               \
    X(METHOD, 44, GetStyleHTML, IDispatch* pDispatch, BSTR* pbstrStyle)                        \
    X(METHOD, 45, SetDefColor, OLE_COLOR clrText, OLE_COLOR clrBack, const BSTR& bstrImage)    \
    X(METHOD, 46, GetDefaultFormat, IDispatch** ppDispatch)                                    \
    X(METHOD, 47, SetHtmlFmt, LONG lID, IDispatch* pDispatch, LONG* pfRet)                     \
    X(METHOD, 48, SetImageFolder, const BSTR& bstrImageFile, const BSTR& bstrNewFolder)        \
    X(PROP, 49, FileType, LONG)                                                                \
    X(PROPGET, 50, Version, SHORT)                                                             \
    X(PROP, 51, ExecMode, LONG)                                                                \
    X(PROP, 52, Terminate, VARIANT_BOOL)                                                       \
    X(PROP, 53, AutoLogon, VARIANT_BOOL)                                                       \
    X(PROP, 54, VertArrange, SHORT)                                                            \
    X(PROP, 55, HorzArrange, SHORT)                                                            \
    X(PROP, 56, ArrangeDir, SHORT)                                                             \
    X(PROP, 57, SaveLogFile, VARIANT_BOOL)                                                     \
    X(PROP, 58, LogPathName, BSTR)                                                             \
    X(PROP, 59, DlgType, SHORT)                                                                \
    X(PROP, 60, FrameHeader, BSTR)                                                             \
    X(PROP, 61, FrameMain, BSTR)                                                               \
    X(PROP, 62, FrameContents, BSTR)                                                           \
    X(METHOD, 63, IsVantorMacro, const BSTR& bstrFileName, LONG* pfRet)                        \
    X(METHOD, 64, IsQorwebFile, const BSTR& bstrFileName, LONG* pfRet)                         \
    X(METHOD, 65, OpenDocument, const BSTR& bstrFileName, LONG fReadOnly, LONG* plRet)         \
    X(METHOD, 66, SaveDocument, const BSTR& bstrFileName, LONG* plRet)                         \
    X(METHOD, 67, Close)                                                                       \
    X(METHOD, 68, NewDocument, LONG newVal, LONG* pfRet)                                       \
    X(METHOD, 69, OpenInnerCommandFile, const BSTR& bstrFileName, IDispatch* pDispatch,        \
      LONG fReadOnly, LONG* plRet)                                                             \
    X(METHOD, 70, SaveInnerCommandFile, const BSTR& bstrFileName, IDispatch* pDispatch,        \
      LONG* plRet)                                                                             \
    X(METHOD, 71, IsIncludeCommandFile, const BSTR& bstrFileName, LONG* pfRet)                 \
    X(METHOD, 72, GetFileDBKind, const BSTR& bstrFileName, SHORT* psKind)                      \
    X(METHOD, 73, AddMapCondition, LONG lID, LONG lVariableID, LONG lSrcPos, LONG* pfRet)      \
    X(METHOD, 74, GetMapCondition, LONG lID, LONG lVariableID, LONG* plPos)                    \
    X(METHOD, 75, RemoveAllMap, LONG lID)                                                      \
    X(METHOD, 76, RemoveMap, LONG lID, LONG lVariableID, LONG* pfRet)                          \
    X(PROPGET, 77, CssFileCount, LONG)                                                         \
    X(PROPGETARG, 78, CssFile, LONG lIndex, IDispatch** ppDispatch)                            \
    X(METHOD, 79, RemoveCssFile, LONG lIndex)                                                  \
    X(METHOD, 80, AddCssFile, IDispatch* pDispatch)                                            \
    X(METHOD, 81, FindCssFile, const BSTR& FileName, const BSTR& SubFolder,                    \
      IDispatch** ppDispatch)                                                                  \
    X(PROP, 82, UseCss, LONG)                                                                  \
    X(PROP, 83, UseScript, VARIANT_BOOL)                                                       \
    X(PROPGETARG, 84, CssStyle, LONG lIndex, IDispatch** ppDispatch)                           \
    X(PROPGET, 85, CssStyleCount, LONG)                                                        \
    X(METHOD, 86, AddCssStyle, IDispatch* pDispatch)                                           \
    X(METHOD, 87, RemoveCssStyle, LONG lIndex)                                                 \
    X(METHOD, 88, RemoveAllCssStyle)                                                           \
    X(PROPGETARG, 89, OuterCssFile, LONG lIndex, BSTR* pbstrName)                              \
    X(PROPGET, 90, OuterCssFileCount, LONG)                                                    \
    X(METHOD, 91, AddOuterCssFile, const BSTR& newVal)                                         \
    X(METHOD, 92, RemoveOuterCssFile, LONG lIndex)                                             \
    X(METHOD, 93, RemoveAllOuterCssFile)                                                       \
    X(PROP, 94, DateFormat, BSTR)

// This line expands IQORWEBFILE_MEMBERS into the interface itself. Adding, removing or reordering
// an entry in the list changes this expansion and the dispatch table below together. The ids here
// run from 1 to 94 without gaps, while the IConnection list jumps from 53 to 201 and leaves others
// out, so the shown lists show that ids need not be contiguous. ButtonText's setter is listed as a
// VTBL entry with its own id, 10, next to the getter's 9. In the IConnection list, by contrast,
// the Value getter and setter share id 17 as a PROPGETARG and PROPPUTARG pair.
FRAME_DUAL_INTERFACE(IQorWebFile, IQORWEBFILE_MEMBERS);
// Here the same list is expanded into the late-bound dispatch table. This use has no trailing
// semicolon, while the interface expansion above has one, the same as in the IConnection and
// IOWCHelper headers. New uses of the two macros should follow that pattern.
FRAME_DISPATCH_TABLE(IQorWebFile, IQORWEBFILE_MEMBERS)
