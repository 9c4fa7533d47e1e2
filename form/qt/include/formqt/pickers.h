#pragma once
// The designer's owner-drawn list pickers (line styles, fill patterns,
// headings) on the shared picker combo's owner drawing, and the millimetre
// and percent fields with their arrows as Qt widgets over the fields' rules.
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "form/pickers.h"
#include "shared/pickercombo.h"

class CGraphic;

// The item height of the pickers: the text height of the GUI font (of the
// fixed system font when that is missing) times 5 / 4.
int GetComboItemHeight(CWnd* wnd);

class CBaseComboBox : public CPickerCombo {
  public:
    // Draws the content of one item on the graphic.
    virtual void DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL selected,
                                 UINT_PTR data) = 0;
    // The selection field and every item get GetComboItemHeight.
    void SetItemHeights();
    void DrawComboItem(DRAWITEMSTRUCT* dis) override;

  protected:
    // The sample area: the item less 2 pixels left, top and bottom and less
    // half its width at the right.
    static CRect SampleRect(const CRect& item);
    // The item's text centred in the right half.
    void DrawRightText(CGraphic* g, int index, const CRect& r);
};

class CLineComboBox : public CBaseComboBox {
  public:
    void InitStyles();
    void SetLineColor(COLORREF c);
    COLORREF GetLineColor() const { return m_crLine; }
    int GetCurStyle() const;
    void DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL selected,
                         UINT_PTR data) override;

  private:
    COLORREF m_crLine = RGB(0, 0, 0);
};

class CPatternComboBox : public CBaseComboBox {
  public:
    void InitPatterns();
    void SetFillColor(COLORREF c);
    COLORREF GetFillColor() const { return m_crFill; }
    int GetCurPattern() const;
    void DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL selected,
                         UINT_PTR data) override;

  private:
    COLORREF m_crFill = RGB(0, 0, 0);
};

class CHeadingComboBox : public CBaseComboBox {
  public:
    // Appends the text; the list widens to it. Its index.
    int AddHeading(std::string_view text);
    // The element name an item stands for (empty for none).
    void SetItemName(int index, std::string_view name);
    std::string GetItemName(int index) const;
    void DrawItemContent(CGraphic* g, int index, const CRect& r, BOOL selected,
                         UINT_PTR data) override;
};

namespace formqt {

// A millimetre field: the edit and its two arrows, over CMilliSpin.
class MilliField : public QWidget {
  public:
    MilliField(UINT editId, UINT spinId, QWidget* parent);
    CMilliSpin& Spin() { return spin_; }
    QLineEdit* Edit() const { return edit_; }
    // -1 empties the field.
    void SetMilli(int tenths);
    int GetMilli() const;
    // An arrow click or the up and down keys (delta above 0 up).
    void Step(int delta);
    // The user changed the value (typing or the arrows).
    std::function<void(int)> changed;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    CMilliSpin spin_;
    QLineEdit* edit_;
};

// A percent field with its arrows.
class PercentField : public QWidget {
  public:
    PercentField(UINT editId, UINT spinId, int lower, int upper, QWidget* parent);
    QLineEdit* Edit() const { return edit_; }
    void SetPercent(int n);
    int GetPercent() const;
    // An arrow click: delta added, kept within the range.
    void Step(int delta);
    std::function<void(int)> changed;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QLineEdit* edit_;
    int lower_;
    int upper_;
};

// The picture file dialog with its filters, starting at start; the chosen
// path, or empty when cancelled.
std::string ChoosePicture(const std::string& start);

}  // namespace formqt
