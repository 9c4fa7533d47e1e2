/*
 * Declares six dual interfaces, each from an X-macro list expanded by FRAME_DUAL_INTERFACE and
 * FRAME_DISPATCH_TABLE. IExcelStyle is the entry point: its getters hand out the font, alignment,
 * number-format and pattern objects, and a border chosen by index, each through IDispatch. The
 * five part interfaces hold properties plus a Duplicate method, which takes another object through
 * IDispatch and answers through a LONG out-pointer.
 */
#pragma once
// Cell styles of spreadsheet forms: a font, an alignment, a number format, a
// fill pattern and eight borders, each setting held as a VARIANT exactly as
// the caller put it.
#include "core/guids.h"
#include "frame/dual.h"

// Numbering jumps from 15 to 20 here. The pattern and border lists do the same, with FileVersion
// and the theme entries starting at 20 in all three. The alignment and style lists put FileVersion
// at 8 instead. ThemeFont is the one font setting held as a LONG rather than a VARIANT.
#define IEXCELFONT_MEMBERS(X)                                   \
    X(PROP, 1, Background, VARIANT)                             \
    X(PROP, 2, Bold, VARIANT)                                   \
    X(PROP, 3, Color, VARIANT)                                  \
    X(PROP, 4, ColorIndex, VARIANT)                             \
    X(PROP, 5, FontStyle, VARIANT)                              \
    X(PROP, 6, Italic, VARIANT)                                 \
    X(PROP, 7, Name, VARIANT)                                   \
    X(PROP, 8, OutlineFont, VARIANT)                            \
    X(PROP, 9, Shadow, VARIANT)                                 \
    X(PROP, 10, Size, VARIANT)                                  \
    X(PROP, 11, Strikethrough, VARIANT)                         \
    X(PROP, 12, Subscript, VARIANT)                             \
    X(PROP, 13, Superscript, VARIANT)                           \
    X(PROP, 14, Underline, VARIANT)                             \
    X(METHOD, 15, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 20, FileVersion, SHORT)                             \
    X(PROP, 21, ThemeColor, VARIANT)                            \
    X(PROP, 22, TintAndShade, VARIANT)                          \
    X(PROP, 23, ThemeFont, LONG)

// The property name InvertIfNefative is the interface's own spelling.
#define IEXCELPATTERN_MEMBERS(X)                               \
    X(PROP, 1, Color, VARIANT)                                 \
    X(PROP, 2, ColorIndex, VARIANT)                            \
    X(PROP, 3, InvertIfNefative, VARIANT)                      \
    X(PROP, 4, Pattern, VARIANT)                               \
    X(PROP, 5, PatternColor, VARIANT)                          \
    X(PROP, 6, PatternColorIndex, VARIANT)                     \
    X(METHOD, 7, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 20, FileVersion, SHORT)                            \
    X(PROP, 21, ThemeColor, VARIANT)                           \
    X(PROP, 22, TintAndShade, VARIANT)                         \
    X(PROP, 23, PatternThemeColor, VARIANT)                    \
    X(PROP, 24, PatternTintAndShade, VARIANT)

// ShrinkToFit is numbered 7, after Duplicate at 6, so entries are not grouped by kind. Alignment
// has no theme entries.
#define IEXCELALIGNMENT_MEMBERS(X)                             \
    X(PROP, 1, HorizontalAlignment, VARIANT)                   \
    X(PROP, 2, IndentLevel, VARIANT)                           \
    X(PROP, 3, Orientation, VARIANT)                           \
    X(PROP, 4, VerticalAlignment, VARIANT)                     \
    X(PROP, 5, WrapText, VARIANT)                              \
    X(METHOD, 6, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 7, ShrinkToFit, VARIANT)                           \
    X(PROP, 8, FileVersion, SHORT)

// The smallest list: one VARIANT property and Duplicate, with no FileVersion entry.
#define IEXCELFORMATNUMBER_MEMBERS(X) \
    X(PROP, 1, FormatNumber, VARIANT) \
    X(METHOD, 2, Duplicate, IDispatch* pDispatch, LONG* pfRet)

// One object holds the settings of a single border; a style hands these out one at a time through
// GetBorderItem's LONG index.
#define IEXCELBORDERS_MEMBERS(X)                               \
    X(PROP, 1, Color, VARIANT)                                 \
    X(PROP, 2, ColorIndex, VARIANT)                            \
    X(PROP, 3, LineStyle, VARIANT)                             \
    X(PROP, 4, Weight, VARIANT)                                \
    X(METHOD, 5, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(PROP, 20, FileVersion, SHORT)                            \
    X(PROP, 21, ThemeColor, VARIANT)                           \
    X(PROP, 22, TintAndShade, VARIANT)

// GetBorderItem is the only getter here that takes an index; the other four take just the
// out-pointer. BorderCount is the one PROPGET entry in this list.
#define IEXCELSTYLE_MEMBERS(X)                                       \
    X(METHOD, 1, GetBorderItem, LONG nIndex, IDispatch** ppDispatch) \
    X(METHOD, 2, GetAlignment, IDispatch** ppDispatch)               \
    X(METHOD, 3, GetFont, IDispatch** ppDispatch)                    \
    X(METHOD, 4, GetFormatNumber, IDispatch** ppDispatch)            \
    X(METHOD, 5, GetPattern, IDispatch** ppDispatch)                 \
    X(METHOD, 6, Duplicate, IDispatch* pDispatch, LONG* pfRet)       \
    X(PROPGET, 7, BorderCount, LONG)                                 \
    X(PROP, 8, FileVersion, SHORT)

// The part interfaces are declared before IExcelStyle, which hands them out, and these pairs
// follow the order of the member lists above.
FRAME_DUAL_INTERFACE(IExcelFont, IEXCELFONT_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelFont, IEXCELFONT_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelPattern, IEXCELPATTERN_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelPattern, IEXCELPATTERN_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelAlignment, IEXCELALIGNMENT_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelAlignment, IEXCELALIGNMENT_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelFormatNumber, IEXCELFORMATNUMBER_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelFormatNumber, IEXCELFORMATNUMBER_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelBorders, IEXCELBORDERS_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelBorders, IEXCELBORDERS_MEMBERS)
FRAME_DUAL_INTERFACE(IExcelStyle, IEXCELSTYLE_MEMBERS);
FRAME_DISPATCH_TABLE(IExcelStyle, IEXCELSTYLE_MEMBERS)
