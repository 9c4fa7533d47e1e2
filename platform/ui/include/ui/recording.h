#pragma once
// A surface that records what is drawn on it, for tests of painting code
// without a display. Memory surfaces made from it record into the same log,
// each under its own number.
#include <memory>
#include <string>
#include <vector>

#include "ui/surface.h"

namespace ui {

struct DrawOp {
    std::string name;  // the CDC call: "LineTo", "Rectangle", "FillRect", "PatBlt", ...
    int surface = 0;   // 0 the surface itself, 1... memory surfaces in order of making
    std::vector<CPoint> points;
    CRect rect;
    std::string text;
    DWORD rop = 0;
    UINT flags = 0;
    UINT flags2 = 0;
    COLORREF color = 0;  // FillRect's solid brush, SetPixel's colour
    // The context's state when the call was made.
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
    int charExtra = 0;
    LOGPEN pen;
    LOGBRUSH brush;
    std::string fontFace;
    int fontHeight = 0;
    int fontWeight = 0;

    // The call with its geometry, as "LineTo 0,0 10,0" or
    // "PatBlt 5,0 6,20 rop=5A0049".
    std::string ToString() const;
    // The pixels the call may touch.
    CRect Bounds() const;
    // Inverting drawings: PATINVERT, DSTINVERT, SRCINVERT, focus rectangles,
    // InvertRect.
    bool IsInverting() const;
};

class RecordingSurface : public Surface {
  public:
    // extent: the drawable area (its clip box before any clipping);
    // measurer: null for the process default.
    explicit RecordingSurface(CRect extent = CRect(0, 0, 32767, 32767),
                              TextMeasurer* measurer = nullptr);

    const std::vector<DrawOp>& Ops() const { return log_->ops; }
    std::vector<std::string> Lines() const;
    void Clear() { log_->ops.clear(); }

    void Line(const DcState& s, CPoint from, CPoint to) override;
    void Polygon(const DcState& s, const std::vector<CPoint>& points) override;
    void PolyBezier(const DcState& s, const std::vector<CPoint>& points) override;
    void Rectangle(const DcState& s, const CRect& r) override;
    void Ellipse(const DcState& s, const CRect& r) override;
    void FillRect(const DcState& s, const CRect& r, const CBrush& brush) override;
    void PatBlt(const DcState& s, const CRect& r, DWORD rop) override;
    void BitBlt(const DcState& s, const CRect& dst, CDC& src, CPoint srcPoint, DWORD rop) override;
    void DrawBitmap(const DcState& s, CPoint at, const CBitmap& bitmap, const CRect& part,
                    bool keyed, std::uint32_t key) override;
    COLORREF SetPixel(const DcState& s, CPoint p, COLORREF c) override;
    COLORREF GetPixel(CPoint p) override { return CLR_INVALID; }
    int DrawText(const DcState& s, std::string_view utf8, CRect& r, UINT format) override;
    void TextOut(const DcState& s, CPoint at, std::string_view utf8) override;
    CSize TextExtent(const DcState& s, std::string_view utf8) override;
    TEXTMETRIC Metrics(const DcState& s) override;
    CRect ClipBox() override { return clip_; }
    void IntersectClip(const CRect& r) override;
    std::unique_ptr<Surface> CreateCompatible() override;
    void SelectBitmap(CBitmap* bitmap) override;
    void DrawEdge(const DcState& s, const CRect& r, UINT edge, UINT flags) override;
    void DrawFrameControl(const DcState& s, const CRect& r, UINT type, UINT state) override;
    void DrawFocusRect(const DcState& s, const CRect& r) override;
    void InvertRect(const DcState& s, const CRect& r) override;

  protected:
    // Every recorded call passes here.
    virtual void Record(DrawOp op);

  private:
    struct Log {
        std::vector<DrawOp> ops;
        int surfaces = 0;
    };
    RecordingSurface(std::shared_ptr<Log> log, int id, CRect extent, TextMeasurer* measurer);
    DrawOp Make(const char* name, const DcState& s) const;
    TextMeasurer& Measurer() const;

    std::shared_ptr<Log> log_;
    int id_ = 0;
    CRect clip_;
    TextMeasurer* measurer_ = nullptr;
};

}  // namespace ui
