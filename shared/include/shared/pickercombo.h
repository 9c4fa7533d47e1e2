#pragma once
// The combo box the font and command pickers build on: items with a text,
// an image, a number and an owned payload, the current selection, the text
// of the editable field and the width of the drop-down list. The window is
// the model; on Qt a QComboBox inside it shows it and reports the user's
// choices back as CBN_SELCHANGE and CBN_EDITCHANGE to the parent.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/stdctrl.h"
#include "ui/wnd.h"

class QComboBox;

class CPickerCombo : public CWnd {
  public:
    CPickerCombo();
    ~CPickerCombo() override;

    // style: one of CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST, with
    // CBS_OWNERDRAWFIXED for items drawn by DrawComboItem.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // -1 when nothing is selected.
    int GetCurSel() const { return cur_; }
    // -1 clears the selection; CB_ERR for an index outside the list.
    int SetCurSel(int index);
    // The item's text; empty for an index outside the list.
    std::string GetLBText(int index) const;
    // Inserts before index (-1 or past the end: appends); image -1 for none.
    // Returns the new index.
    int InsertItem(int index, std::string_view text, int image = -1, std::any payload = {});
    // The count left, or CB_ERR.
    int DeleteString(int index);
    void ResetContent();
    std::uintptr_t GetItemData(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    // What the item owns; freed with the item.
    const std::any* GetItemPayload(int index) const;
    int SetItemPayload(int index, std::any payload);
    int GetItemImage(int index) const;

    int GetDroppedWidth() const { return dropped_; }
    int SetDroppedWidth(int width);
    // Item heights: index -1 is the selection field.
    int SetItemHeight(int index, int height);
    int GetItemHeight(int index) const { return index < 0 ? fieldHeight_ : itemHeight_; }

    // The text of the editable field (drop-down and simple styles).
    const std::string& GetEditText() const { return edit_; }
    void SetEditText(std::string_view text);
    DWORD ComboStyle() const { return GetStyle() & 0x3; }
    bool OwnerDrawn() const { return (GetStyle() & CBS_OWNERDRAWFIXED) != 0; }

    void SetImageList(const CImageList* images);
    const CImageList* GetImageList() const { return images_; }
    // Times WM_SETREDRAW switched drawing off and not yet on again.
    int RedrawStopped() const { return redrawOff_; }

    // The Qt view; null on a window without a Qt host.
    QComboBox* View() const;

    // Called by the view: the user chose an item, typed, or pressed a key.
    void UserSelected(int index);
    void UserEdited(std::string text);
    // A key before the view handles it; TRUE when consumed.
    virtual BOOL PreTranslateKeyDown(UINT vk) { return FALSE; }
    // Draws an item (itemID) or the selection field (ODS_COMBOBOXEDIT) of an
    // owner-drawn combo.
    virtual void DrawComboItem(DRAWITEMSTRUCT* dis) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

  protected:
    // WM_COMMAND with the control ID and code to the parent.
    void NotifyParent(UINT code);
    // The width of text in DEFAULT_GUI_FONT.
    int GuiTextWidth(std::string_view text);
    // The drop-down width that shows text whole: its width, the borders and
    // the vertical scroll bar.
    int DropWidthFor(std::string_view text);
    // Widens the drop-down list for text before it is added; an empty list
    // takes the width whatever it is, a list with items never narrows.
    void WidenFor(std::string_view text);

  private:
    struct Item {
        std::string text;
        int image = -1;
        std::uintptr_t data = 0;
        std::any payload;
    };
    struct Viewer;
    std::vector<Item> items_;
    int cur_ = -1;
    std::string edit_;
    int dropped_ = 0;
    int itemHeight_ = 0;
    int fieldHeight_ = 0;
    const CImageList* images_ = nullptr;
    int redrawOff_ = 0;
    std::unique_ptr<Viewer> viewer_;
};
