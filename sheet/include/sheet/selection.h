#pragma once
// The grid's selection: cell positions, rectangles of cells, the selection
// set with its caret, the selected ranges of each header band, and the
// Direction step that Enter and Tab make inside the selection.
#include "shared/autoptr.h"
#include "sheet/scroll.h"
#include "ui/types.h"

class CSsCellArea;
class CSsGuide;

// A cell position. `<` and `>` are the negations of `>=` and `<=` (a partial
// order), as the grid compares corners; they order nothing for a sort.
class CSsPos {
  public:
    CSsPos() = default;
    CSsPos(int nCol, int nRow) : col_(nCol), row_(nRow) {}
    virtual ~CSsPos() = default;
    CSsPos(const CSsPos&) = default;
    CSsPos& operator=(const CSsPos&) = default;

    void Set(int nCol, int nRow) {
        col_ = nCol;
        row_ = nRow;
    }
    void SetCol(int nCol) { col_ = nCol; }
    void SetRow(int nRow) { row_ = nRow; }
    int GetCol() const { return col_; }
    int GetRow() const { return row_; }
    void Get(int& nCol, int& nRow) const {
        nCol = col_;
        nRow = row_;
    }

    bool operator==(const CSsPos& o) const { return col_ == o.col_ && row_ == o.row_; }
    bool operator!=(const CSsPos& o) const { return !(*this == o); }
    bool operator<=(const CSsPos& o) const { return col_ <= o.col_ && row_ <= o.row_; }
    bool operator>=(const CSsPos& o) const { return col_ >= o.col_ && row_ >= o.row_; }
    bool operator<(const CSsPos& o) const { return !(*this >= o); }
    bool operator>(const CSsPos& o) const { return !(*this <= o); }

  private:
    int col_ = 0;
    int row_ = 0;
};

// A rectangle of cells between the corner where it was started (anchor) and
// the corner that moves when it is extended (end).
class CSsSel {
  public:
    CSsSel() = default;
    virtual ~CSsSel() = default;
    CSsSel(const CSsSel&) = default;
    CSsSel& operator=(const CSsSel&) = default;

    void Set(const CSsPos& pos) { anchor_ = end_ = pos; }
    void SetEnd(const CSsPos& pos) { end_ = pos; }
    const CSsPos& GetAnchor() const { return anchor_; }
    const CSsPos& GetEnd() const { return end_; }
    CSsPos GetTopLeft() const;
    CSsPos GetBottomRight() const;
    BOOL IsSingleCell() const { return anchor_ == end_; }
    CSize GetSize() const;
    BOOL Contains(const CSsPos& pos) const;
    // The same cells, whichever corners they were made from.
    bool operator==(const CSsSel& o) const;
    BOOL IsAfter(const CSsSel& o) const { return GetTopLeft() > o.GetTopLeft(); }
    // The client rectangle of the part on screen; FALSE when no part is.
    BOOL GetVisibleRect(CRect& rect, const CSsCellArea* area) const;

  private:
    CSsPos anchor_;
    CSsPos end_;
};

class CSsSelection {
  public:
    // Kinds of selection.
    static constexpr int kCells = 0;
    static constexpr int kRows = 1;     // started from the row header band
    static constexpr int kColumns = 2;  // started from the column header band

    explicit CSsSelection(const CSsCellArea* area);
    CSsSelection(const CSsSelection& other);
    CSsSelection& operator=(const CSsSelection& other);
    bool operator==(const CSsSelection& other) const;

    // Starts a rectangle at pos: without bAdd the others go first; with
    // bMoveCaret (or without bAdd) a new one is appended; with bMoveCaret the
    // caret moves to pos and the new rectangle becomes the active one.
    void Select(const CSsPos& pos, BOOL bMoveCaret, BOOL bAdd, int nKind);
    void SetEnd(const CSsPos& pos) { GetActive().SetEnd(pos); }
    void UpdateActiveIndex() { active_ = list_.GetCount() - 1; }
    void SetCaret(const CSsPos& pos) { caret_ = pos; }
    const CSsPos& GetCaret() const { return caret_; }
    CSsSel& GetActive() const { return *list_.GetTail(); }
    const CAutoPtrList<CSsSel>& GetList() const { return list_; }
    int GetActiveIndex() const { return active_; }
    int GetKind() const { return kind_; }
    BOOL IsMulti() const { return list_.GetCount() > 1; }
    BOOL IsSingleCell() const { return list_.GetCount() == 1 && GetActive().IsSingleCell(); }
    BOOL Contains(const CSsPos& pos) const;
    BOOL Contains(int nCol, int nRow) const { return Contains(CSsPos(nCol, nRow)); }
    // The client point lies in the visible part of a rectangle.
    BOOL HitTest(int x, int y) const;
    // Appends the visible rectangle of every rectangle that has one.
    void GetVisibleRects(CAutoPtrArray<CRect>& rects) const;
    // Appends copies of the rectangles, the lowest first (by top row, then
    // by left column, both descending), so that removing rows in this order
    // keeps the indexes of the rows still to be removed.
    void GetSortedCopy(CAutoPtrList<CSsSel>& out) const;

    // The twelve caret moves, each over the scroll state and sizes of its
    // axis. With bExtend the end corner of the active rectangle moves; else
    // the caret moves and the active rectangle becomes the caret cell. They
    // answer whether the axis should scroll.
    BOOL MoveFirstCol(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MoveLastCol(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MoveFirstRow(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MoveLastRow(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MovePrevCol(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MoveNextCol(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MovePrevRow(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MoveNextRow(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MovePagePrevCol(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MovePageNextCol(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MovePagePrevRow(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);
    BOOL MovePageNextRow(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend);

  private:
    using Rule = BOOL (CSsMoveCaret::*)(int&) const;
    BOOL Move(CSsScroll* scroll, CSsCellSize* sizes, BOOL bExtend, bool column, Rule rule);
    void CopyFrom(const CSsSelection& other);

    const CSsCellArea* area_;
    CAutoPtrList<CSsSel> list_;
    CSsPos caret_;
    int active_ = 0;
    int kind_ = kCells;
};

// One selected range of a header band.
class CSsGuideSel {
  public:
    CSsGuideSel(BOOL bWhole, int nFirst, int nLast)
        : whole_(bWhole ? TRUE : FALSE), first_(nFirst), last_(nLast) {}
    virtual ~CSsGuideSel() = default;
    CSsGuideSel(const CSsGuideSel&) = default;

    BOOL Contains(int nIndex) const { return first_ <= nIndex && nIndex <= last_; }
    BOOL IsWhole() const { return whole_; }
    void GetRange(int& nFirst, int& nLast) const {
        nFirst = first_;
        nLast = last_;
    }

  private:
    BOOL whole_;
    int first_;
    int last_;
};

// The selected ranges of one header band, the last one being the current.
class CSsGuideSelList {
  public:
    // Header states of an index.
    static constexpr int kNone = 0;
    static constexpr int kSelected = 1;
    static constexpr int kWhole = 2;

    explicit CSsGuideSelList(const CSsGuide* band) : band_(band) {}
    CSsGuideSelList(const CSsGuideSelList& other);
    CSsGuideSelList& operator=(const CSsGuideSelList& other);

    // Without bAdd the other ranges go first.
    void Add(BOOL bWhole, int nFirst, int nLast, BOOL bAdd);
    int GetState(int nIndex) const;
    // The whole flag of the k-th range; FALSE when there is none.
    BOOL IsWholeAt(int k) const;
    // The last range; null when there is none.
    const CSsGuideSel* GetLast() const;
    int GetCount() const { return ranges_.GetCount(); }
    // Appends the band's rectangle of each range that has one.
    void GetVisibleRects(CAutoPtrArray<CRect>& rects) const;

  private:
    const CSsGuide* band_;
    CAutoPtrList<CSsGuideSel> ranges_;
};

// The Direction setting: the step Enter (and Tab) makes.
class CSsDirection {
  public:
    static constexpr int kNone = 0;
    static constexpr int kUp = 1;
    static constexpr int kDown = 2;
    static constexpr int kLeft = 3;
    static constexpr int kRight = 4;

    void Init(CSsScroll* colScroll, CSsScroll* rowScroll, CSsCellSize* colSizes,
              CSsCellSize* rowSizes);
    void SetType(int type) { type_ = type; }
    int GetType() const { return type_; }
    // One step of the type; bReverse (Shift) turns it round. Always TRUE.
    BOOL Move(CSsSelection& sel, BOOL bReverse);
    void MoveUp(CSsSelection& sel);
    void MoveDown(CSsSelection& sel);
    void MoveLeft(CSsSelection& sel);
    void MoveRight(CSsSelection& sel);

  private:
    // Moves the caret to p: inside a rectangle of several cells only the
    // caret moves; otherwise a new single-cell rectangle starts there.
    void Step(CSsSelection& sel, const CSsPos& p, bool inRectangle);

    int type_ = kDown;
    CSsScroll* colScroll_ = nullptr;
    CSsScroll* rowScroll_ = nullptr;
    CSsCellSize* colSizes_ = nullptr;
    CSsCellSize* rowSizes_ = nullptr;
};
