#pragma once
// The colour button of the form designer: an owner-drawn button showing the
// current colour (or a hatch in the automatic state) that drops a palette of
// twenty colours and an extra one, with a way to the colour dialog. The
// palette's extra colour and the dialog's sixteen custom colours are kept
// once per library that links this code.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "ui/controls.h"

// The notification code the button sends its parent after a choice, in the
// high word of WM_COMMAND's wParam.
inline constexpr UINT COLORBUTTON_CHANGED = 0x83FF;

inline constexpr UINT CC_RGBINIT = 0x0001;
inline constexpr UINT CC_FULLOPEN = 0x0002;

namespace colorpicker {

inline constexpr UINT kPanelTemplate = 5100;
inline constexpr UINT kFirstSwatch = 5101;  // palette entry 0; 5120 is entry 19
inline constexpr UINT kExtraSwatch = 5121;  // entry 20
inline constexpr UINT kOtherButton = 5122;
inline constexpr int kPaletteSize = 21;
inline constexpr int kExtraEntry = 20;
inline constexpr int kCustomColors = 16;
inline constexpr const char* kOtherText = "その他...";

COLORREF GetPaletteEntry(int index);

// The colour dialog: a start colour, the custom colours (changed in place
// when the user changes them) and CC_ flags; the chosen colour, or nothing
// when cancelled.
struct ColorDialogRequest {
    CWnd* owner = nullptr;
    COLORREF start = 0;
    UINT flags = 0;
};
class ColorDialog {
  public:
    virtual ~ColorDialog() = default;
    virtual std::optional<COLORREF> Choose(const ColorDialogRequest& request,
                                           std::array<COLORREF, kCustomColors>& custom) = 0;
};

// Answers from a script and keeps every request; with no answer left, the
// dialog is cancelled and counted as unexpected.
class ScriptedColorDialog : public ColorDialog {
  public:
    void Answer(std::optional<COLORREF> answer) { answers_.push_back(answer); }
    std::optional<COLORREF> Choose(const ColorDialogRequest& request,
                                   std::array<COLORREF, kCustomColors>& custom) override;
    const std::vector<ColorDialogRequest>& Asked() const { return asked_; }
    int Unexpected() const { return unexpected_; }

  private:
    std::deque<std::optional<COLORREF>> answers_;
    std::vector<ColorDialogRequest> asked_;
    int unexpected_ = 0;
};

// The installed dialog; Qt's colour dialog until another is installed.
void SetColorDialog(std::shared_ptr<ColorDialog> dialog);
ColorDialog& Dialog();

}  // namespace colorpicker

// The custom colours of the colour dialog, black at start.
void ResetCustomColors();  // all white
void SetCustomColor(int index, COLORREF color);
COLORREF GetCustomColor(int index);

class CQorColorPanel;

// Create it with BS_OWNERDRAW.
class CQorColorButton : public CButton {
  public:
    CQorColorButton() = default;
    void SetColor(COLORREF color, BOOL bRedraw = TRUE);
    // Shows no specific colour (the selected elements differ, or use the
    // default); no repaint.
    void SetAutomatic() { automatic_ = true; }
    BOOL IsAutomatic() const { return automatic_; }
    // CLR_INVALID (-1) when automatic.
    COLORREF GetColor() const { return automatic_ ? CLR_INVALID : color_; }

    void DrawItem(DRAWITEMSTRUCT* dis) override;

  protected:
    BOOL OnClicked() override;

  private:
    COLORREF color_ = 0;
    bool automatic_ = false;
};

// The drop-down palette: swatches 5101 to 5120 in five rows of four, the
// "その他..." button and the extra swatch 5121 beside it.
class CQorColorPanel : public CDialog {
  public:
    explicit CQorColorPanel(CWnd* pOwner);
    ~CQorColorPanel() override;
    void SetColor(COLORREF color);
    COLORREF GetColor() const;
    int GetIndex() const { return index_; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnOK() override;
    void OnCancel() override;

    // The panel's size and where each of its controls sits.
    static CSize PanelSize();
    static CRect ControlRect(UINT id);
    // Draws swatch id (entry id - 5101) into rect.
    static void DrawSwatch(CDC* dc, const CRect& rect, UINT id);

  private:
    void OnOther();
    void Close(int result);
    // The control under a point of the panel's client area, or null.
    CWnd* ChildAt(CPoint point, CPoint* childPoint) const;

    CWnd* owner_;
    int index_ = 0;
    std::vector<std::unique_ptr<CButton>> controls_;
};
