#include "ui/region.h"

#include <algorithm>

namespace ui {
namespace {
// The parts of a that lie outside b: at most four rectangles.
void AppendDifference(const CRect& a, const CRect& b, std::vector<CRect>& out) {
    CRect i;
    if (!i.IntersectRect(a, b)) {
        out.push_back(a);
        return;
    }
    if (a.top < i.top) out.emplace_back(a.left, a.top, a.right, i.top);
    if (i.bottom < a.bottom) out.emplace_back(a.left, i.bottom, a.right, a.bottom);
    if (a.left < i.left) out.emplace_back(a.left, i.top, i.left, i.bottom);
    if (i.right < a.right) out.emplace_back(i.right, i.top, a.right, i.bottom);
}
}  // namespace

void Region::Union(const CRect& r) {
    if (r.IsRectEmpty()) return;
    // An area apart from the rest, the usual case of many small
    // invalidations, is found in one pass and appended: the cover test and
    // the cut would each pass over every rectangle again.
    auto meets = [&r](const CRect& a) {
        CRect i;
        return i.IntersectRect(a, r);
    };
    if (std::none_of(rects_.begin(), rects_.end(), meets)) {
        rects_.push_back(r);
        return;
    }
    if (Covers(r)) return;
    Subtract(r);
    rects_.push_back(r);
}

void Region::Union(const Region& other) {
    for (const CRect& r : other.rects_) Union(r);
}

void Region::Subtract(const CRect& r) {
    if (r.IsRectEmpty()) return;
    // Nothing to cut while no rectangle meets r, the usual case of an area
    // apart from the rest: no copy is made then, which keeps many small
    // invalidations (handles, outlines) from growing quadratic in allocations.
    auto meets = [&r](const CRect& a) {
        CRect i;
        return i.IntersectRect(a, r);
    };
    auto first = std::find_if(rects_.begin(), rects_.end(), meets);
    if (first == rects_.end()) return;
    std::vector<CRect> out;
    out.reserve(rects_.size() + 4);
    out.assign(rects_.begin(), first);
    for (auto it = first; it != rects_.end(); ++it) AppendDifference(*it, r, out);
    rects_ = std::move(out);
}

void Region::Subtract(const Region& other) {
    for (const CRect& r : other.rects_) Subtract(r);
}

void Region::Intersect(const CRect& r) {
    std::vector<CRect> out;
    for (const CRect& a : rects_) {
        CRect i;
        if (i.IntersectRect(a, r)) out.push_back(i);
    }
    rects_ = std::move(out);
}

void Region::Offset(int dx, int dy) {
    for (CRect& r : rects_) r.OffsetRect(dx, dy);
}

bool Region::Contains(POINT p) const {
    for (const CRect& r : rects_) {
        if (r.PtInRect(p)) return true;
    }
    return false;
}

bool Region::Covers(const CRect& r) const {
    Region rest(r);
    for (const CRect& a : rects_) {
        if (rest.IsEmpty()) break;
        rest.Subtract(a);
    }
    return rest.IsEmpty();
}

CRect Region::Bounds() const {
    CRect b;
    for (const CRect& r : rects_) b.UnionRect(b, r);
    return b;
}

long long Region::Area() const {
    long long a = 0;
    for (const CRect& r : rects_) a += static_cast<long long>(r.Width()) * r.Height();
    return a;
}

bool Region::SameAs(const Region& other) const {
    Region a = *this;
    a.Subtract(other);
    Region b = other;
    b.Subtract(*this);
    return a.IsEmpty() && b.IsEmpty();
}

}  // namespace ui
