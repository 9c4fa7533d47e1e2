/*
 * Declares IFormObject from an X-macro list expanded by FRAME_DUAL_INTERFACE and
 * FRAME_DISPATCH_TABLE. Alongside it are the element types its Type property takes, the ID that
 * binds nothing, and the stored versions that brought in newer fields. The same property set
 * serves every element type, and the Type value tells them apart.
 */
#pragma once
// One element placed on a data-entry form: a heading, edit box, line,
// rectangle, picture, list, combo box, check box or button. Positions and
// sizes are in tenths of a millimetre, font sizes in tenths of a point.
#include "core/guids.h"
#include "frame/dual.h"

// Element types (the Type property).
enum ObjectType : SHORT {
    // The values run 0 to 9 with no gaps. The enumeration is based on SHORT to match the SHORT
    // Type property, so any stored SHORT value fits in it, even one outside the list.
    Type_None = 0,
    Type_Static = 1,
    Type_Edit = 2,
    Type_Line = 3,
    Type_Rect = 4,
    Type_Bmp = 5,
    Type_List = 6,
    Type_Combo = 7,
    Type_Checkbox = 8,
    Type_Button = 9,
};

// An element bound to no result column or variable.
inline constexpr ULONG kFormObjectNoID = 0xFFFFFFFF;

// Stored elements older than these versions lack the field.
inline constexpr SHORT kFormObjectActionVersion = 0x0602;
// The thresholds rise in the order listed (0x0602, 0x0700, 0x0702, 0x0801), so an element stored
// at 0x0801 or later passes every one of these checks.
inline constexpr SHORT kFormObjectComboVersion = 0x0700;  // NoIntegralHeight, ComboStyle
// An element stored at 0x0701 has NoIntegralHeight and ComboStyle but not TextTurn.
inline constexpr SHORT kFormObjectTextTurnVersion = 0x0702;
inline constexpr SHORT kFormObjectReadOnlyVersion = 0x0801;  // stream form only

// Every field named by a version constant above sits at 39 or later: Action at 39, then
// NoIntegralHeight, ComboStyle, TextTurn and ReadOnly at 41 to 44, with FileVersion at 40 between
// them. ID is a ULONG, so kFormObjectNoID fits it, and DrawOrder is a SHORT, matching the 16-bit
// ranks behind kMaxFormObjects.
#define IFORMOBJECT_MEMBERS(X)                                  \
    X(PROP, 1, ID, ULONG)                                       \
    X(PROP, 2, Type, SHORT)                                     \
    X(PROP, 3, Name, BSTR)                                      \
    X(PROP, 4, Text, BSTR)                                      \
    X(PROP, 5, x, LONG)                                         \
    X(PROP, 6, y, LONG)                                         \
    X(PROP, 7, Width, LONG)                                     \
    X(PROP, 8, Height, LONG)                                    \
    X(PROP, 9, Key, LONG)                                       \
    X(PROP, 10, FontFace, BSTR)                                 \
    X(PROP, 11, FontSize, LONG)                                 \
    X(PROP, 12, Weight, LONG)                                   \
    X(PROP, 13, Italic, LONG)                                   \
    X(PROP, 14, TextColor, OLE_COLOR)                           \
    X(PROP, 15, BackColor, OLE_COLOR)                           \
    X(PROP, 16, Pattern, LONG)                                  \
    X(PROP, 17, BorderStyle, LONG)                              \
    X(PROP, 18, BorderThick, LONG)                              \
    X(PROP, 19, BorderColor, OLE_COLOR)                         \
    X(PROP, 20, FormatType, LONG)                               \
    X(PROP, 21, Format, LONG)                                   \
    X(PROP, 22, HAlign, LONG)                                   \
    X(PROP, 23, VAlign, LONG)                                   \
    X(PROP, 24, Lock, LONG)                                     \
    X(PROP, 25, BitmapFileName, BSTR)                           \
    X(PROP, 26, MultiLine, LONG)                                \
    X(PROP, 27, EnterOK, LONG)                                  \
    X(PROP, 28, HScrollBar, LONG)                               \
    X(PROP, 29, VScrollBar, LONG)                               \
    X(PROP, 30, Hide, LONG)                                     \
    X(PROP, 31, FixRatio, LONG)                                 \
    X(PROP, 32, ImageRatio, LONG)                               \
    X(PROP, 33, ItemIndex, LONG)                                \
    X(PROP, 34, LinkObjectName, BSTR)                           \
    X(PROP, 35, IME, SHORT)                                     \
    X(PROP, 36, DrawOrder, SHORT)                               \
    X(METHOD, 37, Duplicate, IDispatch* pDispatch, LONG* pfRet) \
    X(METHOD, 38, SetDirty, LONG fDirty)                        \
    X(PROP, 39, Action, SHORT)                                  \
    X(PROP, 40, FileVersion, SHORT)                             \
    X(PROP, 41, NoIntegralHeight, LONG)                         \
    X(PROP, 42, ComboStyle, SHORT)                              \
    X(PROP, 43, TextTurn, LONG)                                 \
    X(PROP, 44, ReadOnly, LONG)

FRAME_DUAL_INTERFACE(IFormObject, IFORMOBJECT_MEMBERS);
FRAME_DISPATCH_TABLE(IFormObject, IFORMOBJECT_MEMBERS)
