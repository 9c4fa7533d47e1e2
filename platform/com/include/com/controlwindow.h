#pragma once
// A control object that owns a window, as a container embeds it: the object
// comes from the class table (by CLSID or ProgID), and its window is made a
// child of one of the container's windows with the container's child id.
#include "com/unknown.h"

class CWnd;

struct IControlWindow : IUnknown {
    static constexpr IID kIid = MakeGuid("3D0B6E10-8A47-4F21-9C55-7E2A61C4D0B1");
    // Creates the control's window, hidden, as child id of parent at the
    // rectangle (parent's client coordinates). E_UNEXPECTED when it exists.
    virtual HRESULT CreateControlWindow(CWnd* parent, UINT id, LONG x, LONG y, LONG cx,
                                        LONG cy) = 0;
    // The window; null before CreateControlWindow and after DestroyControlWindow.
    virtual CWnd* GetControlWindow() = 0;
    // Destroys the window; the object lives on until its last release.
    virtual HRESULT DestroyControlWindow() = 0;
};
