#pragma once
// A set of pixels made of rectangles, as the pending update region of a
// window is. Rectangles kept are disjoint.
#include <vector>

#include "ui/types.h"

namespace ui {

class Region {
  public:
    Region() = default;
    explicit Region(const CRect& r) {
        if (!r.IsRectEmpty()) rects_.push_back(r);
    }

    void Union(const CRect& r);
    void Union(const Region& other);
    void Subtract(const CRect& r);
    void Subtract(const Region& other);
    void Intersect(const CRect& r);
    void Offset(int dx, int dy);
    void Clear() { rects_.clear(); }

    bool IsEmpty() const { return rects_.empty(); }
    bool Contains(POINT p) const;
    // True when every pixel of r is in the region.
    bool Covers(const CRect& r) const;
    CRect Bounds() const;
    long long Area() const;
    const std::vector<CRect>& Rects() const { return rects_; }
    // Same pixels, whatever the rectangles.
    bool SameAs(const Region& other) const;

  private:
    std::vector<CRect> rects_;
};

}  // namespace ui
