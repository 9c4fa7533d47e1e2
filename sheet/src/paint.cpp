// Painting of the cells, the select-all box, the header bands and the popup
// cell.
#include <array>
#include <string>

#include "shared/graphic.h"
#include "shared/iteminfo.h"
#include "sheet/fit.h"
#include "sheet/guide.h"
#include "sheet/popupcell.h"
#include "ui/imagelist.h"
#include "ui/system.h"

namespace {
// Single-line, vertically centred text with & drawn literally.
constexpr UINT kCellText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Runs f(index, size) over the frozen cells and then the shown scrolled ones.
template <class F>
void ForShown(const CSsScroll& scroll, const CSsCellSize& sizes, bool track, F f) {
    // track picks the sizes of a drag in progress instead of the committed sizes.
    auto size = [&](int i) { return track ? sizes.GetTrackSize(i) : sizes.GetSize(i); };
    for (int i = 0; i < scroll.GetFrozenCount(); ++i) f(i, size(i));
    const int first = scroll.GetFirst();
    for (int i = first; i < first + scroll.GetVisibleCount(); ++i) f(i, size(i));
}

// points must not be empty, because the first one is dereferenced without a check.
void Line(CGraphic& g, std::initializer_list<CPoint> points, COLORREF color) {
    g.SelectPen(PS_SOLID, 1, color);
    CDC* dc = g.GetDC();
    auto it = points.begin();
    dc->MoveTo(*it);
    for (++it; it != points.end(); ++it) dc->LineTo(*it);
}
}  // namespace

// -- cells --------------------------------------------------------------

void CSsCellArea::Paint(CGraphic& g, const CSsSelection& sel) const {
    // Nothing is drawn when either axis has no frozen and no shown cell.
    if (colScroll_->GetVisibleCount() + colScroll_->GetFrozenCount() == 0 ||
        rowScroll_->GetVisibleCount() + rowScroll_->GetFrozenCount() == 0)
        return;
    ComPtr<IQueryData> q = sheet::CurrentResult(data_.get());
    if (!q) return;
    long long width = 0, height = 0;
    // Totals are summed in 64 bits and clamped, so the grid lines span exactly the shown cells.
    ForShown(*colScroll_, *colSizes_, false, [&](int, int s) { width += s; });
    ForShown(*rowScroll_, *rowSizes_, false, [&](int, int s) { height += s; });
    const int totalWidth = sheet::ClampPixels(width);
    const int totalHeight = sheet::ClampPixels(height);
    CDC* dc = g.GetDC();
    g.SetTextColor(textColor_);
    long long y = origin_.y;
    ForShown(*rowScroll_, *rowSizes_, false, [&](int j, int h) {
        RECORD_KIND kind = RECORD_NORMAL;
        LONG ok = 0;
        // A record whose kind cannot be read is coloured as a normal record.
        if (FAILED(q->GetRecordKind(j, &kind, &ok)) || !ok) kind = RECORD_NORMAL;
        const CRect row(origin_.x, static_cast<int>(y), origin_.x + totalWidth,
                        static_cast<int>(y) + h);
        // Rows outside the clip are skipped, but y still advances past them.
        if (dc->RectVisible(&row)) {
            const COLORREF back = GetRecordColor(kind);
            long long x = origin_.x;
            ForShown(*colScroll_, *colSizes_, false, [&](int k, int w) {
                // The right edge is x + w - 1, so the cell leaves its last pixel for the column's
                // grid line.
                const CRect cell(static_cast<int>(x), row.top, static_cast<int>(x) + w - 1,
                                 row.bottom);
                if (w > 0 && dc->RectVisible(&cell)) DrawCell(g, q.get(), k, j, back, cell, sel);
                x += w;
            });
        }
        y += h;
    });
    // Grid lines on the last pixel of each row and column; the line after
    // the last frozen column marks the boundary in the text colour.
    long long sum = 0;
    ForShown(*rowScroll_, *rowSizes_, false, [&](int, int h) {
        sum += h;
        // Each line sits on a row's last pixel. For example, rows of 20 and 20 put lines at origin
        // + 19 and origin + 39.
        const int ly = sheet::ClampPixels(origin_.y + sum - 1);
        g.DrawSolidLine(origin_.x, ly, origin_.x + totalWidth, ly, gridColor_, 1);
    });
    sum = 0;
    // With no frozen columns this is -1, and no column gets the boundary colour.
    const int lastFrozen = colScroll_->GetFrozenCount() - 1;
    ForShown(*colScroll_, *colSizes_, false, [&](int k, int w) {
        sum += w;
        const int lx = sheet::ClampPixels(origin_.x + sum - 1);
        g.DrawSolidLine(lx, origin_.y, lx, origin_.y + totalHeight,
                        k == lastFrozen ? textColor_ : gridColor_, 1);
    });
}

void CSsCellArea::DrawCell(CGraphic& g, IQueryData* q, int c, int r, COLORREF back,
                           const CRect& rect, const CSsSelection& sel) const {
    COLORREF text = textColor_;
    // Selected cells take the system highlight colours, except the caret cell, which keeps its
    // normal colours.
    if (sel.Contains(c, r) && sel.GetCaret() != CSsPos(c, r)) {
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        back = GetSysColor(COLOR_HIGHLIGHT);
    }
    g.FillSolidRect(&rect, back);
    g.SetTextColor(text);
    RECORD_KIND kind = RECORD_NORMAL;
    BSTR raw, shown;
    // The background is already filled, so a value that cannot be read leaves an empty cell.
    if (FAILED(q->GetRecordColumnIndex(r, c, &kind, &raw))) return;
    if (FAILED(q->GetReplaceText(c, raw, &shown))) return;
    std::string value = shown.str();
    UINT align = DT_LEFT;
    // Only numeric items whose replacement text equals the raw value are right-aligned. When
    // GetKetakugiri is set, such a value is shown through FormatGrouped.
    if (c < items_->GetCount() && items_->GetAt(c)->GetDataType() == TYPE_NUM &&
        shown.str() == raw.str()) {
        align = DT_RIGHT;
        if (items_->GetAt(c)->GetKetakugiri()) value = FormatGrouped(raw.str());
    }
    CRect inner = rect;
    // A 1-pixel inset keeps the text off the cell's edges.
    inner.DeflateRect(1, 1);
    g.SetBkMode(TRANSPARENT);
    g.GetDC()->DrawText(value, &inner, kCellText | align);
}

void CSsCornerBox::Draw(CGraphic& g) const {
    if (!g.GetDC()->RectVisible(&rect_)) return;
    g.FillSolidRect(&rect_, color_);
    const CRect& r = rect_;
    // LineTo stops one pixel short of its end point, so ending at r.left - 1 reaches r.left.
    Line(g, {{r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 1, r.top}},
         GetSysColor(COLOR_BTNHIGHLIGHT));
    Line(g, {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}},
         GetSysColor(COLOR_BTNSHADOW));
    // A selected box is inverted after its edges are drawn.
    if (selected_) g.GetDC()->InvertRect(&rect_);
}

// -- header bands ------------------------------------------------------------

namespace sheet {
namespace {
// The marks as pictures: '#' the ink, '.' the mask colour.
using Picture = std::array<const char*, 16>;
constexpr Picture kKey = {
    "................",  "................",  "...####.........",  "..#....#........",
    ".#..##..#.......",  ".#.#..#.#########", ".#.#..#.#########", ".#..##..#....#.#.",
    "..#....#.....#.#.", "...####..........", "................",  "................",
    "................",  "................",  "................",  "................",
};
constexpr Picture kPen = {
    "................", "...........##...", "..........#..#..", ".........#..#...",
    "........#..#....", ".......#..#.....", "......#..#......", ".....#..#.......",
    "....#..#........", "...#..#.........", "...###..........", "...##...........",
    "...#............", "................", "................", "................",
};
constexpr std::uint32_t kMask = 0xFF00FF;
constexpr std::uint32_t kInk = 0x000000;
}  // namespace

// The strip is built only on the first call, because a function-local static is initialised once.
// Later calls return the same list.
const CImageList& MarkImages() {
    static CImageList list;
    static const bool made = [] {
        constexpr int kSize = 16, kImages = 6;
        // One row-major strip of kImages pictures side by side, first filled entirely with kMask.
        // For example, image 2 at x 3, y 1 lands at 1 * 96 + 32 + 3 = 131.
        std::vector<std::uint32_t> pixels(kSize * kImages * kSize, kMask);
        auto paint = [&](int image, const Picture& p) {
            for (int y = 0; y < kSize; ++y) {
                // The loop stops early at a row string's terminating null.
                for (int x = 0; x < kSize && p[y][x]; ++x) {
                    if (p[y][x] == '#') pixels[y * kSize * kImages + image * kSize + x] = kInk;
                }
            }
        };
        // Both slots of each pair get the same picture.
        for (int image : {kKeyImage, kKeyImage + 1}) paint(image, kKey);
        for (int image : {kPenImage, kPenImage + 1}) paint(image, kPen);
        CBitmap strip;
        strip.CreateBitmap(kSize * kImages, kSize, 1, 32, pixels.data());
        // ILC_MASK together with the colour passed to Add makes the pixels of that colour the
        // transparent part of each image.
        list.Create(kSize, kSize, ILC_MASK, kImages, 0);
        list.Add(&strip, RGB(255, 0, 255));
        return true;
    }();
    (void)made;
    return list;
}
}  // namespace sheet

void CSsGuide::DrawCell(CGraphic& g, const CRect& rect, int nIndex, const LOGFONT& normal,
                        const LOGFONT& focus) const {
    if (!g.GetDC()->RectVisible(&rect)) return;
    // Without ranges_, every cell is drawn as unselected.
    const int state = ranges_ ? ranges_->GetState(nIndex) : CSsGuideSelList::kNone;
    if (state == CSsGuideSelList::kNone) {
        g.SelectFont(&normal);
        DrawNormal(g, rect);
    } else {
        g.SelectFont(&focus);
        DrawSelected(g, rect);
        // A wholly selected cell is raised and then inverted, and its text takes the highlight
        // text colour to match.
        if (state == CSsGuideSelList::kWhole) g.GetDC()->InvertRect(&rect);
    }
    g.SetTextColor(
        GetSysColor(state == CSsGuideSelList::kWhole ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    g.SetBkMode(TRANSPARENT);
    CRect inner = rect;
    inner.DeflateRect(2, 2);
    DrawText(g, inner, nIndex);
}

// The paint surface is already buffered (the window's backing store keeps
// the picture until the paint is done), so the band draws straight onto it,
// and only its cells inside the clip.
void CSsGuide::Draw(CGraphic& g, const LOGFONT& normal, const LOGFONT& focus) const {
    const int frozen = scroll_->GetFrozenCount();
    // Nothing is drawn when no cell is shown or count_ is zero.
    if (scroll_->GetVisibleCount() + frozen == 0 || count_ == 0) return;
    long long offset = 0;
    auto cell = [&](int i, int size) {
        // Offsets come from track sizes, so the band follows a drag live. Zero-size cells are
        // skipped and take no room.
        if (size > 0) DrawCell(g, CellAt(static_cast<int>(offset), size), i, normal, focus);
        offset += size;
    };
    for (int i = 0; i < frozen; ++i) cell(i, sizes_->GetTrackSize(i));
    const int first = scroll_->GetFirst();
    for (int i = first; i < first + scroll_->GetVisibleCount(); ++i)
        cell(i, sizes_->GetTrackSize(i));
}

namespace {
// Shadow on the right and bottom, and highlight on the left for a column or along the top for a
// row.
void DrawFlat(CGraphic& g, const CRect& r, COLORREF back, bool column) {
    g.FillSolidRect(&r, back);
    Line(g, {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}},
         GetSysColor(COLOR_BTNSHADOW));
    if (column) {
        Line(g, {{r.left, r.top}, {r.left, r.bottom - 1}}, GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        Line(g, {{r.left, r.top}, {r.right - 1, r.top}}, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

// A raised look: an outer dark shadow and an inner shadow on the right and bottom, with highlight
// on the other sides.
void DrawRaised(CGraphic& g, const CRect& r, COLORREF back, bool column) {
    g.FillSolidRect(&r, back);
    if (column) {
        Line(g, {{r.left, r.bottom - 3}, {r.left, r.top}, {r.right - 1, r.top}},
             GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        Line(g, {{r.left, r.bottom - 2}, {r.left, r.top}, {r.right - 2, r.top}},
             GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    Line(g, {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}},
         GetSysColor(COLOR_3DDKSHADOW));
    Line(g, {{r.right - 2, r.top + 1}, {r.right - 2, r.bottom - 2}, {r.left, r.bottom - 2}},
         GetSysColor(COLOR_BTNSHADOW));
}
}  // namespace

void CSsColGuide::DrawNormal(CGraphic& g, const CRect& rect) const {
    DrawFlat(g, rect, bkColor_, true);
}
void CSsColGuide::DrawSelected(CGraphic& g, const CRect& rect) const {
    DrawRaised(g, rect, bkColor_, true);
}
void CSsRowGuide::DrawNormal(CGraphic& g, const CRect& rect) const {
    DrawFlat(g, rect, bkColor_, false);
}
void CSsRowGuide::DrawSelected(CGraphic& g, const CRect& rect) const {
    DrawRaised(g, rect, bkColor_, false);
}

void CSsColGuide::DrawText(CGraphic& g, const CRect& rect, int nIndex) const {
    // With no items there is no heading to draw.
    if (!items_ || items_->GetCount() == 0) return;
    CRect r = rect;
    if (data_) {
        ComPtr<IQueryData> q = sheet::CurrentResult(data_.get());
        // When data_ is set but has no current result, the heading is not drawn at all.
        if (!q) return;
        if (sheet::IsColumnMarked(q.get(), sqlMode_, nIndex)) {
            const int image =
                sqlMode_ == sheet::kModeBulkUpdate ? sheet::kPenImage : sheet::kKeyImage;
            sheet::MarkImages().Draw(g.GetDC(), image, r.TopLeft(), ILD_NORMAL);
            r.left += sheet::kMarkWidth;
        }
    }
    // Stops when the mark left no room or the index names no item.
    if (r.left >= r.right || nIndex < 0 || nIndex >= items_->GetCount()) return;
    const std::string& name = items_->GetAt(nIndex)->GetItemName();
    UINT format = kCellText | DT_END_ELLIPSIS;
    // A heading is centred only when it fits. Otherwise it is left-aligned and cut off with an
    // ellipsis.
    if (r.Width() >= g.GetDC()->GetTextExtent(name).cx) format |= DT_CENTER;
    g.GetDC()->DrawText(name, &r, format);
}

void CSsRowGuide::DrawText(CGraphic& g, const CRect& rect, int nIndex) const {
    CRect r = rect;
    // Rows are numbered from 1. The sum is taken in 64 bits so the largest index cannot overflow.
    g.GetDC()->DrawText(std::to_string(static_cast<long long>(nIndex) + 1), &r,
                        kCellText | DT_CENTER);
}

// -- popup cell ---------------------------------------------------------

void CSsPopupCell::Draw(CGraphic& g) const {
    if (!area_->IsCellVisible(cell_)) return;
    CRect box;
    // A popup whose cell is hidden or has no rectangle draws nothing.
    if (!GetRect(box)) return;
    CDC* dc = g.GetDC();
    g.SetBkMode(TRANSPARENT);
    g.SetTextColor(textColor_);
    g.FillSolidRect(&box, backColor_);
    for (int i = 0; i < lines_.GetCount(); ++i) {
        // Line i spans lineHeight_ pixels starting i heights below the box's top.
        CRect line(box.left, box.top + i * lineHeight_, box.left + width_,
                   box.top + (i + 1) * lineHeight_);
        // A long value has many lines: only those in the clip are drawn.
        if (!dc->RectVisible(&line)) continue;
        const std::string_view text = LineText(i);
        // Empty lines draw nothing but keep their height.
        if (text.empty()) continue;
        line.left += 1;
        line.top += 2;
        line.right -= 2;
        line.bottom -= 2;
        dc->DrawText(text, &line, kCellText | format_);
    }
    // The 2-pixel frame is drawn last, over the text at the box's edges.
    g.DrawFrame(&box, GetSysColor(COLOR_WINDOWTEXT), graphic::kLineSolid, 2);
}
