#pragma once
// System colours, metrics, the logical resolution, the font face table, the
// keyboard and cursor state, and the screen, from one documented table and
// an installable desktop backend.
#include <memory>
#include <set>
#include <string_view>

#include "ui/constants.h"
#include "ui/module.h"
#include "ui/types.h"

// System colours (the light scheme users of the original system saw):
//   COLOR_WINDOW 255,255,255      COLOR_WINDOWTEXT 0,0,0
//   COLOR_BTNFACE 240,240,240     COLOR_BTNTEXT 0,0,0
//   COLOR_BTNSHADOW 160,160,160   COLOR_BTNHIGHLIGHT 255,255,255
//   COLOR_3DDKSHADOW 105,105,105  COLOR_3DLIGHT 227,227,227
//   COLOR_HIGHLIGHT 0,120,215     COLOR_HIGHLIGHTTEXT 255,255,255
//   COLOR_GRAYTEXT 109,109,109    COLOR_MENU 240,240,240, COLOR_MENUTEXT 0,0,0
//   COLOR_INFOBK 255,255,225      COLOR_INFOTEXT 0,0,0          COLOR_APPWORKSPACE 171,171,171
//   COLOR_SCROLLBAR 200,200,200   COLOR_BACKGROUND 0,0,0, COLOR_WINDOWFRAME 100,100,100
// Any other index gives 0.
COLORREF GetSysColor(int index);
// SM_CXDLGFRAME and SM_CYDLGFRAME 3, SM_CYCAPTION 23; SM_CXVSCROLL, SM_CYHSCROLL, SM_CYVSCROLL,
// SM_CXHSCROLL and the thumbs 17, SM_CXBORDER and SM_CYBORDER 1, SM_CXEDGE and SM_CYEDGE 2,
// SM_CXDOUBLECLK, SM_CYDOUBLECLK, SM_CXDRAG and SM_CYDRAG 4; the screen size from the desktop
// backend; any other index 0.
int GetSystemMetrics(int index);
// The dialog base units of the system font: 8 pixels across in the low word,
// 16 down in the high word.
LONG GetDialogBaseUnits();

// High bit set while the key is down, low bit while it is toggled.
SHORT GetKeyState(int vk);
BOOL GetCursorPos(POINT* p);
HCURSOR SetCursor(HCURSOR cursor);
// A standard cursor (IDC_*).
HCURSOR LoadStandardCursor(UINT id);

namespace ui {

// Logical resolution of every surface (LOGPIXELSX and LOGPIXELSY).
inline constexpr int kLogPixels = 96;

// The Japanese font that every Windows Japanese face maps to.
inline constexpr std::string_view kJapaneseProportional = "IPAPGothic";
inline constexpr std::string_view kJapaneseFixed = "IPAGothic";
// The family to draw a face with: "ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic",
// "MS Shell Dlg", "MS Shell Dlg 2", "System" and an empty face give
// IPAPGothic; "ＭＳ ゴシック", "MS Gothic", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "Terminal",
// "FixedSys" and "Courier New" give IPAGothic; any other face is kept, with
// IPAPGothic behind it for missing characters.
std::string_view MappedFontFamily(std::string_view face);

// Where the screen, the pointer and the keyboard are.
class Desktop {
  public:
    virtual ~Desktop() = default;
    virtual CSize ScreenSize() = 0;
    // The screen less the task bars and docks (SPI_GETWORKAREA).
    virtual CRect WorkArea() { return CRect(CPoint(), ScreenSize()); }
    virtual CPoint CursorPos() = 0;
    virtual bool IsKeyDown(int vk) = 0;
    virtual void SetCursor(HCURSOR cursor) { current_ = cursor; }
    HCURSOR Current() const { return current_; }
    // The warning sound (MessageBeep); counted on desktops without sound.
    virtual void Beep() { ++beeps_; }
    int Beeps() const { return beeps_; }

  private:
    HCURSOR current_ = nullptr;
    int beeps_ = 0;
};

// A desktop for tests: a 1920 x 1080 screen, the pointer and keys set by hand.
class FakeDesktop : public Desktop {
  public:
    CSize ScreenSize() override { return screen_; }
    CRect WorkArea() override { return workArea_.IsRectEmpty() ? Desktop::WorkArea() : workArea_; }
    void SetWorkArea(const CRect& r) { workArea_ = r; }
    CPoint CursorPos() override { return cursor_; }
    bool IsKeyDown(int vk) override { return down_.count(vk) != 0; }
    void SetScreenSize(CSize s) { screen_ = s; }
    void SetCursorPos(CPoint p) { cursor_ = p; }
    void SetKeyDown(int vk, bool down);

  private:
    CSize screen_{1920, 1080};
    CRect workArea_;
    CPoint cursor_;
    std::set<int> down_;
};

void SetDesktop(std::shared_ptr<Desktop> desktop);
Desktop& GetDesktop();
// The desktop's warning sound.
inline void MessageBeep() {
    GetDesktop().Beep();
}

}  // namespace ui
