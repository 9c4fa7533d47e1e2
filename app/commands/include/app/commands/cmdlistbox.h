#pragma once
// The owner-drawn lists of command names: each entry has a text and a 32-bit
// item value whose low half is the command's kind (kind 1, user SQL, shows
// "*" before the name) and whose high half is the caller's value. Rows are
// five quarters of the GUI font's height. CCmdDragListBox also moves an
// entry where the mouse drops it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/dc.h"
#include "ui/stdctrl.h"

class CCmdListBoxBase {
  public:
    virtual ~CCmdListBoxBase();

    static DWORD SetItemInfo(WORD kind, WORD value) {
        return static_cast<DWORD>(kind) | (static_cast<DWORD>(value) << 16);
    }
    static void GetItemInfo(DWORD info, WORD* kind, WORD* value) {
        if (kind) *kind = static_cast<WORD>(info & 0xFFFF);
        if (value) *value = static_cast<WORD>(info >> 16);
    }

    // Appends; the new index.
    int AddItem(std::string_view text, WORD kind, WORD value);
    // Inserts before index (-1 or the count: appends); the new index, or
    // LB_ERR outside the list.
    int InsertItem(int index, std::string_view text, WORD kind, WORD value);
    BOOL GetItem(int index, std::string& text, WORD* kind, WORD* value) const;
    // The count left, or LB_ERR.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(entries_.size()); }
    std::string GetText(int index) const;
    DWORD GetItemData(int index) const;
    // The first entry whose text equals text (case-sensitive), or LB_ERR.
    int FindStringExact(std::string_view text) const;
    int GetCurSel() const { return cur_; }
    // -1 clears the selection; LB_ERR outside the list.
    int SetCurSel(int index);

    // Drawing switched off and on around a change of several steps.
    void SetRedraw(BOOL redraw);
    int RedrawStopped() const { return redrawOff_; }

    // Measures the row height and the marker's width in the GUI font.
    void MeasureItem(CDC* dc);
    int GetItemHeight() const { return itemHeight_; }
    int MarkerWidth() const { return markerWidth_; }
    static constexpr int kGap = 2;

    // The owner-draw call of one row.
    void DrawItem(DRAWITEMSTRUCT* dis);
    // Draws the entry's text into the row's rectangle.
    virtual void DrawItemText(CDC* dc, int index, const RECT& rect);

  private:
    struct Entry {
        std::string text;
        DWORD info = 0;
    };
    std::vector<Entry> entries_;
    int cur_ = -1;
    int redrawOff_ = 0;
    int itemHeight_ = 0;
    int markerWidth_ = 0;
};

class CCmdListBox : public CCmdListBoxBase {};

class CCmdDragListBox : public CCmdListBoxBase {
  public:
    // Called after the mouse moved an entry, with its new index.
    void SetMovedHandler(std::function<void(int)> moved) { moved_ = std::move(moved); }
    // The user dropped entry from before the entry at position (the count:
    // at the end), as the framework's drag list does; moves it with its item
    // value and selects it. FALSE when nothing moves.
    BOOL Dropped(int from, int position);

  private:
    std::function<void(int)> moved_;
};
