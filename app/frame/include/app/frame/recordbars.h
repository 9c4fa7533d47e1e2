#pragma once
// The record, search and execution tool bars of the classic frame and the
// number display they draw positions and counts with, without a display:
// the window layer shows the bars and paints the displays through them.
#include <functional>
#include <optional>
#include <string>

#include "app/frame/toolbar.h"
#include "ui/types.h"

class CDC;

namespace app {

// The number display (an owner-drawn button that takes no input).
class CNumButton {
  public:
    // Position and count instead of the count alone; sets the count-is-zero
    // flag to the same value.
    void SetMode(BYTE on);
    // index is 0-based. Unchanged values are ignored once a value was taken.
    void SetPosition(LONG index, BOOL redraw);
    // -1: no count yet (nothing is drawn until the next value).
    void SetCount(LONG count, BOOL redraw);
    void SetOwnColor(COLORREF color) { ownColor_ = color; }
    void SetUseOwnColor(BOOL on) { useOwnColor_ = on ? TRUE : FALSE; }
    void SetNormalText(BOOL on) { normalText_ = on ? TRUE : FALSE; }

    // The text drawn; nothing while no value was taken or the count is -1.
    std::optional<std::string> Text() const;
    COLORREF BackColor() const;
    COLORREF TextColor() const;
    LONG Position() const { return position_; }
    LONG Count() const { return count_; }
    // The item inside the rectangle shrunk by 2 pixels, right-aligned.
    void DrawItem(CDC& dc, const CRect& item) const;
    // The background colour with a sunken edge around it.
    void EraseBackground(CDC& dc, const CRect& client) const;
    // A static control to the dialog manager: no keyboard input.
    UINT GetDlgCode() const;

    // What the last redraw asked of the window: the client area shrunk by 2
    // pixels repainted, the background erased first or not.
    struct Redraw {
        unsigned count = 0;
        bool erase = false;
    };
    const Redraw& LastRedraw() const { return redraw_; }
    // Counts every change the window must show.
    unsigned Revision() const { return revision_; }

  private:
    void Invalidate(bool erase);

    BYTE positionMode_ = FALSE;
    BYTE countIsZero_ = FALSE;
    LONG position_ = 1;
    LONG count_ = 1;
    BYTE firstPaint_ = TRUE;
    BYTE useOwnColor_ = FALSE;
    BYTE normalText_ = TRUE;
    COLORREF ownColor_ = RGB(255, 0, 0);
    Redraw redraw_;
    unsigned revision_ = 0;
};

// The slider of the record bar, as a track bar keeps it.
struct RecordSlider {
    int min = 0;
    int max = 0;
    int pos = 0;
};

// The record bar: the slider over the records and the position/count
// display.
class CRecordBar : public CQorToolBar {
  public:
    static constexpr int kSliderWidth = 150;
    static constexpr int kNumberWidth = 100;
    static constexpr int kNumberHeight = 20;
    static constexpr int kSliderHeight = 15;

    bool CreateBar();
    // The slider's and the number's places: separators of their widths.
    void LayoutControls();

    void SetRecordPosition(LONG index);
    void SetRecordCount(LONG count);
    void SetNumberEnabled(BOOL enable) { enabled_ = enable ? TRUE : FALSE; }
    BOOL IsNumberEnabled() const { return enabled_; }
    // The own colour while a fetch runs.
    void SetFetchLook(BOOL running);
    void SetNumberColor(COLORREF color) { number_.SetOwnColor(color); }

    // The slider moved (a scroll code and the track bar's position then);
    // the record goes to the view.
    void OnHScroll(UINT code, int position);
    void SetRecordMoved(std::function<void(LONG)> moved) { moved_ = std::move(moved); }

    const RecordSlider& Slider() const { return slider_; }
    const CNumButton& Number() const { return number_; }
    CNumButton& Number() { return number_; }

  private:
    RecordSlider slider_;
    CNumButton number_;
    BOOL enabled_ = TRUE;
    std::function<void(LONG)> moved_;
};

// The search bar: the count display and one drop-down join button.
class CSearchBar : public CQorToolBar {
  public:
    static constexpr int kCountHeight = 20;

    // averageCharWidth: of the font a new device context of the bar holds.
    bool CreateBar(int averageCharWidth);
    void LayoutControls();
    void SetRecordCount(LONG count);
    void SetNumberEnabled(BOOL enable) { enabled_ = enable ? TRUE : FALSE; }
    BOOL IsNumberEnabled() const { return enabled_; }
    // The index of the join drop-down button.
    int GetJoinButtonIndex() const { return CommandToIndex(joinButton_); }
    UINT JoinButtonId() const { return joinButton_; }
    void SetJoinButtonId(UINT id) { joinButton_ = id; }
    int CountWidth() const { return countWidth_; }
    const CNumButton& Number() const { return number_; }

  private:
    CNumButton number_;
    BOOL enabled_ = TRUE;
    int countWidth_ = 0;
    UINT joinButton_ = 0;
};

// The execution bar: the editing and history buttons.
class CSearchRecordBar : public CQorToolBar {
  public:
    bool CreateBar(BOOL searchOnly);
    // The search-only module has no deletion marks to make and nothing to
    // execute.
    void ApplyModule(BOOL searchOnly);
};

}  // namespace app
