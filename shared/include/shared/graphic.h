#pragma once
// The drawing helper with which the form canvas, its elements, the
// designer's previews and the result grid paint. It wraps a context for one
// paint, sets the context's colours, background mode and character extra
// only when they change, takes pens, brushes and fonts from the caches, and
// draws the designer's line types, fill patterns and frame types, spaced
// text, and inverting feedback for dragging.
#include <array>
#include <memory>
#include <string_view>

#include "shared/curves.h"
#include "shared/gdicache.h"
#include "ui/dc.h"

namespace graphic {

// Line types of line elements and frames, in the order the designer lists
// them.
inline constexpr int kLineNone = 0;
inline constexpr int kLineSolid = 1;
inline constexpr int kLineDash = 2;
inline constexpr int kLineDot = 3;
inline constexpr int kLineDashDot = 4;
inline constexpr int kLineDashDotDot = 5;
inline constexpr int kLineEtched = 6;
inline constexpr int kLinePressed = 7;
inline constexpr int kLinePlate = 8;
inline constexpr int kLine3D = 9;
inline constexpr int kLineTypeCount = 10;
inline constexpr std::array<std::string_view, kLineTypeCount> kLineTypeNames = {
    "線なし",   "実線",     "破線",   "点線",     "一点破線",
    "二点破線", "くぼみ線", "プレス", "プレート", "３Ｄ縁取り",
};

// Fill patterns, in the order the designer lists them.
inline constexpr int kFillNone = 0;
inline constexpr int kFillSolid = 1;
inline constexpr int kFillDotsLight = 8;
inline constexpr int kFillDotsMedium = 9;
inline constexpr int kFillDotsDense = 10;
inline constexpr int kFillPatternCount = 11;
inline constexpr std::array<std::string_view, kFillPatternCount> kFillPatternNames = {
    "透過", "塗りつぶし", "左斜線", "格子",   "斜め格子", "右斜線",
    "横縞", "縦縞",       "小点薄", "小点中", "小点密",
};

// The bitmaps of the dot patterns.
inline constexpr UINT kDotsLightBitmap = 302;
inline constexpr UINT kDotsMediumBitmap = 303;
inline constexpr UINT kDotsDenseBitmap = 304;

}  // namespace graphic

// Characters of UTF-8 text (a byte that is not valid UTF-8 counts as one).
int CountMbcsChars(std::string_view text);

// The dash pattern of a pen style for a line of width w, dashes at even
// indexes and gaps at odd ones: PS_DASH 3w, w; PS_DOT w, w; PS_DASHDOT 3w, w,
// w, w; PS_DASHDOTDOT 3w, w, w, w, w, w. Returns the count; 0 (solid) for any
// other style. out must hold 6 entries.
int BuildDashPattern(int out[], int nWidth, int nStyle);

// Draws dashed lines and curves with whatever pen the context has, keeping
// the pattern's phase from one piece to the next until the next MoveTo.
class CDashPen {
  public:
    CDashPen(CDC* dc, const int* pattern, int count);
    // Entries below 1 are taken as 1; a count of 0 draws solid.
    void SetPattern(const int* pattern, int count);
    void Reset();
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The cubic Bezier from the current point through pts.
    void PolyBezierTo(const POINT pts[3]);
    CPoint GetCurrentPosition() const { return current_; }

  private:
    // Moves to the next entry; a gap begins with a line to here, a dash
    // with a move.
    void NextEntry();

    CDC* dc_;
    int index_ = 0;
    int count_ = 0;
    int remaining_ = 0;
    std::unique_ptr<int[]> pattern_;
    CPoint current_;
};

// A line dragged with inverting feedback.
struct GRAPHIC_LINE {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int penStyle = PS_SOLID;
};

class CGraphic {
  public:
    explicit CGraphic(CDC* dc);
    CGraphic(const CGraphic&) = delete;
    CGraphic& operator=(const CGraphic&) = delete;
    // Selects back the context's own pen, brush and font: what the first
    // selection of each kind replaced.
    ~CGraphic();

    CDC* GetDC() const { return dc_; }

    void SetBkMode(int mode);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetTextCharacterExtra(int extra);
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetBkColor() const { return bkColor_; }

    CBrush* GetSolidBrush(COLORREF color);
    CBrush* GetHatchBrush(int hatch, COLORREF color);
    CBrush* GetPatternBrush(UINT bitmapId);
    void SelectSolidBrush(COLORREF color);
    CBrush* SelectHatchBrush(int hatch, COLORREF color);
    CBrush* SelectPatternBrush(UINT bitmapId);
    void SelectPen(int style, int width, COLORREF color);
    void SelectFont(const LOGFONT* lf);

    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillPattern(const RECT* rect, COLORREF crFore, int nPattern, COLORREF crBack);
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF color, int nWidth, int nType);
    void DrawSolidLine(int x1, int y1, int x2, int y2, COLORREF color, int nWidth);
    void LineTo(int x, int y, COLORREF color, int nWidth);
    void DrawFrame(const RECT* rect, COLORREF color, int nType, int nWidth);
    // Drawing the same figure twice restores what was there.
    void InvertLine(GRAPHIC_LINE line);
    void InvertFrame(const RECT* rect, int nPenStyle);
    void GetTextExtent(CSize* size, std::string_view text, const LOGFONT* lf, int nCharExtra);
    // nSpacing 0 plain, 1 spread from edge to edge, 2 equal spaces with
    // margins. Returns the height drawn, 0 for an empty text.
    int DrawText(std::string_view text, const RECT* rect, const LOGFONT* lf, UINT nFormat,
                 int nSpacing);
    // Copies the whole bitmap at its size to (x, y); the bitmap is taken
    // over and freed afterwards.
    void DrawBitmap(std::unique_ptr<CBitmap> bitmap, int x, int y);

  private:
    CDC* dc_;
    int bkMode_ = OPAQUE;
    COLORREF textColor_ = 0;
    COLORREF bkColor_ = 0;
    int charExtra_ = 0;
    CBrush* prevBrush_ = nullptr;
    CPen* prevPen_ = nullptr;
    CFont* prevFont_ = nullptr;
};
