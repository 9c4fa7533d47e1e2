/*
 * Keeps per-index pixel sizes for one axis of the grid, for either columns or rows. Each entry
 * holds a committed size, a separate track size that can be moved independently and reset to the
 * size, and a flag. When a scroll state is attached, sums are split into the frozen leading
 * entries and the entries from the scroll's first index. Indexes scrolled out between the two are
 * skipped, and the totals are clamped to a fixed pixel range. Border hit testing walks entries
 * right to left from the visible edge, with a shared pixel tolerance on each side of every border.
 */
#include "sheet/cellsize.h"

#include <algorithm>

#include "sheet/scroll.h"

namespace sheet {
namespace {
// Tolerance in pixels on either side of a border when hit testing. It is shared by every size
// table in the process.
SHORT sensitivity = 3;

int ClampSize(int s) {
    // Every stored size falls in 0..kMaxCellSize, and 0 means hidden.
    return std::clamp(s, 0, kMaxCellSize);
}
}  // namespace

SHORT GetBorderSensitivity() {
    return sensitivity;
}
void SetBorderSensitivity(SHORT pixels) {
    sensitivity = pixels;
}

int ClampPixels(long long sum) {
    // Sums are built in 64 bits and clamped to ±kMaxPixelSum before narrowing to int.
    return static_cast<int>(std::clamp<long long>(sum, -kMaxPixelSum, kMaxPixelSum));
}
}  // namespace sheet

using sheet::ClampPixels;

void CSsCellSize::SetCount(int n) {
    const int s = sheet::ClampSize(default_);
    // Growing fills new entries with the clamped default for both sizes. Shrinking drops entries
    // from the end, and a negative count empties the table.
    entries_.resize(static_cast<std::size_t>(std::max(n, 0)), CELLSIZE{s, s, 0});
}

void CSsCellSize::SetDefaultSize(int s) {
    s = sheet::ClampSize(s);
    for (CELLSIZE& e : entries_) {
        // Only entries still at the old default follow the change. For example, going from 20 to
        // 25 turns entries of 20 into 25 and leaves an entry of 30 as it is.
        if (e.size == default_) e.size = e.trackSize = s;
    }
    default_ = s;
}

void CSsCellSize::SetSize(int i, int s) {
    // Out-of-range writes are ignored, and out-of-range reads below give 0, so such indexes behave
    // as hidden.
    if (!Has(i)) return;
    entries_[i].size = entries_[i].trackSize = sheet::ClampSize(s);
}
int CSsCellSize::GetSize(int i) const {
    return Has(i) ? entries_[i].size : 0;
}
void CSsCellSize::SetTrackSize(int i, int s) {
    if (Has(i)) entries_[i].trackSize = sheet::ClampSize(s);
}
int CSsCellSize::GetTrackSize(int i) const {
    return Has(i) ? entries_[i].trackSize : 0;
}
void CSsCellSize::ResetTrackSize(int i) {
    if (Has(i)) entries_[i].trackSize = entries_[i].size;
}
int CSsCellSize::GetFlag(int i) const {
    return Has(i) ? entries_[i].flag : 0;
}

int CSsCellSize::FrozenCount() const {
    // Without a scroll state nothing is frozen; otherwise the frozen count is clamped to the
    // number of entries.
    return scroll_ ? std::clamp(scroll_->GetFrozenCount(), 0, GetCount()) : 0;
}

long long CSsCellSize::Sum(int a, int b, bool track) const {
    // Both ends are clamped to the table and the range is inclusive; an empty or reversed range
    // sums to 0.
    a = std::max(a, 0);
    b = std::min(b, GetLastIndex());
    long long sum = 0;
    for (int i = a; i <= b; ++i) sum += track ? entries_[i].trackSize : entries_[i].size;
    return sum;
}

int CSsCellSize::SumShown(int a, int b, bool track) const {
    const int frozen = FrozenCount();
    // Applies only when the range crosses from the frozen part into the scrolling part. For
    // example, with 2 frozen entries, first=10, a=0 and b=12, the sum covers 0..1 and 10..12.
    // Without a scroll state first equals frozen, so the range stays contiguous.
    if (a < frozen && frozen <= b) {
        const int first = scroll_ ? scroll_->GetFirst() : frozen;
        return ClampPixels(Sum(a, frozen - 1, track) + Sum(first, b, track));
    }
    return ClampPixels(Sum(a, b, track));
}

int CSsCellSize::SumSizes(int a, int b) const {
    return SumShown(a, b, false);
}
int CSsCellSize::SumTrackSizes(int a, int b) const {
    return SumShown(a, b, true);
}
int CSsCellSize::SumTrackSizesFrom(int first, int n) const {
    // The n entries counted from first; n of 0 gives 0.
    return n == 0 ? 0 : SumTrackSizes(first, first + n - 1);
}
int CSsCellSize::GetFrozenSize() const {
    return ClampPixels(Sum(0, FrozenCount() - 1, false));
}
int CSsCellSize::GetFrozenTrackSize() const {
    return ClampPixels(Sum(0, FrozenCount() - 1, true));
}

// The right border belongs to the entry on its left: x matches when it lies in (edge, edge +
// size]. The cell area's own IndexAt uses the opposite, left-closed test.
int CSsCellSize::IndexAt(int x, int left, int start, int n) const {
    long long edge = left;
    for (int i = std::max(start, 0); i < start + n && i < GetCount(); ++i) {
        const int s = entries_[i].size;
        if (s == 0) continue;
        if (edge < x && x <= edge + s) return i;
        edge += s;
    }
    return -1;
}

// right starts as the right edge of entry from, and each step subtracts that entry's size. For a
// shown entry, x within tol of its right edge is on the border, and x further in than tol is
// inside. With tol=3, right=100 and size=20, x from 97 to 103 is on the border and x from 84 to 96
// is inside. A hidden entry shares the edge of the entry to its left and claims the pixels just
// right of it, so it is tested before that entry.
bool CSsCellSize::HitPart(int x, int from, int to, long long right, int* code, int* index) const {
    const int tol = sheet::GetBorderSensitivity();
    for (int i = from; i >= to; --i) {
        const int s = GetSize(i);
        if (s > 0) {
            if (right - tol <= x && x <= right + tol) {
                *code = sheet::kBorderOn;
                *index = i;
                return true;
            }
            if (right + tol - s < x && x < right - tol) {
                *code = sheet::kBorderInside;
                *index = i;
                return true;
            }
        } else if (right < x && x <= right + tol) {
            *code = sheet::kBorderAfterHidden;
            *index = i;
            return true;
        } else if (right - tol < x && x <= right) {
            // On a hidden entry's border: the nearest shown entry before it in
            // the same part owns the border.
            for (int j = i - 1; j >= to; --j) {
                if (GetSize(j) > 0) {
                    *code = sheet::kBorderOn;
                    *index = j;
                    return true;
                }
            }
            const int first = scroll_ ? scroll_->GetFirst() : 0;
            // No shown entry is left in this part. When the part is the scrolling one and entries
            // are scrolled out before it, the one just before first owns the border; otherwise the
            // hit is reported as the leading edge.
            if (to == first && first > 0 && to >= FrozenCount()) {
                *code = sheet::kBorderOn;
                *index = first - 1;
            } else {
                *code = sheet::kBorderLeading;
                *index = -1;
            }
            return true;
        }
        right -= s;
    }
    return false;
}

int CSsCellSize::HitTestBorder(int x, int origin, int* index) const {
    int code = 0;
    int at = -1;
    const int frozen = FrozenCount();
    // The scrolling part is tested first, starting from its visible right edge, so it wins where
    // the two parts overlap.
    if (scroll_) {
        const int first = scroll_->GetFirst();
        const int shown = scroll_->GetVisibleCount();
        const long long right =
            static_cast<long long>(origin) + GetFrozenSize() + SumSizes(first, first + shown - 1);
        if (shown > 0 && HitPart(x, first + shown - 1, first, right, &code, &at)) {
            if (index) *index = at;
            return code;
        }
    }
    // The frozen part's right edge is built from track sizes rather than committed sizes.
    const long long right = static_cast<long long>(origin) + SumTrackSizesFrom(0, frozen);
    if (HitPart(x, frozen - 1, 0, right, &code, &at)) {
        if (index) *index = at;
        return code;
    }
    // A miss more than tol past the origin is beyond every border, and index is set to -1. Any
    // other miss counts as the leading edge at index 0. index may be null.
    if (x > origin + sheet::GetBorderSensitivity()) {
        if (index) *index = -1;
        return sheet::kBorderBeyond;
    }
    if (index) *index = 0;
    return sheet::kBorderLeading;
}
