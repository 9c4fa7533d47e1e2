/*
 * Holds the command lists' entries in a vector together with a current-selection index, and
 * mirrors list-box calls such as inserting, deleting and selecting by index. Insert and delete
 * shift the selection so it keeps pointing at the same entry, and deleting the selected entry
 * clears it. Rows are drawn through the shared command-item drawer. The drag list's Dropped builds
 * a move from a delete and an insert, then calls the moved handler.
 */
#include "app/commands/cmdlistbox.h"

#include "dialogs/filedlgs.h"
#include "shared/cmdcombo.h"
#include "ui/system.h"

CCmdListBoxBase::~CCmdListBoxBase() = default;

int CCmdListBoxBase::AddItem(std::string_view text, WORD kind, WORD value) {
    return InsertItem(-1, text, kind, value);
}

int CCmdListBoxBase::InsertItem(int index, std::string_view text, WORD kind, WORD value) {
    // Both -1 and the count append. The selection shifts when an entry goes in at or before it, so
    // selection 2 with an insert at 1 becomes 3; no selection (-1) stays -1.
    if (index < -1 || index > GetCount()) return LB_ERR;
    if (index == -1) index = GetCount();
    entries_.insert(entries_.begin() + index, Entry{std::string(text), SetItemInfo(kind, value)});
    if (cur_ >= index) ++cur_;
    return index;
}

BOOL CCmdListBoxBase::GetItem(int index, std::string& text, WORD* kind, WORD* value) const {
    if (index < 0 || index >= GetCount()) return FALSE;
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    text = e.text;
    GetItemInfo(e.info, kind, value);
    return TRUE;
}

// Returns the count left, so 0 means the list is now empty.
int CCmdListBoxBase::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    entries_.erase(entries_.begin() + index);
    if (cur_ == index) {
        cur_ = -1;
    } else if (cur_ > index) {
        --cur_;
    }
    return GetCount();
}

void CCmdListBoxBase::ResetContent() {
    entries_.clear();
    cur_ = -1;
}

std::string CCmdListBoxBase::GetText(int index) const {
    // Out of range gives an empty text here and 0 from GetItemData, not LB_ERR.
    return index >= 0 && index < GetCount() ? entries_[static_cast<std::size_t>(index)].text
                                            : std::string();
}

DWORD CCmdListBoxBase::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? entries_[static_cast<std::size_t>(index)].info : 0;
}

int CCmdListBoxBase::FindStringExact(std::string_view text) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (entries_[static_cast<std::size_t>(i)].text == text) return i;
    }
    return LB_ERR;
}

int CCmdListBoxBase::SetCurSel(int index) {
    // An out-of-range index leaves the selection as it was.
    if (index < -1 || index >= GetCount()) return LB_ERR;
    cur_ = index;
    return index;
}

void CCmdListBoxBase::SetRedraw(BOOL redraw) {
    // Nested off calls are counted; each TRUE undoes one and never goes below zero, so drawing
    // counts as on only after as many TRUE as FALSE calls.
    if (redraw) {
        if (redrawOff_ > 0) --redrawOff_;
    } else {
        ++redrawOff_;
    }
}

void CCmdListBoxBase::MeasureItem(CDC* dc) {
    // The rows of every owner-drawn list of the program have one height.
    itemHeight_ = CQorFileListBox::ItemHeight(dc);
    // The GUI font is selected only to measure the "*" marker; the previous object is put back
    // afterwards.
    CGdiObject* old = dc->SelectStockObject(DEFAULT_GUI_FONT);
    markerWidth_ = dc->GetTextExtent("*").cx;
    if (old) dc->SelectObject(static_cast<CFont*>(old));
}

void CCmdListBoxBase::DrawItem(DRAWITEMSTRUCT* dis) {
    // itemID -1 is the call for an empty list, which has no row to draw.
    if (dis->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = dis->pDC;
    const CRect rect(dis->rcItem);
    // A full draw or a selection change repaints background, colors and text. A change of focus
    // alone only toggles the focus rectangle, which DrawFocusRect draws by XOR.
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        dc->FillSolidRect(&rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const COLORREF oldColor =
            dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        DrawItemText(dc, static_cast<int>(dis->itemID), rect);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldColor);
        if ((dis->itemAction & ODA_DRAWENTIRE) && (dis->itemState & ODS_FOCUS))
            dc->DrawFocusRect(&rect);
    } else if (dis->itemAction & ODA_FOCUS) {
        dc->DrawFocusRect(&rect);
    }
}

void CCmdListBoxBase::DrawItemText(CDC* dc, int index, const RECT& rect) {
    std::string text;
    WORD kind = 0;
    if (!GetItem(index, text, &kind, nullptr)) return;
    CRect inner(rect);
    // Insets the row by 2 pixels on the left and right and 1 on the top and bottom before the
    // shared drawer gets the text, kind, marker width and gap.
    inner.DeflateRect(2, 1);
    DrawCommandItemText(dc, inner, text, kind, markerWidth_, kGap);
}

BOOL CCmdDragListBox::Dropped(int from, int position) {
    const int n = GetCount();
    // position counts gaps in the list before the move, so a move down steps back one after the
    // delete. From 0 to position 3 of 3 deletes entry 0 and inserts at 2, the end.
    if (from < 0 || from >= n || position < 0 || position > n) return FALSE;
    // Dropping an entry before itself or the one after it leaves it in place.
    if (position == from || position == from + 1) return FALSE;
    std::string text;
    WORD kind = 0, value = 0;
    GetItem(from, text, &kind, &value);
    SetRedraw(FALSE);
    DeleteString(from);
    const int to = position > from ? position - 1 : position;
    InsertItem(to, text, kind, value);
    SetCurSel(to);
    SetRedraw(TRUE);
    if (moved_) moved_(to);
    return TRUE;
}
