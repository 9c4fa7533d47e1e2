/*
 * Drives the live resize of one cell border while the user drags it. The constructor records where
 * the dragged cell starts on screen, shifted past the frozen area when the cell scrolls, and how
 * far from the cell's end the pointer was grabbed. Track and Apply both go through Show, which
 * turns a pointer position into track sizes for the cells from the first one in the cell's area
 * through the dragged one. Apply then commits those track sizes as real sizes, and Restore calls
 * ResetTrackSize over a range of cells.
 */
#include "sheet/dragborder.h"

#include <algorithm>

CSsDragBorder::CSsDragBorder(int nPos, int nIndex, int nOrigin, int nLowLimit, int nHighLimit,
                             CSsScroll* scroll, CSsGuide* band, CSsCellSize* sizes, int nMaxSize)
    : scroll_(scroll),
      band_(band),
      sizes_(sizes),
      index_(nIndex),
      lowLimit_(nLowLimit),
      highLimit_(nHighLimit),
      lastPos_(nPos),
      maxSize_(nMaxSize) {
    frozen_ = scroll_->IsFrozen(nIndex);
    int offset = 0;
    int size = sizes_->GetSize(nIndex);
    band_->GetCellPos(offset, size, nIndex);
    if (frozen_) {
        cellStart_ = nOrigin + offset;
        areaStart_ = nOrigin;
    } else {
        const int frozenSize = sizes_->GetFrozenSize();
        cellStart_ = nOrigin + frozenSize + offset;
        areaStart_ = nOrigin + frozenSize;
        lowLimit_ = nLowLimit + frozenSize;
    }
    // The distance past the cell's end at which the pointer was grabbed, which Show subtracts so
    // the border moves with the drag rather than jumping to the pointer. For example, a cell
    // starting at 100 with size 40, grabbed at 143, gives 3.
    grabOffset_ = nPos - cellStart_ - size;
}

void CSsDragBorder::Restore(int from, int to) {
    for (int i = from; i <= to; ++i) sizes_->ResetTrackSize(i);
}

int CSsDragBorder::Show(int nPos) {
    const long long v = static_cast<long long>(nPos) - grabOffset_;
    // Frozen cells share an area that starts at cell 0; scrolled cells start at the first shown
    // cell. Every loop below covers s through index_.
    const int s = frozen_ ? 0 : scroll_->GetFirst();
    if (v <= areaStart_ - lowLimit_ || v > highLimit_) {
        // Off either end of the band: the drag shows nothing changed.
        Restore(s, index_);
        return s;
    }
    // At or before the start of the area: every cell from s through the dragged one shrinks to
    // zero.
    if (v <= areaStart_) {
        for (int i = s; i <= index_; ++i) sizes_->SetTrackSize(i, 0);
        return s;
    }
    if (v <= cellStart_) {
        // Pulled back over earlier cells: the one under the pointer ends
        // there and the rest up to the dragged one are hidden.
        int j = band_->HitTest(static_cast<int>(v));
        // The clamp keeps the hit cell between the area's first cell and the dragged one, so a
        // miss or a hit outside that range still names a cell of the range.
        j = std::clamp(j, s, index_);
        int offset = 0, size = 0;
        band_->GetCellPos(offset, size, j);
        // The hit cell now ends at the pointer. For example, with the area starting at 50, the
        // cell 20 in, and v at 90, the size is 20. It never goes below zero.
        sizes_->SetTrackSize(j, static_cast<int>(std::max<long long>(v - areaStart_ - offset, 0)));
        Restore(s, j - 1);
        for (int i = j + 1; i <= index_; ++i) sizes_->SetTrackSize(i, 0);
        return j;
    }
    // Past the cell's start, the width is the distance from it. It is capped by maxSize_ only when
    // that is nonzero, and always capped by kMaxCellSize. For example, start 100 and v 160 give
    // 60. The return names the first cell Show set: s, j or index_.
    long long w = v - cellStart_;
    if (maxSize_ != 0) w = std::min<long long>(w, maxSize_);
    Restore(s, index_ - 1);
    sizes_->SetTrackSize(index_, static_cast<int>(std::min<long long>(w, sheet::kMaxCellSize)));
    return index_;
}

void CSsDragBorder::Track(int nPos) {
    lastPos_ = nPos;
    Show(nPos);
}

int CSsDragBorder::Apply(int nPos) {
    const int changed = Show(nPos);
    // Uses the same first cell as Show, so every cell Show may have touched is committed.
    const int s = frozen_ ? 0 : scroll_->GetFirst();
    for (int i = s; i <= index_; ++i) sizes_->SetSize(i, sizes_->GetTrackSize(i));
    return changed;
}
