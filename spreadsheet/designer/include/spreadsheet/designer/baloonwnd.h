#pragma once
// The size balloon: one line of text on a plain background beside a
// rectangle it never covers, shown while an item is resized.
#include <string_view>

#include "ui/wnd.h"

class CBaloonWnd : public CWnd {
  public:
    // Its creation style: child, visible, bordered.
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

    COLORREF m_crBack = RGB(255, 255, 255);

    // Sets the text and shows the balloon near (x, y) of the parent's
    // client area, below and beside rcAvoid (parent client coordinates).
    void ShowText(std::string_view text, const CRect& rcAvoid, int x, int y);

  protected:
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
};
