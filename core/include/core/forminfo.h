/*
 * Declares the form interface IFormInfo from an X-macro list expanded by FRAME_DUAL_INTERFACE and
 * FRAME_DISPATCH_TABLE, and caps a form's element count at kMaxFormObjects. A form makes a new
 * element with CreateObject and takes it in with AddObject, which gives back a LONG index through
 * plIndex. GetObject and DeleteObject work on those indexes, and GetObjectNum reports how many
 * there are.
 */
#pragma once
// A data-entry form or variable form of a command, with its elements.
#include "core/formobject.h"
#include "core/guids.h"
#include "frame/dual.h"

// The most elements a form holds: draw-order ranks and list indexes are
// 16-bit values.
inline constexpr LONG kMaxFormObjects = 32768;

// Element indexes are LONG in every method here, though kMaxFormObjects keeps them within 16 bits.
// IsUsedID takes a ULONG, the same type as IFormObject's ID property, and answers through pfRet.
#define IFORMINFO_MEMBERS(X)                                      \
    X(PROP, 1, Type, SHORT)                                       \
    X(PROP, 2, Name, BSTR)                                        \
    X(PROP, 3, Title, BSTR)                                       \
    X(PROP, 4, x, LONG)                                           \
    X(PROP, 5, y, LONG)                                           \
    X(PROP, 6, Width, LONG)                                       \
    X(PROP, 7, Height, LONG)                                      \
    X(PROP, 8, UseBitmap, LONG)                                   \
    X(PROP, 9, BackColor, OLE_COLOR)                              \
    X(PROP, 10, BitmapFileName, BSTR)                             \
    X(PROP, 11, FixSize, LONG)                                    \
    X(PROP, 12, AutoTab, LONG)                                    \
    X(PROP, 13, Grid, SHORT)                                      \
    X(METHOD, 14, Duplicate, IDispatch* pDispatch, LONG* pfRet)   \
    X(METHOD, 15, CreateObject, IDispatch** ppDispatch)           \
    X(METHOD, 16, AddObject, IDispatch* pDispatch, LONG* plIndex) \
    X(METHOD, 17, DeleteObject, LONG lIndex, LONG* pfRet)         \
    X(METHOD, 18, DeleteAllObjects)                               \
    X(METHOD, 19, GetObjectNum, LONG* plObjectNum)                \
    X(METHOD, 20, GetObject, LONG lIndex, IDispatch** ppDispatch) \
    X(METHOD, 21, IsUsedID, ULONG dwID, LONG* pfRet)              \
    X(METHOD, 22, SetDirty, LONG fDirty)                          \
    X(PROP, 23, FileVersion, SHORT)                               \
    X(PROP, 24, New, LONG)

FRAME_DUAL_INTERFACE(IFormInfo, IFORMINFO_MEMBERS);
FRAME_DISPATCH_TABLE(IFormInfo, IFORMINFO_MEMBERS)
