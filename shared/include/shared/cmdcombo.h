#pragma once
// The owner-drawn combo box of command (or form) names. Each item carries a
// kind; kind 1 shows the marker "*" before the name.
#include <string>
#include <string_view>

#include "shared/pickercombo.h"

// Draws a command name into the item's rectangle already shrunk by its
// margins: for kind 1 "*" centred in the marker column at the left, then the
// name from the marker width plus the gap, in the GUI font, on one line,
// vertically centred, without prefix processing, ending with an ellipsis
// when it does not fit. The command lists of the program draw through it too.
void DrawCommandItemText(CDC* dc, const RECT& inner, std::string_view text, int kind,
                         int markerWidth, int gap);

class CCmdComboBox : public CPickerCombo {
  public:
    CCmdComboBox() = default;

    // Owner-drawn with strings whatever style is given.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    // Appends the name with its kind; the drop-down list widens to show it
    // and never narrows. Returns the index.
    int AddItem(std::string_view text, WORD kind);
    // Inserts at index; the drop-down width stays.
    int InsertItem(int index, std::string_view text, WORD kind);
    // The text and kind of an item; returns the kind (CB_ERR outside the list).
    int GetItem(int index, std::string& text, short* pKind) const;
    // The first item whose text equals text (case-sensitive), or -1.
    int FindItem(std::string_view text) const;
    // Selects FindItem's item and returns it; -1, the selection unchanged,
    // when there is none.
    int SelectItem(std::string_view text);
    // Deletes the item; the drop-down list becomes as wide as the widest
    // name left. Returns the count left, or CB_ERR.
    int RemoveItem(int index);

    // The selection field's height: the text height of DEFAULT_GUI_FONT + 2.
    void SetEditHeight();
    // Items are the text height + 2 high; the marker column as wide as "*".
    void MeasureItem();
    int MarkerWidth() const { return markerWidth_; }

    void DrawComboItem(DRAWITEMSTRUCT* dis) override;
    virtual void DrawItemContent(CDC* pDC, int index, const RECT* rect);

    int OnCreate(CREATESTRUCT* cs) override;

  private:
    int NameWidth(std::string_view text);
    int markerWidth_ = 0;
    int gap_ = 2;
};
