/*
 * Emulates a Win32-style window layer on top of pluggable platform hosts. Each CWnd registers
 * under a numeric handle in the shared ui_runtime tables. SendMessage routes every message through
 * WindowProc, which unpacks the parameters into virtual On* handlers; their base versions fall
 * back through Default to DefWindowProc. Geometry, painting, scroll bars, timers, capture and
 * focus are handed to a WindowHost made by the current HostFactory. Posted messages wait in a
 * mutex-guarded queue until DispatchPostedMessages or PumpWaitingMessage delivers them. Hosts
 * report events back through NotifyFocus, NotifyClientSize and SetCompositionStrings, which turn
 * them into ordinary messages.
 */
#include "ui/wnd.h"

#include <algorithm>

#include "runtime.h"
#include "text/encoding.h"
#include "ui/fakehost.h"
#include "ui/system.h"

namespace ui {

// Only windows created after this call use the new factory, because CreateHost is asked once, in
// Create.
void SetHostFactory(std::shared_ptr<HostFactory> factory) {
    ui_runtime::Get().hostFactory = std::move(factory);
}

// If no factory was set, a FakeHostFactory is installed on first use and kept for later calls.
HostFactory& Hosts() {
    auto& st = ui_runtime::Get();
    if (!st.hostFactory) st.hostFactory = std::make_shared<FakeHostFactory>();
    return *st.hostFactory;
}

// Copies only the fields that info.fMask names, then clamps the position into [nMin,
// MaxScrollPos]. Example: range 0..99 with page 10 and a requested nPos of 95 gives nPos 90.
void ApplyScrollInfo(SCROLLINFO& si, const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        si.nMin = info.nMin;
        si.nMax = info.nMax;
    }
    if (info.fMask & SIF_PAGE) si.nPage = info.nPage;
    if (info.fMask & SIF_POS) si.nPos = info.nPos;
    if (si.nPos > MaxScrollPos(si)) si.nPos = MaxScrollPos(si);
    // MaxScrollPos never returns less than nMin, so after the upper clamp this only lifts
    // positions that lie below the range.
    if (si.nPos < si.nMin) si.nPos = si.nMin;
}

// The last position at which a full page still fits. A page of 0 counts as 1, and 64-bit
// arithmetic keeps extreme ranges from overflowing. Example: nMax 99 with page 10 gives 99 - 9 =
// 90; with page 0 it gives 99. The result is never below nMin, even when nMax < nMin.
int MaxScrollPos(const SCROLLINFO& si) {
    long long maxPos = static_cast<long long>(si.nMax) -
                       std::max<long long>(static_cast<long long>(si.nPage) - 1, 0);
    return static_cast<int>(std::max<long long>(maxPos, si.nMin));
}

// With a page size, the bar is needed only when the range holds more positions than one page.
// Example: 0..99 is 100 positions, so a page of 100 needs no bar but a page of 99 does.
bool ScrollBarNeeded(const SCROLLINFO& si) {
    if (si.nPage == 0) return si.nMax > si.nMin;
    return static_cast<long long>(si.nMax) - si.nMin + 1 > static_cast<long long>(si.nPage);
}

// Moves the part of the pending invalid region that lies inside area by (dx, dy) and clips it to
// clip; parts outside area stay where they are. It then adds, and returns, the strip of area∩clip
// that the moved area no longer covers. Example: area and clip both (0,0,100,100) with dy = -10
// give moved (0,-10,100,90) and an uncovered strip (0,90,100,100).
Region ScrollPending(Region& pending, const CRect& area, const CRect& clip, int dx, int dy) {
    Region inside = pending;
    inside.Intersect(area);
    Region outside = pending;
    outside.Subtract(area);
    inside.Offset(dx, dy);
    inside.Intersect(clip);
    outside.Union(inside);
    pending = outside;
    Region uncovered(area & clip);
    CRect moved = area;
    moved.OffsetRect(dx, dy);
    uncovered.Subtract(moved);
    pending.Union(uncovered);
    return uncovered;
}

// The waker is replaced under queueMutex because PostMessage reads it under that same lock.
void SetPostWaker(std::shared_ptr<std::function<void()>> waker) {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.queueMutex);
    st.postWaker = std::move(waker);
}

namespace {
// A null only takes the oldest message for any window; otherwise it takes the oldest for that
// window. Either way, order is kept per window.
bool TakePosted(HWND only, ui_runtime::PostedMessage& out) {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.queueMutex);
    for (auto it = st.posted.begin(); it != st.posted.end(); ++it) {
        if (!only || it->hwnd == only) {
            out = *it;
            st.posted.erase(it);
            return true;
        }
    }
    return false;
}

void Deliver(const ui_runtime::PostedMessage& m) {
    // A message for a window destroyed since it was posted is dropped.
    if (CWnd* wnd = CWnd::FromHandle(m.hwnd)) wnd->SendMessage(m.message, m.wParam, m.lParam);
}
}  // namespace

int DispatchPostedMessages() {
    int n = 0;
    ui_runtime::PostedMessage m;
    // The lock is released between messages, so messages posted by handlers during this loop are
    // delivered in the same call. n also counts messages dropped for destroyed windows.
    while (TakePosted(nullptr, m)) {
        Deliver(m);
        ++n;
    }
    return n;
}

bool DispatchOnePosted(HWND wnd) {
    ui_runtime::PostedMessage m;
    // A null window dispatches nothing, rather than taking another window's message.
    if (!wnd || !TakePosted(wnd, m)) return false;
    Deliver(m);
    return true;
}

void SetPlatformPump(std::shared_ptr<std::function<void()>> pump) {
    ui_runtime::Get().platformPump = std::move(pump);
}

// Returns true only if a posted message for wnd was delivered. Otherwise the platform pump runs
// once and the result is false, even if the pump delivered something.
bool PumpWaitingMessage(HWND wnd) {
    if (DispatchOnePosted(wnd)) return true;
    // The local shared_ptr copy keeps the pump alive while it runs, even if SetPlatformPump
    // replaces it during the call.
    if (auto pump = ui_runtime::Get().platformPump)
        (*static_cast<std::function<void()>*>(pump.get()))();
    return false;
}

bool HasPostedMessages() {
    auto& st = ui_runtime::Get();
    std::lock_guard lock(st.queueMutex);
    return !st.posted.empty();
}

std::string CodePointToUtf8(UINT cp) {
    // Values above U+10FFFF and UTF-16 surrogate values produce an empty string.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    std::string s;
    AppendUtf8(s, cp);
    return s;
}

namespace {
// The code points of UTF-8 text; a byte that starts no character gives U+FFFD.
std::vector<UINT> CodePoints(std::string_view s) {
    std::vector<UINT> out;
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < s.size()) out.push_back(NextUtf8(s, i, cp) ? cp : 0xFFFD);
    return out;
}
}  // namespace

}  // namespace ui

CWnd::CWnd() = default;

// When this destructor runs, virtual calls made through DestroyWindow (WindowProc, PostNcDestroy)
// reach only CWnd's own versions, since the derived parts are already gone.
CWnd::~CWnd() {
    if (m_hWnd) DestroyWindow();
}

// Code keeps HWNDs and resolves them here each time; once a window is destroyed, its handle yields
// null.
CWnd* CWnd::FromHandle(HWND wnd) {
    if (!wnd) return nullptr;
    auto& st = ui_runtime::Get();
    auto it = st.windows.find(reinterpret_cast<std::uintptr_t>(wnd));
    return it == st.windows.end() ? nullptr : it->second;
}

BOOL CWnd::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // A live window is left untouched, including its stored extended style.
    if (m_hWnd) return FALSE;
    // Stored before Create so that it reaches the CREATESTRUCT seen by WM_CREATE and by the host.
    exStyle_ = exStyle;
    return Create(style, rect, parent, id);
}

std::unique_ptr<ui::WindowHost> CWnd::CreateHost(CWnd* parent, const CREATESTRUCT& cs) {
    return ui::Hosts().Create(*this, parent, cs);
}

// Returns FALSE and skips OnStyleChanged when the result equals the current style; the host is not
// told here. The third parameter is ignored.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    DWORD next = (style_ & ~remove) | add;
    if (next == style_) return FALSE;
    style_ = next;
    OnStyleChanged();
    return TRUE;
}

BOOL CWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (m_hWnd) return FALSE;
    auto& st = ui_runtime::Get();
    // Handles come from an increasing counter, so a stale handle of a destroyed window does not
    // resolve to a newer one.
    std::uintptr_t key = st.nextWindow++;
    m_hWnd = reinterpret_cast<HWND>(key);
    // The window is registered and linked into its parent before WM_CREATE, so OnCreate can use
    // FromHandle and GetParent and can create children.
    st.windows[key] = this;
    style_ = style;
    id_ = id;
    enabled_ = !(style & WS_DISABLED);
    parent_ = parent ? parent->m_hWnd : nullptr;
    if (parent) parent->children_.push_back(m_hWnd);

    CREATESTRUCT cs;
    cs.hwndParent = parent_;
    cs.id = id;
    cs.style = style;
    cs.exStyle = exStyle_;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    // The host exists before WM_CREATE is sent, so handlers can already query the client
    // rectangle.
    host_ = CreateHost(parent, cs);
    // If there is no host or OnCreate returns -1, the window is torn down: it still receives
    // WM_DESTROY and PostNcDestroy, and Create returns FALSE.
    if (!host_ || SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // The first WM_SIZE is sent here, after WM_CREATE, unless the size equals lastSize_.
    CRect client = host_->ClientRect();
    NotifyClientSize(client.Width(), client.Height());
    if (style & WS_VISIBLE) host_->Show(true);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    HWND self = m_hWnd;
    SendMessage(WM_DESTROY);
    // Children go after their parent heard WM_DESTROY, as the system does it.
    std::vector<HWND> kids = children_;
    // Iterates a copy because each child's Forget erases that child from children_.
    for (HWND k : kids) {
        if (CWnd* c = FromHandle(k)) c->DestroyWindow();
    }
    // A WM_DESTROY handler that already destroyed this window has run Forget and PostNcDestroy
    // once; doing either again is skipped.
    if (FromHandle(self) != this) return TRUE;  // destroyed while handling WM_DESTROY
    Forget();
    PostNcDestroy();
    return TRUE;
}

// Clears global capture and focus references without sending WM_CAPTURECHANGED or WM_KILLFOCUS. It
// also kills the window's timers, unregisters the handle and resets the fields so that the object
// can be created again.
void CWnd::Forget() {
    auto& st = ui_runtime::Get();
    if (st.capture == m_hWnd) st.capture = nullptr;
    if (st.focus == m_hWnd) st.focus = nullptr;
    if (st.lostFocus == m_hWnd) st.lostFocus = nullptr;
    if (CWnd* p = FromHandle(parent_)) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), m_hWnd), c.end());
    }
    if (st.clock) st.clock->KillAll(m_hWnd);
    st.windows.erase(reinterpret_cast<std::uintptr_t>(m_hWnd));
    // Device contexts are dropped before the host whose surfaces they were made from.
    dcs_.clear();
    host_.reset();
    children_.clear();
    m_hWnd = nullptr;
    // Resetting to (-1,-1) makes the next Create send WM_SIZE even if the new size matches the old
    // one.
    lastSize_ = CSize(-1, -1);
    exStyle_ = 0;
    font_ = nullptr;
}

// Delivery is synchronous. Saving and restoring current_ lets a handler send nested messages and
// still have Default() see its own message afterwards. A window with no handle returns 0.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    Current saved = current_;
    current_ = {message, wParam, lParam};
    LRESULT r = WindowProc(message, wParam, lParam);
    current_ = saved;
    return r;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return FALSE;
    auto& st = ui_runtime::Get();
    std::shared_ptr<void> waker;
    {
        // The queue push and the waker read share one lock; the waker is then called outside it,
        // so it may post or lock on its own.
        std::lock_guard lock(st.queueMutex);
        st.posted.push_back({m_hWnd, message, wParam, lParam});
        waker = st.postWaker;
    }
    if (waker) (*static_cast<std::function<void()>*>(waker.get()))();
    return TRUE;
}

// Re-sends the message being handled by the innermost SendMessage on this window, with its
// original parameters.
LRESULT CWnd::Default() {
    return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RBUTTONUP: {
            // The system follows a right-button release with a context menu request.
            CPoint p(lParam);
            // WM_CONTEXTMENU carries screen coordinates, so the client-relative mouse point is
            // converted first.
            ClientToScreen(&p);
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(p.x, p.y));
            return 0;
        }
        case WM_IME_COMPOSITION:
            if (lParam & GCS_RESULTSTR) {
                // Each code point of result_ (set by SetCompositionStrings) becomes one
                // WM_IME_CHAR with repeat count 1, which the default turns into WM_CHAR. A result
                // of "ab" therefore arrives as two WM_CHAR messages.
                for (UINT cp : ui::CodePoints(result_)) SendMessage(WM_IME_CHAR, cp, 1);
            }
            return 0;
        case WM_IME_CHAR:
            SendMessage(WM_CHAR, wParam, lParam);
            return 0;
        case WM_MOUSEACTIVATE:
            // A child asks its parent first, as the system does.
            if (CWnd* p = GetParent(); p && !(style_ & WS_POPUP)) {
                // A nonzero answer from the parent is used as is; a parent answering 0 leaves the
                // decision to this window, which activates.
                if (LRESULT r = p->SendMessage(WM_MOUSEACTIVATE, wParam, lParam)) return r;
            }
            return MA_ACTIVATE;
        case WM_SETFONT:
            // Only the pointer is stored; nothing here deletes it, and Forget merely nulls it. A
            // nonzero lParam requests a repaint.
            font_ = reinterpret_cast<CFont*>(wParam);
            if (lParam) Invalidate();
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETCURSOR:
            // Only client-area hits get a cursor here. The parent is asked first, and a nonzero
            // answer means it set the cursor; otherwise the arrow is used. Other hit codes return
            // FALSE.
            if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) {
                if (CWnd* p = GetParent()) {
                    if (p->SendMessage(WM_SETCURSOR, wParam, lParam)) return TRUE;
                }
                ::SetCursor(LoadStandardCursor(IDC_ARROW));
                return TRUE;
            }
            return FALSE;
        case WM_ERASEBKGND: {
            auto* dc = reinterpret_cast<CDC*>(wParam);
            // Without a DC, 0 is returned, reporting the background as not erased.
            if (!dc) return 0;
            CRect r;
            GetClientRect(&r);
            dc->FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
            return 1;
        }
        case WM_PAINT: {
            // Building and destroying a CPaintDC runs the host's BeginPaint/EndPaint pair even
            // when nothing is drawn. WindowProc sends WM_PAINT to OnPaint, so this runs only
            // through Default or a direct call.
            CPaintDC dc(this);
            return 0;
        }
        default:
            return 0;
    }
}

// The base On* handlers ignore their arguments and call Default, which reads current_. An override
// that calls the base handler with changed arguments still gets the original message handled.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                   HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
        case WM_SETFOCUS:
            OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_RBUTTONUP:
            OnRButtonUp(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_MOUSEWHEEL:
            return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam),
                                static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)), CPoint(lParam));
        case WM_CONTEXTMENU:
            OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
            return 0;
        case WM_SETCURSOR:
            return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)),
                               LOWORD(static_cast<std::uintptr_t>(lParam)),
                               HIWORD(static_cast<std::uintptr_t>(lParam)));
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_KEYUP:
            OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                    HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                   HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_HSCROLL:
            OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(lParam));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(lParam));
            return 0;
        case WM_CANCELMODE:
            OnCancelMode();
            return 0;
        case WM_CAPTURECHANGED:
            // The new capturing window travels in lParam; ReleaseCapture sends 0, which reaches
            // the handler as null.
            OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
            return 0;
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

// DefWindowProc answers 0 here, so creation succeeds unless an override returns -1.
int CWnd::OnCreate(CREATESTRUCT*) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnPaint() {
    // Constructing the paint DC may first send WM_ERASEBKGND. OnDraw then gets the DC, the full
    // client rectangle and the area to repaint.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    OnDraw(&dc, client, dc.m_ps.rcPaint);
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
// Releases capture only when this window holds it; Default is not called.
void CWnd::OnCancelMode() {
    if (GetCapture() == this) ReleaseCapture();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A menu command (no control window): its handler, if any.
    if (lParam == 0) return OnCmdMsg(LOWORD(wParam));
    // For control notifications, the low word is the control id, the high word the notification
    // code, and lParam the control's handle, which resolves to null if unknown.
    return OnControlCommand(LOWORD(wParam), HIWORD(wParam),
                            FromHandle(reinterpret_cast<HWND>(lParam)));
}

// Without a host, the result is an empty rectangle.
void CWnd::GetClientRect(RECT* r) const {
    if (!r) return;
    *r = host_ ? host_->ClientRect() : CRect();
}

void CWnd::GetWindowRect(RECT* r) const {
    if (!r) return;
    if (!host_) {
        *r = CRect();
        return;
    }
    CRect w = host_->WindowRect();
    // A popup's rectangle is on the screen already; its parent only owns it.
    CWnd* p = GetParent();
    // For child windows, the host's rectangle is relative to the parent's client area, so it is
    // mapped through the parent to the screen.
    if (p && !(style_ & WS_POPUP)) p->ClientToScreen(&w);
    *r = w;
}

void CWnd::ClientToScreen(POINT* p) const {
    if (p && host_) *p = host_->ClientToScreen(*p);
}

void CWnd::ClientToScreen(RECT* r) const {
    if (!r || !host_) return;
    // The two corners are mapped separately, so the rectangle keeps its size under a plain
    // translation.
    CPoint a = host_->ClientToScreen(CPoint(r->left, r->top));
    CPoint b = host_->ClientToScreen(CPoint(r->right, r->bottom));
    *r = CRect(a, b);
}

void CWnd::ScreenToClient(POINT* p) const {
    if (p && host_) *p = host_->ScreenToClient(*p);
}

void CWnd::ScreenToClient(RECT* r) const {
    if (!r || !host_) return;
    CPoint a = host_->ScreenToClient(CPoint(r->left, r->top));
    CPoint b = host_->ScreenToClient(CPoint(r->right, r->bottom));
    *r = CRect(a, b);
}

// The window is placed at (x, y) with size cx by cy. WM_SIZE follows only if the client size
// changed, so a pure move sends nothing.
void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
    if (!host_) return;
    host_->Move(CRect(x, y, x + cx, y + cy), repaint);
    CRect c = host_->ClientRect();
    NotifyClientSize(c.Width(), c.Height());
}

void CWnd::MoveWindow(const RECT* r, BOOL repaint) {
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

// The insert-after window is ignored, and flags other than NOMOVE, NOSIZE, NOREDRAW, SHOWWINDOW
// and HIDEWINDOW have no effect. Example: SWP_NOMOVE with cx 200 keeps the left edge and sets
// right to left + 200.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (!host_) return FALSE;
    CRect w = host_->WindowRect();
    // MoveToXY moves the rectangle and keeps its size.
    if (!(flags & SWP_NOMOVE)) w.MoveToXY(x, y);
    if (!(flags & SWP_NOSIZE)) {
        w.right = w.left + cx;
        w.bottom = w.top + cy;
    }
    // With both SWP_NOMOVE and SWP_NOSIZE set, the window is not moved at all.
    if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) MoveWindow(&w, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

// Every command other than SW_HIDE shows the window. WS_VISIBLE in style_ follows the request, and
// the return value is the host's earlier visibility.
BOOL CWnd::ShowWindow(int cmd) {
    if (!host_) return FALSE;
    BOOL was = host_->IsVisible();
    host_->Show(cmd != SW_HIDE);
    if (cmd == SW_HIDE) {
        style_ &= ~WS_VISIBLE;
    } else {
        style_ |= WS_VISIBLE;
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    return host_ && host_->IsVisible();
}

// Returns whether the window was disabled before. The flag and WS_DISABLED are updated even
// without a host.
BOOL CWnd::EnableWindow(BOOL enable) {
    BOOL wasDisabled = !enabled_;
    enabled_ = enable != FALSE;
    if (enabled_) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
    }
    if (host_) host_->Enable(enabled_);
    return wasDisabled;
}

CWnd* CWnd::GetParent() const {
    return FromHandle(parent_);
}

// Searches direct children only and returns the first match in creation order.
CWnd* CWnd::GetDlgItem(int id) const {
    for (HWND h : children_) {
        CWnd* c = FromHandle(h);
        if (c && c->GetDlgCtrlID() == id) return c;
    }
    return nullptr;
}

void CWnd::SetWindowText(std::string_view text) {
    // The text is kept in text_ even when no host exists yet.
    text_ = std::string(text);
    if (host_) host_->SetText(text);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // Routed as a message so that overrides of WM_SETFONT see the change; redraw becomes lParam.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

CFont* CWnd::GetFont() {
    return reinterpret_cast<CFont*>(SendMessage(WM_GETFONT));
}

void CWnd::Invalidate(BOOL erase) {
    if (host_) host_->Invalidate(nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* r, BOOL erase) {
    if (!host_) return;
    if (r) {
        CRect rc(*r);
        host_->Invalidate(&rc, erase);
    } else {
        host_->Invalidate(nullptr, erase);
    }
}

void CWnd::ValidateRect(const RECT* r) {
    if (!host_) return;
    if (r) {
        CRect rc(*r);
        host_->Validate(&rc);
    } else {
        host_->Validate(nullptr);
    }
}

void CWnd::UpdateWindow() {
    if (host_) host_->Update();
}

// r gets an empty rectangle when there is no host or nothing is pending; the erase argument is
// ignored.
BOOL CWnd::GetUpdateRect(RECT* r, BOOL) {
    CRect u;
    bool any = host_ && host_->GetUpdateRect(&u);
    if (r) *r = u;
    return any;
}

void CWnd::ScrollWindow(int dx, int dy, const RECT* scroll, const RECT* clip) {
    if (!host_) return;
    CRect s, c;
    if (scroll) s = *scroll;
    if (clip) c = *clip;
    // A missing scroll or clip rectangle is passed on as nullptr instead of an empty rectangle.
    host_->Scroll(dx, dy, scroll ? &s : nullptr, clip ? &c : nullptr);
}

// Each call makes a new CDC owned by this window. It stays valid until ReleaseDC or until the
// window is destroyed.
CDC* CWnd::GetDC() {
    if (!host_) return nullptr;
    dcs_.push_back(std::make_unique<CDC>(host_->ClientSurface()));
    return dcs_.back().get();
}

int CWnd::ReleaseDC(CDC* dc) {
    auto it = std::find_if(dcs_.begin(), dcs_.end(), [&](auto& p) { return p.get() == dc; });
    // A DC this window did not hand out is left alone and reported with 0.
    if (it == dcs_.end()) return 0;
    dcs_.erase(it);
    return 1;
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    if (!host_ || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    host_->SetScrollInfo(bar, *info, redraw);
    // A scroll bar appearing or vanishing can change the client area, so the size is checked again
    // and WM_SIZE is sent if it changed.
    CRect c = host_->ClientRect();
    NotifyClientSize(c.Width(), c.Height());
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    if (!host_ || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    SCROLLINFO all;
    host_->GetScrollInfo(bar, all);
    // Only the fields named in mask are written, and fMask is set to mask, so the caller can see
    // which fields are filled.
    if (mask & SIF_RANGE) {
        info->nMin = all.nMin;
        info->nMax = all.nMax;
    }
    if (mask & SIF_PAGE) info->nPage = all.nPage;
    if (mask & SIF_POS) info->nPos = all.nPos;
    if (mask & SIF_TRACKPOS) info->nTrackPos = all.nTrackPos;
    info->fMask = mask;
    return TRUE;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    SCROLLINFO si;
    // Returns 0 without a host or for an unsupported bar. Otherwise it returns the position held
    // before the change.
    if (!GetScrollInfo(bar, &si)) return 0;
    int old = si.nPos;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return old;
}

int CWnd::GetScrollPos(int bar) const {
    SCROLLINFO si;
    if (!host_ || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    host_->GetScrollInfo(bar, si);
    return si.nPos;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si;
    // Only the range is sent; the position is clamped wherever the host applies its rules.
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(bar, &si, redraw);
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    if (!host_) return;
    // SB_BOTH reaches both branches.
    if (bar == SB_HORZ || bar == SB_BOTH) host_->ShowScrollBar(SB_HORZ, show);
    if (bar == SB_VERT || bar == SB_BOTH) host_->ShowScrollBar(SB_VERT, show);
    CRect c = host_->ClientRect();
    NotifyClientSize(c.Width(), c.Height());
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms, void*) {
    // Id 0 is refused and returns 0; the third argument is ignored.
    if (!host_ || id == 0) return 0;
    host_->SetTimer(id, ms);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!host_) return FALSE;
    host_->KillTimer(id);
    return TRUE;
}

CWnd* CWnd::SetCapture() {
    auto& st = ui_runtime::Get();
    CWnd* old = FromHandle(st.capture);
    // Capturing again while already holding capture does nothing and returns this window.
    if (old == this) return old;
    // The global capture changes before the old window hears WM_CAPTURECHANGED, so GetCapture
    // inside its handler already returns the new window.
    st.capture = m_hWnd;
    if (old) {
        if (old->host_) old->host_->SetCapture(false);
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    }
    if (host_) host_->SetCapture(true);
    return old;
}

CWnd* CWnd::GetCapture() {
    return FromHandle(ui_runtime::Get().capture);
}

// Always returns TRUE, even when nothing held capture.
BOOL ReleaseCapture() {
    auto& st = ui_runtime::Get();
    CWnd* old = CWnd::FromHandle(st.capture);
    st.capture = nullptr;
    if (old) {
        if (old->host_) old->host_->SetCapture(false);
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

CWnd* GetCapture() {
    return CWnd::GetCapture();
}

CWnd* CWnd::SetFocus() {
    auto& st = ui_runtime::Get();
    CWnd* old = FromHandle(st.focus);
    if (host_) host_->SetFocus();
    // Hosts report focus changes through NotifyFocus, at once (Qt with an
    // active window) or later; this makes the change known at once either way.
    // A control may hand the focus on to a part of it (a combo box to its
    // edit field): a change the host reported stands.
    if (old != this && GetFocus() == old) {
        // Focus state is switched first; then the old window hears WM_KILLFOCUS and this window
        // WM_SETFOCUS, each naming the other.
        st.focus = m_hWnd;
        if (old) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd));
        SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr));
    }
    return old;
}

CWnd* CWnd::GetFocus() {
    return FromHandle(ui_runtime::Get().focus);
}

// lostFocus remembers a window that lost focus before its successor was known. Example: A reports
// a loss with no other window, so focus becomes null and lostFocus becomes A; B then reports a
// gain with no other window, and its WM_SETFOCUS names A. Repeated reports are ignored.
void CWnd::NotifyFocus(bool gained, CWnd* other) {
    auto& st = ui_runtime::Get();
    if (gained) {
        if (st.focus == m_hWnd) return;
        HWND from = other ? other->m_hWnd : st.focus ? st.focus : st.lostFocus;
        st.focus = m_hWnd;
        st.lostFocus = nullptr;
        // A window regaining focus it had lost reports no previous window.
        if (from == m_hWnd) from = nullptr;
        SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(from));
    } else {
        if (st.focus != m_hWnd) return;
        // The window gaining the focus hears of it itself.
        st.focus = nullptr;
        st.lostFocus = m_hWnd;
        SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(other ? other->m_hWnd : nullptr));
    }
}

void CWnd::NotifyClientSize(int cx, int cy) {
    // Hosts may report the same size repeatedly; only a real change sends WM_SIZE.
    if (lastSize_ == CSize(cx, cy)) return;
    lastSize_ = CSize(cx, cy);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
}

void CWnd::SetCompositionStrings(std::string composing, std::string result) {
    composing_ = std::move(composing);
    // result_ is read when a WM_IME_COMPOSITION carrying GCS_RESULTSTR reaches DefWindowProc.
    result_ = std::move(result);
}

CPaintDC::CPaintDC(CWnd* wnd) : wnd_(wnd) {
    // Without a window or a host, the DC stays unattached and the destructor ends no paint.
    if (!wnd || !wnd->Host()) return;
    bool erase = false;
    CRect r;
    Attach(wnd->Host()->BeginPaint(&r, &erase));
    m_ps.rcPaint = r;
    m_ps.fErase = erase;
    // Erasing happens before the caller draws on this DC, using the same DC.
    if (erase) wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)));
}

CPaintDC::~CPaintDC() {
    // EndPaint is called only when the constructor attached a surface from BeginPaint.
    if (wnd_ && wnd_->Host() && GetSurface()) {
        DeleteDC();
        wnd_->Host()->EndPaint();
    }
}

CClientDC::CClientDC(CWnd* wnd) {
    // Without a host, the DC stays unattached.
    if (wnd && wnd->Host()) Attach(wnd->Host()->ClientSurface());
}
