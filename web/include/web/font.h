#pragma once
// The font object: one font description of a kind of text on generated
// pages (face, size, flags, colours), with copy and storage persistence.
#include "frame/dual.h"
#include "web/guids.h"

// Size is a currency value kept unchanged; its reading is the page format's.
#define IQORFONT_MEMBERS(X)                   \
    X(PROP, 1, Name, BSTR)                    \
    X(PROP, 2, Size, CY)                      \
    X(PROP, 3, Bold, VARIANT_BOOL)            \
    X(PROP, 4, Italic, VARIANT_BOOL)          \
    X(PROP, 5, Underline, VARIANT_BOOL)       \
    X(PROP, 6, Strikethrough, VARIANT_BOOL)   \
    X(PROP, 7, Weight, SHORT)                 \
    X(PROP, 8, Charset, SHORT)                \
    X(PROP, 9, Color, OLE_COLOR)              \
    X(METHOD, 10, Copy, IDispatch* pDispatch) \
    X(PROP, 11, BackColor, OLE_COLOR)

FRAME_DUAL_INTERFACE(IQorFont, IQORFONT_MEMBERS);
FRAME_DISPATCH_TABLE(IQorFont, IQORFONT_MEMBERS)
