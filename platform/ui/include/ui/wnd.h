#pragma once
// Windows. A CWnd receives messages through WindowProc, which unpacks the
// standard ones into the On... handlers; SendMessage runs at once,
// PostMessage queues. What a window does on the screen (its rectangle,
// repainting, scrolling, scroll bars, timers, capture, focus, cursor) goes
// through its host: a Qt widget in the program, a recording fake in tests.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/constants.h"
#include "ui/dc.h"
#include "ui/menu.h"
#include "ui/module.h"
#include "ui/region.h"
#include "ui/types.h"

class CWnd;
class CScrollBar;

namespace ui {

// The screen side of one window.
class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // Client rectangle in client coordinates (origin 0, 0), without the
    // scroll bars.
    virtual CRect ClientRect() = 0;
    // Window rectangle in the parent's client coordinates (screen
    // coordinates for a window without parent).
    virtual CRect WindowRect() = 0;
    virtual void Move(const CRect& r, bool repaint) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
    virtual void Enable(bool enable) = 0;
    virtual CPoint ClientToScreen(CPoint p) = 0;
    virtual CPoint ScreenToClient(CPoint p) = 0;

    virtual void Invalidate(const CRect* r, bool erase) = 0;
    virtual void Validate(const CRect* r) = 0;
    // Paints what is pending now (WM_PAINT to the window).
    virtual void Update() = 0;
    virtual bool GetUpdateRect(CRect* r) = 0;
    // Moves the pixels of scroll (the client when null) by dx, dy within clip
    // (scroll when null) and invalidates what they uncover; a pending update
    // inside scroll moves with them.
    virtual void Scroll(int dx, int dy, const CRect* scroll, const CRect* clip) = 0;
    // Painting outside WM_PAINT. Inverting drawings (PATINVERT, SRCINVERT,
    // DSTINVERT, focus rectangles) become overlay state shown from the next
    // paint on, drawn again at the same place they vanish; any other drawing
    // invalidates the area it touches.
    virtual std::unique_ptr<Surface> ClientSurface() = 0;
    // The surface of the paint in progress and the area it covers.
    virtual std::unique_ptr<Surface> BeginPaint(CRect* paintRect, bool* erase) = 0;
    virtual void EndPaint() = 0;

    virtual void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) = 0;
    virtual void GetScrollInfo(int bar, SCROLLINFO& info) = 0;
    virtual void ShowScrollBar(int bar, bool show) = 0;

    virtual void SetTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillTimer(UINT_PTR id) = 0;
    virtual void SetCapture(bool on) = 0;
    virtual void SetFocus() = 0;
    virtual void SetCursor(HCURSOR cursor) = 0;
    virtual void SetText(std::string_view text) = 0;
};

// What every host does the same way.
// Scroll bar state as the system keeps it: the fields named in info.fMask
// are taken, then the position is kept within the range less the page.
void ApplyScrollInfo(SCROLLINFO& bar, const SCROLLINFO& info);
// The largest position the thumb can take.
int MaxScrollPos(const SCROLLINFO& bar);
// A bar is shown when its page does not hold the whole range.
bool ScrollBarNeeded(const SCROLLINFO& bar);
// Moves the part of a pending update region inside area by dx, dy, keeps it
// within clip, and adds what the moved pixels uncover; returns the uncovered
// part.
Region ScrollPending(Region& pending, const CRect& area, const CRect& clip, int dx, int dy);

// Makes hosts: fakes until a backend is installed.
class HostFactory {
  public:
    virtual ~HostFactory() = default;
    virtual std::unique_ptr<WindowHost> Create(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs) = 0;
    // A memory surface for CreateCompatibleDC(nullptr).
    virtual std::unique_ptr<Surface> MemorySurface() = 0;
};
void SetHostFactory(std::shared_ptr<HostFactory> factory);
HostFactory& Hosts();

// Delivers the posted messages in order, including those posted while
// delivering; returns how many were delivered.
int DispatchPostedMessages();
// Delivers the oldest message posted to wnd, if any (a message pump step
// during long work); returns whether one was delivered.
bool DispatchOnePosted(HWND wnd);
bool HasPostedMessages();
// One step of a message pump during long work on the user-interface thread:
// the oldest message posted to wnd if there is one, else one round of the
// backend's waiting input (Qt's events). Returns whether a posted message was
// delivered.
bool PumpWaitingMessage(HWND wnd);
void SetPlatformPump(std::shared_ptr<std::function<void()>> pump);
// Called (from any thread) after each post, so that a backend can schedule
// delivery on the user-interface thread.
void SetPostWaker(std::shared_ptr<std::function<void()>> waker);

}  // namespace ui

class CWnd {
  public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND wnd);

    // Creates the window as a child of parent (or a top-level window): sends
    // WM_CREATE, then WM_SIZE; FALSE when OnCreate answered -1.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The same with extended styles (WS_EX_...).
    BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Sends WM_DESTROY, destroys the children, then forgets the window.
    virtual BOOL DestroyWindow();
    // Called when the window is gone (after WM_DESTROY); the object may
    // delete itself here.
    virtual void PostNcDestroy() {}

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the system does with a message nobody handled.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc of the message being handled.
    LRESULT Default();

    // The reflected colour request (WM_CTLCOLOR...) of a control: sets the
    // colours on dc and answers the background brush, or null for the
    // default painting.
    virtual CBrush* CtlColor(CDC* dc, UINT ctlColor) { return nullptr; }

    // Handlers of the standard messages; the defaults run Default().
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnPaint();
    // Painting of a window whose OnPaint is not overridden.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) {}
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // delta in 120ths of a notch; point in screen coordinates.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // point in screen coordinates; (-1, -1) when asked from the keyboard.
    virtual void OnContextMenu(CWnd* wnd, CPoint point);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    // ch is a Unicode code point (ui::CodePointToUtf8 gives its UTF-8).
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnCancelMode();
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A notification of a child control (WM_COMMAND with the control's
    // window); TRUE when handled.
    virtual BOOL OnControlCommand(UINT id, UINT code, CWnd* control) { return FALSE; }
    // A menu command (also from WM_COMMAND); TRUE when handled.
    virtual BOOL OnCmdMsg(UINT id) { return FALSE; }
    // The update handler of a menu command; TRUE when handled.
    virtual BOOL OnUpdateCmdUI(CCmdUI* cmd) { return FALSE; }

    // Geometry.
    void GetClientRect(RECT* r) const;
    void GetWindowRect(RECT* r) const;  // screen coordinates
    void ClientToScreen(POINT* p) const;
    void ClientToScreen(RECT* r) const;
    void ScreenToClient(POINT* p) const;
    void ScreenToClient(RECT* r) const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(const RECT* r, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return enabled_; }
    CWnd* GetParent() const;
    // The child window with that control identifier, or null.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(id_); }
    DWORD GetStyle() const { return style_; }
    DWORD GetExStyle() const { return exStyle_; }
    // Changes the style bits; what the window shows follows at its next
    // paint (OnStyleChanged tells the window).
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(std::string_view text);
    // WM_SETFONT and WM_GETFONT: the font the window draws its text with;
    // the caller keeps the font alive while the window uses it.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont();
    const std::string& GetWindowText() const { return text_; }

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* r, BOOL erase = TRUE);
    void ValidateRect(const RECT* r);
    void UpdateWindow();
    BOOL GetUpdateRect(RECT* r, BOOL erase = FALSE);
    void ScrollWindow(int dx, int dy, const RECT* scroll = nullptr, const RECT* clip = nullptr);
    // A context for drawing outside WM_PAINT; see WindowHost::ClientSurface.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Scroll bars.
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);

    // Timers repeat until killed.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Capture and focus.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();

    ui::WindowHost* Host() const { return host_.get(); }

  protected:
    // Makes the screen side of the window; standard controls (edits, lists)
    // make a native widget of their own here.
    virtual std::unique_ptr<ui::WindowHost> CreateHost(CWnd* parent, const CREATESTRUCT& cs);
    virtual void OnStyleChanged() {}

  public:
    // Input-method text the host hands over before WM_IME_COMPOSITION.
    void SetCompositionStrings(std::string composing, std::string result);
    const std::string& CompositionString() const { return composing_; }
    const std::string& ResultString() const { return result_; }

    // Host side: the client size changed (WM_SIZE when it really did).
    void NotifyClientSize(int cx, int cy);
    // Host side: focus came or went (WM_SETFOCUS, WM_KILLFOCUS).
    void NotifyFocus(bool gained, CWnd* other);

  private:
    friend BOOL ReleaseCapture();
    void Forget();

    std::unique_ptr<ui::WindowHost> host_;
    HWND parent_ = nullptr;
    std::vector<HWND> children_;
    UINT id_ = 0;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    bool enabled_ = true;
    std::string text_;
    CFont* font_ = nullptr;
    CSize lastSize_{-1, -1};
    std::string composing_;
    std::string result_;
    std::vector<std::unique_ptr<CDC>> dcs_;
    struct Current {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    Current current_{0, 0, 0};
};

// A window's scroll bar control; the grid passes null for its own bars.
class CScrollBar : public CWnd {};

BOOL ReleaseCapture();
CWnd* GetCapture();

// The context of a paint in progress: BeginPaint on construction, EndPaint on
// destruction.
class CPaintDC : public CDC {
  public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    struct PaintInfo {
        BOOL fErase = FALSE;
        CRect rcPaint;
    };
    PaintInfo m_ps;

  private:
    CWnd* wnd_;
};

// A context for drawing outside WM_PAINT.
class CClientDC : public CDC {
  public:
    explicit CClientDC(CWnd* wnd);
};

namespace ui {
// UTF-8 of a code point from WM_CHAR or WM_IME_CHAR; empty for an invalid one.
std::string CodePointToUtf8(UINT cp);
}  // namespace ui
