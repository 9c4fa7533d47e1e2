#pragma once
// The caret cell drawn a second time on top of the cells, as a box that shows
// the cell's whole value: the text broken into lines that fit the cell's
// width, one cell height per line, growing downward over the cells below (or
// upward, ending at the cell, when it would run past the bottom of the
// control). Here the box is laid out and compared; the control draws it.
#include <string>
#include <string_view>

#include "shared/autoptr.h"
#include "sheet/cellarea.h"

class CDC;
class CGraphic;

class CSsPopupCell {
  public:
    explicit CSsPopupCell(const CSsCellArea* area);
    virtual ~CSsPopupCell() = default;
    CSsPopupCell(const CSsPopupCell& other);
    CSsPopupCell& operator=(const CSsPopupCell& other);
    // Equal cell, colours, format, width, line height, text, client size and
    // shift-up flag.
    bool operator==(const CSsPopupCell& other) const;

    void Reset();
    // A copy of the text (null: empty).
    void SetText(const char* text);
    void SetColors(COLORREF crText, COLORREF crBack) {
        textColor_ = crText;
        backColor_ = crBack;
    }
    // The alignment added to each line: 0 left, DT_RIGHT right.
    void SetFormat(UINT format) { format_ = format; }
    // Lays the box out for the cell with the font selected into dc; FALSE
    // when the cell has no rectangle.
    BOOL Setup(CDC& dc, const CSsPos& cell, const CSize& client);
    // The box's client rectangle now; FALSE when there is none.
    BOOL GetRect(CRect& rect) const;
    // Draws the framed box, only the lines within the clip; nothing when the
    // cell is not shown.
    void Draw(CGraphic& g) const;

    const std::string& GetText() const { return text_; }
    const CAutoPtrArray<CCellLineData>& GetLines() const { return lines_; }
    // Line i's bytes of the text.
    std::string_view LineText(int i) const;
    const CSsPos& GetCell() const { return cell_; }
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetBackColor() const { return backColor_; }
    UINT GetFormat() const { return format_; }
    int GetWidth() const { return width_; }
    int GetLineHeight() const { return lineHeight_; }
    // Whether the box, where its cell stands now, ends at the cell's bottom.
    BOOL IsShiftUp() const;

  private:
    void CopyFrom(const CSsPopupCell& other);
    // Breaks the text into lines no wider than the box.
    void BreakLines(CDC& dc);

    std::string text_;
    CAutoPtrArray<CCellLineData> lines_;
    CSsPos cell_;
    COLORREF textColor_ = 0;
    COLORREF backColor_ = 0;
    UINT format_ = 0;
    int width_ = 0;
    int lineHeight_ = 0;
    BOOL shiftUp_ = FALSE;
    const CSsCellArea* area_;
    CSize client_;
};
