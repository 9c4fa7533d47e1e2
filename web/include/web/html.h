#pragma once
// The Html object: the look of generated pages that is not a CSS style (page
// colours, the background image and its site folder, the settings of result
// tables, the HTML put at the top and bottom of a page).
#include "frame/dual.h"
#include "web/guids.h"

// Copy2 copies everything but Header and Footer. GetImagePathName gives the
// path by which a page in the site folder bstrFolder reaches the background
// image.
#define IHTML_MEMBERS(X)                       \
    X(PROP, 1, BackGndColor, OLE_COLOR)        \
    X(PROP, 2, TextColor, OLE_COLOR)           \
    X(PROP, 3, BackImage, BSTR)                \
    X(PROP, 4, BackImageFolder, BSTR)          \
    X(PROP, 5, Align, LONG)                    \
    X(PROP, 6, CellSpacing, LONG)              \
    X(PROP, 7, CellPadding, LONG)              \
    X(PROP, 8, Border, LONG)                   \
    X(PROP, 9, BorderWidth, LONG)              \
    X(PROP, 10, BorderHeight, LONG)            \
    X(PROP, 11, Pixel, VARIANT_BOOL)           \
    X(PROP, 12, NoWrap, VARIANT_BOOL)          \
    X(PROP, 13, BorderColor, OLE_COLOR)        \
    X(PROP, 14, HeaderColor, OLE_COLOR)        \
    X(PROP, 15, TableColor, OLE_COLOR)         \
    X(PROP, 16, Header, BSTR)                  \
    X(PROP, 17, Footer, BSTR)                  \
    X(PROP, 18, Version, SHORT)                \
    X(METHOD, 19, Copy, IDispatch* pDispatch)  \
    X(METHOD, 20, Copy2, IDispatch* pDispatch) \
    X(METHOD, 21, GetImagePathName, const BSTR& bstrFolder, BSTR* pbstrPath)

FRAME_DUAL_INTERFACE(IHtml, IHTML_MEMBERS);
FRAME_DISPATCH_TABLE(IHtml, IHTML_MEMBERS)
