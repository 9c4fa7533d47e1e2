/*
 * Maps a GDI-style drawing model (COLORREF colours, LOGFONT fonts, LOGPEN pens, LOGBRUSH brushes,
 * raster operations and DrawText format flags) onto QPainter. A PainterSurface draws in one of two
 * ways. It can use a painter that a paint event passes in, clipped to a given extent. Or it can
 * own a painter on a QImage that wraps the pixel memory of a selected bitmap. Every drawing call
 * first runs Begin, which resets composition mode, background and brush origin from the DcState,
 * and then builds its pen and brush from the current LOGPEN and LOGBRUSH. Converted fonts are
 * cached inside each font object, and cell-height ratios are cached per family. A memory surface
 * ends its own painter while its pixels are read or blitted elsewhere, then reopens it.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>

#include "ui/qt/qt.h"
#include "ui/system.h"

namespace ui::qt {

// COLORREF keeps red in the low byte; alpha is left at QColor's default, fully opaque.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

namespace {
// Cell height over em size of a family, measured once per family.
double CellRatio(const QString& family) {
    // Function-local cache keyed by family name; entries stay for the life of the program.
    static std::map<QString, double> ratios;
    auto it = ratios.find(family);
    if (it != ratios.end()) return it->second;
    QFont f(family);
    // Uses the same family list as ToQFont, so the measured height matches the fonts that ToQFont
    // builds.
    f.setFamilies({family, QString::fromUtf8(kJapaneseProportional.data(),
                                             static_cast<int>(kJapaneseProportional.size()))});
    // Measuring at 100 px makes the ratio height / 100; for example, a cell height of 117 gives
    // 1.17.
    f.setPixelSize(100);
    QFontMetricsF fm(f);
    // A zero height falls back to 1.0, so ToQFont never divides by zero.
    double r = fm.height() > 0 ? fm.height() / 100.0 : 1.0;
    ratios[family] = r;
    return r;
}
}  // namespace

// LOGFONT heights follow the GDI rule: negative means em height and positive means cell height, so
// both are turned into a Qt pixel size here.
QFont ToQFont(const LOGFONT& lf) {
    std::string_view mapped = MappedFontFamily(FaceName(lf));
    QString family = QString::fromUtf8(mapped.data(), static_cast<int>(mapped.size()));
    QString fallback = QString::fromUtf8(kJapaneseProportional.data(),
                                         static_cast<int>(kJapaneseProportional.size()));
    QFont f(family);
    f.setFamilies({family, fallback});
    int px;
    if (lf.lfHeight < 0) {
        px = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A cell height is divided by the family's cell-to-em ratio; for example, lfHeight 20 with
        // ratio 1.25 gives lround(16.0) = 16 px.
        px = static_cast<int>(std::lround(lf.lfHeight / CellRatio(family)));
    } else {
        px = 12;  // 9 points at the logical resolution
    }
    // Qt ignores non-positive pixel sizes, so the result is held at 1 px or more.
    f.setPixelSize(std::max(px, 1));
    // Weight 0 means no preference and becomes 400. Other weights are clamped to Qt's 1–1000
    // scale, which uses the same numbers as LOGFONT (400 normal, 700 bold).
    int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 1, 1000) : 400;
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

namespace {
// Returns a reference that lives inside the font object's backend cache, or a static fallback when
// no font is selected. The first call converts the LOGFONT and stores the QFont, and later calls
// reuse it.
const QFont& FontOf(const DcState& s) {
    // A zeroed LOGFONT takes the 12-pixel, weight-400 path in ToQFont.
    static const QFont fallback = ToQFont(LOGFONT());
    if (!s.font) return fallback;
    std::any& cache = s.font->BackendCache();
    // The pointer form of any_cast gives null when the cache is empty or holds another type, and
    // then the cache is filled.
    if (auto* f = std::any_cast<QFont>(&cache)) return *f;
    cache = ToQFont(s.font->Log());
    return *std::any_cast<QFont>(&cache);
}

// Passes the length explicitly, so views that are not null-terminated convert correctly.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// CRect right and bottom are exclusive; for example, CRect(2,3,10,8) becomes QRect(2,3,8,5).
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Hatches: 8 x 8 bits, repeated from the brush origin.
bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
        case HS_HORIZONTAL:
            return y == 0;
        case HS_VERTICAL:
            return x == 0;
        case HS_FDIAGONAL:
            return x == y;
        case HS_BDIAGONAL:
            return x + y == 7;
        case HS_CROSS:
            return x == 0 || y == 0;
        case HS_DIAGCROSS:
            return x == y || x + y == 7;
        default:
            return false;
    }
}

// Only raster ops that have a direct Qt composition mode are mapped; any other op draws as plain
// source-over. PATINVERT shares XOR with SRCINVERT because the brush acts as the source.
QPainter::CompositionMode RopMode(DWORD rop) {
    switch (rop) {
        case SRCINVERT:
        case PATINVERT:
            return QPainter::RasterOp_SourceXorDestination;
        case SRCAND:
            return QPainter::RasterOp_SourceAndDestination;
        case SRCPAINT:
            return QPainter::RasterOp_SourceOrDestination;
        case DSTINVERT:
            return QPainter::RasterOp_NotDestination;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}
}  // namespace

// QRect right() and bottom() are inclusive, so one is added for the CRect; for example, extent
// (0,0,100×50) gives clip_ (0,0,100,50). With a null painter, every drawing method returns early.
PainterSurface::PainterSurface(QPainter* painter, QRect extent)
    : painter_(painter),
      clip_(extent.left(), extent.top(), extent.right() + 1, extent.bottom() + 1) {
    if (!painter_) return;
    // Antialiasing is off so lines and fills land on whole pixels, as GDI output does.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    // IntersectClip keeps any clip the paint event has already set on the painter.
    painter_->setClipRect(extent, Qt::IntersectClip);
}

// Starts with no painter and no image; it is a memory surface that draws nothing until
// SelectBitmap gives it a bitmap.
PainterSurface::PainterSurface() = default;

PainterSurface::~PainterSurface() {
    // Ends the owned painter explicitly before the painter and the image it paints on are
    // destroyed.
    if (ownPainter_) ownPainter_->end();
}

std::unique_ptr<Surface> PainterSurface::CreateCompatible() {
    // The new surface is empty; it shares neither this surface's bitmap nor its clip.
    return std::unique_ptr<Surface>(new PainterSurface());
}

void PainterSurface::SelectBitmap(CBitmap* bitmap) {
    if (!image_ && painter_ && !ownPainter_) return;  // only memory surfaces take bitmaps
    // Teardown order matters: end the painter, drop it, then drop the image it painted on.
    // Deselecting with a null or uncreated bitmap leaves a surface that draws nothing.
    if (ownPainter_) ownPainter_->end();
    ownPainter_.reset();
    image_.reset();
    painter_ = nullptr;
    clip_ = CRect();
    if (!bitmap || !bitmap->IsCreated()) return;
    CSize sz = bitmap->GetSize();
    // The QImage wraps the bitmap's memory without copying, so drawing writes straight into the
    // bitmap's pixels. Rows are taken as 4 bytes per pixel, and the bitmap must outlive its
    // selection here.
    image_ = std::make_unique<QImage>(reinterpret_cast<uchar*>(bitmap->Bits()), sz.cx, sz.cy,
                                      sz.cx * 4, QImage::Format_RGB32);
    ownPainter_ = std::make_unique<QPainter>(image_.get());
    painter_ = ownPainter_.get();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    clip_ = CRect(0, 0, sz.cx, sz.cy);
}

void PainterSurface::Begin(const DcState& s) {
    // PatBlt and BitBlt change the composition mode, so each call starts again from SourceOver.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBackground(QBrush(ToQColor(s.bkColor)));
    painter_->setBrushOrigin(s.brushOrg.x, s.brushOrg.y);
}

// Rebuilt on every call because hatch backgrounds and mono patterns depend on the DcState's
// colours and background mode. Pattern brushes tile from the brush origin that Begin sets.
QBrush PainterSurface::MakeBrush(const DcState& s, const CBrush& brush) const {
    const LOGBRUSH& lb = brush.Log();
    switch (lb.lbStyle) {
        case BS_SOLID:
            return QBrush(ToQColor(lb.lbColor));
        case BS_HATCHED: {
            QImage img(8, 8, QImage::Format_ARGB32);
            QRgb line = ToQColor(lb.lbColor).rgb();
            // In transparent mode the gaps are fully transparent, which is why the tile uses an
            // ARGB format.
            QRgb back = s.bkMode == OPAQUE ? ToQColor(s.bkColor).rgb() : qRgba(0, 0, 0, 0);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    img.setPixel(x, y, HatchBit(static_cast<int>(lb.lbHatch), x, y) ? line : back);
                }
            }
            return QBrush(img);
        }
        case BS_PATTERN: {
            int w = brush.PatternWidth(), h = brush.PatternHeight();
            // An empty pattern gives QBrush(), which paints nothing.
            if (w <= 0 || h <= 0) return QBrush();
            QImage img(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Patterns are stored row-major; for example, in an 8-wide pattern the pixel
                    // (3,2) is element 19.
                    std::uint32_t p = brush.Pattern()[static_cast<std::size_t>(y) * w + x];
                    if (brush.PatternIsMono()) {
                        // Set bits take the background colour, clear bits the text colour.
                        img.setPixel(x, y, ToQColor(p ? s.bkColor : s.textColor).rgb());
                    } else {
                        // The alpha byte is forced opaque, since a colour pattern entry carries
                        // only its RGB.
                        img.setPixel(x, y, 0xFF000000u | p);
                    }
                }
            }
            return QBrush(img);
        }
        default:
            return QBrush();
    }
}

// With no pen selected, a value-initialized LOGPEN is used, which draws as a one-pixel pen of
// colour 0.
void PainterSurface::ApplyPen(const DcState& s) {
    const LOGPEN lp = s.pen ? s.pen->Log() : LOGPEN();
    if (static_cast<int>(lp.lopnStyle) == PS_NULL) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    int width = std::max<int>(lp.lopnWidth.x, 1);
    QPen pen(ToQColor(lp.lopnColor));
    pen.setWidth(width);
    // A cosmetic pen stays one device pixel wide whatever transform the painter has.
    pen.setCosmetic(width == 1);
    // Flat caps and miter joins make wide strokes end exactly at their endpoints.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Styled pens are dashed only one pixel wide, as the system draws them.
    if (width == 1) {
        switch (static_cast<int>(lp.lopnStyle)) {
            case PS_DASH:
                // Dash lengths are in units of pen width, which is one pixel here: 18 on, 6 off.
                pen.setDashPattern({18, 6});
                break;
            case PS_DOT:
                pen.setDashPattern({3, 3});
                break;
            case PS_DASHDOT:
                pen.setDashPattern({9, 6, 3, 6});
                break;
            case PS_DASHDOTDOT:
                pen.setDashPattern({9, 3, 3, 3, 3, 3});
                break;
            default:
                break;
        }
    }
    painter_->setPen(pen);
}

void PainterSurface::Line(const DcState& s, CPoint from, CPoint to) {
    // Equal endpoints draw nothing, which also keeps steps from being zero in the division below.
    if (!painter_ || from == to) return;
    Begin(s);
    ApplyPen(s);
    const LOGPEN lp = s.pen ? s.pen->Log() : LOGPEN();
    if (lp.lopnWidth.x <= 1) {
        // The end point is not drawn: stop one pixel short along the major axis.
        int dx = to.x - from.x, dy = to.y - from.y;
        // Worked case: from (0,0) to (10,4) gives steps 10, ex = 9, ey = 3.6, so the line ends at
        // (9,4).
        int steps = std::max(std::abs(dx), std::abs(dy));
        double ex = from.x + dx * (steps - 1.0) / steps;
        double ey = from.y + dy * (steps - 1.0) / steps;
        QPointF end(std::round(ex), std::round(ey));
        // A one-step line such as (0,0)→(1,1) draws only its first pixel.
        if (steps == 1) {
            painter_->drawPoint(from.x, from.y);
        } else {
            QPen p = painter_->pen();
            // The square cap extends the cosmetic line half a pixel at each end, so both the first
            // pixel and the shortened last pixel are covered.
            p.setCapStyle(Qt::SquareCap);
            painter_->setPen(p);
            painter_->drawLine(QPointF(from.x, from.y), end);
        }
    } else {
        // Pens wider than one pixel draw the full length with the flat caps ApplyPen set.
        painter_->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    }
}

void PainterSurface::Polygon(const DcState& s, const std::vector<CPoint>& points) {
    if (!painter_) return;
    Begin(s);
    ApplyPen(s);
    // Without a brush, or with a BS_NULL brush (whose MakeBrush result is empty), only the outline
    // is drawn.
    painter_->setBrush(s.brush ? MakeBrush(s, *s.brush) : QBrush());
    QPolygon poly;
    for (CPoint p : points) poly << QPoint(p.x, p.y);
    // Interiors are always filled with the odd-even (alternate) rule.
    painter_->drawPolygon(poly, Qt::OddEvenFill);
}

void PainterSurface::PolyBezier(const DcState& s, const std::vector<CPoint>& points) {
    // Each curve needs three points after the start; fewer than 4 points draw nothing.
    if (!painter_ || points.size() < 4) return;
    Begin(s);
    ApplyPen(s);
    painter_->setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(points[0].x, points[0].y));
    // For 7 points, i = 1 draws the curve to point 3 and i = 4 draws the curve to point 6;
    // leftover points that do not make a full triple are ignored.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                     points[i + 2].y);
    }
    painter_->drawPath(path);
}

// The fill is drawn first and the outline after it, so the outline covers the fill's edge.
void PainterSurface::Rectangle(const DcState& s, const CRect& r) {
    if (!painter_ || r.IsRectEmpty()) return;
    Begin(s);
    const LOGPEN lp = s.pen ? s.pen->Log() : LOGPEN();
    bool nullPen = static_cast<int>(lp.lopnStyle) == PS_NULL;
    int w = std::max<int>(lp.lopnWidth.x, 1);
    if (s.brush && s.brush->Log().lbStyle != BS_NULL) {
        // With a null pen the fill stops one pixel short, as the system does it.
        CRect fill = nullPen ? CRect(r.left, r.top, r.right - 1, r.bottom - 1) : r;
        // For example, r = (0,0,10,10) fills (1,1,9,9) with a pen and (0,0,9,9) with a null pen.
        if (!nullPen) fill.DeflateRect(1, 1);
        if (!fill.IsRectEmpty()) painter_->fillRect(ToQ(fill), MakeBrush(s, *s.brush));
    }
    if (nullPen) return;
    if (w == 1) {
        // The closing point repeats the first, so each of the four Line calls drops its own end
        // pixel and every corner is drawn exactly once.
        CPoint c[5] = {{r.left, r.top},
                       {r.right - 1, r.top},
                       {r.right - 1, r.bottom - 1},
                       {r.left, r.bottom - 1},
                       {r.left, r.top}};
        // A rectangle one pixel thin would give lines of zero length, so the whole rectangle is
        // filled with the pen colour instead.
        if (r.Width() == 1 || r.Height() == 1) {
            DcState st = s;
            CBrush b;
            detail::NeverCount(b);
            b.CreateSolidBrush(lp.lopnColor);
            painter_->fillRect(ToQ(r), MakeBrush(st, b));
            return;
        }
        for (int i = 0; i < 4; ++i) Line(s, c[i], c[i + 1]);
    } else {
        ApplyPen(s);
        painter_->setBrush(Qt::NoBrush);
        QPen p = painter_->pen();
        p.setJoinStyle(Qt::MiterJoin);
        painter_->setPen(p);
        // PS_INSIDEFRAME keeps the stroke inside r; for example, w = 4 on (0,0,20,20) strokes
        // QRectF(2,2,16,16), covering 0..20. Other pens are centred half a pixel in.
        double inset = static_cast<int>(lp.lopnStyle) == PS_INSIDEFRAME ? w / 2.0 : 0.5;
        painter_->drawRect(
            QRectF(r.left + inset, r.top + inset, r.Width() - 2 * inset, r.Height() - 2 * inset));
    }
}

void PainterSurface::Ellipse(const DcState& s, const CRect& r) {
    if (!painter_) return;
    Begin(s);
    ApplyPen(s);
    painter_->setBrush(s.brush ? MakeBrush(s, *s.brush) : QBrush());
    // One is taken off width and height so the outline stays inside r's exclusive right and bottom
    // edges.
    painter_->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void PainterSurface::FillRect(const DcState& s, const CRect& r, const CBrush& brush) {
    // An empty rectangle or a BS_NULL brush returns before Begin, leaving painter state untouched.
    if (!painter_ || r.IsRectEmpty() || brush.Log().lbStyle == BS_NULL) return;
    Begin(s);
    painter_->fillRect(ToQ(r), MakeBrush(s, brush));
}

// BLACKNESS, WHITENESS and DSTINVERT ignore the brush. NotDestination discards the source, so the
// black fill only serves to inverting the area.
void PainterSurface::PatBlt(const DcState& s, const CRect& r, DWORD rop) {
    if (!painter_ || r.IsRectEmpty()) return;
    Begin(s);
    switch (rop) {
        case BLACKNESS:
            painter_->fillRect(ToQ(r), Qt::black);
            return;
        case WHITENESS:
            painter_->fillRect(ToQ(r), Qt::white);
            return;
        case DSTINVERT:
            painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
            painter_->fillRect(ToQ(r), Qt::black);
            painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
            return;
        default:
            break;
    }
    // The remaining ops need a brush; with none, or with a BS_NULL brush, nothing is drawn.
    if (!s.brush || s.brush->Log().lbStyle == BS_NULL) return;
    QBrush b = MakeBrush(s, *s.brush);
    // PATCOPY and any unmapped op fall back to SourceOver, which is a plain fill.
    painter_->setCompositionMode(RopMode(rop));
    painter_->fillRect(ToQ(r), b);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Only another PainterSurface that holds an image can be a source; srcPoint together with dst's
// size picks the rectangle that is copied.
void PainterSurface::BitBlt(const DcState& s, const CRect& dst, CDC& src, CPoint srcPoint,
                            DWORD rop) {
    auto* from = dynamic_cast<PainterSurface*>(src.GetSurface());
    if (!painter_ || !from || !from->image_) return;
    Begin(s);
    // The source's painter is ended while its image is read and reopened afterwards.
    if (from->ownPainter_) from->ownPainter_->end();
    painter_->setCompositionMode(RopMode(rop));
    painter_->drawImage(QPoint(dst.left, dst.top), *from->image_,
                        QRect(srcPoint.x, srcPoint.y, dst.Width(), dst.Height()));
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (from->ownPainter_) from->ownPainter_->begin(from->image_.get());
}

void PainterSurface::DrawBitmap(const DcState& s, CPoint at, const CBitmap& bitmap,
                                const CRect& part, bool keyed, std::uint32_t key) {
    if (!painter_) return;
    Begin(s);
    QImage img(part.Width(), part.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < part.Height(); ++y) {
        for (int x = 0; x < part.Width(); ++x) {
            // The high byte is masked off, so the key is compared on RGB only.
            std::uint32_t p = bitmap.PixelAt(part.left + x, part.top + y) & 0xFFFFFFu;
            // Pixels that match the key become fully transparent; for example, with key 0xFF00FF
            // every pixel of that colour is left undrawn.
            img.setPixel(x, y, keyed && p == key ? 0u : (0xFF000000u | p));
        }
    }
    painter_->drawImage(QPoint(at.x, at.y), img);
}

COLORREF PainterSurface::SetPixel(const DcState& s, CPoint p, COLORREF c) {
    if (!painter_) return CLR_INVALID;
    Begin(s);
    painter_->fillRect(QRect(p.x, p.y, 1, 1), ToQColor(c));
    // Returns the colour that was asked for, not a colour read back from the target.
    return c;
}

COLORREF PainterSurface::GetPixel(CPoint p) {
    // Only memory surfaces can be read; window surfaces and points outside the image return
    // CLR_INVALID.
    if (!image_ || !image_->rect().contains(p.x, p.y)) return CLR_INVALID;
    // The owned painter is ended around the read and reopened after it, as in BitBlt.
    if (ownPainter_) ownPainter_->end();
    QRgb v = image_->pixel(p.x, p.y);
    if (ownPainter_) ownPainter_->begin(image_.get());
    // Repacked as a COLORREF; alpha is dropped.
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

// Returns the text height. With DT_CALCRECT it only measures and updates r.
int PainterSurface::DrawText(const DcState& s, std::string_view utf8, CRect& r, UINT format) {
    if (!painter_) return 0;
    QFont font = FontOf(s);
    // charExtra becomes absolute letter spacing, added after each character.
    if (s.charExtra) font.setLetterSpacing(QFont::AbsoluteSpacing, s.charExtra);
    QFontMetrics fm(font);
    QString text = Q(utf8);
    int flags = 0;
    // DT_CENTER takes precedence over DT_RIGHT; the default is left.
    flags |= (format & DT_CENTER)  ? Qt::AlignHCenter
             : (format & DT_RIGHT) ? Qt::AlignRight
                                   : Qt::AlignLeft;
    // Vertical alignment applies only to single-line text; multi-line text always starts at the
    // top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER)  ? Qt::AlignVCenter
                 : (format & DT_BOTTOM) ? Qt::AlignBottom
                                        : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    // Unless DT_NOPREFIX is given, '&' marks the next character as a mnemonic.
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    if (format & DT_END_ELLIPSIS) {
        // Eliding happens before measuring, so the bounds describe the shortened text; a negative
        // width counts as 0.
        text = fm.elidedText(text, Qt::ElideRight, std::max(r.Width(), 0));
    }
    QRect box = ToQ(r);
    QRect bound = fm.boundingRect(box, flags, text);
    if (format & DT_CALCRECT) {
        // Left and top stay as they are; for example, r.left = 10, r.top = 10 with bounds 50×16
        // gives right 60 and bottom 26.
        r.right = r.left + bound.width();
        r.bottom = r.top + bound.height();
        return bound.height();
    }
    Begin(s);
    painter_->setFont(font);
    painter_->setPen(ToQColor(s.textColor));
    // Pen and font set before save() remain after the call; only the clip added below is undone by
    // restore().
    painter_->save();
    if (!(format & DT_NOCLIP)) painter_->setClipRect(box, Qt::IntersectClip);
    // The opaque background covers only the text bounds inside the box. Qt's background mode is
    // then turned off so Qt does not fill the area a second time.
    if (s.bkMode == OPAQUE) painter_->fillRect(bound & box, ToQColor(s.bkColor));
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->drawText(box, flags, text);
    painter_->restore();
    return bound.height();
}

void PainterSurface::TextOut(const DcState& s, CPoint at, std::string_view utf8) {
    if (!painter_) return;
    QFont font = FontOf(s);
    if (s.charExtra) font.setLetterSpacing(QFont::AbsoluteSpacing, s.charExtra);
    QFontMetrics fm(font);
    QString text = Q(utf8);
    Begin(s);
    // at is the top-left of the text cell; the fill spans the advance width and cell height of the
    // spaced font.
    if (s.bkMode == OPAQUE) {
        painter_->fillRect(QRect(at.x, at.y, fm.horizontalAdvance(text), fm.height()),
                           ToQColor(s.bkColor));
    }
    painter_->setFont(font);
    painter_->setPen(ToQColor(s.textColor));
    painter_->setBackgroundMode(Qt::TransparentMode);
    // Qt places text by its baseline, so the ascent is added to at.y.
    painter_->drawText(QPoint(at.x, at.y + fm.ascent()), text);
}

CSize PainterSurface::TextExtent(const DcState& s, std::string_view utf8) {
    return ExtentOf(FontOf(s), utf8, s.charExtra);
}

TEXTMETRIC PainterSurface::Metrics(const DcState& s) {
    return MetricsOf(FontOf(s));
}

// Only the fields below are filled.
TEXTMETRIC MetricsOf(const QFont& f) {
    QFontMetrics fm(f);
    TEXTMETRIC tm;
    tm.tmHeight = fm.height();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    // Internal leading is the cell height minus the em size; for example, a 16 px font with height
    // 19 gives 3.
    tm.tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = f.weight();
    return tm;
}

CSize ExtentOf(const QFont& font, std::string_view utf8, int charExtra) {
    QFontMetrics fm(font);
    // charExtra is counted once per character, not per UTF-8 byte; for example, "abc" with
    // charExtra 2 adds 6.
    return {fm.horizontalAdvance(Q(utf8)) + charExtra * CountCharacters(utf8), fm.height()};
}

void PainterSurface::IntersectClip(const CRect& r) {
    // clip_ tracks the clip for ClipBox even when there is no painter to clip.
    clip_ &= r;
    if (painter_) painter_->setClipRect(ToQ(r), Qt::IntersectClip);
}

}  // namespace ui::qt
