#pragma once
// The owner-drawn previews of the form wizard's pages, painted through the
// form's drawing helper: the form's settings (background and heading options
// over seven sample rows), its style (grid dots, margins and spacing) and one
// item's heading beside a sample of its control kind. Each remembers where it
// drew last so a view can check what the user sees.
#include <memory>
#include <string>
#include <vector>

#include "shared/iteminfo.h"
#include "shared/picture.h"
#include "ui/controls.h"

namespace form {
inline constexpr UINT kIdPreview = 1198;
inline constexpr UINT kIdsHeadingSample = 16007;  // "見出し"
// The absolute character height of the stock GUI font.
int GuiFontHeight();
}  // namespace form

// An owner-drawn button the dialog treats as a static control; a setter
// with redraw repaints it at once.
class CPreviewButton : public CButton {
  public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  protected:
    void Redraw(BOOL bRedraw);
};

class CFormInfoPreviewWnd : public CPreviewButton {
  public:
    CFormInfoPreviewWnd();
    ~CFormInfoPreviewWnd() override;

    // A colour turns the picture off.
    void SetBackColor(COLORREF color, BOOL bRedraw = TRUE);
    // Keeps the path and loads the picture from it; a file that cannot be
    // read leaves no picture, and the colour shows.
    void SetBitmapFileName(const std::string& path, BOOL bRedraw = TRUE);
    void SetUseBitmap(BOOL on, BOOL bRedraw = TRUE);
    // Repaints only while the picture is on.
    void SetTileBitmap(BOOL on, BOOL bRedraw = TRUE);
    void SetItemNo(BOOL on, BOOL bRedraw = TRUE);
    void SetColumnLength(BOOL on, BOOL bRedraw = TRUE);
    void SetMultiLine(BOOL on, BOOL bRedraw = TRUE);
    void LoadSampleItems();

    BOOL GetUseBitmap() const { return m_bUseBitmap; }
    COLORREF GetBackColor() const { return m_crBackColor; }
    const std::string& GetBitmapFileName() const { return m_strBitmapFileName; }
    BOOL HasPicture() const { return m_Picture.HasPicture(); }
    const std::vector<std::unique_ptr<CItemInfo>>& GetSamples() const { return m_Samples; }
    // The labels and boxes of the last drawing, by row.
    const std::vector<CRect>& LabelRects() const { return m_LabelRects; }
    const std::vector<CRect>& BoxRects() const { return m_BoxRects; }

    void DrawItem(DRAWITEMSTRUCT* dis) override;

  private:
    BOOL m_bUseBitmap = FALSE;
    COLORREF m_crBackColor;
    std::string m_strBitmapFileName;
    CPictureEx m_Picture;
    BOOL m_bTileBitmap = FALSE;
    BOOL m_bItemNo = FALSE;
    BOOL m_bColumnLength = FALSE;
    BOOL m_bMultiLine = FALSE;
    std::vector<std::unique_ptr<CItemInfo>> m_Samples;
    std::vector<CRect> m_LabelRects;
    std::vector<CRect> m_BoxRects;
};

class CFormStylePreviewWnd : public CPreviewButton {
  public:
    CFormStylePreviewWnd();

    // Tenths of a millimetre, kept in pixels.
    void SetGrid(int tenths, BOOL bRedraw = TRUE);
    // Grid steps.
    void SetMarginX(int n, BOOL bRedraw = TRUE);
    void SetMarginY(int n, BOOL bRedraw = TRUE);
    void SetSpaceX(int n, BOOL bRedraw = TRUE);
    void SetSpaceY(int n, BOOL bRedraw = TRUE);

    int GetGrid() const { return m_nGrid; }
    // Dots drawn by the last drawing, and the headings and boxes by row.
    int DotCount() const { return m_nDots; }
    const std::vector<CRect>& HeadingRects() const { return m_HeadingRects; }
    const std::vector<CRect>& BoxRects() const { return m_BoxRects; }

    void DrawItem(DRAWITEMSTRUCT* dis) override;

  private:
    int m_nGrid = 0;
    COLORREF m_crBackColor;
    int m_nMarginX = 2;
    int m_nMarginY = 2;
    int m_nSpaceX = 0;
    int m_nSpaceY = 1;
    int m_nDots = 0;
    std::vector<CRect> m_HeadingRects;
    std::vector<CRect> m_BoxRects;
};

class CItemStylePreviewWnd : public CPreviewButton {
  public:
    void SetText(const std::string& text, BOOL bRedraw = TRUE);
    // 0 edit, 1 list box (no sample), 2 combo box, 3 check box.
    void SetKind(int kind, BOOL bRedraw = TRUE);
    const std::string& GetText() const { return m_strText; }
    int GetKind() const { return m_nKind; }

    // Where the last drawing put the text, the sample box (edit, combo box,
    // check box; empty for a list box) and the combo box's button.
    CRect TextRect() const { return m_rcText; }
    CRect SampleRect() const { return m_rcSample; }
    CRect ButtonRect() const { return m_rcButton; }

    void DrawItem(DRAWITEMSTRUCT* dis) override;

  private:
    std::string m_strText;
    int m_nKind = 0;
    CRect m_rcText;
    CRect m_rcSample;
    CRect m_rcButton;
};
