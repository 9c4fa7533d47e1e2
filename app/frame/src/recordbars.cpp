/*
 * Builds three toolbars on CQorToolBar and the number display they share. CNumButton keeps a
 * 1-based position and a record count, bumps revision_ on each real change and queues redraws in
 * redraw_. Text then renders either "position/count" or the bare count. CRecordBar keeps its
 * slider range and position in step with that display, CSearchBar shows only a count, and
 * CSearchRecordBar removes or restores its execute and mark-delete buttons. Each bar's CreateBar
 * must succeed before its buttons are restyled or laid out.
 */
#include "app/frame/recordbars.h"

#include <algorithm>

#include "app/frame/resources.h"
#include "ui/dc.h"
#include "ui/system.h"

namespace app {

namespace {

constexpr UINT ID_SQL_BUTTON = 30125;
constexpr UINT ID_MARK_DELETE_BUTTON = 30110;
constexpr UINT ID_EXECUTE_BUTTON = 30117;
constexpr UINT ID_RESEARCH_BUTTON = 30118;
constexpr UINT ID_SQL_DIALOG_BUTTON = 30119;
constexpr UINT ID_HISTORY_BUTTON = 30202;
// A count this long as text is wider than any before it.
constexpr LONG kWidestCount = 1000000;

// Width of the decimal text of value, counting a minus sign: Digits(-1) is 2 and Digits(999) is 3.
int Digits(LONG value) {
    return static_cast<int>(std::to_string(value).size());
}

// Turns a button into a separator as wide as the window put in its place.
void MakePlace(CQorToolBar& bar, UINT id, int width) {
    // A missing id leaves the bar unchanged, so a layout without that button is simply skipped.
    const int index = bar.CommandToIndex(id);
    if (index < 0) return;
    ToolButton& b = bar.Buttons()[static_cast<std::size_t>(index)];
    b.style = TBSTYLE_SEP;
    b.width = width;
    b.label.clear();
}

}  // namespace

// ---- the number display

void CNumButton::SetMode(BYTE on) {
    // Any nonzero on counts as TRUE. Switching position mode on also sets countIsZero_, so Text
    // shows the bare count until SetCount reports a nonzero one.
    positionMode_ = on ? TRUE : FALSE;
    countIsZero_ = positionMode_;
}

// Redraws are recorded rather than done: the counter grows with each request, and erase keeps only
// the latest request's value.
void CNumButton::Invalidate(bool erase) {
    ++redraw_.count;
    redraw_.erase = erase;
}

void CNumButton::SetPosition(LONG index, BOOL redraw) {
    // Indices are 0-based and shown 1-based, so index 0 displays as 1. While firstPaint_ is set,
    // even a repeated position goes through, and that state ends here.
    const LONG position = index + 1;
    if (!firstPaint_ && position == position_) return;
    position_ = position;
    firstPaint_ = FALSE;
    ++revision_;
    if (redraw) Invalidate(false);
}

void CNumButton::SetCount(LONG count, BOOL redraw) {
    // A repeated count is ignored once a real count has been taken.
    if (!firstPaint_ && count == count_) return;
    const LONG old = count_;
    count_ = count;
    // No count yet: the next one is taken whatever it is.
    firstPaint_ = count == -1 ? TRUE : FALSE;
    // Zero here makes Text show a bare 0 instead of "position/0".
    countIsZero_ = count == 0 ? TRUE : FALSE;
    ++revision_;
    if (!redraw) return;
    // A shorter text leaves the old digits behind unless erased.
    const bool erase = Digits(count) < Digits(old) || count == -1 || count == kWidestCount;
    // Going from 1000 to 999 erases, because 3 digits follow 4; going from 999 to 1000 does not,
    // since the longer text covers the old one.
    Invalidate(erase);
}

std::optional<std::string> CNumButton::Text() const {
    // Nothing is drawn until a count is known; -1 means no count yet.
    if (firstPaint_ || count_ == -1) return std::nullopt;
    if (positionMode_ && !countIsZero_)
        return std::to_string(position_) + "/" + std::to_string(std::max<LONG>(count_, 0));
    return std::to_string(count_);
}

COLORREF CNumButton::BackColor() const {
    return useOwnColor_ ? ownColor_ : GetSysColor(COLOR_WINDOW);
}

COLORREF CNumButton::TextColor() const {
    // Red text unless normalText_ is set.
    return normalText_ ? GetSysColor(COLOR_WINDOWTEXT) : RGB(255, 0, 0);
}

void CNumButton::DrawItem(CDC& dc, const CRect& item) const {
    const auto text = Text();
    if (!text) return;
    CRect r = item;
    // The 2-pixel inset leaves the item's outer border pixels unpainted.
    r.DeflateRect(2, 2);
    dc.FillSolidRect(&r, BackColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TextColor());
    dc.DrawText(*text, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CNumButton::EraseBackground(CDC& dc, const CRect& client) const {
    CRect r = client;
    dc.FillSolidRect(&r, BackColor());
    dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
}

UINT CNumButton::GetDlgCode() const {
    // Reported as static, so dialog navigation treats the display as a label rather than an input.
    return DLGC_STATIC;
}

// ---- the record bar

bool CRecordBar::CreateBar() {
    if (!CQorToolBar::CreateBar(BAR_RECORD)) return false;
    // The slider restarts from its default range each time the bar is created.
    slider_ = RecordSlider{};
    number_.SetMode(TRUE);
    // The display switch drops down the list of the command's forms.
    for (ToolButton& b : buttons_)
        if (b.id == ID_SCREEN_SWITCH) b.style = TBSTYLE_DROPDOWN;
    // Layout runs last, after the restyling, on the buttons the base bar created.
    LayoutControls();
    return true;
}

void CRecordBar::LayoutControls() {
    MakePlace(*this, ID_RECORD_SLIDER, kSliderWidth);
    MakePlace(*this, ID_RECORD_NUMBER, kNumberWidth);
}

void CRecordBar::SetRecordPosition(LONG index) {
    // The slider is clamped to its range, but the display gets the raw index, so an index past the
    // last record still shows on the number.
    slider_.pos = std::clamp<int>(static_cast<int>(index), slider_.min, slider_.max);
    number_.SetPosition(index, TRUE);
}

void CRecordBar::SetRecordCount(LONG count) {
    // No records (or no count yet) leave the slider one empty step, never a
    // negative range.
    slider_.max = std::max<int>(static_cast<int>(count) - 1, 0);
    // Shrinking the range pulls the thumb back: with pos 9 and a new count of 5, max becomes 4 and
    // pos becomes 4.
    slider_.pos = std::min(slider_.pos, slider_.max);
    number_.SetCount(count, TRUE);
}

void CRecordBar::SetFetchLook(BOOL running) {
    // While a fetch runs, the display uses its own background color instead of the window color.
    number_.SetUseOwnColor(running);
}

void CRecordBar::OnHScroll(UINT code, int position) {
    int index = slider_.pos;
    switch (code) {
        case SB_LINEUP:
        case SB_LINEDOWN:
        case SB_PAGEUP:
        case SB_PAGEDOWN:
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Line, page and thumb codes all carry the target in position; it is clamped below.
            index = position;
            break;
        case SB_TOP:
            index = slider_.min;
            break;
        case SB_BOTTOM:
            index = slider_.max;
            break;
        default:
            // The end of tracking moves nothing.
            return;
    }
    slider_.pos = std::clamp(index, slider_.min, slider_.max);
    // The callback gets the clamped index, and only if one is set.
    if (moved_) moved_(slider_.pos);
}

// ---- the search bar

bool CSearchBar::CreateBar(int averageCharWidth) {
    if (!CQorToolBar::CreateBar(BAR_SEARCH)) return false;
    // The count slot is eight average characters wide.
    countWidth_ = 8 * averageCharWidth;
    // One join button with a drop-down stands for all fourteen.
    const int first = CommandToIndex(ID_JOIN_FIRST);
    if (first >= 0) {
        buttons_[static_cast<std::size_t>(first)].style = TBSTYLE_DROPDOWN;
        // Deleting at first + 1 repeatedly removes the buttons after the first join button,
        // ID_JOIN_LAST - ID_JOIN_FIRST times.
        for (UINT i = 0; i < ID_JOIN_LAST - ID_JOIN_FIRST; ++i) DeleteButton(first + 1);
    }
    // The drop-down starts on the first join type.
    joinButton_ = ID_JOIN_FIRST;
    const int sql = CommandToIndex(ID_SQL_BUTTON);
    // The SQL button toggles instead of clicking through.
    if (sql >= 0) buttons_[static_cast<std::size_t>(sql)].style |= TBSTYLE_CHECK;
    LayoutControls();
    return true;
}

void CSearchBar::LayoutControls() {
    MakePlace(*this, ID_RECORD_COUNT, countWidth_);
}

void CSearchBar::SetRecordCount(LONG count) {
    number_.SetCount(count, TRUE);
}

// ---- the execution bar

bool CSearchRecordBar::CreateBar(BOOL searchOnly) {
    if (!CQorToolBar::CreateBar(BAR_RECORD_PROCESS)) return false;
    const int history = CommandToIndex(ID_HISTORY_BUTTON);
    // The history button toggles on and off.
    if (history >= 0) buttons_[static_cast<std::size_t>(history)].style |= TBSTYLE_CHECK;
    ApplyModule(searchOnly);
    return true;
}

void CSearchRecordBar::ApplyModule(BOOL searchOnly) {
    if (searchOnly) {
        for (UINT id : {ID_EXECUTE_BUTTON, ID_MARK_DELETE_BUTTON}) {
            const int index = CommandToIndex(id);
            // Missing buttons are skipped, so a second call removes nothing more.
            if (index >= 0) DeleteButton(index);
        }
        return;
    }
    // Back in their places: each after the button it follows.
    for (auto [id, after] : {std::pair{ID_EXECUTE_BUTTON, ID_RESEARCH_BUTTON},
                             std::pair{ID_MARK_DELETE_BUTTON, ID_SQL_DIALOG_BUTTON}}) {
        // A button that is already present is not inserted again, and one whose anchor is missing
        // stays out.
        if (CommandToIndex(id) >= 0) continue;
        const int at = CommandToIndex(after);
        if (at < 0) continue;
        ToolButton b;
        b.id = id;
        b.image = at + 1;
        InsertButton(at + 1, b);
    }
    // Reapplies the current text mode after the set of buttons has changed.
    SetTextMode(TextMode());
}

}  // namespace app
