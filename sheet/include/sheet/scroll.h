#pragma once
// The scroll state of one axis (which cell is shown first after the frozen
// ones, how many fit, the page and line steps) and the six movement rules of
// a caret coordinate on that axis, which skip hidden cells (size 0).
//
// The state keeps 0 <= frozen count <= count and first >= frozen count, also
// with no cells at all.
#include "sheet/cellsize.h"

class CSsScroll {
  public:
    explicit CSsScroll(CSsCellSize* sizes) : sizes_(sizes) {}
    virtual ~CSsScroll() = default;

    void SetFirst(int first);
    int GetFirst() const { return first_; }
    void SetCount(int count);
    int GetCount() const { return count_; }
    int GetLastIndex() const { return count_ - 1; }
    // Also makes the frozen count the first shown cell.
    void SetFrozenCount(int n);
    int GetFrozenCount() const { return frozen_; }
    BOOL IsFrozen(int i) const { return i >= 0 && i < frozen_; }

    // The scroll bar's position (first - frozen count) and range
    // (count - frozen count).
    int GetScrollPos() const;
    int GetScrollRange() const;
    void SetScrollPos(int n) { SetFirst(n + frozen_); }

    // Pixels for the scrolled cells (never below 0); recomputes how many
    // cells from first are shown wholly or partly.
    void SetExtent(int extent, int extra);
    int GetExtent() const { return extent_; }
    int GetVisibleCount() const;

    // Whole cells of one page from first (at least 1).
    int GetPageCount() const;
    int GetPrevPageCount() const;
    int GetNextPageCount() const;
    int GetLastPageCount() const;

    // 0 when i is frozen or on the page, -1 before first, 1 after the page.
    int GetRelation(int i) const;
    BOOL IsShown(int i) const;
    // After a resize: pulls first back so that no space is left after the
    // last cell.
    void FitToEnd();

    int GetFirstShownNonHidden() const;
    int GetFirstNonHidden() const;
    int GetLastNonHidden() const;

    void ScrollTop() { SetFirst(frozen_); }
    void ScrollBottom() { SetFirst(count_ - GetLastPageCount()); }
    void ScrollLineUp();
    void ScrollLineDown();
    void ScrollPageUp() { SetFirst(first_ - GetPrevPageCount()); }
    void ScrollPageDown() { SetFirst(first_ + GetNextPageCount()); }

  private:
    int Size(int i) const { return sizes_ ? sizes_->GetSize(i) : 0; }
    int TrackSize(int i) const { return sizes_ ? sizes_->GetTrackSize(i) : 0; }
    void Recount();
    // Cells counted walking from `from` by `step` down to `stop` (exclusive)
    // while their sizes add up to no more than the extent.
    int CountFitting(int from, int step, int stop) const;

    CSsCellSize* sizes_;
    int first_ = 0;
    int count_ = 0;
    int extent_ = 0;
    int visible_ = 0;
    int extra_ = 0;
    int frozen_ = 0;
};

// The movement rules of one coordinate over an axis. Each rule takes the
// coordinate, moves it and answers whether the move calls for scrolling the
// axis; a rule that finds no shown cell leaves it and answers FALSE.
class CSsMoveCaret {
  public:
    CSsMoveCaret(CSsScroll* scroll, CSsCellSize* sizes) : scroll_(scroll), sizes_(sizes) {}
    virtual ~CSsMoveCaret() = default;

    BOOL MoveFirst(int& c) const;
    BOOL MoveLast(int& c) const;
    BOOL MovePrev(int& c) const;
    BOOL MoveNext(int& c) const;
    BOOL MovePagePrev(int& c) const;
    BOOL MovePageNext(int& c) const;

  private:
    CSsScroll* scroll_;
    CSsCellSize* sizes_;
};
