/*
 * Records drawing calls as DrawOp entries instead of pixels, so the output can be compared as
 * text. A RecordingSurface appends to a Log it shares with the compatible surfaces it creates. The
 * first surface has id 0, and later ones count up from 1 and print as "memN". Make copies the DC
 * state into each op, and Lines renders the log in call order. Text is measured through a
 * TextMeasurer. Clip changes are tracked in clip_ but are never recorded.
 */
#include "ui/recording.h"

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "ui/dc.h"

namespace ui {
namespace {
// Uppercase hex without a prefix, for example 255 gives "FF". Sixteen bytes hold any 32-bit value.
std::string Hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
}
std::string Pt(CPoint p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}
// Prints "left,top right,bottom", so (1,2,3,4) gives "1,2 3,4".
std::string Rc(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}
}  // namespace

std::string DrawOp::ToString() const {
    // Appended piece by piece: GCC 12 misreads "text" + std::string as an
    // overlapping or oversized copy (-Wrestrict, -Wstringop-overflow) in
    // optimised builds.
    std::string s;
    auto add = [&s](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) s += part;
    };
    // Surface 0 gets no prefix. A FillRect on surface 2 prints "mem2 FillRect 0,0 10,10 color=FF".
    if (surface) add({"mem", std::to_string(surface), " "});
    s += name;
    // Points take precedence over the rectangle, and an IntersectClip op with a null rectangle
    // prints none.
    if (!points.empty()) {
        for (CPoint p : points) add({" ", Pt(p)});
    } else if (name != "IntersectClip" || !rect.IsRectNull()) {
        add({" ", Rc(rect)});
    }
    if (name == "FillRect" || name == "SetPixel") add({" color=", Hex(color)});
    if (rop) add({" rop=", Hex(rop)});
    if (name == "DrawEdge" || name == "DrawFrameControl") {
        add({" ", Hex(flags), " ", Hex(flags2)});
    }
    if (name == "DrawText") add({" fmt=", Hex(flags)});
    // The text is quoted as it stands, with no escaping.
    if (!text.empty()) add({" \"", text, "\""});
    return s;
}

CRect DrawOp::Bounds() const {
    if (points.empty()) return rect;
    // Each point counts as a one-pixel box, and the union is widened by the pen width, at least 1.
    // Points (0,0) and (10,5) with pen width 0 give (0,0,11,6), inflated to (-1,-1,12,7).
    CRect b(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
    for (CPoint p : points) b.UnionRect(b, CRect(p.x, p.y, p.x + 1, p.y + 1));
    int w = std::max<int>(1, pen.lopnWidth.x);
    b.InflateRect(w, w);
    return b;
}

bool DrawOp::IsInverting() const {
    return rop == PATINVERT || rop == DSTINVERT || rop == SRCINVERT || name == "DrawFocusRect" ||
           name == "InvertRect";
}

// A standalone surface starts its own log and takes id 0.
RecordingSurface::RecordingSurface(CRect extent, TextMeasurer* measurer)
    : RecordingSurface(std::make_shared<Log>(), 0, extent, measurer) {}

RecordingSurface::RecordingSurface(std::shared_ptr<Log> log, int id, CRect extent,
                                   TextMeasurer* measurer)
    : log_(std::move(log)), id_(id), clip_(extent), measurer_(measurer) {}

std::vector<std::string> RecordingSurface::Lines() const {
    std::vector<std::string> out;
    out.reserve(log_->ops.size());
    for (const DrawOp& op : log_->ops) out.push_back(op.ToString());
    return out;
}

TextMeasurer& RecordingSurface::Measurer() const {
    return measurer_ ? *measurer_ : DefaultMeasurer();
}

DrawOp RecordingSurface::Make(const char* name, const DcState& s) const {
    DrawOp op;
    op.name = name;
    op.surface = id_;
    op.textColor = s.textColor;
    op.bkColor = s.bkColor;
    op.bkMode = s.bkMode;
    op.charExtra = s.charExtra;
    // A null pen, brush or font leaves the op's defaults.
    if (s.pen) op.pen = s.pen->Log();
    if (s.brush) op.brush = s.brush->Log();
    if (s.font) {
        op.fontFace = std::string(FaceName(s.font->Log()));
        op.fontHeight = s.font->Log().lfHeight;
        op.fontWeight = s.font->Log().lfWeight;
    }
    return op;
}

void RecordingSurface::Record(DrawOp op) {
    log_->ops.push_back(std::move(op));
}

void RecordingSurface::Line(const DcState& s, CPoint from, CPoint to) {
    DrawOp op = Make("LineTo", s);
    op.points = {from, to};
    Record(std::move(op));
}

void RecordingSurface::Polygon(const DcState& s, const std::vector<CPoint>& points) {
    DrawOp op = Make("Polygon", s);
    op.points = points;
    Record(std::move(op));
}

void RecordingSurface::PolyBezier(const DcState& s, const std::vector<CPoint>& points) {
    DrawOp op = Make("PolyBezier", s);
    op.points = points;
    Record(std::move(op));
}

void RecordingSurface::Rectangle(const DcState& s, const CRect& r) {
    DrawOp op = Make("Rectangle", s);
    op.rect = r;
    Record(std::move(op));
}

void RecordingSurface::Ellipse(const DcState& s, const CRect& r) {
    DrawOp op = Make("Ellipse", s);
    op.rect = r;
    Record(std::move(op));
}

void RecordingSurface::FillRect(const DcState& s, const CRect& r, const CBrush& brush) {
    DrawOp op = Make("FillRect", s);
    op.rect = r;
    // The brush argument replaces the DC's brush, and its colour is what ToString prints.
    op.brush = brush.Log();
    op.color = brush.Log().lbColor;
    Record(std::move(op));
}

void RecordingSurface::PatBlt(const DcState& s, const CRect& r, DWORD rop) {
    DrawOp op = Make("PatBlt", s);
    op.rect = r;
    op.rop = rop;
    Record(std::move(op));
}

void RecordingSurface::BitBlt(const DcState& s, const CRect& dst, CDC& src, CPoint srcPoint,
                              DWORD rop) {
    DrawOp op = Make("BitBlt", s);
    op.rect = dst;
    op.rop = rop;
    // The source is named only when it is another recording surface; otherwise the text stays
    // empty.
    if (auto* rs = dynamic_cast<RecordingSurface*>(src.GetSurface())) {
        op.text = "from mem" + std::to_string(rs->id_) + " " + Pt(srcPoint);
    }
    Record(std::move(op));
}

void RecordingSurface::DrawBitmap(const DcState& s, CPoint at, const CBitmap& bitmap,
                                  const CRect& part, bool keyed, std::uint32_t key) {
    DrawOp op = Make("DrawBitmap", s);
    op.rect = CRect(at, part.Size());
    op.points = {};
    op.text = "part " + Rc(part) + (keyed ? " keyed" : "");
    Record(std::move(op));
}

COLORREF RecordingSurface::SetPixel(const DcState& s, CPoint p, COLORREF c) {
    DrawOp op = Make("SetPixel", s);
    op.points = {p};
    op.color = c;
    Record(std::move(op));
    // The requested colour is returned as if it had been set exactly.
    return c;
}

int RecordingSurface::DrawText(const DcState& s, std::string_view utf8, CRect& r, UINT format) {
    TEXTMETRIC tm = Measurer().Metrics(s.font ? s.font->Log() : LOGFONT());
    int lines = 1;
    if (!(format & DT_SINGLELINE)) {
        for (char c : utf8) lines += c == '\n';
    }
    // One line per '\n' plus one, unless DT_SINGLELINE is given. "a\nb" with tmHeight 16 gives 32.
    int height = lines * tm.tmHeight;
    // Measures only and records nothing. right and bottom are set from the widest line, and a
    // trailing '\n' adds an empty last line.
    if (format & DT_CALCRECT) {
        int width = 0;
        std::size_t start = 0;
        while (start <= utf8.size()) {
            std::size_t end =
                (format & DT_SINGLELINE) ? std::string_view::npos : utf8.find('\n', start);
            std::string_view line = utf8.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            width = std::max<int>(width, TextExtent(s, line).cx);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        r.right = r.left + width;
        r.bottom = r.top + height;
        return height;
    }
    DrawOp op = Make("DrawText", s);
    op.rect = r;
    op.flags = format;
    op.text = std::string(utf8);
    Record(std::move(op));
    return height;
}

void RecordingSurface::TextOut(const DcState& s, CPoint at, std::string_view utf8) {
    DrawOp op = Make("TextOut", s);
    op.points = {at};
    op.text = std::string(utf8);
    Record(std::move(op));
}

CSize RecordingSurface::TextExtent(const DcState& s, std::string_view utf8) {
    return Measurer().Extent(s.font ? s.font->Log() : LOGFONT(), utf8, s.charExtra);
}

TEXTMETRIC RecordingSurface::Metrics(const DcState& s) {
    return Measurer().Metrics(s.font ? s.font->Log() : LOGFONT());
}

void RecordingSurface::IntersectClip(const CRect& r) {
    CRect c;
    // Rectangles that do not overlap leave an empty clip.
    c.IntersectRect(clip_, r);
    clip_ = c;
}

std::unique_ptr<Surface> RecordingSurface::CreateCompatible() {
    // Ids count up from 1 within the shared log. The new surface's clip is empty until a bitmap is
    // selected.
    int id = ++log_->surfaces;
    return std::unique_ptr<Surface>(new RecordingSurface(log_, id, CRect(), measurer_));
}

void RecordingSurface::SelectBitmap(CBitmap* bitmap) {
    // The clip becomes the bitmap's extent, or empty for null.
    clip_ = bitmap ? CRect(CPoint(), bitmap->GetSize()) : CRect();
}

void RecordingSurface::DrawEdge(const DcState& s, const CRect& r, UINT edge, UINT flags) {
    DrawOp op = Make("DrawEdge", s);
    op.rect = r;
    // Both values are printed by ToString as two hex numbers.
    op.flags = edge;
    op.flags2 = flags;
    Record(std::move(op));
}

void RecordingSurface::DrawFrameControl(const DcState& s, const CRect& r, UINT type, UINT state) {
    DrawOp op = Make("DrawFrameControl", s);
    op.rect = r;
    op.flags = type;
    op.flags2 = state;
    Record(std::move(op));
}

void RecordingSurface::DrawFocusRect(const DcState& s, const CRect& r) {
    DrawOp op = Make("DrawFocusRect", s);
    op.rect = r;
    Record(std::move(op));
}

void RecordingSurface::InvertRect(const DcState& s, const CRect& r) {
    DrawOp op = Make("InvertRect", s);
    op.rect = r;
    Record(std::move(op));
}

}  // namespace ui
