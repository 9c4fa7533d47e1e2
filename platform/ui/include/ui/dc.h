#pragma once
// The drawing context callers paint with: attributes, selected objects and
// the drawing calls, over a surface that draws or records.
#include <memory>
#include <string_view>
#include <vector>

#include "ui/gdi.h"
#include "ui/surface.h"

class CWnd;

inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

class CDC {
  public:
    CDC();
    explicit CDC(std::unique_ptr<ui::Surface> surface);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // A memory context like pDC (or like the installed backend's when pDC is
    // null); select a bitmap into it to draw into that bitmap.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    ui::Surface* GetSurface() const { return surface_.get(); }
    const ui::DcState& State() const { return state_; }

    int SetBkMode(int mode);
    int GetBkMode() const { return state_.bkMode; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return state_.textColor; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return state_.bkColor; }
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const { return state_.charExtra; }
    // Only the text mode exists: one logical unit is one pixel.
    int SetMapMode(int mode);
    int GetMapMode() const { return MM_TEXT; }
    CPoint SetBrushOrg(int x, int y);
    CPoint GetBrushOrg() const { return state_.brushOrg; }

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int which);
    CPen* GetCurrentPen() const { return const_cast<CPen*>(state_.pen); }
    CBrush* GetCurrentBrush() const { return const_cast<CBrush*>(state_.brush); }
    CFont* GetCurrentFont() const { return const_cast<CFont*>(state_.font); }
    CBitmap* GetCurrentBitmap() const { return state_.bitmap; }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return pos_; }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyBezier(const POINT* points, int count);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    void FillRect(const RECT* r, CBrush* brush);
    void FillSolidRect(const RECT* r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FrameRect(const RECT* r, CBrush* brush);
    void InvertRect(const RECT* r);
    void DrawFocusRect(const RECT* r);
    BOOL DrawEdge(RECT* r, UINT edge, UINT flags);
    BOOL DrawFrameControl(RECT* r, UINT type, UINT state);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    // Draws part of a bitmap; pixels of the key colour stay transparent when
    // keyed (image lists use this).
    void DrawBitmap(CPoint at, const CBitmap& bitmap, const CRect& part, bool keyed = false,
                    std::uint32_t key = 0);
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const;

    int DrawText(std::string_view utf8, RECT* r, UINT format);
    BOOL TextOut(int x, int y, std::string_view utf8);
    CSize GetTextExtent(std::string_view utf8) const;
    CSize GetOutputTextExtent(std::string_view utf8) const { return GetTextExtent(utf8); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;

    int GetClipBox(RECT* r) const;
    BOOL RectVisible(const RECT* r) const;
    BOOL PtVisible(int x, int y) const;
    int IntersectClipRect(const RECT* r);
    int GetDeviceCaps(int index) const;

  protected:
    void Attach(std::unique_ptr<ui::Surface> surface);

  private:
    void SetDefaults();
    void ReleaseSelected();
    // Moves the selection mark of one kind of object (pen, brush, font,
    // bitmap) from one object to another.
    void Reselect(int slot, const CGdiObject* from, const CGdiObject* to);
    std::weak_ptr<int> selectedLife_[4];
    std::unique_ptr<ui::Surface> surface_;
    ui::DcState state_;
    CPoint pos_;
};
