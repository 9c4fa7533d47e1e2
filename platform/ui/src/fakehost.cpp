/*
 * Simulates window hosting for tests. FakeWindowHost keeps a window's rectangle, child status,
 * pending update region and scroll bar state, plus a log of moves, scrolls, timers and capture. A
 * shared FakeClock fires WM_TIMER messages in order as tests advance time. BeginPaint hands out a
 * surface clipped to the pending region and records every draw into lastPaint_. Drawing outside a
 * paint goes through ClientSurface, where inverting draws toggle an overlay list and other draws
 * invalidate what they touch.
 */
#include "ui/fakehost.h"

#include <algorithm>

#include "runtime.h"
#include "ui/system.h"

namespace ui {

FakeClock& Clock() {
    auto& st = ui_runtime::Get();
    // The clock is created on first use and kept in the runtime state, so all hosts share it.
    if (!st.clock) st.clock = std::make_shared<FakeClock>();
    return *st.clock;
}

void FakeClock::Set(HWND wnd, UINT_PTR id, UINT ms) {
    // Setting an id that is already set for the window restarts it. Example: at now 100, Set with
    // 0 ms gets interval 10 and first fires at 110.
    Kill(wnd, id);
    // The system never fires timers more often than every 10 ms.
    long long interval = std::max<long long>(ms, 10);
    // order_ breaks ties between timers due at the same time, in the order they were set.
    timers_.push_back({wnd, id, interval, now_ + interval, order_++});
}

void FakeClock::Kill(HWND wnd, UINT_PTR id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.wnd == wnd && t.id == id; }),
                  timers_.end());
}

void FakeClock::KillAll(HWND wnd) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.wnd == wnd; }),
                  timers_.end());
}

bool FakeClock::IsSet(HWND wnd, UINT_PTR id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
}

void FakeClock::Advance(long long ms) {
    // A negative advance counts as zero.
    long long target = now_ + std::max<long long>(ms, 0);
    for (;;) {
        // Posted messages are handled before each timer fires.
        DispatchPostedMessages();
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // Picks the earliest timer due by the target. A timer that fires rearms itself, so
            // with interval 10, Advance(35) from 0 fires it at 10, 20 and 30.
            if (it->due > target) continue;
            if (next == timers_.end() || it->due < next->due ||
                (it->due == next->due && it->order < next->order)) {
                next = it;
            }
        }
        if (next == timers_.end()) break;
        now_ = next->due;
        next->due += next->interval;
        // wnd and id are copied before sending, since the handler may set or kill timers and so
        // change timers_.
        HWND wnd = next->wnd;
        UINT_PTR id = next->id;
        // A timer whose window is gone keeps rearming but sends nothing.
        if (CWnd* w = CWnd::FromHandle(wnd)) w->SendMessage(WM_TIMER, id);
    }
    // The clock ends at the target even when the last timer fired earlier.
    now_ = target;
    DispatchPostedMessages();
}

namespace {
// Formats a rectangle as left,top right,bottom for the log.
std::string Rc(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Scroll bar thickness, taken off the client area for each shown bar.
constexpr int kBarSize = 17;

// The paint in progress: what is drawn is also kept for the host.
class PaintRecorder : public RecordingSurface {
  public:
    PaintRecorder(CRect extent, std::vector<DrawOp>* sink)
        : RecordingSurface(extent), sink_(sink) {}

  protected:
    // Each draw op goes to the host's last-paint list as well as to the surface's own record.
    void Record(DrawOp op) override {
        sink_->push_back(op);
        RecordingSurface::Record(std::move(op));
    }

  private:
    std::vector<DrawOp>* sink_;
};

// Drawing outside paints: inverting drawings become overlay state, anything
// else asks for a repaint of what it touches.
class OverlayRecorder : public RecordingSurface {
  public:
    OverlayRecorder(CRect extent, FakeWindowHost* host) : RecordingSurface(extent), host_(host) {}

  protected:
    void Record(DrawOp op) override {
        // Only ops whose surface field is 0 reach the host.
        if (op.surface == 0) {
            if (op.IsInverting()) {
                host_->ToggleOverlay(op);
            } else {
                CRect b = op.Bounds();
                host_->Invalidate(&b, true);
            }
        }
        RecordingSurface::Record(std::move(op));
    }

  private:
    FakeWindowHost* host_;
};

}  // namespace

FakeWindowHost::FakeWindowHost(CWnd& wnd, const CREATESTRUCT& cs)
    : wnd_(wnd), rect_(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), style_(cs.style) {
    // A window is a child when it has a parent and is not a popup. Only children add their
    // parent's position in ClientToScreen.
    child_ = cs.hwndParent != nullptr && !(cs.style & WS_POPUP);
    enabled_ = !(cs.style & WS_DISABLED);
}

FakeWindowHost* FakeWindowHost::Of(const CWnd& wnd) {
    return dynamic_cast<FakeWindowHost*>(wnd.Host());
}

bool FakeWindowHost::ScrollBarShown(int bar) const {
    // bar & 1 folds the bar constant into one of two slots. A forced state of 0 or 1, set by
    // ShowScrollBar, wins over ScrollBarNeeded.
    int b = bar & 1;
    if (barForced_[b] >= 0) return barForced_[b] == 1;
    return ScrollBarNeeded(bars_[b]);
}

CRect FakeWindowHost::ClientRect() {
    // Example: a 100 by 50 window with only the vertical bar shown has client 0,0 83,50. Sizes
    // below zero clamp to zero.
    int w = rect_.Width() - (ScrollBarShown(SB_VERT) ? kBarSize : 0);
    int h = rect_.Height() - (ScrollBarShown(SB_HORZ) ? kBarSize : 0);
    return CRect(0, 0, std::max(w, 0), std::max(h, 0));
}

void FakeWindowHost::Move(const CRect& r, bool repaint) {
    rect_ = r;
    log_.push_back("move " + Rc(r));
    if (repaint) Invalidate(nullptr, true);
}

CPoint FakeWindowHost::ClientToScreen(CPoint p) {
    CPoint origin = rect_.TopLeft();
    // A top-level window's origin is its own rectangle's corner. A child's origin is passed
    // through its parent's ClientToScreen.
    if (child_) {
        if (CWnd* parent = wnd_.GetParent()) parent->ClientToScreen(&origin);
    }
    return CPoint(p.x + origin.x, p.y + origin.y);
}

CPoint FakeWindowHost::ScreenToClient(CPoint p) {
    // Inverts ClientToScreen using the screen position of client point 0,0.
    CPoint origin = ClientToScreen(CPoint());
    return CPoint(p.x - origin.x, p.y - origin.y);
}

void FakeWindowHost::Invalidate(const CRect* r, bool erase) {
    CRect area = ClientRect();
    // The area is clipped to the client. An empty result changes neither the region nor the erase
    // flag.
    if (r) area &= *r;
    if (area.IsRectEmpty()) return;
    pending_.Union(area);
    // An erase request sticks until a paint or a validate that empties the region.
    erase_ = erase_ || erase;
}

void FakeWindowHost::Validate(const CRect* r) {
    if (r) {
        pending_.Subtract(*r);
    } else {
        pending_.Clear();
    }
    if (pending_.IsEmpty()) erase_ = false;
}

bool FakeWindowHost::GetUpdateRect(CRect* r) {
    if (r) *r = pending_.Bounds();
    return !pending_.IsEmpty();
}

void FakeWindowHost::Update() {
    // painting_ stops a paint started from inside a paint from sending another WM_PAINT.
    if (!visible_ || pending_.IsEmpty() || painting_) return;
    wnd_.SendMessage(WM_PAINT);
    // A window that did not paint still counts as painted, as for the system.
    pending_.Clear();
    erase_ = false;
}

std::unique_ptr<Surface> FakeWindowHost::BeginPaint(CRect* paintRect, bool* erase) {
    // The region is taken and cleared up front, so invalidations made while painting wait for the
    // next paint. painting_ stays set until EndPaint.
    painting_ = true;
    ++paints_;
    lastPaintRegion_ = pending_;
    lastPaint_.clear();
    CRect bounds = pending_.Bounds();
    if (paintRect) *paintRect = bounds;
    if (erase) *erase = erase_;
    pending_.Clear();
    erase_ = false;
    auto s = std::make_unique<PaintRecorder>(ClientRect(), &lastPaint_);
    // Drawing is clipped to the bounding box of the region, not to the region itself.
    s->IntersectClip(bounds);
    return s;
}

void FakeWindowHost::EndPaint() {
    painting_ = false;
}

void FakeWindowHost::Scroll(int dx, int dy, const CRect* scroll, const CRect* clip) {
    CRect client = ClientRect();
    CRect area = scroll ? (*scroll & client) : client;
    CRect cl = clip ? (*clip & client) : area;
    // The scroll is logged even when it touches nothing.
    log_.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy) + " " + Rc(area));
    if (area.IsRectEmpty()) return;

    // When ScrollPending returns a non-empty region, the next paint is asked to erase.
    Region uncovered = ScrollPending(pending_, area, cl, dx, dy);
    if (!uncovered.IsEmpty()) erase_ = true;

    for (DrawOp& op : overlay_) {
        // Only overlay drawings wholly inside the scrolled area move with it.
        if (Region(area).Covers(op.Bounds())) {
            op.rect.OffsetRect(dx, dy);
            for (CPoint& p : op.points) p.Offset(dx, dy);
        }
    }
}

namespace {
// Inverting copies come from a fresh memory surface each time: the same copy
// to the same place is the same drawing, whichever memory surface held it.
std::string OverlayKey(const DrawOp& op) {
    std::string key = op.ToString();
    if (op.name != "BitBlt") return key;
    const std::string from = "from mem";
    // Removes the text after "from mem" up to the next space. Two BitBlts that differ only there
    // then give the same key.
    const std::size_t at = key.find(from);
    if (at == std::string::npos) return key;
    const std::size_t end = key.find(' ', at + from.size());
    key.erase(at + from.size(),
              end == std::string::npos ? std::string::npos : end - (at + from.size()));
    return key;
}
}  // namespace

void FakeWindowHost::ToggleOverlay(const DrawOp& op) {
    const std::string key = OverlayKey(op);
    // Drawing the same inverting op twice undoes it, so a match is removed instead of added.
    auto it = std::find_if(overlay_.begin(), overlay_.end(),
                           [&](const DrawOp& o) { return OverlayKey(o) == key; });
    if (it != overlay_.end()) {
        overlay_.erase(it);
    } else {
        overlay_.push_back(op);
    }
}

std::unique_ptr<Surface> FakeWindowHost::ClientSurface() {
    return std::make_unique<OverlayRecorder>(ClientRect(), this);
}

void FakeWindowHost::SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) {
    SCROLLINFO& si = bars_[bar & 1];
    // The redraw flag is not used. The bar's state is logged after ApplyScrollInfo merges the new
    // values.
    ApplyScrollInfo(si, info);
    log_.push_back("scrollinfo " + std::to_string(bar) + " " + std::to_string(si.nMin) + ".." +
                   std::to_string(si.nMax) + " page " + std::to_string(si.nPage) + " pos " +
                   std::to_string(si.nPos));
}

void FakeWindowHost::GetScrollInfo(int bar, SCROLLINFO& info) {
    info = bars_[bar & 1];
}

void FakeWindowHost::ShowScrollBar(int bar, bool show) {
    barForced_[bar & 1] = show ? 1 : 0;
}

void FakeWindowHost::SetTimer(UINT_PTR id, UINT ms) {
    Clock().Set(wnd_.m_hWnd, id, ms);
    log_.push_back("timer " + std::to_string(id) + " " + std::to_string(ms));
}

void FakeWindowHost::KillTimer(UINT_PTR id) {
    Clock().Kill(wnd_.m_hWnd, id);
    log_.push_back("kill " + std::to_string(id));
}

void FakeWindowHost::SetCapture(bool on) {
    // Capture is only logged.
    log_.push_back(on ? "capture 1" : "capture 0");
}

std::unique_ptr<WindowHost> FakeHostFactory::Create(CWnd& wnd, CWnd*, const CREATESTRUCT& cs) {
    return std::make_unique<FakeWindowHost>(wnd, cs);
}

std::unique_ptr<Surface> FakeHostFactory::MemorySurface() {
    // Memory surfaces start with an empty extent.
    return std::make_unique<RecordingSurface>(CRect());
}

}  // namespace ui
