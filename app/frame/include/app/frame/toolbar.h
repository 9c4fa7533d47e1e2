#pragma once
// The program's toolbars without a display: the buttons of each bar as data,
// the text-label mode, the layout of floating and vertical bars (wrapping and
// sizing to a length), the command toolbar's list of commands and the format
// toolbar's font boxes. The window layer shows them.
#include <functional>
#include <string>
#include <vector>

#include "app/frame/staticplate.h"
#include "base/types.h"
#include "shared/cmdcombo.h"
#include "ui/types.h"

namespace app {

// Button styles and states, as the common toolbar keeps them.
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;
inline constexpr BYTE TBSTYLE_CHECK = 0x02;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_WRAP = 0x20;

// Bar ids (also the commands that show and hide them).
inline constexpr UINT BAR_STANDARD = 0xE800;
inline constexpr UINT BAR_COMMAND = 30132;
inline constexpr UINT BAR_FORMAT = 30135;
inline constexpr UINT BAR_LAYOUT = 30136;
inline constexpr UINT BAR_RECORD = 30139;
inline constexpr UINT BAR_SEARCH = 30140;
inline constexpr UINT BAR_OBJECT = 30137;
inline constexpr UINT BAR_EDIT = 30133;
inline constexpr UINT BAR_MOVE = 30154;
inline constexpr UINT BAR_RECORD_PROCESS = 30144;
inline constexpr UINT BAR_STATUS = 0xE801;

// The sizes of the buttons and their pictures.
inline constexpr CSize kLabelButtonSize{44, 40};
inline constexpr CSize kPlainButtonSize{27, 26};
inline constexpr CSize kButtonImageSize{20, 20};
// The width of a separator between buttons.
inline constexpr int kSeparatorWidth = 8;

enum class DockSides { Any, TopBottom };
// Where a bar goes at the first start.
enum class DockPlace { Left, Top, RightOf };

struct ToolBarDef {
    UINT barId;
    UINT resource;
    UINT captionId;
    const char* caption;
    DockSides sides;
    // The buttons of the resource in order; 0 is a separator.
    std::vector<UINT> buttons;
};
// The ten toolbars, in the order they are created.
const std::vector<ToolBarDef>& ToolBarDefs();
const ToolBarDef* FindToolBarDef(UINT barId);
// The toolbars shown on a screen; empty for a screen outside 0 to 4.
const std::vector<UINT>& BarsOfScreen(int screen);
// The bitmaps that give menu items their pictures, in the order searched.
const std::vector<UINT>& ToolBarBitmaps();

// The first-start docking, in the order applied: a bar docks on a side, or
// to the right of a bar docked before it.
struct DockStep {
    UINT barId;
    DockPlace place;
    UINT other;  // for RightOf
};
const std::vector<DockStep>& DefaultDocking();

struct ToolButton {
    UINT id = 0;
    int image = -1;
    BYTE style = TBSTYLE_BUTTON;
    BYTE state = TBSTATE_ENABLED;
    std::string label;
    // The width of a separator; buttons take the bar's button size.
    int width = kSeparatorWidth;
    bool IsSeparator() const { return (style & TBSTYLE_SEP) != 0; }
    bool IsHidden() const { return (state & TBSTATE_HIDDEN) != 0; }
};

// ---- layout of floating and vertical bars

struct LayoutItem {
    UINT id = 0;
    bool separator = false;
    bool hidden = false;
    bool wrap = false;
    CSize size;
};
// The size of one button; a separator that ends a wrapped row is as high as
// it is wide.
CSize ButtonSize(const LayoutItem& item);
// The size the items take with their wrap states.
CSize ArrangementSize(const std::vector<LayoutItem>& items);
// Puts the wrap states for a width; the number of rows. A row breaks at a
// plain separator, else before an ordinary button, never at an embedded
// control (a separator with a command id).
int WrapToWidth(std::vector<LayoutItem>& items, int width);
// Wraps for a length: the narrowest width that keeps the rows (horizontal),
// or the width whose height equals the length (vertical). The size taken.
CSize SizeToLength(std::vector<LayoutItem>& items, int length, bool vertical);
// Where each item lies with its wrap states, rows from the top left; a
// wrapping separator is a line across the arrangement between its rows, a
// hidden item an empty rectangle.
std::vector<CRect> ArrangementRects(const std::vector<LayoutItem>& items);

// Where a bar lies.
enum class BarPlace { Horizontal, Vertical, Floating };
// The wraps of a bar for where it lies: a bar of fixed size keeps its own;
// docked along the top or bottom it is one row, docked on a side one
// column; floating it takes the narrowest width that keeps the rows that
// floatingWidth gives. The size taken.
CSize LayOutBar(std::vector<LayoutItem>& items, BarPlace place, bool fixedSize, int floatingWidth);
// The width a floating bar has before it is first resized: one row.
inline constexpr int kFirstFloatingWidth = 32767;

// ---- the bars

class CQorToolBar {
  public:
    CQorToolBar() = default;
    virtual ~CQorToolBar() = default;

    // Loads the buttons of the bar's table entry; the picture of a button is its position
    // among the resource's buttons. False for an unknown bar.
    bool CreateBar(UINT barId);
    UINT BarId() const { return barId_; }
    const std::string& Caption() const { return caption_; }
    const ToolBarDef* Def() const { return def_; }

    // Labels from the commands' "status\ntip" strings when on.
    bool SetTextMode(bool on);
    bool TextMode() const { return textMode_; }
    CSize GetButtonSize() const { return textMode_ ? kLabelButtonSize : kPlainButtonSize; }
    // A bar of fixed size is never wrapped again by its layout.
    bool FixedSize() const { return fixedSize_; }
    bool ToolTips() const { return toolTips_; }

    const std::vector<ToolButton>& Buttons() const { return buttons_; }
    std::vector<ToolButton>& Buttons() { return buttons_; }
    int CommandToIndex(UINT id) const;
    bool InsertButton(int index, const ToolButton& button);
    bool DeleteButton(int index);
    void SetWrap(int index, bool wrap);
    std::vector<LayoutItem> LayoutItems() const;

    // A bar the frame keeps shown or hidden.
    bool visible = false;

  protected:
    void RenewLabels();

    UINT barId_ = 0;
    const ToolBarDef* def_ = nullptr;
    std::string caption_;
    std::vector<ToolButton> buttons_;
    bool textMode_ = true;
    bool toolTips_ = false;
    bool fixedSize_ = false;
};

// The command toolbar: the command list (a CCmdComboBox on a plate window)
// in place of button 30021, and one drop-down output button in place of the
// four output buttons.
class CCommandBar : public CQorToolBar {
  public:
    // Called with the index and the text of the chosen command.
    using Chosen = std::function<void(int, const std::string&)>;

    // The plate's control id, and the height of the list when it drops down.
    static constexpr UINT kPlateId = 2001;
    static constexpr int kListHeight = 150;

    CCommandBar();
    ~CCommandBar() override;
    // The buttons, the plate and the list in it; false when one of them
    // cannot be made.
    bool Create();
    void SetChosenHandler(Chosen chosen) { chosen_ = std::move(chosen); }
    // The combo box's width; the placeholder separator takes it.
    int ComboWidth() const { return comboWidth_; }
    // The command list laid out for a vertical dock: the placeholder becomes
    // a button and the list is hidden.
    void SetVertical(bool vertical);
    bool IsVertical() const { return vertical_; }
    int OutputButtonIndex() const { return outputButton_; }

    void ClearCommandList();
    int SelectCommand(const std::string& name);
    void AddCommand(const std::string& name, int kind);
    void RemoveCommand(const std::string& name);
    BOOL HasPreviousCommand() const;
    BOOL HasNextCommand() const;
    void SelectPreviousCommand();
    void SelectNextCommand();
    void EnableCommandList(BOOL enable);
    // The user chose an item of the list.
    void OnSelEndOk(int index);
    // Sends the chosen command when the list has a selection.
    void OnCommandChosen();

    // The window that carries the list, and the list.
    CStaticPlate& Plate() { return plate_; }
    CCmdComboBox& Combo() { return combo_; }
    const CCmdComboBox& Combo() const { return combo_; }
    int Selection() const { return combo_.GetCurSel(); }
    bool Enabled() const { return combo_.IsWindowEnabled() != FALSE; }

  private:
    // What the list sends, passed on by the plate.
    LRESULT OnPlateMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The list is destroyed before the plate it lies on.
    CStaticPlate plate_;
    CCmdComboBox combo_;
    bool vertical_ = false;
    int comboWidth_ = 0;
    int outputButton_ = -1;
    Chosen chosen_;
};

// The format toolbar of form design: the font face and size boxes.
class CFormBar : public CQorToolBar {
  public:
    // face: the chosen face name; size: tenths of a point, -1 for no number.
    using FaceChosen = std::function<void(const std::string&)>;
    using SizeChosen = std::function<void(int)>;

    bool Create();
    void SetHandlers(FaceChosen face, SizeChosen size) {
        faceChosen_ = std::move(face);
        sizeChosen_ = std::move(size);
    }
    void SetFaces(std::vector<std::string> faces);
    void SetFontFace(const std::string& face);
    void SetFontSize(int tenths);
    void EnableFontSelection(BOOL enable);
    // What the user chose or typed.
    void OnFaceChosen(int index);
    void OnSizeText(const std::string& text);

    const std::vector<std::string>& Faces() const { return faces_; }
    int FaceSelection() const { return faceSelection_; }
    const std::string& FaceText() const { return faceText_; }
    const std::string& SizeText() const { return sizeText_; }
    bool Enabled() const { return enabled_; }
    unsigned Revision() const { return revision_; }

  private:
    std::vector<std::string> faces_;
    int faceSelection_ = -1;
    std::string faceText_;
    std::string sizeText_;
    bool enabled_ = true;
    unsigned revision_ = 0;
    FaceChosen faceChosen_;
    SizeChosen sizeChosen_;
};

// The size box's text for tenths of a point: whole points as "%d", others
// as "%.1f".
std::string FontSizeText(int tenths);
// Tenths of a point from the size box's text; -1 when it holds no number.
int ParseFontSize(const std::string& text);

}  // namespace app
