#pragma once
// The header bands: the column header along the top and the row header along
// the left. They follow the scroll state and the cell sizes of their axis
// (frozen cells first, then the scrolled cells from the first shown one);
// here they are measured and hit-tested.
#include "com/unknown.h"
#include "core/vantordata.h"
#include "shared/itemsbuild.h"
#include "sheet/selection.h"
#include "ui/types.h"

inline namespace SHARED_ITEMS_NS {
class CItemInfoArray;
}  // namespace SHARED_ITEMS_NS
class CGraphic;
class CImageList;

namespace sheet {
// The key and pen marks of the column header (bitmap 205: six images of
// 16 x 16, 2 the key and 4 the pen), made once per process.
inline constexpr UINT kMarkBitmap = 205;
inline constexpr int kKeyImage = 2;
inline constexpr int kPenImage = 4;
const CImageList& MarkImages();
}  // namespace sheet

class CSsGuide {
  public:
    CSsGuide(CSsScroll* scroll, CSsGuideSelList* ranges, CSsCellSize* sizes)
        : scroll_(scroll), ranges_(ranges), sizes_(sizes) {}
    virtual ~CSsGuide() = default;

    void SetOrigin(int x, int y) { origin_ = CPoint(x, y); }
    CPoint GetOrigin() const { return origin_; }
    void SetCount(int n) { count_ = n; }
    int GetCount() const { return count_; }
    // The band's thickness: the column band's height, the row band's width.
    void SetExtent(int n) { extent_ = n; }
    int GetExtent() const { return extent_; }
    void SetBkColor(COLORREF c) { bkColor_ = c; }
    COLORREF GetBkColor() const { return bkColor_; }
    CSsGuideSelList* GetRanges() const { return ranges_; }

    // The index at a coordinate along the axis; a coordinate on a border
    // belongs to the cell before it.
    virtual int HitTest(int nCoord) const = 0;
    // A sheet::BorderHit code for the point, with the entry in *pIndex.
    virtual int HitTestBorder(int* pIndex, const POINT& pt) const = 0;
    // The point lies on the band's header cells.
    virtual BOOL PtInCells(const POINT& pt) const = 0;
    // The client rectangle of the header cells first..last.
    virtual BOOL GetRangeRect(CRect& rect, int nFirst, int nLast) const = 0;

    // A header cell flat, raised, and the text of cell i.
    virtual void DrawNormal(CGraphic& g, const CRect& rect) const = 0;
    virtual void DrawSelected(CGraphic& g, const CRect& rect) const = 0;
    virtual void DrawText(CGraphic& g, const CRect& rect, int nIndex) const = 0;
    // The whole band, frozen cells first; only cells inside the clip.
    void Draw(CGraphic& g, const LOGFONT& normal, const LOGFONT& focus) const;
    void DrawCell(CGraphic& g, const CRect& rect, int nIndex, const LOGFONT& normal,
                  const LOGFONT& focus) const;

    // Cell i's offset from the start of its part of the band (the frozen
    // cells, or the scrolled ones from the first shown) and its size, at the
    // current sizes; FALSE when i lies before its part's start.
    BOOL GetCellPos(int& nOffset, int& nSize, int nIndex) const;
    // Cell i's offset from the band's origin at the tracking sizes; negative
    // for a scrolled cell before the first shown one.
    int GetTrackPos(int nIndex) const;
    BOOL GetTrackRange(int& nOffset, int& nSize, int nFirst, int nLast) const;
    int HitTestIndex(int nOrigin, int nCoord) const;

  protected:
    // The client rectangle of a cell at an offset from the origin along the
    // axis, of that size.
    virtual CRect CellAt(int offset, int size) const = 0;
    // The tracking sizes of the shown cells, frozen ones included.
    int ShownTrackSize() const;

    CPoint origin_;
    int count_ = 1;
    int extent_ = 0;
    CSsScroll* scroll_;
    CSsGuideSelList* ranges_;
    COLORREF bkColor_ = 0;
    CSsCellSize* sizes_;
};

class CSsColGuide : public CSsGuide {
  public:
    CSsColGuide(CSsScroll* scroll, CSsGuideSelList* ranges, CSsCellSize* sizes,
                CItemInfoArray* items)
        : CSsGuide(scroll, ranges, sizes), items_(items) {}

    void SetDataObject(IVantorData* data) { data_ = data; }
    IVantorData* GetDataObject() const { return data_.get(); }
    void SetSQLMode(SHORT mode) { sqlMode_ = mode; }
    SHORT GetSQLMode() const { return sqlMode_; }
    CItemInfoArray* GetItems() const { return items_; }

    int HitTest(int nCoord) const override { return HitTestIndex(origin_.x, nCoord); }
    int HitTestBorder(int* pIndex, const POINT& pt) const override;
    BOOL PtInCells(const POINT& pt) const override;
    BOOL GetRangeRect(CRect& rect, int nFirst, int nLast) const override;
    void DrawNormal(CGraphic& g, const CRect& rect) const override;
    void DrawSelected(CGraphic& g, const CRect& rect) const override;
    void DrawText(CGraphic& g, const CRect& rect, int nIndex) const override;

  protected:
    CRect CellAt(int offset, int size) const override {
        return CRect(origin_.x + offset, origin_.y, origin_.x + offset + size, origin_.y + extent_);
    }

  private:
    ComPtr<IVantorData> data_;
    CItemInfoArray* items_;
    SHORT sqlMode_ = 0;
};

class CSsRowGuide : public CSsGuide {
  public:
    using CSsGuide::CSsGuide;

    int HitTest(int nCoord) const override { return HitTestIndex(origin_.y, nCoord); }
    int HitTestBorder(int* pIndex, const POINT& pt) const override;
    BOOL PtInCells(const POINT& pt) const override;
    BOOL GetRangeRect(CRect& rect, int nFirst, int nLast) const override;
    void DrawNormal(CGraphic& g, const CRect& rect) const override;
    void DrawSelected(CGraphic& g, const CRect& rect) const override;
    void DrawText(CGraphic& g, const CRect& rect, int nIndex) const override;

  protected:
    CRect CellAt(int offset, int size) const override {
        return CRect(origin_.x, origin_.y + offset, origin_.x + extent_, origin_.y + offset + size);
    }
};
