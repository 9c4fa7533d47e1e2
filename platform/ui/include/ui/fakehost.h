#pragma once
// Window hosts without a display, for tests: each keeps its rectangle, the
// pending update region, scroll bars, the inverting overlay and a log of what
// was asked of it; timers run on a fake clock that tests advance.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/recording.h"
#include "ui/wnd.h"

namespace ui {

class FakeClock {
  public:
    long long Now() const { return now_; }
    // Moves time on by ms, firing every timer that falls due, in the order of
    // their due times (the order they were set when equal); posted messages
    // are delivered before each.
    void Advance(long long ms);
    void Set(HWND wnd, UINT_PTR id, UINT ms);
    void Kill(HWND wnd, UINT_PTR id);
    void KillAll(HWND wnd);
    bool IsSet(HWND wnd, UINT_PTR id) const;

  private:
    struct Timer {
        HWND wnd;
        UINT_PTR id;
        long long interval;
        long long due;
        long long order;
    };
    long long now_ = 0;
    long long order_ = 0;
    std::vector<Timer> timers_;
};
// The process's fake clock.
FakeClock& Clock();

class FakeWindowHost : public WindowHost {
  public:
    FakeWindowHost(CWnd& wnd, const CREATESTRUCT& cs);

    // The host of a window made while the fakes were installed; null otherwise.
    static FakeWindowHost* Of(const CWnd& wnd);

    CRect ClientRect() override;
    CRect WindowRect() override { return rect_; }
    void Move(const CRect& r, bool repaint) override;
    void Show(bool show) override { visible_ = show; }
    bool IsVisible() override { return visible_; }
    void Enable(bool enable) override { enabled_ = enable; }
    CPoint ClientToScreen(CPoint p) override;
    CPoint ScreenToClient(CPoint p) override;
    void Invalidate(const CRect* r, bool erase) override;
    void Validate(const CRect* r) override;
    void Update() override;
    bool GetUpdateRect(CRect* r) override;
    void Scroll(int dx, int dy, const CRect* scroll, const CRect* clip) override;
    std::unique_ptr<Surface> ClientSurface() override;
    std::unique_ptr<Surface> BeginPaint(CRect* paintRect, bool* erase) override;
    void EndPaint() override;
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) override;
    void GetScrollInfo(int bar, SCROLLINFO& info) override;
    void ShowScrollBar(int bar, bool show) override;
    void SetTimer(UINT_PTR id, UINT ms) override;
    void KillTimer(UINT_PTR id) override;
    void SetCapture(bool on) override;
    void SetFocus() override {}
    void SetCursor(HCURSOR cursor) override { cursor_ = cursor; }
    void SetText(std::string_view text) override {}

    // What tests look at.
    const Region& Pending() const { return pending_; }
    bool ErasePending() const { return erase_; }
    int PaintCount() const { return paints_; }
    // The region and the drawing of the last paint.
    const Region& LastPaintRegion() const { return lastPaintRegion_; }
    const std::vector<DrawOp>& LastPaint() const { return lastPaint_; }
    // Inverting drawings made outside paints and not yet drawn again.
    const std::vector<DrawOp>& Overlay() const { return overlay_; }
    // Calls made of the host: "scroll 0,-20 0,24 300,150", "timer 1 300",
    // "kill 1", "capture 1", "scrollinfo 1 0..99 page 10 pos 3".
    const std::vector<std::string>& Log() const { return log_; }
    bool ScrollBarShown(int bar) const;
    HCURSOR Cursor() const { return cursor_; }
    // The thumb position a drag reports (SIF_TRACKPOS).
    void SetTrackPos(int bar, int pos) { bars_[bar & 1].nTrackPos = pos; }
    // Applies an inverting drawing made outside a paint.
    void ToggleOverlay(const DrawOp& op);

  private:
    CWnd& wnd_;
    CRect rect_;
    bool child_ = false;
    bool visible_ = false;
    bool enabled_ = true;
    DWORD style_ = 0;
    Region pending_;
    bool erase_ = false;
    int paints_ = 0;
    bool painting_ = false;
    Region lastPaintRegion_;
    std::vector<DrawOp> lastPaint_;
    RecordingSurface* paintSurface_ = nullptr;
    std::vector<DrawOp> overlay_;
    std::vector<std::string> log_;
    SCROLLINFO bars_[2];
    int barForced_[2] = {-1, -1};  // ShowScrollBar: -1 by range, 0 hidden, 1 shown
    HCURSOR cursor_ = nullptr;
};

class FakeHostFactory : public HostFactory {
  public:
    std::unique_ptr<WindowHost> Create(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs) override;
    std::unique_ptr<Surface> MemorySurface() override;
};

}  // namespace ui
