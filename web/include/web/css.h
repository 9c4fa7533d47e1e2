/*
 * Declares nine dual interfaces for CSS objects, each from one X-macro member list. Every entry
 * gives its kind (PROP for a read-write property, PROPGET for read-only, PROPGETARG for an indexed
 * getter, METHOD), a dispatch number, a name and its type or parameters. The same list is expanded
 * twice, once by FRAME_DUAL_INTERFACE and once by FRAME_DISPATCH_TABLE, so an entry added or
 * changed in a list reaches both. In each list the numbers run without gaps from 1. Every setting,
 * the style and the file carry a Version property, a Copy taking another object as IDispatch*, and
 * a GetStyleString.
 */
#pragma once
// CSS style objects: the seven settings that hold the declarations of a
// rule, the style (one rule: selector and declarations) and the CSS file (a
// style sheet: its styles and the sheets it imports).
#include "frame/dual.h"
#include "web/guids.h"

// Enumerated properties index keyword tables; 0 means not set. Texts are
// CSS values written as they are; colours with the top bit set mean none.
// The list mark and the pattern take the sub-folder of the page or file
// that asks for their text.
#define ICSSARRANGESETTING_MEMBERS(X)        \
    X(PROP, 1, Float, SHORT)                 \
    X(PROP, 2, Position, SHORT)              \
    X(PROP, 3, Left, BSTR)                   \
    X(PROP, 4, Top, BSTR)                    \
    X(PROP, 5, Width, BSTR)                  \
    X(PROP, 6, Height, BSTR)                 \
    X(PROP, 7, Zindex, BSTR)                 \
    X(PROP, 8, Version, SHORT)               \
    X(METHOD, 9, Copy, IDispatch* pDispatch) \
    X(METHOD, 10, GetStyleString, BSTR* pbstrText)

// Space is a SHORT whose unit is the separate SpaceUnit text. Position and WhiteSpace are
// enumerated, so 0 leaves them unset. WhiteSpace is numbered 7, after Copy and GetStyleString
// rather than among the properties, so the earlier numbers stay unchanged.
#define ICSSCHARSPACESETTING_MEMBERS(X)           \
    X(PROP, 1, Space, SHORT)                      \
    X(PROP, 2, SpaceUnit, BSTR)                   \
    X(PROP, 3, Position, SHORT)                   \
    X(PROP, 4, Version, SHORT)                    \
    X(METHOD, 5, Copy, IDispatch* pDispatch)      \
    X(METHOD, 6, GetStyleString, BSTR* pbstrText) \
    X(PROP, 7, WhiteSpace, SHORT)

// The first seven properties are VARIANT_BOOL flags for decoration, case and visibility.
// FontFamily, Style, FontSize and Weight are CSS texts. Weight is numbered 14, after the two
// methods, so the earlier numbers stay unchanged.
#define ICSSFONTSETTING_MEMBERS(X)                 \
    X(PROP, 1, Underline, VARIANT_BOOL)            \
    X(PROP, 2, LineThrough, VARIANT_BOOL)          \
    X(PROP, 3, Overline, VARIANT_BOOL)             \
    X(PROP, 4, SmallCaps, VARIANT_BOOL)            \
    X(PROP, 5, Uppercase, VARIANT_BOOL)            \
    X(PROP, 6, Capitalize, VARIANT_BOOL)           \
    X(PROP, 7, Hidden, VARIANT_BOOL)               \
    X(PROP, 8, FontFamily, BSTR)                   \
    X(PROP, 9, Style, BSTR)                        \
    X(PROP, 10, FontSize, BSTR)                    \
    X(PROP, 11, Version, SHORT)                    \
    X(METHOD, 12, Copy, IDispatch* pDispatch)      \
    X(METHOD, 13, GetStyleString, BSTR* pbstrText) \
    X(PROP, 14, Weight, BSTR)

// Style is the only enumerated property here. Width is a text and Color an OLE_COLOR under the
// top-bit rule. The four Border flags are VARIANT_BOOLs, one per side, and the four padding values
// are texts. Version comes first at 1 in this list, not after the other properties as in the
// others.
#define ICSSLINESETTING_MEMBERS(X)            \
    X(PROP, 1, Version, SHORT)                \
    X(PROP, 2, Style, SHORT)                  \
    X(PROP, 3, Width, BSTR)                   \
    X(PROP, 4, Color, OLE_COLOR)              \
    X(PROP, 5, BorderTop, VARIANT_BOOL)       \
    X(PROP, 6, BorderRight, VARIANT_BOOL)     \
    X(PROP, 7, BorderBottom, VARIANT_BOOL)    \
    X(PROP, 8, BorderLeft, VARIANT_BOOL)      \
    X(PROP, 9, PaddingTop, BSTR)              \
    X(PROP, 10, PaddingRight, BSTR)           \
    X(PROP, 11, PaddingBottom, BSTR)          \
    X(PROP, 12, PaddingLeft, BSTR)            \
    X(METHOD, 13, Copy, IDispatch* pDispatch) \
    X(METHOD, 14, GetStyleString, BSTR* pbstrText)

// Unlike most settings, GetStyleString takes the asking page's or file's sub-folder.
// MarkImageFolder and GetMarkImagePathName, which takes a folder and returns a path, are numbered
// 6 and 7, after the methods.
#define ICSSLISTMARKSETTING_MEMBERS(X)                                   \
    X(PROP, 1, MarkType, SHORT)                                          \
    X(PROP, 2, MarkImage, BSTR)                                          \
    X(PROP, 3, Version, SHORT)                                           \
    X(METHOD, 4, Copy, IDispatch* pDispatch)                             \
    X(METHOD, 5, GetStyleString, const BSTR& SubFolder, BSTR* pbstrText) \
    X(PROP, 6, MarkImageFolder, BSTR)                                    \
    X(METHOD, 7, GetMarkImagePathName, const BSTR& bstrFolder, BSTR* pbstrPath)

// TextAlign is the only enumerated property. The margins, indent, word spacing and line height are
// all CSS texts.
#define ICSSPARAGRAPHSETTING_MEMBERS(X)       \
    X(PROP, 1, TextAlign, SHORT)              \
    X(PROP, 2, MarginLeft, BSTR)              \
    X(PROP, 3, MarginRight, BSTR)             \
    X(PROP, 4, Indent, BSTR)                  \
    X(PROP, 5, MarginTop, BSTR)               \
    X(PROP, 6, MarginBottom, BSTR)            \
    X(PROP, 7, WordSpacing, BSTR)             \
    X(PROP, 8, LineHeight, BSTR)              \
    X(PROP, 9, Version, SHORT)                \
    X(METHOD, 10, Copy, IDispatch* pDispatch) \
    X(METHOD, 11, GetStyleString, BSTR* pbstrText)

// BackColor and TextColor are OLE_COLORs, so a top-bit value means no colour. The image and its
// placement are texts. As with the list mark, GetStyleString takes a sub-folder, and BgImageFolder
// and GetBgImagePathName are appended at 11 and 12.
#define ICSSPATTERNSETTING_MEMBERS(X)                                     \
    X(PROP, 1, BackColor, OLE_COLOR)                                      \
    X(PROP, 2, TextColor, OLE_COLOR)                                      \
    X(PROP, 3, BgImage, BSTR)                                             \
    X(PROP, 4, VertPos, BSTR)                                             \
    X(PROP, 5, HorzPos, BSTR)                                             \
    X(PROP, 6, Repeat, BSTR)                                              \
    X(PROP, 7, Paste, BSTR)                                               \
    X(PROP, 8, Version, SHORT)                                            \
    X(METHOD, 9, Copy, IDispatch* pDispatch)                              \
    X(METHOD, 10, GetStyleString, const BSTR& SubFolder, BSTR* pbstrText) \
    X(PROP, 11, BgImageFolder, BSTR)                                      \
    X(METHOD, 12, GetBgImagePathName, const BSTR& bstrFolder, BSTR* pbstrPath)

// The settings getters hand out the style's own setting objects. Style is
// the selector; GetStyleString the whole rule, GetStyleString2 the
// declarations alone.
#define ICSSSTYLE_MEMBERS(X)                                              \
    X(PROP, 1, ID, LONG)                                                  \
    X(PROP, 2, Version, SHORT)                                            \
    X(PROP, 3, Tag, BSTR)                                                 \
    X(PROP, 4, Selector, BSTR)                                            \
    X(PROPGET, 5, CssArrangeSetting, IDispatch*)                          \
    X(PROPGET, 6, CssCharspaceSetting, IDispatch*)                        \
    X(PROPGET, 7, CssFontSetting, IDispatch*)                             \
    X(PROPGET, 8, CssLineSetting, IDispatch*)                             \
    X(PROPGET, 9, CssListmarkSetting, IDispatch*)                         \
    X(PROPGET, 10, CssParagraphSetting, IDispatch*)                       \
    X(PROPGET, 11, CssPatternSetting, IDispatch*)                         \
    X(METHOD, 12, Copy, IDispatch* pDispatch)                             \
    X(METHOD, 13, GetStyleString, const BSTR& SubFolder, BSTR* pbstrText) \
    X(PROPGET, 14, Style, BSTR)                                           \
    X(METHOD, 15, GetStyleString2, const BSTR& SubFolder, BSTR* pbstrText)

// Indexes count from 0; one outside a non-empty list is E_INVALIDARG.
#define ICSSFILE_MEMBERS(X)                                             \
    X(PROP, 1, FileName, BSTR)                                          \
    X(PROP, 2, ID, LONG)                                                \
    X(PROP, 3, Version, SHORT)                                          \
    X(PROPGET, 4, CssStyleCount, LONG)                                  \
    X(PROPGETARG, 5, CssStyle, LONG lIndex, IDispatch** ppDispatch)     \
    X(METHOD, 6, RemoveCssStyle, LONG lIndex)                           \
    X(METHOD, 7, AddCssStyle, IDispatch* pDispatch)                     \
    X(PROPGET, 8, ImportFileCount, LONG)                                \
    X(PROPGETARG, 9, ImportFile, LONG lIndex, BSTR* pbstrName)          \
    X(METHOD, 10, RemoveImportFile, LONG lIndex)                        \
    X(METHOD, 11, AddImportFile, const BSTR& newVal)                    \
    X(METHOD, 12, Copy, IDispatch* pDispatch)                           \
    X(METHOD, 13, RemoveAllCssStyle)                                    \
    X(METHOD, 14, RemoveAllImportFile)                                  \
    X(METHOD, 15, GetStyleString, BSTR* pbstrText)                      \
    X(PROP, 16, SubFolder, BSTR)                                        \
    X(METHOD, 17, GetPathName, const BSTR& bstrFolder, BSTR* pbstrPath) \
    X(METHOD, 18, GetImportCssFileString, BSTR* pbstrText)              \
    X(METHOD, 19, GenerateCssFile, BSTR* pbstrText)

// Each interface takes its member list, and every interface is declared before any dispatch table
// below is built. The setting interfaces come first, then ICssStyle, whose getters return
// settings, then ICssFile, which holds styles.
FRAME_DUAL_INTERFACE(ICssArrangeSetting, ICSSARRANGESETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssCharspaceSetting, ICSSCHARSPACESETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssFontSetting, ICSSFONTSETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssLineSetting, ICSSLINESETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssListmarkSetting, ICSSLISTMARKSETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssParagraphSetting, ICSSPARAGRAPHSETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssPatternSetting, ICSSPATTERNSETTING_MEMBERS);
FRAME_DUAL_INTERFACE(ICssStyle, ICSSSTYLE_MEMBERS);
FRAME_DUAL_INTERFACE(ICssFile, ICSSFILE_MEMBERS);
// One dispatch table per interface, in the same order as the declarations above and from the same
// member lists, so the numbers given in a list are the numbers its table uses.
FRAME_DISPATCH_TABLE(ICssArrangeSetting, ICSSARRANGESETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssCharspaceSetting, ICSSCHARSPACESETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssFontSetting, ICSSFONTSETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssLineSetting, ICSSLINESETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssListmarkSetting, ICSSLISTMARKSETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssParagraphSetting, ICSSPARAGRAPHSETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssPatternSetting, ICSSPATTERNSETTING_MEMBERS)
FRAME_DISPATCH_TABLE(ICssStyle, ICSSSTYLE_MEMBERS)
FRAME_DISPATCH_TABLE(ICssFile, ICSSFILE_MEMBERS)
