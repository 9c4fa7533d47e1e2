#pragma once
// The font pickers of the designer's font pages and the form wizard: the
// face picker filled with the font families Qt knows, the size picker, the
// sample of the heading and control fonts, and the scope that stops a
// window's redrawing while a list is refilled.
#include <string>
#include <string_view>

#include "shared/pickercombo.h"

// Stops the window's redrawing for the life of the object (WM_SETREDRAW);
// nothing is invalidated afterwards.
class CDrawStop {
  public:
    explicit CDrawStop(CWnd* wnd);
    CDrawStop(const CDrawStop&) = delete;
    CDrawStop& operator=(const CDrawStop&) = delete;
    virtual ~CDrawStop();

  private:
    CWnd* wnd_;
};

class CFontBaseCombo : public CPickerCombo {
  public:
    // The text the user sees: the field's text for the editable styles, the
    // selected item's for the drop-down list (empty when none is).
    void GetCurText(std::string& out) const;
    std::string GetItemText(int index) const { return GetLBText(index); }
    // Inserts the item (image and selected image image when image > 0); the
    // drop-down list widens to hold the text and never narrows.
    int AddItem(int index, std::string_view text, int image);
    // Selects the first item whose text begins with text and returns it; else
    // (or for an empty text) puts text into the editable field and returns
    // -1. A drop-down list has no field: its selection is then cleared.
    int SelectText(std::string_view text);
    BOOL IsEditable() const { return ComboStyle() != CBS_DROPDOWNLIST; }
    // Enter sends the parent the notification of a new choice, and goes no
    // further (not to a default button).
    BOOL PreTranslateKeyDown(UINT vk) override;
};

// One collected face. Only scalable faces exist here, so every face is of
// the TrueType kind; the face keeps its whole name.
struct FONT_ORDER {
    LOGFONTA lf;
    int nFontType = 1;
    std::string face;
};

class CFontFaceCombo : public CFontBaseCombo {
  public:
    // The font-type images from the bitmap (cx pixels each, crMask
    // transparent).
    CFontFaceCombo(UINT nBitmapID, int cx, COLORREF crMask);

    // Refills the list with the installed families, sorted, each once;
    // nothing before the window exists.
    void FillFaces();
    // The item's font description; an empty one for an index outside the list.
    LOGFONTA GetFaceLogFont(int index) const;
    // The whole face name of the item.
    std::string GetFaceName(int index) const;
    // The first item whose face is face (exact), or -1.
    int FindFace(std::string_view face) const;
    // List items are the text height + 2 high; the selection field the text
    // height + 2 borders (one-pixel ones, as the constructor chooses) + 2.
    void MeasureItem();

  private:
    CImageList images_;
    bool thinBorders_ = true;
};

class CFontSizeCombo : public CFontBaseCombo {
  public:
    // Refills the sizes a face offers: the sixteen standard sizes of a
    // scalable face.
    void FillSizes(const LOGFONT* pFace);
    // Shows a size in tenths of a point; -1 shows nothing.
    void SetSize(int nSize);
    // Tenths of a point from the leading digits and one "." of the text; 0
    // when it starts with neither; -1 for an empty text.
    int GetSize() const;
};

// An owner-drawn button showing the heading and control fonts in their
// colours.
class CFontSetPreview : public CButton {
  public:
    void SetFonts(const LOGFONT* pHeading, COLORREF crHeading, const LOGFONT* pControl,
                  COLORREF crControl, BOOL bRedraw);
    void DrawItem(DRAWITEMSTRUCT* dis) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Where DrawItem put the heading and the control sample box last.
    CRect HeadingRect() const { return headingRect_; }
    CRect SampleRect() const { return sampleRect_; }

  private:
    LOGFONTA heading_;
    LOGFONTA control_;
    COLORREF headingColor_ = 0;
    COLORREF controlColor_ = 0;
    int gap_ = 10;
    int sampleWidth_ = 200;
    CRect headingRect_;
    CRect sampleRect_;
};
