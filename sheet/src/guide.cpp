/*
 * Geometry for the header bands: maps between cell indexes and pixel offsets along a band, using
 * the scroll state to know which cells are frozen and which scrolled cell is shown first. Frozen
 * cells count their offsets from 0, and scrolled cells count from the first shown one and add the
 * frozen area's size. CSsColGuide and CSsRowGuide apply the same logic along x and y, first
 * checking the other coordinate against the band's extent.
 */
#include "sheet/guide.h"

BOOL CSsGuide::GetCellPos(int& nOffset, int& nSize, int nIndex) const {
    const int start = scroll_->IsFrozen(nIndex) ? 0 : scroll_->GetFirst();
    // A scrolled cell before the first shown one has no position. The result is FALSE and both
    // outputs are left untouched.
    if (nIndex < start) return FALSE;
    nOffset = sizes_->SumSizes(start, nIndex - 1);
    nSize = sizes_->GetSize(nIndex);
    return TRUE;
}

int CSsGuide::GetTrackPos(int nIndex) const {
    if (scroll_->IsFrozen(nIndex)) return sizes_->SumTrackSizes(0, nIndex - 1);
    const int first = scroll_->GetFirst();
    // A cell scrolled off before the first shown one gets a negative offset. For example, with
    // first 5 and cell 3, two track sizes of 20 give -40, before the frozen track size is added.
    const long long scrolled = nIndex >= first ? sizes_->SumTrackSizes(first, nIndex - 1)
                                               : -sizes_->SumTrackSizes(nIndex, first - 1);
    return sheet::ClampPixels(scrolled + sizes_->GetFrozenTrackSize());
}

BOOL CSsGuide::GetTrackRange(int& nOffset, int& nSize, int nFirst, int nLast) const {
    nSize = sizes_->SumTrackSizes(nFirst, nLast);
    // The offset comes from GetTrackPos, so a range starting before the first shown cell begins
    // left of, or above, the scrolled area.
    nOffset = GetTrackPos(nFirst);
    return TRUE;
}

int CSsGuide::HitTestIndex(int nOrigin, int nCoord) const {
    const long long origin = nOrigin;
    const long long frozenSize = sizes_->GetFrozenSize();
    const int first = scroll_->GetFirst();
    const int visible = scroll_->GetVisibleCount();
    // At or before the origin, a point before the frozen area's end gives 0. Otherwise the result
    // is the cell before the first shown one, or 0 when first is 0.
    if (nCoord <= origin) {
        if (nCoord < origin + frozenSize) return 0;
        return first > 0 ? first - 1 : 0;
    }
    // A cell spans (start, end]: a border belongs to the cell before it.
    auto walk = [&](long long start, int from, int to) {
        for (int i = from; i < to; ++i) {
            const int s = sizes_->GetSize(i);
            // Cells of size zero are skipped, so a hidden cell is never hit.
            if (s == 0) continue;
            if (start < nCoord && nCoord <= start + s) return i;
            start += s;
        }
        // No shown cell contains the coordinate.
        return -1;
    };
    if (nCoord <= origin + frozenSize) return walk(origin, 0, scroll_->GetFrozenCount());
    // Past the end of the shown cells, the last shown index is the hit.
    if (nCoord >= origin + frozenSize + sizes_->SumSizes(first, first + visible - 1)) {
        return first + visible - 1;
    }
    return walk(origin + frozenSize, first, first + visible);
}

int CSsGuide::ShownTrackSize() const {
    const int first = scroll_->GetFirst();
    // Frozen plus shown scrolled track sizes, added in 64 bits and then clamped.
    return sheet::ClampPixels(static_cast<long long>(sizes_->GetFrozenTrackSize()) +
                              sizes_->SumTrackSizesFrom(first, scroll_->GetVisibleCount()));
}

int CSsColGuide::HitTestBorder(int* pIndex, const POINT& pt) const {
    // Outside the band's extent across its length, there is no border and *pIndex becomes -1.
    // Inside it, the size list tests along x.
    if (pt.y < origin_.y || pt.y > origin_.y + extent_) {
        if (pIndex) *pIndex = -1;
        return sheet::kBorderBeyond;
    }
    return sizes_->HitTestBorder(pt.x, origin_.x, pIndex);
}

BOOL CSsColGuide::PtInCells(const POINT& pt) const {
    // The far limit uses track sizes, so the area follows a border while it is being dragged.
    return origin_.y <= pt.y && pt.y <= origin_.y + extent_ && pt.x < origin_.x + ShownTrackSize();
}

BOOL CSsColGuide::GetRangeRect(CRect& rect, int nFirst, int nLast) const {
    int offset = 0, size = 0;
    GetTrackRange(offset, size, nFirst, nLast);
    rect.SetRect(origin_.x + offset, origin_.y, origin_.x + offset + size, origin_.y + extent_);
    return TRUE;
}

int CSsRowGuide::HitTestBorder(int* pIndex, const POINT& pt) const {
    if (pt.x < origin_.x || pt.x > origin_.x + extent_) {
        if (pIndex) *pIndex = -1;
        return sheet::kBorderBeyond;
    }
    return sizes_->HitTestBorder(pt.y, origin_.y, pIndex);
}

BOOL CSsRowGuide::PtInCells(const POINT& pt) const {
    return origin_.x <= pt.x && pt.x <= origin_.x + extent_ && pt.y >= origin_.y &&
           pt.y < origin_.y + ShownTrackSize();
}

BOOL CSsRowGuide::GetRangeRect(CRect& rect, int nFirst, int nLast) const {
    int offset = 0, size = 0;
    GetTrackRange(offset, size, nFirst, nLast);
    rect.SetRect(origin_.x, origin_.y + offset, origin_.x + extent_, origin_.y + offset + size);
    return TRUE;
}
