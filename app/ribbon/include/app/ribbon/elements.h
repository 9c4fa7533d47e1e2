#pragma once
// The ribbon as a tree of display-free elements: the bar with its tabs
// (categories), their captioned panels and the controls in them, each with
// the behaviour the program adds (a split button that remembers the last
// sub-command, the recent-file list, the decorated combo box, the text box
// with its options). The Qt window draws this tree and reports clicks back.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/types.h"
#include "ui/types.h"

namespace app::ribbon {

enum class ElementType {
    Button,
    Pack,
    CheckBox,
    ComboBox,
    DecoComboBox,
    FontComboBox,
    Separator,
    Label,
    ButtonsGroup,
    ButtonsList,
    Slider,
    TextBox,
};

class CRibbonBarEx;

class CRibbonElement {
  public:
    explicit CRibbonElement(ElementType type, int id = -1, std::string text = {},
                            int smallImage = -1, int largeImage = -1)
        : type_(type), id_(id), text_(std::move(text)), small_(smallImage), large_(largeImage) {}
    virtual ~CRibbonElement() = default;
    CRibbonElement(const CRibbonElement&) = delete;
    CRibbonElement& operator=(const CRibbonElement&) = delete;

    ElementType Type() const { return type_; }
    int GetID() const { return id_; }
    void SetID(int id) { id_ = id; }
    // The command a click on the element sends.
    virtual int GetNotifyID() const { return id_; }
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    int GetSmallImageIndex() const { return small_; }
    int GetLargeImageIndex() const { return large_; }
    void SetImageIndex(int index, bool large) { (large ? large_ : small_) = index; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsAlwaysLarge() const { return alwaysLarge_; }
    void SetAlwaysLargeImage(bool large) { alwaysLarge_ = large; }
    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }
    bool IsChecked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    int GetWidth() const { return width_; }
    void SetWidth(int width) { width_ = width; }
    // A separator between the items of a menu rather than between controls.
    bool IsHorizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
    const std::string& GetDescription() const { return description_; }
    void SetDescription(std::string text) { description_ = std::move(text); }
    const std::string& GetToolTip() const { return toolTip_; }
    void SetToolTip(std::string text) { toolTip_ = std::move(text); }

    // Any control a menu can hang under (buttons, check boxes, labels,
    // combo and text boxes); not separators, groups or sliders.
    bool IsButton() const;
    bool IsGroup() const {
        return type_ == ElementType::ButtonsGroup || type_ == ElementType::ButtonsList;
    }

    // Sub-items of a button's menu, or a group's buttons.
    const std::vector<std::unique_ptr<CRibbonElement>>& SubItems() const { return subItems_; }
    CRibbonElement* AddSubItem(std::unique_ptr<CRibbonElement> item);
    void RemoveAllSubItems() { subItems_.clear(); }
    CRibbonElement* GetParent() const { return parent_; }

    // The element or one below it with the id; the first in order.
    CRibbonElement* FindByID(int id);

    // One line per element, nesting by two blanks: "Pack 30150 出力先 [3/3]".
    void Describe(std::vector<std::string>& lines, int depth) const;

  private:
    ElementType type_;
    int id_;
    std::string text_;
    int small_;
    int large_;
    bool visible_ = true;
    bool alwaysLarge_ = false;
    bool disabled_ = false;
    bool checked_ = false;
    bool horizontal_ = false;
    int width_ = -1;
    std::string description_;
    std::string toolTip_;
    CRibbonElement* parent_ = nullptr;
    std::vector<std::unique_ptr<CRibbonElement>> subItems_;
};

// A split button: its main part runs the sub-command chosen last.
class CRibbonButtonPack : public CRibbonElement {
  public:
    CRibbonButtonPack(int id, std::string text, int smallImage, int largeImage)
        : CRibbonElement(ElementType::Pack, id, std::move(text), smallImage, largeImage) {}

    int GetNotifyID() const override { return current_ != -1 ? current_ : GetID(); }
    int GetCurrentID() const { return current_; }
    // Takes the pictures of the first button sub-item with the id; FALSE and
    // no change when there is none.
    BOOL SelectSubItem(int id);
    CRibbonButtonPack* GetOwnerPack() const { return owner_; }
    void SetOwnerPack(CRibbonButtonPack* owner) { owner_ = owner; }
    // A copy for the quick-access bar: the pictures, the chosen command and
    // the owner come along (not the sub-items).
    std::unique_ptr<CRibbonButtonPack> Clone() const;

    // Where and how the pack was pressed.
    struct Press {
        bool menuMode = false;
        bool menuPartEmpty = false;  // no separate menu part
        bool inMenuPart = false;     // the press lies in the menu part
        bool defaultMenuCommand = false;
        bool commandPartEmpty = false;
    };
    // Whether a press opens the sub-item menu. A pack without any command
    // opens its menu wherever it is pressed.
    bool OpensMenuOnPress(const Press& press) const;

  private:
    int current_ = -1;
    CRibbonButtonPack* owner_ = nullptr;
};

// The vertical list of full-width buttons of the recent-file lists.
class CRibbonButtonsList : public CRibbonElement {
  public:
    CRibbonButtonsList() : CRibbonElement(ElementType::ButtonsList) {}
    static constexpr int kWidth = 300;
    // The buttons' heights as the window measured them (text size on the DC).
    void SetButtonHeights(std::vector<int> heights) { heights_ = std::move(heights); }
    // The same size in every layout: 300 wide (scaled when the image scale is
    // not 1), 4 plus each button's height plus 8.
    CSize GetSize(double imageScale) const;
    // The buttons' rectangles for the list's rectangle: from 2 below the top,
    // 1 in on either side, each its height plus 8.
    std::vector<CRect> Layout(const CRect& rect) const;
    // The index of the first enabled button whose "&" key is the key
    // (upper-cased); -1 when none answers.
    int FindKeyButton(char key) const;

  private:
    std::vector<int> heights_;
};

// A combo box whose entries may carry a decoration character (the item
// data's low byte) in front of the text.
class CRibbonComboBox : public CRibbonElement {
  public:
    CRibbonComboBox(ElementType type, int id, bool hasEdit, int width, std::string label, int image)
        : CRibbonElement(type, id, std::move(label), -1, image), hasEdit_(hasEdit) {
        SetWidth(width);
    }
    struct Entry {
        std::string text;
        std::uintptr_t data = 0;
    };
    bool HasEditBox() const { return hasEdit_; }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& Entries() const { return entries_; }
    void AddItem(std::string text, std::uintptr_t data = 0);
    void RemoveAllItems();
    // FALSE when no entry has the text.
    BOOL DeleteItem(const std::string& text);
    int FindItem(const std::string& text) const;
    int GetCurSel() const { return selection_; }
    // Selects the entry (its text becomes the edit text); -1 clears.
    BOOL SelectItem(int index);
    // FALSE, and nothing changes, when no entry has the text.
    BOOL SelectItem(const std::string& text) {
        const int index = FindItem(text);
        return index >= 0 ? SelectItem(index) : FALSE;
    }
    std::string GetItem(int index) const;
    std::uintptr_t GetItemData(int index) const;
    const std::string& GetEditText() const { return editText_; }
    void SetEditText(std::string text) { editText_ = std::move(text); }

  private:
    bool hasEdit_;
    std::vector<Entry> entries_;
    int selection_ = -1;
    std::string editText_;
};

class CRibbonDecoComboBox : public CRibbonComboBox {
  public:
    CRibbonDecoComboBox(int id, bool hasEdit, int width, std::string label, int image)
        : CRibbonComboBox(ElementType::DecoComboBox, id, hasEdit, width, std::move(label), image) {}
    // Offsets of an entry's drawing from its left edge, and the width a
    // drop-down entry adds to the list's measure.
    static constexpr int kDecoOffset = 6;
    static constexpr int kTextOffset = 22;
    static constexpr int kExtraWidth = 22;
    // The decoration character of an entry's data; 0 for none.
    static char DecorationOf(std::uintptr_t data) { return static_cast<char>(data & 0xFF); }
    // Where an entry's decoration and text start in an entry rectangle.
    struct EntryLayout {
        char decoration = 0;
        int decorationX = 0;
        int textX = 0;
    };
    static EntryLayout LayOutEntry(const CRect& entry, std::uintptr_t data);
};

// The text box's alignments.
inline constexpr int ALIGN_LEFT = 0;
inline constexpr int ALIGN_CENTER = 1;
inline constexpr int ALIGN_RIGHT = 2;
// The edit styles it creates its edit with.
inline constexpr DWORD kEditLeft = 0x0000;
inline constexpr DWORD kEditCenter = 0x0001;
inline constexpr DWORD kEditRight = 0x0002;
inline constexpr DWORD kEditReadOnly = 0x0800;
inline constexpr DWORD kEditPassword = 0x0020;
inline constexpr DWORD kEditNumber = 0x2000;

class CRibbonTextBox : public CRibbonElement {
  public:
    CRibbonTextBox(int id, int width, std::string label, int image)
        : CRibbonElement(ElementType::TextBox, id, std::move(label), -1, image) {
        SetWidth(width);
    }
    bool ReadOnly = false;
    bool Password = false;
    int Align = ALIGN_LEFT;
    bool Numeric = false;
    bool LargeMode = false;

    // The edit's style: the alignment bits from Align, then read-only,
    // password and digits-only.
    DWORD EditStyle(DWORD base = 0) const;
    bool HasLargeLayout() const { return LargeMode; }
    bool HasCompactLayout() const { return !LargeMode; }
    // Enables the box (and its edit).
    void EnableEdit(bool enable) { SetDisabled(!enable); }
    // Typed text as the box takes it: digits only when Numeric.
    std::string Accept(const std::string& typed) const;
    const std::string& GetEditText() const { return editText_; }
    void SetEditText(std::string text) { editText_ = std::move(text); }
    // A copy keeps all five options.
    std::unique_ptr<CRibbonTextBox> Clone() const;

  private:
    std::string editText_;
};

class CRibbonSlider : public CRibbonElement {
  public:
    CRibbonSlider(int id, int width) : CRibbonElement(ElementType::Slider, id) { SetWidth(width); }
    void SetRange(int low, int high) {
        min_ = low;
        max_ = high;
    }
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    int GetPos() const { return pos_; }
    void SetPos(int pos) { pos_ = pos; }

  private:
    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
};

class CRibbonPanel {
  public:
    CRibbonPanel(std::string name, std::string icon)
        : name_(std::move(name)), icon_(std::move(icon)) {}
    const std::string& GetName() const { return name_; }
    const std::string& GetIcon() const { return icon_; }
    bool IsCenterColumnVert() const { return verticalCenter_; }
    void SetCenterColumnVert(bool center) { verticalCenter_ = center; }
    CRibbonElement* Add(std::unique_ptr<CRibbonElement> element);
    void RemoveAll() { elements_.clear(); }
    const std::vector<std::unique_ptr<CRibbonElement>>& Elements() const { return elements_; }
    CRibbonElement* FindByID(int id);

    // The application menu's panel: an element on its right and buttons at
    // its bottom.
    void AddToRight(std::unique_ptr<CRibbonElement> element) { right_ = std::move(element); }
    CRibbonElement* GetRight() const { return right_.get(); }
    CRibbonElement* AddToBottom(std::unique_ptr<CRibbonElement> element);
    const std::vector<std::unique_ptr<CRibbonElement>>& Bottom() const { return bottom_; }
    // The flag the application menu's panel is given once filled.
    bool menuFilled = false;

  private:
    std::string name_;
    std::string icon_;
    bool verticalCenter_ = false;
    std::vector<std::unique_ptr<CRibbonElement>> elements_;
    std::unique_ptr<CRibbonElement> right_;
    std::vector<std::unique_ptr<CRibbonElement>> bottom_;
};

class CRibbonCategory {
  public:
    CRibbonCategory(std::string name, UINT smallStrip, UINT largeStrip, CSize smallSize,
                    CSize largeSize, COLORREF transparent);
    const std::string& GetName() const { return name_; }
    COLORREF GetTransparentColor() const { return transparent_; }
    void SetTransparentColor(COLORREF color) { transparent_ = color; }
    CSize GetImageSize(bool large) const { return large ? largeSize_ : smallSize_; }
    // The pictures (strip entries) of the small and large lists.
    std::vector<UINT>& Images(bool large) { return large ? largeImages_ : smallImages_; }
    const std::vector<UINT>& Images(bool large) const {
        return large ? largeImages_ : smallImages_;
    }
    // Appends every picture of the strip; false when there is no such strip.
    bool AppendStrip(UINT stripId, bool large);

    // Where an element's picture goes in its rectangle: none for an index at
    // or beyond the list's count; centred when asked (never left of or above
    // the rectangle).
    std::optional<CPoint> ImagePosition(const CRect& rect, int index, bool large,
                                        bool centre) const;

    CRibbonPanel* AddPanel(std::string name, std::string icon);
    const std::vector<std::unique_ptr<CRibbonPanel>>& Panels() const { return panels_; }
    CRibbonElement* FindByID(int id);
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

  private:
    std::string name_;
    CSize smallSize_;
    CSize largeSize_;
    COLORREF transparent_;
    std::vector<UINT> smallImages_;
    std::vector<UINT> largeImages_;
    std::vector<std::unique_ptr<CRibbonPanel>> panels_;
    bool visible_ = true;
};

class CRibbonBarEx {
  public:
    CRibbonCategory* AddCategory(std::string name, UINT smallStrip, UINT largeStrip,
                                 CSize smallSize, CSize largeSize, COLORREF transparent);
    void RemoveAllCategories();
    const std::vector<std::unique_ptr<CRibbonCategory>>& Categories() const { return categories_; }
    CRibbonCategory* FindCategory(const std::string& name);

    // The application menu: any earlier one goes; the new one gets one panel
    // of the same name, which is returned. An empty name is refused
    // (std::invalid_argument).
    CRibbonPanel* AddMainCategory(const std::string& name, UINT smallStrip, UINT largeStrip,
                                  CSize smallSize, CSize largeSize, COLORREF transparent);
    void RemoveMainCategory() { main_.reset(); }
    CRibbonCategory* GetMainCategory() const { return main_.get(); }
    CRibbonPanel* GetMainPanel() const;

    int GetActiveCategory() const { return active_; }
    void SetActiveCategory(int index) { active_ = index; }

    // The element with the id among the visible tabs' elements (the
    // application menu first).
    CRibbonElement* FindByID(int id);
    std::vector<CRibbonElement*> FindAllByID(int id);

    // The quick-access bar's commands, in order.
    std::vector<int> quickAccess;
    // The element to the right of the tabs (the style button).
    std::unique_ptr<CRibbonElement> tabElement;
    // Bumped by every change the window must redraw for.
    int revision = 0;

    std::vector<std::string> Describe() const;

  private:
    std::vector<std::unique_ptr<CRibbonCategory>> categories_;
    std::unique_ptr<CRibbonCategory> main_;
    int active_ = 0;
};

}  // namespace app::ribbon
