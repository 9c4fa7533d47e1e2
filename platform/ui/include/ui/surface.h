#pragma once
// What a drawing surface does for CDC. CDC keeps the attributes and the
// selected objects and hands them to its surface with each call; a surface
// draws (on a QPainter), or records (for tests). Positions are logical units
// of the text mapping mode, that is pixels.
#include <memory>
#include <string_view>
#include <vector>

#include "ui/gdi.h"
#include "ui/types.h"

class CDC;

namespace ui {

struct DcState {
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int charExtra = 0;
    CPoint brushOrg;
    const CPen* pen = nullptr;
    const CBrush* brush = nullptr;
    const CFont* font = nullptr;
    CBitmap* bitmap = nullptr;  // memory surfaces only
};

// Measures text in a font. Widths include the character extra after every
// character, as the system's text functions do.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual CSize Extent(const LOGFONT& font, std::string_view utf8, int charExtra) = 0;
    virtual TEXTMETRIC Metrics(const LOGFONT& font) = 0;
};

// Deterministic measurer for tests: 8 pixels per CP932 byte of the text
// (a character CP932 lacks counts two bytes), 16 pixels high, whatever the
// font.
class FakeTextMeasurer : public TextMeasurer {
  public:
    static constexpr int kByteWidth = 8;
    static constexpr int kHeight = 16;
    CSize Extent(const LOGFONT& font, std::string_view utf8, int charExtra) override;
    TEXTMETRIC Metrics(const LOGFONT& font) override;
};

// The process-wide measurer for surfaces without their own: the fake until a
// backend installs another.
TextMeasurer& DefaultMeasurer();
void SetDefaultMeasurer(std::shared_ptr<TextMeasurer> measurer);

// Number of characters of UTF-8 text (a byte that is not valid UTF-8 counts
// as one).
int CountCharacters(std::string_view utf8);

class Surface {
  public:
    virtual ~Surface() = default;

    // Lines exclude their end point, as the system draws them.
    virtual void Line(const DcState& s, CPoint from, CPoint to) = 0;
    virtual void Polygon(const DcState& s, const std::vector<CPoint>& points) = 0;
    // A cubic Bezier path: a start point and three points per segment.
    virtual void PolyBezier(const DcState& s, const std::vector<CPoint>& points) = 0;
    // Outlined with the pen inside (left, top)..(right - 1, bottom - 1) and
    // filled with the brush; with a null pen the fill stops one pixel short of
    // the right and bottom edges.
    virtual void Rectangle(const DcState& s, const CRect& r) = 0;
    virtual void Ellipse(const DcState& s, const CRect& r) = 0;
    virtual void FillRect(const DcState& s, const CRect& r, const CBrush& brush) = 0;
    // PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS with the selected
    // brush, aligned to the brush origin.
    virtual void PatBlt(const DcState& s, const CRect& r, DWORD rop) = 0;
    // SRCCOPY, SRCINVERT, SRCAND, SRCPAINT from another surface of the same
    // kind (a memory surface with a selected bitmap).
    virtual void BitBlt(const DcState& s, const CRect& dst, CDC& src, CPoint srcPoint,
                        DWORD rop) = 0;
    // Draws a bitmap's pixels; with a key colour, pixels of that colour stay
    // transparent (image lists).
    virtual void DrawBitmap(const DcState& s, CPoint at, const CBitmap& bitmap, const CRect& part,
                            bool keyed, std::uint32_t key) = 0;
    virtual COLORREF SetPixel(const DcState& s, CPoint p, COLORREF c) = 0;
    virtual COLORREF GetPixel(CPoint p) = 0;

    // Returns the height of the text drawn; with DT_CALCRECT draws nothing and
    // sets the rectangle's right and bottom instead.
    virtual int DrawText(const DcState& s, std::string_view utf8, CRect& r, UINT format) = 0;
    virtual void TextOut(const DcState& s, CPoint at, std::string_view utf8) = 0;
    virtual CSize TextExtent(const DcState& s, std::string_view utf8) = 0;
    virtual TEXTMETRIC Metrics(const DcState& s) = 0;

    // Clip box in logical coordinates; a surface with no clip returns its
    // whole extent.
    virtual CRect ClipBox() = 0;
    virtual void IntersectClip(const CRect& r) = 0;
    virtual int DeviceCaps(int index);

    // A memory surface like this one; it draws into the bitmap selected into
    // its CDC.
    virtual std::unique_ptr<Surface> CreateCompatible() = 0;
    virtual void SelectBitmap(CBitmap* bitmap) = 0;

    // Composite drawings. The defaults build them from the operations above;
    // the recording surface records them as they were asked for.
    virtual void DrawEdge(const DcState& s, const CRect& r, UINT edge, UINT flags);
    virtual void DrawFrameControl(const DcState& s, const CRect& r, UINT type, UINT state);
    virtual void DrawFocusRect(const DcState& s, const CRect& r);
    virtual void InvertRect(const DcState& s, const CRect& r);

  protected:
    void FillColor(const DcState& s, const CRect& r, COLORREF c);
};

}  // namespace ui
