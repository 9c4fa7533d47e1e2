/*
 * Tracks which cells along one axis of the grid are scrolled into view: a run of frozen cells at
 * the start that never scroll, a first scrolled cell, a pixel extent, and counts of visible and
 * whole-page cells derived from them. Every setter clamps its input, keeps first at or past the
 * frozen count, and calls Recount so the visible count stays current. Page and line queries walk
 * per-cell sizes, and a size of zero marks a hidden cell that takes no room. CSsMoveCaret steps a
 * caret index over these cells and reports whether that axis must scroll to keep the caret on the
 * page.
 */
#include "sheet/scroll.h"

#include <algorithm>

void CSsScroll::SetFirst(int first) {
    // Scrolled cells never start inside the frozen run: with 2 frozen cells, asking for first -1
    // or 1 gives 2.
    first_ = std::max(first, frozen_);
    Recount();
}

void CSsScroll::SetCount(int count) {
    count_ = std::max(count, 0);
    // A frozen count larger than the cells would name cells that do not exist.
    frozen_ = std::min(frozen_, count_);
    // The frozen count may have shrunk just above, so first is raised again to keep it at or past
    // the frozen run.
    first_ = std::max(first_, frozen_);
    Recount();
}

void CSsScroll::SetFrozenCount(int n) {
    frozen_ = std::clamp(n, 0, count_);
    // Changing the frozen count drops any scrolling, so the first scrolled cell sits right after
    // the frozen run.
    first_ = frozen_;
    Recount();
}

int CSsScroll::GetScrollPos() const {
    // Scroll bar positions count only scrolled cells: first 5 with 2 frozen gives position 3.
    return first_ == 0 ? 0 : first_ - frozen_;
}

int CSsScroll::GetScrollRange() const {
    // The range leaves out the frozen cells: 10 cells with 2 frozen give a range of 8.
    return count_ == 0 ? 0 : count_ - frozen_;
}

void CSsScroll::SetExtent(int extent, int extra) {
    extent_ = std::max(extent, 0);
    extra_ = extra;
    Recount();
}

// Cells from first until their tracking sizes reach the extent; the last one
// may be shown only in part. Kept up to date whenever first, the count or the
// extent changes.
void CSsScroll::Recount() {
    // The sum is kept in long long so adding many int sizes cannot overflow an int. The extra
    // amount widens the limit: extent 100 with extra 20 keeps counting until 120 pixels.
    const long long limit = static_cast<long long>(extent_) + extra_;
    long long sum = 0;
    visible_ = 0;
    for (int i = first_; i < count_; ++i) {
        sum += TrackSize(i);
        ++visible_;
        // The cell that reaches or crosses the limit is still counted. Sizes 40, 40, 40 with a
        // limit of 100 give 3 visible cells.
        if (sum >= limit) break;
    }
}

int CSsScroll::GetVisibleCount() const {
    // The result never exceeds the cells left from first, and it is 0 when first is at or past the
    // count.
    return std::clamp(count_ - first_, 0, visible_);
}

// Counts only whole cells from first that fit in the extent, unlike Recount, which also counts a
// partly shown last cell. Sizes 40, 40, 40 with extent 100 give 2.
int CSsScroll::GetPageCount() const {
    long long sum = 0;
    int page = 0;
    for (int i = first_; i < count_; ++i) {
        sum += Size(i);
        if (sum > extent_) break;
        ++page;
    }
    // A first cell larger than the whole extent still makes a page of one cell.
    if (page == 0) return 1;
    // Hidden cells just before first take no room: they belong to the page.
    for (int i = first_ - 1; i >= frozen_; --i) {
        if (Size(i) != 0) return page;
    }
    // Example: frozen 1, first 4, cells 1 to 3 all hidden, and page 2 give 2 + 4 - 1 = 5.
    return page + first_ - frozen_;
}

// Counts whole cells that fit in the extent, walking from `from` by step until reaching stop,
// which is not itself counted. It returns 0 when the cell at from alone exceeds the extent, and
// stop must be reachable from from by step.
int CSsScroll::CountFitting(int from, int step, int stop) const {
    long long sum = 0;
    int n = 0;
    for (int i = from; i != stop; i += step) {
        sum += Size(i);
        if (sum > extent_) break;
        ++n;
    }
    return n;
}

int CSsScroll::GetPrevPageCount() const {
    // There is no scrolled cell before first, so the previous page is empty.
    if (first_ - 1 < frozen_) return 0;
    // The stop value of frozen - 1 makes the walk include the first scrolled cell, frozen itself.
    return CountFitting(first_ - 1, -1, frozen_ - 1);
}

int CSsScroll::GetNextPageCount() const {
    const int from = first_ + GetPageCount();
    const int n = from < count_ ? CountFitting(from, 1, count_) : 0;
    // The result is always at least 1, so a page-down always advances.
    return n == 0 ? 1 : n;
}

int CSsScroll::GetLastPageCount() const {
    // Counts the cells that fit on a page ending at the final cell, walking back toward the frozen
    // run. It also falls back to 1 when nothing fits.
    const int n = count_ - 1 >= frozen_ ? CountFitting(count_ - 1, -1, frozen_ - 1) : 0;
    return n == 0 ? 1 : n;
}

int CSsScroll::GetRelation(int i) const {
    // Returns 0 for frozen cells and for cells on the current whole page, -1 for cells before
    // first, and 1 after it. A partly shown last cell therefore counts as 1.
    if ((i >= 0 && i < frozen_) || (i >= first_ && i <= first_ + GetPageCount() - 1)) return 0;
    return i < first_ ? -1 : 1;
}

BOOL CSsScroll::IsShown(int i) const {
    // Unlike GetRelation, this uses the visible count, so a partly shown last cell counts as
    // shown.
    return (i >= 0 && i < frozen_) || (i >= first_ && i <= first_ + GetVisibleCount() - 1);
}

void CSsScroll::FitToEnd() {
    // Does nothing when the axis is unscrolled or when the page ends before the last cell.
    // Otherwise it pulls first back so the last page is full: with 10 cells and 4 fitting on the
    // last page, first becomes 6.
    if (first_ == frozen_ || first_ + GetPageCount() < count_) return;
    SetFirst(count_ - GetLastPageCount());
}

int CSsScroll::GetFirstShownNonHidden() const {
    for (int i = first_; i < count_; ++i) {
        if (Size(i) != 0) return i;
    }
    // Returns -1 when every cell from first onward is hidden.
    return -1;
}

int CSsScroll::GetFirstNonHidden() const {
    for (int i = frozen_; i < count_; ++i) {
        if (Size(i) != 0) return i;
    }
    // Frozen cells are skipped. Returns -1 when every scrolled cell is hidden.
    return -1;
}

int CSsScroll::GetLastNonHidden() const {
    for (int i = count_ - 1; i >= 0; --i) {
        if (Size(i) != 0) return i;
    }
    // Unlike the two searches above, this one also considers frozen cells.
    return -1;
}

void CSsScroll::ScrollLineUp() {
    if (first_ - 1 < frozen_) return;
    int i = first_ - 1;
    while (i >= frozen_ && Size(i) == 0) --i;
    // If every cell from first - 1 down to frozen is hidden, i ends at frozen - 1 and first goes
    // to frozen.
    SetFirst(i >= frozen_ ? i : frozen_);
}

void CSsScroll::ScrollLineDown() {
    const int page = GetPageCount();
    // The page already reaches the last cell, so nothing more can come into view.
    if (first_ + page >= count_) return;
    // One shown cell leaves the top, with the hidden cells before it.
    int step = 1;
    // Example: sizes 0, 0, 30 starting at first give a step of 3.
    for (int i = first_; i < first_ + page && Size(i) == 0; ++i) ++step;
    SetFirst(first_ + step);
}

// Moves c to the lowest-indexed cell with a nonzero size. Returns FALSE when c is already that
// cell or no such cell exists. Otherwise it returns TRUE only when the new c lies before first,
// meaning the axis must scroll.
BOOL CSsMoveCaret::MoveFirst(int& c) const {
    const int count = scroll_->GetCount();
    for (int i = 0; i < count; ++i) {
        if (sizes_->GetSize(i) == 0) continue;
        if (i == c) return FALSE;
        c = i;
        return c < scroll_->GetFirst();
    }
    return FALSE;
}

BOOL CSsMoveCaret::MoveLast(int& c) const {
    // GetLastIndex comes from the scroll object. When c already equals it, nothing moves.
    if (c == scroll_->GetLastIndex()) return FALSE;
    const int last = scroll_->GetLastNonHidden();
    if (last < 0) return FALSE;
    c = last;
    // After moving to the last shown cell, a scroll is needed only when the current page does not
    // reach the end.
    return scroll_->GetFirst() + scroll_->GetPageCount() < scroll_->GetCount();
}

BOOL CSsMoveCaret::MovePrev(int& c) const {
    if (c <= 0) return FALSE;
    // The search starts just below c, clamped to the count, so a c past the end lands on the last
    // shown cell.
    for (int i = std::min(c, scroll_->GetCount()) - 1; i >= 0; --i) {
        if (sizes_->GetSize(i) != 0) {
            c = i;
            return c < scroll_->GetFirst();
        }
    }
    return FALSE;
}

BOOL CSsMoveCaret::MoveNext(int& c) const {
    if (c >= scroll_->GetLastIndex()) return FALSE;
    for (int i = std::max(c + 1, 0); i < scroll_->GetCount(); ++i) {
        if (sizes_->GetSize(i) != 0) {
            c = i;
            // Returns TRUE when the new cell lies past the current whole page.
            return c > scroll_->GetFirst() + scroll_->GetPageCount() - 1;
        }
    }
    return FALSE;
}

BOOL CSsMoveCaret::MovePagePrev(int& c) const {
    if (c <= 0) return FALSE;
    const int shown = scroll_->GetFirstShownNonHidden();
    // Already at the top: the caret goes to the first shown non-hidden cell, and no scroll is
    // requested.
    if (scroll_->GetFirst() == 0) {
        if (shown >= 0) c = shown;
        return FALSE;
    }
    const int page = scroll_->GetPageCount();
    // A jump of one page is measured in cell indices, hidden cells included. When it would land
    // before the first non-hidden scrolled cell, the caret goes to the first shown cell instead;
    // for example, c 3 with a page of 10.
    if (c - page < scroll_->GetFirstNonHidden()) {
        if (shown >= 0) c = shown;
    } else {
        c -= page;
    }
    return TRUE;
}

BOOL CSsMoveCaret::MovePageNext(int& c) const {
    if (c >= scroll_->GetLastIndex()) return FALSE;
    const int last = scroll_->GetLastNonHidden();
    if (last < 0) return FALSE;
    const int page = scroll_->GetPageCount();
    // The page already reaches the end: the caret goes to the last shown cell without scrolling.
    if (scroll_->GetFirst() + page >= scroll_->GetCount()) {
        c = last;
        return FALSE;
    }
    // Example: c 5, page 20 and last 12 give 12.
    c = std::min(c + page, last);
    return TRUE;
}
