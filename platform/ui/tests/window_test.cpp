/*
 * Runs the window layer on a fake host, desktop and clock: LogWnd writes each handler call as
 * text, and the tests compare those lines, the host's pending region, paint records and overlay
 * with exact expectations. The fixture installs the host factory and desktop before creating a
 * top-level parent at screen (100,50) and a 300 by 150 child at (10,20) inside it, then clears the
 * child's pending region and log. TearDown drains the posted queue so no message reaches the next
 * test.
 */
#include <gtest/gtest.h>

#include "ui/fakehost.h"
#include "ui/system.h"
#include "ui/wnd.h"

namespace {

using ui::FakeWindowHost;

// Writes every handler call it gets as one line.
class LogWnd : public CWnd {
  public:
    std::vector<std::string> log;
    // The invalid rectangle of each OnDraw, in call order.
    std::vector<CRect> paints;

    void OnLButtonDown(UINT f, CPoint p) override { Add("ldown", f, p); }
    void OnLButtonUp(UINT f, CPoint p) override { Add("lup", f, p); }
    void OnMouseMove(UINT f, CPoint p) override { Add("move", f, p); }
    // The point is logged as given, unconverted: the wheel test expects its 500,600 back.
    BOOL OnMouseWheel(UINT f, short d, CPoint p) override {
        log.push_back("wheel " + std::to_string(f) + " " + std::to_string(d) + " " + P(p));
        return TRUE;
    }
    void OnContextMenu(CWnd* w, CPoint p) override {
        log.push_back(std::string("context ") + (w == this ? "self " : "other ") + P(p));
    }
    void OnKeyDown(UINT vk, UINT, UINT) override { log.push_back("key " + std::to_string(vk)); }
    void OnChar(UINT ch, UINT, UINT) override { log.push_back("char " + ui::CodePointToUtf8(ch)); }
    void OnTimer(UINT_PTR id) override {
        log.push_back("timer " + std::to_string(id) + " at " + std::to_string(ui::Clock().Now()));
    }
    void OnSize(UINT, int cx, int cy) override {
        log.push_back("size " + std::to_string(cx) + "," + std::to_string(cy));
    }
    void OnDestroy() override { log.push_back("destroy"); }
    void OnCaptureChanged(CWnd*) override { log.push_back("capturechanged"); }
    void OnSetFocus(CWnd*) override { log.push_back("setfocus"); }
    void OnKillFocus(CWnd*) override { log.push_back("killfocus"); }
    BOOL OnEraseBkgnd(CDC*) override {
        log.push_back("erase");
        return TRUE;
    }
    // Filling exactly the invalid rectangle makes the host's last recorded drawing show what was
    // painted.
    void OnDraw(CDC* dc, const CRect&, const CRect& invalid) override {
        paints.push_back(invalid);
        dc->FillSolidRect(&invalid, RGB(255, 255, 255));
    }
    // Logs WM_USER + 1 with its wParam before passing it on, so sent and posted messages appear in
    // the order they are dispatched.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_USER + 1) log.push_back("user " + std::to_string(wp));
        return CWnd::WindowProc(m, wp, lp);
    }

    static std::string P(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

  private:
    void Add(const char* what, UINT f, CPoint p) {
        log.push_back(std::string(what) + " " + std::to_string(f) + " " + P(p));
    }
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::SetHostFactory(std::make_shared<ui::FakeHostFactory>());
        desktop = std::make_shared<ui::FakeDesktop>();
        ui::SetDesktop(desktop);
        // The child's screen origin is (110,70), the parent's (100,50) plus (10,20), and its
        // client area is 300 by 150.
        ASSERT_TRUE(parent.Create(WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0));
        ASSERT_TRUE(wnd.Create(WS_CHILD | WS_VISIBLE, CRect(10, 20, 310, 170), &parent, 7));
        host = FakeWindowHost::Of(wnd);
        ASSERT_NE(host, nullptr);
        // Drops what creation left pending, so only each test's own invalidations are painted.
        host->Validate(nullptr);
        wnd.log.clear();
    }
    void TearDown() override { ui::DispatchPostedMessages(); }

    std::shared_ptr<ui::FakeDesktop> desktop;
    LogWnd parent;
    LogWnd wnd;
    FakeWindowHost* host = nullptr;
};

TEST_F(WindowTest, InvalidateLessValidateIsWhatGetsPainted) {
    CRect a(0, 0, 100, 40), b(50, 20, 200, 60), v(0, 0, 300, 30);
    // a less v leaves rows 30 to 40 of a, b less v leaves rows 30 to 60 of b; the update rectangle
    // is their bounds, (0,30,200,60).
    wnd.InvalidateRect(&a, FALSE);
    wnd.InvalidateRect(&b, FALSE);
    wnd.ValidateRect(&v);
    ui::Region expected;
    expected.Union(CRect(0, 30, 100, 40));
    expected.Union(CRect(50, 30, 200, 60));
    EXPECT_TRUE(host->Pending().SameAs(expected));
    CRect u;
    EXPECT_TRUE(wnd.GetUpdateRect(&u));
    EXPECT_EQ(u, CRect(0, 30, 200, 60));

    // Invalidation beyond the client area is cut to it.
    CRect off(250, 100, 400, 400);
    // Clipped to (250,100,300,150); the union's bounds grow to (0,30,300,150). Passing TRUE is
    // what puts "erase" in the log at the next paint.
    wnd.InvalidateRect(&off, TRUE);
    EXPECT_EQ(host->Pending().Bounds(), CRect(0, 30, 300, 150));

    wnd.UpdateWindow();
    EXPECT_EQ(host->PaintCount(), 1);
    ASSERT_EQ(wnd.paints.size(), 1u);
    EXPECT_EQ(wnd.paints[0], CRect(0, 30, 300, 150));
    EXPECT_EQ(wnd.log, std::vector<std::string>{"erase"});
    EXPECT_TRUE(host->Pending().IsEmpty());
    EXPECT_EQ(host->LastPaint().back().ToString(), "FillRect 0,30 300,150 color=FFFFFF");

    // Repainting needs both something pending and a visible window.
    wnd.UpdateWindow();  // nothing pending: no paint
    EXPECT_EQ(host->PaintCount(), 1);
    wnd.ShowWindow(SW_HIDE);
    wnd.Invalidate();
    wnd.UpdateWindow();  // hidden windows do not paint
    EXPECT_EQ(host->PaintCount(), 1);
}

TEST_F(WindowTest, ScrollingMovesThePendingRegionAndExposesAStrip) {
    // pend lies inside band and moves up 20 to rows 80 to 90; outsideBand, above the band's top of
    // 24, stays put; the bottom 20 rows of band, 130 to 150, are exposed.
    CRect pend(0, 100, 300, 110), outsideBand(0, 0, 300, 10);
    wnd.InvalidateRect(&pend, FALSE);
    wnd.InvalidateRect(&outsideBand, FALSE);
    CRect band(0, 24, 300, 150);
    wnd.ScrollWindow(0, -20, &band);  // content moves up by one 20-pixel row
    ui::Region expected;
    expected.Union(CRect(0, 0, 300, 10));     // outside the scrolled area: stays
    expected.Union(CRect(0, 80, 300, 90));    // moved with the pixels
    expected.Union(CRect(0, 130, 300, 150));  // uncovered at the bottom
    EXPECT_TRUE(host->Pending().SameAs(expected)) << host->Pending().Bounds().top;
    EXPECT_EQ(host->Log().back(), "scroll 0,-20 0,24 300,150");

    // Pending area pushed out of the scrolled area is gone.
    host->Validate(nullptr);
    CRect top(0, 24, 300, 30);
    // Moved up 20, this strip becomes rows 4 to 10, above the band, and is dropped; only the
    // exposed strip remains.
    wnd.InvalidateRect(&top, FALSE);
    wnd.ScrollWindow(0, -20, &band);
    ui::Region only(CRect(0, 130, 300, 150));
    EXPECT_TRUE(host->Pending().SameAs(only));
}

TEST_F(WindowTest, TimersFireInOrderOfDueTimeAndRepeat) {
    LogWnd other;
    ASSERT_TRUE(other.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, 8));
    other.log.clear();
    long long t0 = ui::Clock().Now();
    wnd.SetTimer(1, 30);
    other.SetTimer(2, 50);
    // Raised to 10 ms, timer 3 fires at 10, 20 up to 60 and is then killed; timer 1 fires at 30,
    // 60 and 90, other's timer at 50 and 100. At the ties, 30 and 60, the expected order puts
    // timer 1 first.
    wnd.SetTimer(3, 5);  // below the system's minimum of 10 ms
    ui::Clock().Advance(60);
    wnd.KillTimer(3);
    ui::Clock().Advance(40);
    auto at = [&](const char* id, long long t) {
        return std::string("timer ") + id + " at " + std::to_string(t0 + t);
    };
    std::vector<std::string> mine;
    for (auto& l : wnd.log) mine.push_back(l);
    std::vector<std::string> want = {at("3", 10), at("3", 20), at("1", 30),
                                     at("3", 30), at("3", 40), at("3", 50),
                                     at("1", 60), at("3", 60), at("1", 90)};
    EXPECT_EQ(mine, want);
    EXPECT_EQ(other.log, (std::vector<std::string>{at("2", 50), at("2", 100)}));
    // Destroying the window leaves none of its timers set.
    other.DestroyWindow();
    EXPECT_FALSE(ui::Clock().IsSet(other.m_hWnd, 2));
    wnd.KillTimer(1);
}

TEST_F(WindowTest, SendRunsAtOncePostWaitsForTheQueue) {
    wnd.PostMessage(WM_USER + 1, 1);
    wnd.PostMessage(WM_USER + 1, 2);
    parent.PostMessage(WM_USER + 1, 3);
    wnd.SendMessage(WM_USER + 1, 9);
    EXPECT_EQ(wnd.log, std::vector<std::string>{"user 9"});
    EXPECT_TRUE(ui::HasPostedMessages());

    // One step of a pump for this window only.
    EXPECT_TRUE(ui::DispatchOnePosted(wnd.m_hWnd));
    EXPECT_EQ(wnd.log.back(), "user 1");
    EXPECT_EQ(ui::DispatchPostedMessages(), 2);
    EXPECT_EQ(wnd.log.back(), "user 2");
    EXPECT_EQ(parent.log.back(), "user 3");
    EXPECT_FALSE(ui::DispatchOnePosted(wnd.m_hWnd));

    // A message for a window destroyed since is dropped.
    LogWnd gone;
    ASSERT_TRUE(gone.Create(WS_CHILD, CRect(0, 0, 1, 1), &parent, 9));
    gone.log.clear();
    gone.PostMessage(WM_USER + 1, 4);
    gone.DestroyWindow();
    // The queue yields one entry for the destroyed window, yet its log ends at "destroy".
    EXPECT_EQ(ui::DispatchPostedMessages(), 1);
    EXPECT_EQ(gone.log, std::vector<std::string>{"destroy"});
}

TEST_F(WindowTest, MessagesAreUnpackedIntoHandlers) {
    // Flags 1 | 4 log as 5 and x comes back as -3; the wheel's flags 8 and delta -240 come from
    // the low and high words; the release at client (5,6) asks for the menu at screen (115,76);
    // each committed character becomes one char message; VK_TAB logs as 9.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-3, 40));
    wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -240), MAKELPARAM(500, 600));
    // A right-button release asks for the context menu at the screen point.
    wnd.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    // Committed input-method text arrives as one character message per character.
    wnd.SetCompositionStrings("", "日本");
    wnd.SendMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    wnd.SendMessage(WM_KEYDOWN, VK_TAB, 1);
    std::vector<std::string> want = {
        "ldown 5 -3,40", "wheel 8 -240 500,600", "context self 115,76", "char 日", "char 本",
        "key 9"};
    EXPECT_EQ(wnd.log, want);
}

TEST_F(WindowTest, CaptureAndFocusMoveBetweenWindows) {
    EXPECT_EQ(wnd.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &wnd);
    // Taking capture from wnd tells wnd; releasing it later tells parent.
    parent.SetCapture();
    EXPECT_EQ(wnd.log, std::vector<std::string>{"capturechanged"});
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(parent.log.back(), "capturechanged");

    wnd.SetFocus();
    parent.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &parent);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"capturechanged", "setfocus", "killfocus"}));

    desktop->SetKeyDown(VK_SHIFT, true);
    // The high bit of the key state means the key is down.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(WindowTest, ScrollBarsTakeTheirPlaceFromTheClientArea) {
    CRect c;
    wnd.GetClientRect(&c);
    EXPECT_EQ(c, CRect(0, 0, 300, 150));
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    // Positions stop at nMax - nPage + 1 = 99 - 10 + 1 = 90, so 95 becomes 90.
    si.nPos = 95;  // beyond max - page + 1
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90);
    wnd.GetClientRect(&c);
    // The shown vertical bar takes 17 pixels of client width, 300 - 17 = 283, and the child is
    // told its new size.
    EXPECT_EQ(c, CRect(0, 0, 283, 150));
    EXPECT_EQ(wnd.log.back(), "size 283,150");
    // Returns the position before, 90.
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 3), 90);
    host->SetTrackPos(SB_VERT, 42);
    SCROLLINFO got;
    wnd.GetScrollInfo(SB_VERT, &got, SIF_TRACKPOS);
    EXPECT_EQ(got.nTrackPos, 42);
    // A page that holds the whole range hides the bar again.
    si.fMask = SIF_PAGE;
    // A page of 100 spans the whole range 0 to 99, so the bar goes, the width returns to 300 and
    // the position resets to 0.
    si.nPage = 100;
    wnd.SetScrollInfo(SB_VERT, &si);
    wnd.GetClientRect(&c);
    EXPECT_EQ(c.Width(), 300);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0);
}

TEST_F(WindowTest, GeometryConvertsBetweenClientAndScreen) {
    CPoint p(5, 6);
    wnd.ClientToScreen(&p);
    // The child's screen origin (110,70) plus (5,6).
    EXPECT_EQ(p, CPoint(115, 76));
    wnd.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(5, 6));
    CRect w;
    wnd.GetWindowRect(&w);
    EXPECT_EQ(w, CRect(110, 70, 410, 220));
    wnd.MoveWindow(0, 0, 50, 40);
    EXPECT_EQ(wnd.log.back(), "size 50,40");
    // A popup owned by a window is placed on the screen, not in its owner.
    CWnd popup;
    // A popup's rectangle is in screen coordinates even with wnd as its owner; moving it to
    // (20,30) with size 100 by 50 gives (20,30,120,80).
    ASSERT_TRUE(popup.Create(WS_POPUP, CRect(500, 400, 600, 450), &wnd, 0));
    popup.GetWindowRect(&w);
    EXPECT_EQ(w, CRect(500, 400, 600, 450));
    popup.MoveWindow(20, 30, 100, 50);
    popup.GetWindowRect(&w);
    EXPECT_EQ(w, CRect(20, 30, 120, 80));
    popup.DestroyWindow();
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenAfterIt) {
    HWND child = wnd.m_hWnd, self = parent.m_hWnd;
    wnd.SetCapture();
    // wnd holds capture, so destroying its parent also releases the capture; afterwards the
    // child's handle maps to nothing, sending returns 0 and posting fails.
    parent.DestroyWindow();
    EXPECT_EQ(parent.log.back(), "destroy");
    EXPECT_EQ(wnd.log.back(), "destroy");
    EXPECT_EQ(CWnd::FromHandle(child), nullptr);
    EXPECT_EQ(CWnd::FromHandle(self), nullptr);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1), 0);
    EXPECT_FALSE(wnd.PostMessage(WM_USER + 1));
}

TEST_F(WindowTest, InvertingOutsidePaintIsOverlayDrawnTwiceItVanishes) {
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->SelectObject(ui::GetHalftoneBrush());
    // Outside a paint this inversion goes to the overlay, not the pending region; inverting the
    // line at 40 a second time removes it, leaving only the line at 60.
    dc->PatBlt(40, 0, 1, 150, PATINVERT);
    EXPECT_EQ(host->Overlay().size(), 1u);
    dc->PatBlt(60, 0, 1, 150, PATINVERT);
    dc->PatBlt(40, 0, 1, 150, PATINVERT);
    ASSERT_EQ(host->Overlay().size(), 1u);
    EXPECT_EQ(host->Overlay()[0].rect, CRect(60, 0, 61, 150));
    EXPECT_TRUE(host->Pending().IsEmpty());
    // Other drawing outside a paint asks for a repaint of what it touches.
    CRect r(0, 0, 10, 10);
    // Any other drawing outside a paint makes the area it covers pending.
    dc->FillSolidRect(&r, RGB(0, 0, 0));
    EXPECT_TRUE(host->Pending().Covers(r));
    wnd.ReleaseDC(dc);
}

}  // namespace
