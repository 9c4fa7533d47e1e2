#pragma once
// The Format: the document-wide look of generated pages (an Html object,
// one font per kind of element, the link colours, the button captions and
// the default target frame).
#include "frame/dual.h"
#include "web/guids.h"

// Kinds of font (HtmlFontEnum) and of button caption (ButtonTextEnum).
inline constexpr LONG kFormatFontCount = 8;
inline constexpr LONG kFormatCaptionCount = 9;

// A Type outside its enumeration answers E_INVALIDARG.
#define IFORMAT_MEMBERS(X)                                              \
    X(PROP, 1, HyperLink, OLE_COLOR)                                    \
    X(PROP, 2, HtmlFmt, IDispatch*)                                     \
    X(PROPGETARG, 4, QorWebFont, LONG Type, IDispatch** ppDispatch)     \
    X(VTBL, 5, put_QorWebFont, LONG Type, IDispatch* pDispatch)         \
    X(PROPGETARG, 6, ButtonText, LONG Type, BSTR* pbstrText)            \
    X(VTBL, 7, put_ButtonText, LONG Type, const BSTR& newVal)           \
    X(PROP, 8, HyperLinked, OLE_COLOR)                                  \
    X(PROP, 9, Target, BSTR)                                            \
    X(METHOD, 10, Copy, IDispatch* pDispatch)                           \
    X(METHOD, 11, GetStyleHTML, IDispatch* pDispatch, BSTR* pbstrStyle) \
    X(METHOD, 12, GetStyleString, BSTR* pbstrStyle)                     \
    X(PROP, 13, Version, SHORT)

FRAME_DUAL_INTERFACE(IFormat, IFORMAT_MEMBERS);
FRAME_DISPATCH_TABLE(IFormat, IFORMAT_MEMBERS)
