/*
 * Declares IPage, the page's dual interface, from one X-macro member list in which each entry
 * gives a kind, a DISPID, a name and its parameters. The list is handed to both
 * FRAME_DUAL_INTERFACE and FRAME_DISPATCH_TABLE, so the interface and its dispatch table are built
 * from the same entries and cannot disagree on members or numbers. The DISPIDs are grouped: page
 * settings run up to Html at 55. From 60 on come the tree of child pages by id, the condition map,
 * images, CSS styles and outer CSS files, copying and paths, and the generators of HTML, ASP and
 * JSP text. The identifiers of the page's class and interface come from web/guids.h.
 */
#pragma once
// The page: one node of a web project or of a menu macro, with its settings,
// its Html object, its child pages, its condition map, its images and its
// CSS styles.
#include "frame/dual.h"
#include "web/guids.h"

// Database kinds the page compares with, and its kinds of page.
inline constexpr LONG kPageDbSqlServer = 7;
// These are the two PageType values named here, a condition page (2) and a result page (3).
// PageType is declared as a plain LONG with DISPID 18, so the interface itself does not hold it to
// these values, and no other PageType value has a name in this header.
inline constexpr LONG kPageTypeCondition = 2;
inline constexpr LONG kPageTypeResult = 3;

// Booleans are 16-bit; the tree and map members answer 1 or -1 as their
// own comments say. Ids name pages anywhere below the page asked, searched
// depth-first. Indexes count from 0; one outside its list answers
// E_INVALIDARG, except the getters of an empty list, which answer null.
// The generating members answer the page's text; a page whose text cannot be
// built (a form its command lacks, a name Shift_JIS cannot hold) answers the
// failure with error information. A null format is E_POINTER.
// MakeConditionForm gives the condition fields of the page's own command
// (its variable form named after the command with "(1)", else the standard
// paragraphs) without changing the page; MakeConditionForm2 and
// MakeConditionUserSQL the standard paragraphs of the Command component
// given, or an empty text for anything else.
#define IPAGE_MEMBERS(X)                                                                 \
    X(PROP, 1, Account, BSTR)                                                            \
    X(PROP, 2, CommandFile, BSTR)                                                        \
    X(PROP, 3, CommandName, BSTR)                                                        \
    X(PROP, 4, CommandType, LONG)                                                        \
    X(PROP, 5, ConnectionID, BSTR)                                                       \
    X(PROP, 6, DBKind, LONG)                                                             \
    X(PROP, 7, FormName, BSTR)                                                           \
    X(PROP, 8, ID, LONG)                                                                 \
    X(PROP, 9, Login, VARIANT_BOOL)                                                      \
    X(PROP, 10, LoginDB, VARIANT_BOOL)                                                   \
    X(PROP, 11, LoginDriver, VARIANT_BOOL)                                               \
    X(PROP, 12, LoginPassword, VARIANT_BOOL)                                             \
    X(PROP, 13, LoginUser, VARIANT_BOOL)                                                 \
    X(PROP, 14, MaxRecords, LONG)                                                        \
    X(PROP, 15, NewWindow, VARIANT_BOOL)                                                 \
    X(PROP, 16, NumOfPage, LONG)                                                         \
    X(PROP, 17, OutputType, LONG)                                                        \
    X(PROP, 18, PageType, LONG)                                                          \
    X(PROP, 19, Password, BSTR)                                                          \
    X(PROP, 20, RDBDir, BSTR)                                                            \
    X(PROP, 21, RDBKind, LONG)                                                           \
    X(PROP, 22, RDBWorkFile, BSTR)                                                       \
    X(PROP, 23, Schema, BSTR)                                                            \
    X(PROP, 24, Server, BSTR)                                                            \
    X(PROP, 25, Title, BSTR)                                                             \
    X(PROP, 26, UserID, BSTR)                                                            \
    X(PROP, 27, FileName, BSTR)                                                          \
    X(PROP, 28, SubFolder, BSTR)                                                         \
    X(PROP, 29, WorkFilename, BSTR)                                                      \
    X(PROP, 30, DoConnect, VARIANT_BOOL)                                                 \
    X(PROP, 31, LoginAccount, VARIANT_BOOL)                                              \
    X(PROP, 32, NoResultMsg, BSTR)                                                       \
    X(PROP, 33, FramePattern, LONG)                                                      \
    X(PROP, 34, DecodeKey, LONG)                                                         \
    X(PROP, 35, Cookie, VARIANT_BOOL)                                                    \
    X(PROP, 36, LinkBackPage, VARIANT_BOOL)                                              \
    X(PROP, 37, OutputCharData, VARIANT_BOOL)                                            \
    X(PROP, 38, CsvType, LONG)                                                           \
    X(PROP, 39, UseScript, VARIANT_BOOL)                                                 \
    X(PROP, 40, Driver, BSTR)                                                            \
    X(PROP, 41, ServerURL, BSTR)                                                         \
    X(PROP, 42, UseCss, VARIANT_BOOL)                                                    \
    X(PROP, 43, OutputColumnName, VARIANT_BOOL)                                          \
    X(PROP, 44, CommandID, LONG)                                                         \
    X(PROP, 45, DateFormat, BSTR)                                                        \
    X(PROP, 46, FormPath, BSTR)                                                          \
    X(PROP, 47, AfterProcess, LONG)                                                      \
    X(PROP, 48, Attribute, VARIANT_BOOL)                                                 \
    X(PROP, 49, ExcelFormName, BSTR)                                                     \
    X(PROP, 50, LoginDatabase, VARIANT_BOOL)                                             \
    X(PROP, 51, DatabaseName, BSTR)                                                      \
    X(PROP, 52, Version, SHORT)                                                          \
    X(PROP, 53, EncodePassword, VARIANT)                                                 \
    X(PROP, 54, ConnectOption, BSTR)                                                     \
    X(PROPGET, 55, Html, IDispatch*)                                                     \
    X(METHOD, 60, GetItem, LONG lID, IDispatch** ppDispatch)                             \
    X(METHOD, 61, GetChildItem, LONG lID, IDispatch** ppDispatch)                        \
    X(METHOD, 62, GetNextSiblingItem, LONG lID, IDispatch** ppDispatch)                  \
    X(METHOD, 63, GetPrevSiblingItem, LONG lID, IDispatch** ppDispatch)                  \
    X(METHOD, 64, GetParentItem, LONG lID, IDispatch** ppDispatch)                       \
    X(METHOD, 65, GetRootItem, IDispatch** ppDispatch)                                   \
    X(METHOD, 66, ItemHasChildren, LONG* pfRet)                                          \
    X(METHOD, 67, InsertItem, LONG lID, IDispatch* pDispatch, LONG* plID)                \
    X(METHOD, 68, AddItem, LONG lID, IDispatch* pDispatch, LONG* plID)                   \
    X(METHOD, 69, DeleteItem, LONG lID, LONG* pfRet)                                     \
    X(METHOD, 70, RemoveAt, LONG lID, LONG* pfRet)                                       \
    X(METHOD, 71, DeleteAllItems, LONG* pfRet)                                           \
    X(METHOD, 72, RemoveAllChild)                                                        \
    X(METHOD, 73, SetID, LONG* plID)                                                     \
    X(METHOD, 74, ReNumberID)                                                            \
    X(METHOD, 75, AddMapCondition, LONG lVariableID, LONG lSrcPos, LONG* pfRet)          \
    X(METHOD, 76, GetMapCondition, LONG lVariableID, LONG* plPos)                        \
    X(METHOD, 77, RemoveMap, LONG lVariableID, LONG* pfRet)                              \
    X(METHOD, 78, RemoveAllMap)                                                          \
    X(METHOD, 79, GetConditionNum, LONG* plCount)                                        \
    X(METHOD, 80, GetConditionID, LONG lOffset, LONG* plID)                              \
    X(PROPGETARG, 81, ImageFiles, LONG lPos, BSTR* pbstrName)                            \
    X(VTBL, 82, put_ImageFiles, LONG lPos, const BSTR& newVal)                           \
    X(PROPGETARG, 83, ImageFolders, LONG lPos, BSTR* pbstrName)                          \
    X(VTBL, 84, put_ImageFolders, LONG lPos, const BSTR& newVal)                         \
    X(METHOD, 85, GetImageCount, LONG* plCount)                                          \
    X(METHOD, 86, RemoveAllImages)                                                       \
    X(METHOD, 87, RemoveAllImageFolders)                                                 \
    X(PROPGET, 88, CssStyleCount, LONG)                                                  \
    X(PROPGETARG, 89, CssStyle, LONG lIndex, IDispatch** ppDispatch)                     \
    X(METHOD, 90, AddCssStyle, IDispatch* pDispatch)                                     \
    X(METHOD, 91, RemoveCssStyle, LONG lIndex)                                           \
    X(METHOD, 92, RemoveAllCssStyle)                                                     \
    X(PROPGET, 93, OuterCssFileCount, LONG)                                              \
    X(PROPGETARG, 94, OuterCssFile, LONG lIndex, BSTR* pbstrName)                        \
    X(METHOD, 95, AddOuterCssFile, const BSTR& newVal)                                   \
    X(METHOD, 96, RemoveOuterCssFile, LONG lIndex)                                       \
    X(METHOD, 97, RemoveAllOuterCssFile)                                                 \
    X(METHOD, 98, CopyFormname, const BSTR& bstrName)                                    \
    X(METHOD, 99, SetPattern, LONG lPattern)                                             \
    X(METHOD, 100, SetDefColor, OLE_COLOR clrText, OLE_COLOR clrBack, const BSTR& image, \
      LONG fFlag)                                                                        \
    X(METHOD, 101, SetHtmlFmt, IDispatch* pDispatch, LONG* pfRet)                        \
    X(METHOD, 102, Copy, IDispatch* pDispatch, LONG fWithChildren)                       \
    X(METHOD, 103, ResetPageIdCounter)                                                   \
    X(METHOD, 104, GetPathName, const BSTR& bstrFolder, BSTR* pbstrPathName)             \
    X(METHOD, 105, GetFullPathName, BSTR* pbstrPathName)                                 \
    X(METHOD, 106, SetManagingServer, const BSTR& bstrServer, LONG* pfRet)               \
    X(METHOD, 107, GenerateHTML, IDispatch* pFormat, BSTR* pbstrHTML)                    \
    X(METHOD, 108, GenerateASP, IDispatch* pFormat, BSTR* pbstrHTML)                     \
    X(METHOD, 109, GenerateJSP, IDispatch* pFormat, const BSTR& bstrServletPath,         \
      const BSTR& bstrJspPath, BSTR* pbstrHTML)                                          \
    X(METHOD, 110, GenerateInsertASP2, IDispatch* pFormat, BSTR* pbstrASP)               \
    X(METHOD, 111, GenerateUpdateASP2, IDispatch* pFormat, BSTR* pbstrASP)               \
    X(METHOD, 112, GenerateDeleteASP2, IDispatch* pFormat, BSTR* pbstrASP)               \
    X(METHOD, 113, GenerateInsertJSP, IDispatch* pFormat, const BSTR& bstrServletPath,   \
      const BSTR& bstrJspPath, BSTR* pbstrJSP)                                           \
    X(METHOD, 114, GenerateUpdateJSP, IDispatch* pFormat, const BSTR& bstrServletPath,   \
      const BSTR& bstrJspPath, BSTR* pbstrJSP)                                           \
    X(METHOD, 115, GenerateDeleteJSP, IDispatch* pFormat, const BSTR& bstrServletPath,   \
      const BSTR& bstrJspPath, BSTR* pbstrJSP)                                           \
    X(METHOD, 116, GenerateCsvOutCode, LONG nCodeType, BSTR* pbstrCode)                  \
    X(METHOD, 117, SetLogServer, const BSTR& bstrServer, LONG* pfRet)                    \
    X(METHOD, 118, SetAspX, LONG fFlag, LONG* pfRet)                                     \
    X(METHOD, 119, MakeConditionForm, BSTR* pbstrHTML)                                   \
    X(METHOD, 120, MakeConditionForm2, IDispatch* pDispatch, BSTR* pbstrHTML)            \
    X(METHOD, 121, MakeConditionUserSQL, IDispatch* pDispatch, BSTR* pbstrHTML)

// Expands the member list into the interface. The expansion follows the list's order, which here
// ascends by DISPID from 1 to 121 with only 56 to 59 skipped, so a new member added at the end as
// 122 keeps list order and DISPID order in step. Html (55) is declared with PROPGET only, so the
// interface has no put for it, and a caller works on the page's look through the object it
// returns. The setters of ImageFiles and ImageFolders are VTBL entries with their own numbers, 82
// and 84, not puts sharing the getters' 81 and 83.
FRAME_DUAL_INTERFACE(IPage, IPAGE_MEMBERS);
// Expands the same list a second time, so each DISPID a late-bound caller invokes is the one
// written in its entry; renumbering an entry changes what a caller holding the old number reaches.
// The indexed getters CssStyle (89) and OuterCssFile (94) are PROPGETARG entries taking the index
// before the out value. They pair with the counts CssStyleCount (88) and OuterCssFileCount (93),
// as the image lists pair with GetImageCount (85).
FRAME_DISPATCH_TABLE(IPage, IPAGE_MEMBERS)
