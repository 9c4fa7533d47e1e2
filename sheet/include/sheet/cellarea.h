#pragma once
// The cell area: the part of the grid right of the row header band and below
// the column header band. It knows which rows and columns are on screen and
// how large they are, turns cells into client rectangles and points into
// cells, and chooses each record's background colour from its kind. Also the
// select-all box of the top-left corner and one line of a cell's text.
#include <string>
#include <string_view>

#include "com/unknown.h"
#include "core/querydata.h"
#include "core/vantordata.h"
#include "shared/itemsbuild.h"
#include "sheet/selection.h"
#include "ui/types.h"

inline namespace SHARED_ITEMS_NS {
class CItemInfoArray;
}  // namespace SHARED_ITEMS_NS
class CGraphic;

namespace sheet {
// The per-user key and value that turn the record colours off.
inline constexpr const char* kIgnoreColorKey = "Software\\TOLQ\\Vantor";
inline constexpr const char* kIgnoreColorValue = "IgnoreColor";

// The switch as read when the first cell area of the process was made; -1
// before that.
int GetIgnoreColor();
}  // namespace sheet

class CSsCellArea {
  public:
    CSsCellArea(CSsScroll* colScroll, CSsScroll* rowScroll, CSsCellSize* colSizes,
                CSsCellSize* rowSizes, CItemInfoArray* items);

    void SetOrigin(int x, int y) { origin_ = CPoint(x, y); }
    CPoint GetOrigin() const { return origin_; }
    // Keeps a counted reference.
    void SetDataSite(IVantorData* data) { data_ = data; }
    IVantorData* GetDataSite() const { return data_.get(); }
    CItemInfoArray* GetItems() const { return items_; }

    // Colours of the cells. While the colour switch is on, a setter stores
    // the window colour (the text colour setter: the window-text colour).
    COLORREF GetGridColor() const { return gridColor_; }
    void SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return textColor_; }
    void SetSheetBackColor(COLORREF c);
    COLORREF GetSheetBackColor() const { return sheetBackColor_; }
    void SetNormalRecordColor(COLORREF c);
    COLORREF GetNormalRecordColor() const { return normalColor_; }
    void SetInsertRecordColor(COLORREF c);
    COLORREF GetInsertRecordColor() const { return insertColor_; }
    void SetDeleteRecordColor(COLORREF c);
    COLORREF GetDeleteRecordColor() const { return deleteColor_; }
    void SetUpdateRecordColor(COLORREF c);
    COLORREF GetUpdateRecordColor() const { return updateColor_; }
    void SetWarningRecordColor(COLORREF c);
    COLORREF GetWarningRecordColor() const { return warningColor_; }
    // The background of a record of the kind.
    COLORREF GetRecordColor(LONG kind) const;

    // The first non-hidden column (frozen ones first, then from the first
    // shown) and row; 0 when none has a size.
    CSsPos GetTopLeftCell() const;
    // The last shown column and row.
    CSsPos GetBottomRightCell() const;
    // The shown cell at a client coordinate (left <= x < right), hidden cells
    // skipped; -1 when none.
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    CSsPos CellAt(CPoint pt) const { return {ColumnAt(pt.x), RowAt(pt.y)}; }
    // For a selection dragged beyond the cells: the nearest cell.
    CSsPos CellAtClamped(CPoint pt) const;
    // A cell's client rectangle: the edges before it at the tracking sizes,
    // the cell at its size. A cell scrolled out is an empty span at the end
    // of the frozen cells; without rows every rectangle is empty.
    CRect GetCellRect(const CSsPos& cell) const;
    // From the origin to the corner of the last shown cell; empty without
    // rows or columns.
    CRect GetCellsRect() const;
    BOOL IsCellVisible(const CSsPos& cell) const;
    // The rectangle of the shown part of the cells from..to; FALSE when the
    // range lies wholly before or after the shown cells.
    BOOL GetRangeRect(const CSsPos& from, const CSsPos& to, CRect& rect) const;

    // Paints the shown cells with the values of the current result set and
    // the grid lines; nothing without a result set.
    void Paint(CGraphic& g, const CSsSelection& sel) const;
    // One cell: highlighted when selected and not the caret.
    void DrawCell(CGraphic& g, IQueryData* q, int c, int r, COLORREF back, const CRect& rect,
                  const CSsSelection& sel) const;

    // Value text with "," between groups of three digits of its integer part,
    // sign and fraction kept; any other text (empty, exponents, words) as it
    // is.
    static std::string FormatGrouped(std::string_view value);

    // The rectangle from a's top-left to b's bottom-right, also when either
    // is an empty span (a hidden cell).
    static CRect Span(const CRect& a, const CRect& b);

  private:
    COLORREF Stored(COLORREF c, int sysColor) const;
    CSsPos FirstShown(const CSsScroll* scroll, const CSsCellSize* sizes) const;
    int IndexAt(int coord, int origin, const CSsScroll* scroll, const CSsCellSize* sizes) const;
    // One axis of GetCellRect: the near edge and whether the cell is
    // scrolled out.
    int NearEdge(int i, int origin, const CSsScroll* scroll, const CSsCellSize* sizes,
                 bool* scrolledOut) const;

    CPoint origin_{64, 24};
    CSsScroll* colScroll_;
    CSsScroll* rowScroll_;
    CSsCellSize* colSizes_;
    CSsCellSize* rowSizes_;
    CItemInfoArray* items_;
    COLORREF gridColor_;
    COLORREF textColor_;
    COLORREF sheetBackColor_;
    ComPtr<IVantorData> data_;
    COLORREF normalColor_;
    COLORREF insertColor_;
    COLORREF deleteColor_;
    COLORREF updateColor_;
    COLORREF warningColor_;
};

// The select-all box in the top-left corner.
class CSsCornerBox {
  public:
    void SetRect(const CRect& r) { rect_ = r; }
    CRect GetRect() const { return rect_; }
    BOOL HitTest(CPoint pt) const { return rect_.PtInRect(pt); }
    void SetSelected(BOOL selected) { selected_ = selected ? TRUE : FALSE; }
    BOOL IsSelected() const { return selected_; }
    void SetColor(COLORREF c) { color_ = c; }
    COLORREF GetColor() const { return color_; }
    void Draw(CGraphic& g) const;

  private:
    BOOL selected_ = FALSE;
    CRect rect_{0, 0, 64, 24};
    COLORREF color_ = 0;
};

class CDC;

// One line of a text: an offset into the text its owner keeps and a length
// in bytes.
class CCellLineData {
  public:
    CCellLineData() = default;
    CCellLineData(int offset, int length) : offset_(offset), length_(length) {}
    virtual ~CCellLineData() = default;
    CCellLineData(const CCellLineData&) = default;
    CCellLineData& operator=(const CCellLineData&) = default;

    void Init(int offset, int length) {
        offset_ = offset;
        length_ = length;
    }
    void SetLength(int n) { length_ = n; }
    void Copy(const CCellLineData& other) { *this = other; }
    int GetOffset() const { return offset_; }
    int GetLength() const { return length_; }
    // The line's bytes of text; empty when they lie outside it.
    std::string_view Text(std::string_view text) const;
    // The width of the line in the font selected into dc; 0 for an empty
    // line.
    int GetWidth(CDC& dc, std::string_view text) const;

  private:
    int offset_ = 0;
    int length_ = 0;
};
