/*
 * Holds the fixed tables that define each toolbar, the bars each screen shows, the bitmap list and
 * the default docking order, together with the layout arithmetic that breaks a bar's buttons into
 * rows. Layout works on a flat list of LayoutItem values: WrapToWidth sets the wrap flags,
 * ArrangementRects turns those flags into rectangles, and ArrangementSize takes their bounding
 * size, while SizeToLength and LayOutBar search over widths by repeating those steps.
 * CQorToolBar::CreateBar must run first, because it fills the button list from a kBars entry.
 * CCommandBar and CFormBar call it and then turn chosen buttons into separators that carry a combo
 * box or the font boxes. CCommandBar reports list choices through chosen_, and CFormBar keeps the
 * face and size texts and bumps revision_ after each change.
 */
#include "app/frame/toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/frame/resources.h"

namespace app {

namespace {

// Each entry gives the bar id, two resource numbers, the caption, the sides it may dock to and its
// button command ids, where 0 marks a plain separator. The first number after the bar id of every
// entry also appears in kBitmaps.
const std::vector<ToolBarDef> kBars = {
    {BAR_STANDARD,
     30150,
     35061,
     "標準",
     DockSides::Any,
     {57600, 57601, 57603, 0, 30055, 30056, 0, 30128}},
    {BAR_COMMAND,
     30142,
     35062,
     "コマンド",
     DockSides::TopBottom,
     {30021, 30029, 30023, 0, 30022, 30018, 30017, 0, 30024, 30025, 30027, 30026}},
    {BAR_FORMAT,
     30146,
     35063,
     "書式設定",
     DockSides::TopBottom,
     {30065, 30067, 0, 30064, 30066, 0, 30001, 30000, 30002}},
    {BAR_LAYOUT,
     30147,
     35064,
     "レイアウト設定",
     DockSides::Any,
     {30087, 0, 30072, 30074, 30076, 30071, 0, 30080, 30079, 30078, 0, 30084, 30083, 30082, 30081}},
    {BAR_RECORD,
     30155,
     35065,
     "レコード",
     DockSides::TopBottom,
     {30120, 30106, 30116, 30112, 30107, 0, 30115, 0, 30108}},
    {BAR_SEARCH, 30156, 35068, "検索", DockSides::TopBottom, {30125, 31000, 31001, 31002, 31003,
                                                              31004, 31005, 31006, 31007, 31008,
                                                              31009, 31010, 31011, 31012, 31013,
                                                              0,     30126, 30124, 30123, 30122}},
    {BAR_OBJECT,
     30151,
     35066,
     "オブジェクト",
     DockSides::Any,
     {30101, 0, 30045, 30048, 30047, 30046}},
    {BAR_EDIT,
     30143,
     35067,
     "編集",
     DockSides::Any,
     {30063, 0, 57603, 0, 30056, 0, 57643, 57644, 0, 57635, 57634, 57637}},
    {BAR_MOVE, 30157, 35091, "移動", DockSides::Any, {30189, 30190}},
    {BAR_RECORD_PROCESS,
     30159,
     35136,
     "処理実行",
     DockSides::Any,
     {30118, 30117, 30119, 30110, 0, 30199, 30204, 0, 30203, 30202}},
};

// Indexed by screen number, as BarsOfScreen reads it; the bars in each row are listed by id, and
// the same bar may appear on several screens.
const std::vector<std::vector<UINT>> kScreenBars = {
    {BAR_STANDARD, BAR_COMMAND, BAR_SEARCH},
    {BAR_FORMAT, BAR_LAYOUT, BAR_OBJECT, BAR_EDIT},
    {BAR_LAYOUT, BAR_EDIT},
    {BAR_RECORD, BAR_RECORD_PROCESS, BAR_EDIT},
    {BAR_RECORD, BAR_MOVE, BAR_RECORD_PROCESS, BAR_EDIT},
};

// Ascending, and made of exactly the first resource number of each kBars entry.
const std::vector<UINT> kBitmaps = {30142, 30143, 30146, 30147, 30150,
                                    30151, 30155, 30156, 30157, 30159};

// Steps are listed in the order they are meant to apply: every RightOf step names, as its third
// field, a bar that an earlier step has already placed, and the other steps leave that field 0.
const std::vector<DockStep> kDocking = {
    {BAR_STANDARD, DockPlace::Left, 0},
    {BAR_COMMAND, DockPlace::Top, 0},
    {BAR_SEARCH, DockPlace::RightOf, BAR_COMMAND},
    {BAR_MOVE, DockPlace::Left, 0},
    {BAR_RECORD, DockPlace::Top, 0},
    {BAR_RECORD_PROCESS, DockPlace::RightOf, BAR_RECORD},
    {BAR_EDIT, DockPlace::RightOf, BAR_MOVE},
    {BAR_LAYOUT, DockPlace::Top, 0},
    {BAR_OBJECT, DockPlace::RightOf, BAR_LAYOUT},
    {BAR_FORMAT, DockPlace::Top, 0},
};

// Wide enough for 27 average characters of the list's font and a scroll bar.
constexpr int kCommandListWidth = 27 * 7 + 17;
// The height of the list's selection field.
constexpr int kCommandListHeight = 22;
constexpr int kFaceBoxWidth = 150;
constexpr int kSizeBoxWidth = 50;
// The largest 16-bit signed value; used as a width no row reaches, so WrapToWidth sets no break
// and every visible item lands on one row.
constexpr int kWidest = 32767;

}  // namespace

const std::vector<ToolBarDef>& ToolBarDefs() {
    return kBars;
}

// Linear search over kBars; the returned pointer refers to static storage and stays valid for the
// whole run, and an unknown id gives nullptr.
const ToolBarDef* FindToolBarDef(UINT barId) {
    for (const auto& def : kBars)
        if (def.barId == barId) return &def;
    return nullptr;
}

const std::vector<UINT>& BarsOfScreen(int screen) {
    // A function-local static, so the reference returned for a negative or too-large screen number
    // stays valid after the call.
    static const std::vector<UINT> none;
    return screen >= 0 && screen < static_cast<int>(kScreenBars.size()) ? kScreenBars[screen]
                                                                        : none;
}

const std::vector<UINT>& ToolBarBitmaps() {
    return kBitmaps;
}

const std::vector<DockStep>& DefaultDocking() {
    return kDocking;
}

// ---- layout

CSize ButtonSize(const LayoutItem& item) {
    // A separator marked to wrap becomes a horizontal line between rows, so its thickness is taken
    // from its width: a separator 8 wide and 22 high gives 8 by 8.
    CSize size = item.size;
    if (item.separator && item.wrap) size.cy = size.cx;
    return size;
}

// Places the items left to right, starting a new row after each item that wraps. Each row is as
// tall as its tallest item. A wrapping separator gets its own band below its row, with a height
// equal to its width. Hidden items keep empty rectangles, so the result stays index-aligned with
// items. Example: buttons of 23 by 22, then a wrapping 8-wide separator, then one more button
// gives the row 0..46 by 0..22, the line (0,22)-(46,30) and the last button at y 30.
std::vector<CRect> ArrangementRects(const std::vector<LayoutItem>& items) {
    std::vector<CRect> rects(items.size());
    // Indices of the separator lines, whose right edge is fixed at the end, once the widest row is
    // known.
    std::vector<std::size_t> lines;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int width = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& item = items[i];
        if (item.hidden) continue;
        const CSize size = ButtonSize(item);
        // A wrapping separator is laid out as a line between the rows.
        if (!(item.separator && item.wrap)) {
            rects[i] = CRect(x, y, x + size.cx, y + size.cy);
            x += size.cx;
            rowHeight = std::max(rowHeight, static_cast<int>(size.cy));
            width = std::max(width, x);
        }
        // Wrap on an ordinary button means the break comes after it: the button stays on this row
        // and the next item starts the following one.
        if (item.wrap) {
            y += rowHeight;
            if (item.separator) {
                rects[i] = CRect(0, y, 0, y + size.cy);
                lines.push_back(i);
                y += size.cy;
            }
            x = 0;
            rowHeight = 0;
        }
    }
    // A line spans the widest row of the whole bar, including the rows below it, which is only
    // known after the loop.
    for (std::size_t i : lines) rects[i].right = width;
    return rects;
}

// Bounding size of the visible buttons only: hidden items and the separator lines are skipped, so
// a line under the last row adds no height. An empty or fully hidden list gives 0 by 0.
CSize ArrangementSize(const std::vector<LayoutItem>& items) {
    const std::vector<CRect> rects = ArrangementRects(items);
    CSize total{0, 0};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].hidden || (items[i].separator && items[i].wrap)) continue;
        total.cx = std::max(total.cx, rects[i].right);
        total.cy = std::max(total.cy, rects[i].bottom);
    }
    return total;
}

// Greedy wrapping that first clears every wrap flag, so the result depends only on width. When an
// item would overflow its row, a break is set at an earlier item of the same row, and the loop
// resumes just after that break, so the moved items are measured again on the new row. Example at
// width 0 with buttons A, B and C: B overflows, A gets the break, B is measured again and starts
// row 2, C overflows and B gets the break, which returns 3, one button per row. Returns the number
// of rows.
int WrapToWidth(std::vector<LayoutItem>& items, int width) {
    for (LayoutItem& item : items) item.wrap = false;
    int rows = 1;
    int x = 0;
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        if (items[i].hidden) continue;
        const int dx = items[i].size.cx;
        if (x + dx <= width) {
            x += dx;
            continue;
        }
        bool found = false;
        // A plain separator of this row, at or before the button.
        for (int j = i; j >= 0 && !items[j].wrap; --j) {
            if (items[j].separator && items[j].id == 0 && !items[j].hidden) {
                items[j].wrap = true;
                // The loop's ++i then continues with the item after the break.
                i = j;
                found = true;
                break;
            }
        }
        // Else before an ordinary button; never at an embedded control.
        if (!found) {
            // Starts at i - 1 so that the break falls before the overflowing item, and skips
            // hidden items and id-bearing separators. When the overflowing item is the first of
            // its row, it reaches the previous break at once, finds nothing and leaves the item on
            // its too-narrow row.
            for (int j = i - 1; j >= 0 && !items[j].wrap; --j) {
                if (items[j].hidden || (items[j].separator && items[j].id != 0)) continue;
                items[j].wrap = true;
                i = j;
                found = true;
                break;
            }
        }
        if (found) {
            x = 0;
            ++rows;
        } else {
            x += dx;
        }
    }
    return rows;
}

// For a floating bar, the length is a width. The search finds the narrowest width that needs no
// more rows than the given one, and it relies on the row count never rising as the width grows.
// The bar is then wrapped again at the width the arrangement actually takes, since breaks at
// separators can leave it narrower than the width searched for. For a vertical length, the length
// is a target height, searched for between the one-per-row and single-row widths. On return, items
// carry the wrap flags of the size returned.
CSize SizeToLength(std::vector<LayoutItem>& items, int length, bool vertical) {
    if (!vertical) {
        const int rows = WrapToWidth(items, length);
        int low = 0;
        int high = length;
        // Binary search over [0, length]: a width that gives more rows is too narrow, so the lower
        // bound moves past it.
        while (low < high) {
            const int middle = (low + high) / 2;
            if (WrapToWidth(items, middle) > rows) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        WrapToWidth(items, high);
        const CSize size = ArrangementSize(items);
        WrapToWidth(items, size.cx);
        return ArrangementSize(items);
    }
    WrapToWidth(items, 0);
    // Width 0 gives the narrowest arrangement, and kWidest the widest, which bound the search.
    int low = ArrangementSize(items).cx;
    WrapToWidth(items, kWidest);
    int high = ArrangementSize(items).cx;
    // Narrower arrangements are taller.
    while (low <= high) {
        const int middle = (low + high) / 2;
        WrapToWidth(items, middle);
        const int height = ArrangementSize(items).cy;
        // Only an exact height match ends early; the items are then wrapped at that middle width.
        if (height == length) return ArrangementSize(items);
        if (height > length) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // With no width giving exactly that height, the bar falls back to a single row.
    WrapToWidth(items, kWidest);
    return ArrangementSize(items);
}

// Fixed-size bars keep the breaks they already carry and are only measured. Other bars are wrapped
// into one row when docked horizontally, into one button per row when docked vertically (width 0,
// as WrapToWidth shows), or to the floating width when floating.
CSize LayOutBar(std::vector<LayoutItem>& items, BarPlace place, bool fixedSize, int floatingWidth) {
    if (!fixedSize) {
        switch (place) {
            case BarPlace::Horizontal:
                WrapToWidth(items, kWidest);
                break;
            case BarPlace::Vertical:
                WrapToWidth(items, 0);
                break;
            case BarPlace::Floating:
                return SizeToLength(items, floatingWidth, false);
        }
    }
    return ArrangementSize(items);
}

// ---- CQorToolBar

bool CQorToolBar::CreateBar(UINT barId) {
    // def_ points into kBars. For an unknown id it is left null, the call returns false and the
    // other members stay as they were.
    def_ = FindToolBarDef(barId);
    if (!def_) return false;
    barId_ = barId;
    caption_ = def_->caption;
    // Cleared so that calling CreateBar again rebuilds the list instead of appending to it.
    buttons_.clear();
    int image = 0;
    for (UINT id : def_->buttons) {
        ToolButton b;
        b.id = id;
        if (id == 0) {
            b.style = TBSTYLE_SEP;
        } else {
            b.image = image;
        }
        // Counted for separators as well, so each button's image equals its position in the
        // definition: in the standard bar, 30055 at position 4 gets image 4, not 3.
        ++image;
        buttons_.push_back(std::move(b));
    }
    RenewLabels();
    return true;
}

// Labels come from the command's prompt text through TipOf; a command without text gets an empty
// label, and separators, including those that carry a control, always get an empty one.
void CQorToolBar::RenewLabels() {
    for (ToolButton& b : buttons_) {
        if (b.IsSeparator() || b.id == 0) {
            b.label.clear();
            continue;
        }
        const CommandText* text = FindCommandText(b.id);
        b.label = text ? TipOf(text->prompt) : std::string();
    }
}

bool CQorToolBar::SetTextMode(bool on) {
    textMode_ = on;
    // The labels stay in the buttons when the mode goes off.
    if (on) RenewLabels();
    // Tooltips are on only while labels are off; the call always reports success.
    toolTips_ = !on;
    return true;
}

// First button with the id, or -1; an id of 0 matches the first plain separator.
int CQorToolBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].id == id) return static_cast<int>(i);
    return -1;
}

// An index equal to the button count appends; anything outside 0..count is refused and leaves the
// list unchanged.
bool CQorToolBar::InsertButton(int index, const ToolButton& button) {
    if (index < 0 || index > static_cast<int>(buttons_.size())) return false;
    buttons_.insert(buttons_.begin() + index, button);
    return true;
}

bool CQorToolBar::DeleteButton(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return false;
    buttons_.erase(buttons_.begin() + index);
    return true;
}

// An index outside the list is ignored. The flag set here is what LayoutItems reads as a wrap, so
// LayOutBar for fixed-size bars honours it.
void CQorToolBar::SetWrap(int index, bool wrap) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    if (wrap) {
        buttons_[index].state |= TBSTATE_WRAP;
    } else {
        buttons_[index].state &= static_cast<BYTE>(~TBSTATE_WRAP);
    }
}

// One item per button, index-aligned with buttons_. A separator is as wide as its own width field
// and as tall as a button, which is how a separator carrying a combo box reserves the combo's
// width.
std::vector<LayoutItem> CQorToolBar::LayoutItems() const {
    std::vector<LayoutItem> items;
    for (const ToolButton& b : buttons_) {
        LayoutItem item;
        item.id = b.id;
        item.separator = b.IsSeparator();
        item.hidden = b.IsHidden();
        item.wrap = (b.state & TBSTATE_WRAP) != 0;
        item.size = item.separator ? CSize{b.width, GetButtonSize().cy} : GetButtonSize();
        items.push_back(item);
    }
    return items;
}

// ---- CCommandBar

CCommandBar::CCommandBar() = default;
CCommandBar::~CCommandBar() = default;

bool CCommandBar::Create() {
    // The button list must exist first: the output button and the list's placeholder are looked up
    // in it below.
    if (!CreateBar(BAR_COMMAND)) return false;
    fixedSize_ = true;
    comboWidth_ = kCommandListWidth;
    // The plate is made without a parent: the window layer puts it into the
    // bar's window, and the bar hears the list through it.
    if (!plate_.CreatePlate(0, CRect(0, 0, comboWidth_, kCommandListHeight), nullptr, kPlateId))
        return false;
    // Routes what the plate hears from its child list to OnPlateMessage.
    plate_.SetForward([this](UINT message, WPARAM wParam, LPARAM lParam) {
        return OnPlateMessage(message, wParam, lParam);
    });
    // The list is created inside the plate and sized like it.
    if (!combo_.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                       CRect(0, 0, comboWidth_, kCommandListHeight), &plate_, ID_COMMAND_LIST))
        return false;
    combo_.SetEditHeight();
    const int output = CommandToIndex(ID_OUTPUT_SCREEN);
    if (output >= 0) {
        buttons_[output].style = TBSTYLE_DROPDOWN;
        // Kept as an index, so it stays right only while no button is inserted or deleted ahead of
        // it; the deletions below all come after it.
        outputButton_ = output;
        // The other destinations are chosen from the drop-down.
        for (int n = 0; n < 3 && output + 1 < static_cast<int>(buttons_.size()); ++n)
            DeleteButton(output + 1);
    }
    // Called only after comboWidth_ is set, since the horizontal placeholder takes its width from
    // it.
    SetVertical(false);
    return true;
}

LRESULT CCommandBar::OnPlateMessage(UINT message, WPARAM wParam, LPARAM) {
    // The window layer's combo box tells a choice of the user (the list
    // closed on an item) as a selection change; a selection set by the
    // program sends nothing.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_COMMAND_LIST &&
        HIWORD(wParam) == CBN_SELCHANGE)
        OnCommandChosen();
    // Every message gets 0, whether or not it was a selection change.
    return 0;
}

// Without a list placeholder in the bar, only the flag changes.
void CCommandBar::SetVertical(bool vertical) {
    vertical_ = vertical;
    const int index = CommandToIndex(ID_COMMAND_LIST);
    if (index < 0) return;
    ToolButton& b = buttons_[index];
    if (vertical) {
        b.style = TBSTYLE_BUTTON;
        // A vertical bar shows a plain button in place of the list, with the image at its current
        // position.
        b.image = index;
    } else {
        // The list sits on a separator as wide as itself.
        b.style = TBSTYLE_SEP;
        b.width = comboWidth_;
    }
}

void CCommandBar::ClearCommandList() {
    combo_.ResetContent();
}

// Selecting by the program notifies no one: unlike the Select…Command methods, this never calls
// OnCommandChosen. An empty name clears the selection and returns -1.
int CCommandBar::SelectCommand(const std::string& name) {
    if (name.empty()) {
        combo_.SetCurSel(-1);
        return -1;
    }
    return combo_.SelectItem(name);
}

void CCommandBar::AddCommand(const std::string& name, int kind) {
    combo_.AddItem(name, static_cast<WORD>(kind));
}

// After the removal, the item that moved into the removed place is selected, or the new last item
// if the removed one was last, and the choice is reported. Example: with 3 items, removing index 2
// leaves 2 and selects index 1. An unknown name, or a list left empty, changes nothing more and
// reports nothing.
void CCommandBar::RemoveCommand(const std::string& name) {
    const int index = combo_.FindItem(name);
    if (index < 0) return;
    const int left = combo_.RemoveItem(index);
    if (left <= 0) return;
    combo_.SetCurSel(std::min(index, left - 1));
    OnCommandChosen();
}

// Needs at least two items; with no selection (-1), a previous item counts as available.
BOOL CCommandBar::HasPreviousCommand() const {
    return combo_.GetCount() > 1 && combo_.GetCurSel() != 0;
}

BOOL CCommandBar::HasNextCommand() const {
    return combo_.GetCount() > 1 && combo_.GetCurSel() != combo_.GetCount() - 1;
}

void CCommandBar::SelectPreviousCommand() {
    const int selection = combo_.GetCurSel();
    if (combo_.GetCount() < 2 || selection == 0) return;
    // With no selection, stepping back starts from the last item, and stepping forward starts from
    // the first one.
    combo_.SetCurSel(selection < 0 ? combo_.GetCount() - 1 : selection - 1);
    OnCommandChosen();
}

void CCommandBar::SelectNextCommand() {
    const int selection = combo_.GetCurSel();
    if (combo_.GetCount() < 2 || selection == combo_.GetCount() - 1) return;
    combo_.SetCurSel(selection < 0 ? 0 : selection + 1);
    OnCommandChosen();
}

void CCommandBar::EnableCommandList(BOOL enable) {
    combo_.EnableWindow(enable);
}

void CCommandBar::OnSelEndOk(int index) {
    // A negative index or a selection the list refuses reports nothing.
    if (combo_.SetCurSel(index) == CB_ERR || index < 0) return;
    OnCommandChosen();
}

void CCommandBar::OnCommandChosen() {
    const int selection = combo_.GetCurSel();
    if (selection < 0) return;
    // The chosen_ callback gets both the index and the item's text; it may be unset, in which case
    // nothing is told.
    if (chosen_) chosen_(selection, combo_.GetLBText(selection));
}

// ---- CFormBar

bool CFormBar::Create() {
    if (!CreateBar(BAR_FORMAT)) return false;
    fixedSize_ = true;
    // The two boxes sit on separators as wide as themselves.
    for (auto [id, width] :
         {std::pair{ID_FONT_FACE, kFaceBoxWidth}, std::pair{ID_FONT_SIZE, kSizeBoxWidth}}) {
        const int index = CommandToIndex(id);
        // A box id missing from the bar is skipped and not treated as failure.
        if (index < 0) continue;
        buttons_[index].style = TBSTYLE_SEP;
        buttons_[index].width = width;
    }
    return true;
}

// A new list invalidates the selected index, but the shown face text is kept.
void CFormBar::SetFaces(std::vector<std::string> faces) {
    faces_ = std::move(faces);
    faceSelection_ = -1;
    ++revision_;
}

void CFormBar::SetFontFace(const std::string& face) {
    // Setting the face already shown does nothing, not even a revision bump.
    if (face == faceText_) return;
    faceSelection_ = -1;
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        // Prefix match, and the first face that matches wins: with faces Arial and Arial Black,
        // "Ari" selects index 0 and shows "Arial". A face matching none is shown as given.
        if (faces_[i].compare(0, face.size(), face) == 0) {
            faceSelection_ = static_cast<int>(i);
            break;
        }
    }
    faceText_ = faceSelection_ >= 0 ? faces_[faceSelection_] : face;
    ++revision_;
}

// A negative size stands for no single size and shows an empty box.
void CFormBar::SetFontSize(int tenths) {
    sizeText_ = tenths < 0 ? std::string() : FontSizeText(tenths);
    ++revision_;
}

// Disabling clears both texts and the selection; enabling keeps whatever texts are set.
void CFormBar::EnableFontSelection(BOOL enable) {
    if (!enable) {
        faceText_.clear();
        sizeText_.clear();
        faceSelection_ = -1;
    }
    enabled_ = enable != 0;
    ++revision_;
}

// An index outside the face list is ignored without a callback.
void CFormBar::OnFaceChosen(int index) {
    if (index < 0 || index >= static_cast<int>(faces_.size())) return;
    faceSelection_ = index;
    faceText_ = faces_[index];
    if (faceChosen_) faceChosen_(faceText_);
}

// The raw text is kept as typed, and the callback gets the parsed tenths, which is -1 when the
// text does not parse.
void CFormBar::OnSizeText(const std::string& text) {
    sizeText_ = text;
    if (sizeChosen_) sizeChosen_(ParseFontSize(text));
}

// Whole points print without decimals and others with one: 120 gives "12" and 105 gives "10.5".
std::string FontSizeText(int tenths) {
    char buffer[32];
    if (tenths % 10 == 0) {
        std::snprintf(buffer, sizeof buffer, "%d", tenths / 10);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
    }
    return buffer;
}

int ParseFontSize(const std::string& text) {
    if (text.empty()) return -1;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number, since strtod stops at the first foreign character: "12 " is
    // refused, while leading spaces are accepted. Values below 0 or above 10000 points are refused
    // too.
    if (end == text.c_str() || *end != '\0' || value < 0 || value > 10000) return -1;
    // Rounds to the nearest tenth: "10.56" gives 105.6 + 0.5, truncated to 106.
    return static_cast<int>(value * 10 + 0.5);
}

}  // namespace app
