/*
 * Keeps the grid's cell selection as a list of rectangles, each stored as an anchor cell and an
 * end cell, along with a caret cell, the index of the active rectangle and a kind. Keyboard moves
 * go through CSsSelection::Move, which takes one axis of the caret or of the active rectangle's
 * end, lets a CSsMoveCaret rule step it past hidden cells, and returns whether that axis should
 * scroll. CSsGuideSelList holds the matching ranges for a header band. CSsDirection steps the
 * caret one cell, for example on Tab: it cycles inside a multi-cell rectangle or wraps across rows
 * and columns. Visible rectangles are clipped to the cells on screen so callers can repaint only
 * what changed.
 */
#include "sheet/selection.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sheet/cellarea.h"
#include "sheet/guide.h"

CSsPos CSsSel::GetTopLeft() const {
    // Corners are normalized whatever the drag direction: anchor (5,2) and end (3,7) give top-left
    // (3,2) and bottom-right (5,7).
    return {std::min(anchor_.GetCol(), end_.GetCol()), std::min(anchor_.GetRow(), end_.GetRow())};
}

CSsPos CSsSel::GetBottomRight() const {
    return {std::max(anchor_.GetCol(), end_.GetCol()), std::max(anchor_.GetRow(), end_.GetRow())};
}

CSize CSsSel::GetSize() const {
    // Both ends are inclusive, so a single cell is 1 by 1.
    return {std::abs(anchor_.GetCol() - end_.GetCol()) + 1,
            std::abs(anchor_.GetRow() - end_.GetRow()) + 1};
}

BOOL CSsSel::Contains(const CSsPos& pos) const {
    return GetTopLeft() <= pos && pos <= GetBottomRight();
}

bool CSsSel::operator==(const CSsSel& o) const {
    // Two rectangles compare equal by the area they cover, regardless of which corner is the
    // anchor.
    return GetTopLeft() == o.GetTopLeft() && GetBottomRight() == o.GetBottomRight();
}

// Clips the rectangle to the cells currently on screen, from the area's top-left cell to its
// bottom-right cell, and returns FALSE when it lies wholly outside. Otherwise rect spans the pixel
// rectangles of the clipped corner cells.
BOOL CSsSel::GetVisibleRect(CRect& rect, const CSsCellArea* area) const {
    CSsPos tl = GetTopLeft();
    CSsPos br = GetBottomRight();
    const CSsPos f = area->GetTopLeftCell();
    const CSsPos l = area->GetBottomRightCell();
    if (tl.GetCol() < f.GetCol()) {
        tl.SetCol(f.GetCol());
    } else if (tl.GetCol() > l.GetCol()) {
        return FALSE;
    }
    if (tl.GetRow() < f.GetRow()) {
        tl.SetRow(f.GetRow());
    } else if (tl.GetRow() > l.GetRow()) {
        return FALSE;
    }
    if (br.GetCol() < f.GetCol()) return FALSE;
    if (br.GetCol() > l.GetCol()) br.SetCol(l.GetCol());
    if (br.GetRow() < f.GetRow()) return FALSE;
    if (br.GetRow() > l.GetRow()) br.SetRow(l.GetRow());
    rect = CSsCellArea::Span(area->GetCellRect(tl), area->GetCellRect(br));
    // An empty pixel rectangle also counts as not visible.
    return !rect.IsRectEmpty();
}

CSsSelection::CSsSelection(const CSsCellArea* area) : area_(area) {
    // Starts with one default rectangle so the list is not empty from the outset.
    list_.AddTail(std::make_unique<CSsSel>());
}

CSsSelection::CSsSelection(const CSsSelection& other) : area_(other.area_) {
    CopyFrom(other);
}

CSsSelection& CSsSelection::operator=(const CSsSelection& other) {
    if (this != &other) {
        area_ = other.area_;
        CopyFrom(other);
    }
    return *this;
}

void CSsSelection::CopyFrom(const CSsSelection& other) {
    list_.RemoveAll();
    // Each rectangle is cloned into a new object owned by this list, so the two selections never
    // share entries.
    for (const CSsSel* sel : other.list_) list_.AddTail(std::make_unique<CSsSel>(*sel));
    caret_ = other.caret_;
    active_ = other.active_;
    kind_ = other.kind_;
}

bool CSsSelection::operator==(const CSsSelection& other) const {
    // Equality needs the same number of rectangles in the same order, not just the same set.
    if (list_.GetCount() != other.list_.GetCount() || caret_ != other.caret_ ||
        active_ != other.active_ || kind_ != other.kind_) {
        return false;
    }
    auto it = other.list_.begin();
    for (const CSsSel* sel : list_) {
        if (!(*sel == **it)) return false;
        ++it;
    }
    return true;
}

// Without bAdd, all rectangles are dropped and the active index is reset. Adding without moving
// the caret reuses the active rectangle, setting it to pos. Moving the caret appends a new
// rectangle and makes it the active one.
void CSsSelection::Select(const CSsPos& pos, BOOL bMoveCaret, BOOL bAdd, int nKind) {
    if (!bAdd) {
        list_.RemoveAll();
        active_ = 0;
    }
    kind_ = nKind;
    // A new rectangle is appended when the caret moves, when not adding, or when the list is
    // empty.
    if (bMoveCaret || !bAdd || list_.IsEmpty()) list_.AddTail(std::make_unique<CSsSel>());
    GetActive().Set(pos);
    if (bMoveCaret) {
        caret_ = pos;
        // The rectangle just appended is the last one, so it becomes active.
        active_ = list_.GetCount() - 1;
    }
}

BOOL CSsSelection::Contains(const CSsPos& pos) const {
    for (const CSsSel* sel : list_) {
        if (sel->Contains(pos)) return TRUE;
    }
    return FALSE;
}

BOOL CSsSelection::HitTest(int x, int y) const {
    for (const CSsSel* sel : list_) {
        CRect r;
        // Returns TRUE as soon as any rectangle's visible part holds the point.
        if (sel->GetVisibleRect(r, area_) && r.PtInRect(CPoint(x, y))) return TRUE;
    }
    return FALSE;
}

void CSsSelection::GetVisibleRects(CAutoPtrArray<CRect>& rects) const {
    for (const CSsSel* sel : list_) {
        CRect r;
        if (sel->GetVisibleRect(r, area_)) rects.Add(std::make_unique<CRect>(r));
    }
}

void CSsSelection::GetSortedCopy(CAutoPtrList<CSsSel>& out) const {
    std::vector<const CSsSel*> sorted(list_.begin(), list_.end());
    // Sorts by descending top row, then descending left column, so the bottom-most, right-most
    // rectangle comes first. The stable sort keeps list order among rectangles with equal corners.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CSsSel* a, const CSsSel* b) {
        const CSsPos ta = a->GetTopLeft(), tb = b->GetTopLeft();
        if (ta.GetRow() != tb.GetRow()) return ta.GetRow() > tb.GetRow();
        return ta.GetCol() > tb.GetCol();
    });
    for (const CSsSel* sel : sorted) out.AddTail(std::make_unique<CSsSel>(*sel));
}

// Only one axis changes. When extending, the active rectangle's end moves and the caret stays.
// Otherwise both the caret and the active rectangle collapse onto the new cell. The return value
// is the rule's answer on whether this axis must scroll.
BOOL CSsSelection::Move(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend, bool column,
                        Rule rule) {
    const CSsMoveCaret mover(scroll, sizes);
    CSsPos p = bExtend ? GetActive().GetEnd() : caret_;
    int v = column ? p.GetCol() : p.GetRow();
    // rule is a pointer to a CSsMoveCaret member function, which changes v in place.
    const BOOL scrollAxis = (mover.*rule)(v);
    if (column) {
        p.SetCol(v);
    } else {
        p.SetRow(v);
    }
    if (bExtend) {
        GetActive().SetEnd(p);
    } else {
        caret_ = p;
        GetActive().Set(p);
    }
    return scrollAxis;
}

BOOL CSsSelection::MoveFirstCol(CSsScroll* s, CSsCellSize* z, BOOL e) {
    // Each wrapper picks an axis and a rule. The scroll and size objects the caller passes must
    // belong to that axis.
    return Move(s, z, e, true, &CSsMoveCaret::MoveFirst);
}
BOOL CSsSelection::MoveLastCol(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, true, &CSsMoveCaret::MoveLast);
}
BOOL CSsSelection::MoveFirstRow(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, false, &CSsMoveCaret::MoveFirst);
}
BOOL CSsSelection::MoveLastRow(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, false, &CSsMoveCaret::MoveLast);
}
BOOL CSsSelection::MovePrevCol(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, true, &CSsMoveCaret::MovePrev);
}
BOOL CSsSelection::MoveNextCol(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, true, &CSsMoveCaret::MoveNext);
}
BOOL CSsSelection::MovePrevRow(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, false, &CSsMoveCaret::MovePrev);
}
BOOL CSsSelection::MoveNextRow(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, false, &CSsMoveCaret::MoveNext);
}
BOOL CSsSelection::MovePagePrevCol(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, true, &CSsMoveCaret::MovePagePrev);
}
BOOL CSsSelection::MovePageNextCol(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, true, &CSsMoveCaret::MovePageNext);
}
BOOL CSsSelection::MovePagePrevRow(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, false, &CSsMoveCaret::MovePagePrev);
}
BOOL CSsSelection::MovePageNextRow(CSsScroll* s, CSsCellSize* z, BOOL e) {
    return Move(s, z, e, false, &CSsMoveCaret::MovePageNext);
}

CSsGuideSelList::CSsGuideSelList(const CSsGuideSelList& other) : band_(other.band_) {
    // Deep copy: the new list owns clones of every range.
    for (const CSsGuideSel* r : other.ranges_) ranges_.AddTail(std::make_unique<CSsGuideSel>(*r));
}

CSsGuideSelList& CSsGuideSelList::operator=(const CSsGuideSelList& other) {
    if (this != &other) {
        band_ = other.band_;
        ranges_.RemoveAll();
        for (const CSsGuideSel* r : other.ranges_) {
            ranges_.AddTail(std::make_unique<CSsGuideSel>(*r));
        }
    }
    return *this;
}

// Without bAdd, all earlier ranges are replaced by this one.
void CSsGuideSelList::Add(BOOL bWhole, int nFirst, int nLast, BOOL bAdd) {
    if (!bAdd) ranges_.RemoveAll();
    ranges_.AddTail(std::make_unique<CSsGuideSel>(bWhole, nFirst, nLast));
}

// Returns kWhole if any range holding the index is whole, kSelected if only partial ranges hold
// it, and kNone otherwise.
int CSsGuideSelList::GetState(int nIndex) const {
    bool found = false;
    bool whole = false;
    for (const CSsGuideSel* r : ranges_) {
        if (!r->Contains(nIndex)) continue;
        found = true;
        whole = whole || r->IsWhole();
    }
    return !found ? kNone : whole ? kWhole : kSelected;
}

// Returns the whole flag of the k-th range in list order, or FALSE when k is out of range.
BOOL CSsGuideSelList::IsWholeAt(int k) const {
    for (const CSsGuideSel* r : ranges_) {
        if (k-- == 0) return r->IsWhole();
    }
    return FALSE;
}

const CSsGuideSel* CSsGuideSelList::GetLast() const {
    return ranges_.IsEmpty() ? nullptr : ranges_.GetTail();
}

void CSsGuideSelList::GetVisibleRects(CAutoPtrArray<CRect>& rects) const {
    // Without a band attached there are no rectangles to report.
    if (!band_) return;
    for (const CSsGuideSel* r : ranges_) {
        int first = 0, last = 0;
        r->GetRange(first, last);
        CRect rect;
        if (band_->GetRangeRect(rect, first, last)) rects.Add(std::make_unique<CRect>(rect));
    }
}

void CSsDirection::Init(CSsScroll* colScroll, CSsScroll* rowScroll, CSsCellSize* colSizes,
                        CSsCellSize* rowSizes) {
    colScroll_ = colScroll;
    rowScroll_ = rowScroll;
    colSizes_ = colSizes;
    rowSizes_ = rowSizes;
    // The direction starts as down.
    type_ = kDown;
}

// kNone does nothing. With bReverse, up and down swap, and left turns right; every other type,
// including right, turns to left. The return value is always TRUE.
BOOL CSsDirection::Move(CSsSelection& sel, BOOL bReverse) {
    int type = type_;
    if (type == kNone) return TRUE;
    if (bReverse) {
        switch (type) {
            case kUp:
                type = kDown;
                break;
            case kDown:
                type = kUp;
                break;
            case kLeft:
                type = kRight;
                break;
            default:
                type = kLeft;
                break;
        }
    }
    switch (type) {
        case kUp:
            MoveUp(sel);
            break;
        case kDown:
            MoveDown(sel);
            break;
        case kLeft:
            MoveLeft(sel);
            break;
        case kRight:
            MoveRight(sel);
            break;
        default:
            break;
    }
    return TRUE;
}

// Inside a multi-cell rectangle only the caret moves, so the rectangle stays selected. Otherwise a
// single-cell selection is made at p, kept alongside the others when the selection already holds
// several.
void CSsDirection::Step(CSsSelection& sel, const CSsPos& p, bool inRectangle) {
    if (inRectangle) {
        sel.SetCaret(p);
    } else {
        sel.Select(p, TRUE, sel.IsMulti(), CSsSelection::kCells);
    }
}

void CSsDirection::MoveUp(CSsSelection& sel) {
    const CSsMoveCaret cols(colScroll_, colSizes_), rows(rowScroll_, rowSizes_);
    int c = sel.GetCaret().GetCol(), r = sel.GetCaret().GetRow();
    const CSsSel& active = sel.GetActive();
    // A single cell moves up one shown row. At row 0 it goes to the last row of the previous shown
    // column. When no shown row or column exists in that direction, the position is unchanged and
    // p is reselected.
    if (active.IsSingleCell()) {
        if (r > 0) {
            rows.MovePrev(r);
        } else if (c > 0) {
            // Wraps to the last row of the previous shown column, if any.
            const int from = c;
            cols.MovePrev(c);
            // The wrap to the last row happens only if MovePrev actually found a previous shown
            // column.
            if (c != from) r = std::max(rowScroll_->GetCount() - 1, 0);
        }
        Step(sel, {c, r}, false);
        return;
    }
    const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
    // Inside a rectangle, the caret walks up a column. From the top row it jumps to the bottom row
    // of the previous column, and from the top-left corner to the bottom-right, so it cycles
    // forever.
    if (r == tl.GetRow()) {
        r = br.GetRow();
        if (c == tl.GetCol()) {
            c = br.GetCol();
        } else {
            cols.MovePrev(c);
        }
    } else {
        rows.MovePrev(r);
    }
    Step(sel, {c, r}, true);
}

void CSsDirection::MoveDown(CSsSelection& sel) {
    const CSsMoveCaret cols(colScroll_, colSizes_), rows(rowScroll_, rowSizes_);
    int c = sel.GetCaret().GetCol(), r = sel.GetCaret().GetRow();
    const CSsSel& active = sel.GetActive();
    if (active.IsSingleCell()) {
        // At the last row, a single cell wraps to row 0 of the next shown column. At the last row
        // of the last column, nothing moves.
        if (r == rowScroll_->GetCount() - 1) {
            if (c < colScroll_->GetCount() - 1) {
                const int from = c;
                cols.MoveNext(c);
                if (c != from) r = 0;
            }
        } else {
            rows.MoveNext(r);
        }
        Step(sel, {c, r}, false);
        return;
    }
    const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
    // From the bottom row the caret jumps to the top row of the next column, and from the
    // bottom-right corner back to the top-left.
    if (r == br.GetRow()) {
        r = tl.GetRow();
        if (c == br.GetCol()) {
            c = tl.GetCol();
        } else {
            cols.MoveNext(c);
        }
    } else {
        rows.MoveNext(r);
    }
    Step(sel, {c, r}, true);
}

void CSsDirection::MoveLeft(CSsSelection& sel) {
    const CSsMoveCaret cols(colScroll_, colSizes_), rows(rowScroll_, rowSizes_);
    int c = sel.GetCaret().GetCol(), r = sel.GetCaret().GetRow();
    const CSsSel& active = sel.GetActive();
    if (active.IsSingleCell()) {
        // This mirrors MoveUp with the axes swapped: at column 0 it wraps to the last column of
        // the previous shown row.
        if (c > 0) {
            cols.MovePrev(c);
        } else if (r > 0) {
            const int from = r;
            rows.MovePrev(r);
            if (r != from) c = std::max(colScroll_->GetCount() - 1, 0);
        }
        Step(sel, {c, r}, false);
        return;
    }
    const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
    // From the left column the caret jumps to the right column of the previous row, and from the
    // top-left corner to the bottom-right.
    if (c == tl.GetCol()) {
        c = br.GetCol();
        if (r == tl.GetRow()) {
            r = br.GetRow();
        } else {
            rows.MovePrev(r);
        }
    } else {
        cols.MovePrev(c);
    }
    Step(sel, {c, r}, true);
}

void CSsDirection::MoveRight(CSsSelection& sel) {
    const CSsMoveCaret cols(colScroll_, colSizes_), rows(rowScroll_, rowSizes_);
    int c = sel.GetCaret().GetCol(), r = sel.GetCaret().GetRow();
    const CSsSel& active = sel.GetActive();
    if (active.IsSingleCell()) {
        // This mirrors MoveDown with the axes swapped: at the last column it wraps to column 0 of
        // the next shown row.
        if (c == colScroll_->GetCount() - 1) {
            if (r < rowScroll_->GetCount() - 1) {
                const int from = r;
                rows.MoveNext(r);
                if (r != from) c = 0;
            }
        } else {
            cols.MoveNext(c);
        }
        Step(sel, {c, r}, false);
        return;
    }
    const CSsPos tl = active.GetTopLeft(), br = active.GetBottomRight();
    // From the right column the caret jumps to the left column of the next row, and from the
    // bottom-right corner back to the top-left.
    if (c == br.GetCol()) {
        c = tl.GetCol();
        if (r == br.GetRow()) {
            r = tl.GetRow();
        } else {
            rows.MoveNext(r);
        }
    } else {
        cols.MoveNext(c);
    }
    Step(sel, {c, r}, true);
}
