/*
 * An owner-drawn combo box of command names, where each item keeps a kind number in its item data
 * and items of kind 1 get a "*" in a marker column to the left of the name. Create forces fixed
 * owner drawing with stored strings, and OnCreate then measures the stock GUI font to set the item
 * heights and the marker column's width. AddItem and RemoveItem keep the dropped list wide enough
 * for the widest name plus the marker column and gap. DrawComboItem paints the background, colours
 * and focus, then hands the text to DrawItemContent and DrawCommandItemText.
 */
#include "shared/cmdcombo.h"

#include <algorithm>

#include "ui/system.h"

namespace {
constexpr std::string_view kMarker = "*";
constexpr WORD kMarkedKind = 1;

// Selects the stock GUI font into a client DC, reads its metrics and, when asked, the pixel width
// of the marker, then puts the old font back before the DC goes.
TEXTMETRIC GuiMetrics(CWnd* wnd, int* starWidth) {
    CClientDC dc(wnd);
    CFont* old = dc.SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (starWidth) *starWidth = dc.GetTextExtent(kMarker).cx;
    dc.SelectObject(old);
    return tm;
}
}  // namespace

BOOL CCmdComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CPickerCombo::Create(style | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, rect, parent, id);
}

int CCmdComboBox::OnCreate(CREATESTRUCT* cs) {
    if (CPickerCombo::OnCreate(cs) == -1) return -1;
    // This runs before any item is added, so markerWidth_ is set by the time NameWidth needs it.
    MeasureItem();
    return 0;
}

// The names are drawn after the marker column, so the list makes room for it.
int CCmdComboBox::NameWidth(std::string_view text) {
    // For example, if DropWidthFor gives 120, markerWidth_ is 6 and gap_ is 4, the list needs 130
    // pixels.
    return DropWidthFor(text) + markerWidth_ + gap_;
}

int CCmdComboBox::AddItem(std::string_view text, WORD kind) {
    int wanted = NameWidth(text);
    // The first item sets the width outright, even below the current one; after that the width
    // only grows.
    if (GetCount() == 0 || wanted > GetDroppedWidth()) SetDroppedWidth(wanted);
    int index = CPickerCombo::InsertItem(-1, text);
    SetItemData(index, kind);
    return index;
}

// Unlike AddItem, this leaves the dropped width as it is.
int CCmdComboBox::InsertItem(int index, std::string_view text, WORD kind) {
    int at = CPickerCombo::InsertItem(index, text);
    SetItemData(at, kind);
    return at;
}

// The kind comes back both as the result and through pKind, cut to a short; an index outside
// 0..count-1 gives CB_ERR and leaves text alone.
int CCmdComboBox::GetItem(int index, std::string& text, short* pKind) const {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    text = GetLBText(index);
    auto kind = static_cast<short>(GetItemData(index));
    if (pKind) *pKind = kind;
    return kind;
}

// Exact, case-sensitive comparison; the first match wins and -1 means no item has that text.
int CCmdComboBox::FindItem(std::string_view text) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetLBText(i) == text) return i;
    }
    return -1;
}

int CCmdComboBox::SelectItem(std::string_view text) {
    int index = FindItem(text);
    if (index >= 0) SetCurSel(index);
    return index;
}

// DeleteString returns how many items are left, and the width is measured again over those; with
// none left the width becomes 0.
int CCmdComboBox::RemoveItem(int index) {
    int left = DeleteString(index);
    if (left == CB_ERR) return CB_ERR;
    int widest = 0;
    for (int i = 0; i < left; ++i) widest = std::max(widest, NameWidth(GetLBText(i)));
    SetDroppedWidth(widest);
    return left;
}

void CCmdComboBox::SetEditHeight() {
    // Index -1 sets the height of the selection field, two pixels taller than the font.
    SetItemHeight(-1, GuiMetrics(this, nullptr).tmHeight + 2);
}

void CCmdComboBox::MeasureItem() {
    int star = 0;
    // With fixed owner drawing, index 0 sets the height shared by every list item.
    SetItemHeight(0, GuiMetrics(this, &star).tmHeight + 2);
    markerWidth_ = star;
}

void CCmdComboBox::DrawComboItem(DRAWITEMSTRUCT* dis) {
    // An item ID of -1 means there is no item to draw, as in an empty list.
    if (dis->itemID == static_cast<UINT>(-1)) return;
    CDC* dc = dis->pDC;
    CRect rect(dis->rcItem);
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        dc->FillSolidRect(&rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        COLORREF oldColor =
            dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        int oldMode = dc->SetBkMode(TRANSPARENT);
        DrawItemContent(dc, static_cast<int>(dis->itemID), &rect);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldColor);
        // DrawFocusRect draws by inversion, so a focus-only action toggles the rectangle drawn on
        // an earlier call.
        if ((dis->itemAction & ODA_DRAWENTIRE) && (dis->itemState & ODS_FOCUS)) {
            dc->DrawFocusRect(&rect);
        }
    } else if (dis->itemAction & ODA_FOCUS) {
        dc->DrawFocusRect(&rect);
    }
}

void CCmdComboBox::DrawItemContent(CDC* pDC, int index, const RECT* rect) {
    std::string text;
    short kind = 0;
    if (GetItem(index, text, &kind) == CB_ERR) return;
    CRect r(*rect);
    // Leaves 2 pixels at the sides and 1 at top and bottom around the text.
    r.DeflateRect(2, 1);
    DrawCommandItemText(pDC, r, text, kind, markerWidth_, gap_);
}

// Splits the inner rectangle into the marker column and the name area after the gap; the name is
// one line, shows "&" as is and ends in an ellipsis when it doesn't fit.
void DrawCommandItemText(CDC* dc, const RECT& inner, std::string_view text, int kind,
                         int markerWidth, int gap) {
    const CRect r(inner);
    CRect marker(r.left, r.top, r.left + markerWidth, r.bottom);
    CRect name(r.left + markerWidth + gap, r.top, r.right, r.bottom);
    CFont* old = dc->SelectObject(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT)));
    if (kind == kMarkedKind) dc->DrawText(kMarker, &marker, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->DrawText(text, &name, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SelectObject(old);
}
