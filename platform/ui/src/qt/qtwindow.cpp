/*
 * Hosts the program's windows (CWnd) in Qt widgets. QtWindowHost builds a frame widget holding a
 * ClientArea and two scroll bars, lays them out, and carries out window operations on them, such
 * as moving, invalidating, scrolling, timers, capture and cursors. ClientArea turns Qt events into
 * window messages sent to the CWnd found by its handle, and it counts how deeply those calls nest
 * so that a host destroyed inside a handler can defer deleting its widgets. Repainting runs
 * through a PendingArea and a validated region: Invalidate records areas and asks Qt for an
 * update, and Paint sends WM_PAINT while a painter is open, which BeginPaint hands out. Drawing
 * outside paints goes through OverlaySurface, which either invalidates what it touches or XORs
 * into an overlay image that Paint composites last.
 */
#include "qtwindow.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "ui/qt/cursor.h"
#include "ui/qt/qt.h"

namespace ui::qt {
namespace {

// CRect right and bottom are exclusive, and QRect takes width and height.
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Adding rectangles one at a time merges the whole region built so far each
// time; merging neighbours pairwise keeps hundreds of them near n log n.
// Overlapping rectangles are merged as well.
QRegion ToQ(const std::vector<CRect>& rects) {
    std::vector<QRegion> parts;
    parts.reserve(rects.size());
    for (const CRect& c : rects) parts.emplace_back(ToQ(c));
    // An empty list gives an empty region.
    if (parts.empty()) return {};
    // Worked case with 5 parts: step 1 merges 0+1 and 2+3, step 2 merges 0+2, and step 4 merges
    // 0+4, leaving the whole union in parts[0].
    for (std::size_t step = 1; step < parts.size(); step *= 2) {
        for (std::size_t i = 0; i + step < parts.size(); i += 2 * step)
            parts[i] = parts[i].united(parts[i + step]);
    }
    return parts.front();
}

QRegion ToQ(const Region& r) {
    return ToQ(r.Rects());
}

// Alt has no MK_ flag and is dropped.
UINT MkFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

LPARAM PointParam(QPoint p) {
    // MAKELPARAM keeps the low 16 bits of each coordinate, so negative positions wrap into 16
    // bits.
    return MAKELPARAM(p.x(), p.y());
}

// Thickness of a scroll bar, and also what a shown bar takes from the client area.
constexpr int kBarSize = 17;

// Gives null when the desktop is not the Qt one; every caller checks.
QtDesktop* Desk() {
    return dynamic_cast<QtDesktop*>(&GetDesktop());
}
}  // namespace

// Rectangles are added unmerged until their count reaches merge_, and then the whole list is
// merged once.
void PendingArea::Add(const CRect& r) {
    if (r.IsRectEmpty()) return;
    rects_.push_back(r);
    if (rects_.size() < merge_) return;
    // Qt's pairwise merge: the window layer's region would cut each new
    // rectangle against all the others.
    const QRegion merged = ToQ(rects_);
    rects_.clear();
    for (const QRect& q : merged)
        rects_.emplace_back(q.left(), q.top(), q.right() + 1, q.bottom() + 1);
    // The next merge threshold is twice the merged count; for example, a merge that leaves 10
    // rectangles sets merge_ to max(kFirstMerge, 20). Merges therefore stay rare as the list
    // grows.
    merge_ = std::max(kFirstMerge, 2 * rects_.size());
}

// Each rectangle minus r can split into several pieces, and all pieces are kept; an empty r
// changes nothing.
void PendingArea::Subtract(const CRect& r) {
    if (r.IsRectEmpty()) return;
    std::vector<CRect> kept;
    kept.reserve(rects_.size());
    for (const CRect& a : rects_) {
        Region rest(a);
        rest.Subtract(r);
        kept.insert(kept.end(), rest.Rects().begin(), rest.Rects().end());
    }
    rects_ = std::move(kept);
}

CRect PendingArea::Bounds() const {
    CRect b;
    // Starts from an empty rectangle, so no pending rectangles give an empty bounds.
    for (const CRect& r : rects_) b.UnionRect(b, r);
    return b;
}

Region PendingArea::ToRegion() const {
    Region r;
    for (const CRect& a : rects_) r.Union(a);
    return r;
}

UINT ToVirtualKey(int key, Qt::KeyboardModifiers mods) {
    // Letters map to their uppercase codes; for example, Qt::Key_C gives 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Digits from the keypad give VK_NUMPAD codes, so Key_5 with the keypad modifier gives
        // VK_NUMPAD0 + 5.
        return (mods & Qt::KeypadModifier) ? VK_NUMPAD0 + (key - Qt::Key_0)
                                           : '0' + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Tab:
        // Shift+Tab is reported as Tab; the Shift state is tracked as a key of its own.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Menu:
            return VK_APPS;
        case Qt::Key_Kanji:
        case Qt::Key_Zenkaku_Hankaku:
            return VK_KANJI;
        case Qt::Key_Henkan:
            return VK_CONVERT;
        case Qt::Key_Muhenkan:
            return VK_NONCONVERT;
        // Operator keys map to virtual keys only on the keypad. Those on the main keyboard return
        // 0 and reach the window only as WM_CHAR.
        case Qt::Key_Asterisk:
            return (mods & Qt::KeypadModifier) ? VK_MULTIPLY : 0;
        case Qt::Key_Plus:
            return (mods & Qt::KeypadModifier) ? VK_ADD : 0;
        case Qt::Key_Minus:
            return (mods & Qt::KeypadModifier) ? VK_SUBTRACT : 0;
        case Qt::Key_Slash:
            return (mods & Qt::KeypadModifier) ? VK_DIVIDE : 0;
        case Qt::Key_Period:
            return (mods & Qt::KeypadModifier) ? VK_DECIMAL : 0;
        // 0 means the key has no virtual-key code; callers skip key messages for it.
        default:
            return 0;
    }
}

QCursor ToQCursor(HCURSOR cursor) {
    if (!cursor) return QCursor(Qt::ArrowCursor);
    // A custom cursor is copied pixel by pixel into an ARGB image, keeping its hot spot. Otherwise
    // the standard id is mapped, and unknown ids give the arrow.
    if (const CursorResource* r = cursor->resource) {
        QImage img(r->width, r->height, QImage::Format_ARGB32);
        for (int y = 0; y < r->height; ++y) {
            for (int x = 0; x < r->width; ++x) {
                img.setPixel(x, y, r->argb[static_cast<std::size_t>(y) * r->width + x]);
            }
        }
        return QCursor(QPixmap::fromImage(img), r->hotSpot.x, r->hotSpot.y);
    }
    switch (cursor->standardId) {
        case IDC_IBEAM:
            return QCursor(Qt::IBeamCursor);
        case IDC_WAIT:
            return QCursor(Qt::WaitCursor);
        case IDC_CROSS:
            return QCursor(Qt::CrossCursor);
        case IDC_SIZEWE:
            return QCursor(Qt::SizeHorCursor);
        case IDC_SIZENS:
            return QCursor(Qt::SizeVerCursor);
        case IDC_SIZEALL:
            return QCursor(Qt::SizeAllCursor);
        case IDC_SIZENWSE:
            return QCursor(Qt::SizeFDiagCursor);
        case IDC_SIZENESW:
            return QCursor(Qt::SizeBDiagCursor);
        case IDC_NO:
            return QCursor(Qt::ForbiddenCursor);
        case IDC_HAND:
            return QCursor(Qt::PointingHandCursor);
        default:
            return QCursor(Qt::ArrowCursor);
    }
}

QCursor CursorOf(const ui::Cursor* cursor) {
    return ToQCursor(cursor);
}

// ---- desktop

CSize QtDesktop::ScreenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen, a fixed default size is returned.
    if (!s) return {1920, 1080};
    QSize z = s->geometry().size();
    return {z.width(), z.height()};
}

CRect QtDesktop::WorkArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return Desktop::WorkArea();
    const QRect r = s->availableGeometry();
    // QRect right() and bottom() are inclusive, so one is added for the CRect.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

CPoint QtDesktop::CursorPos() {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

bool QtDesktop::IsKeyDown(int vk) {
    // Modifiers and mouse buttons are read live from Qt. Other keys come from down_, which only
    // reflects key events that reached a ClientArea.
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
        case VK_SHIFT:
            return mods & Qt::ShiftModifier;
        case VK_CONTROL:
            return mods & Qt::ControlModifier;
        case VK_MENU:
            return mods & Qt::AltModifier;
        case VK_LBUTTON:
            return QGuiApplication::mouseButtons() & Qt::LeftButton;
        case VK_RBUTTON:
            return QGuiApplication::mouseButtons() & Qt::RightButton;
        case VK_MBUTTON:
            return QGuiApplication::mouseButtons() & Qt::MiddleButton;
        default:
            return down_.count(vk) != 0;
    }
}

void QtDesktop::Beep() {
    QApplication::beep();
}

void QtDesktop::KeyChanged(int vk, bool down) {
    // The set collapses auto-repeat presses into one entry per key.
    if (down) {
        down_.insert(vk);
    } else {
        down_.erase(vk);
    }
}

void QtDesktop::SetCursor(HCURSOR cursor) {
    // The cursor is recorded first, then applied to the hovered window, or to the capturing window
    // when the hovered handle no longer resolves.
    Desktop::SetCursor(cursor);
    CWnd* w = CWnd::FromHandle(hovered_);
    if (!w) w = CWnd::GetCapture();
    if (w && w->Host()) w->Host()->SetCursor(cursor);
}

// ---- client widget

ClientArea::ClientArea(QtWindowHost* host, QWidget* parent) : QWidget(parent), host_(host) {
    // Qt neither clears nor fills the background before a paint; whether to erase is decided
    // through the erase flag that BeginPaint reports.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Lets the widget receive input method events (composition).
    setAttribute(Qt::WA_InputMethodEnabled);
    // Moves are reported even with no button held.
    setMouseTracking(true);
    // Clicks give the focus after the window agreed to be activated
    // (MouseActivated); Qt would move it before any handler could refuse.
    setFocusPolicy(Qt::TabFocus);
    // The window handle is stored on the widget so WindowOfWidget can find the window from this
    // widget or any widget below it.
    setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(host->Handle())));
}

HWND WindowOfWidget(const QWidget* widget) {
    // Walks from the widget up to its ancestors. A stored handle that no longer resolves to a
    // window is skipped, and the search continues upward.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(kWindowProperty);
        if (v.isValid()) {
            HWND h = reinterpret_cast<HWND>(v.value<quintptr>());
            if (CWnd::FromHandle(h)) return h;
        }
    }
    return nullptr;
}

LRESULT MouseActivate(CWnd* wnd, UINT message) {
    CWnd* top = wnd;
    while (top && top->GetParent()) top = top->GetParent();
    // wParam is the top-level ancestor's handle; lParam packs HTCLIENT and the mouse message.
    return wnd->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                            MAKELPARAM(HTCLIENT, message));
}

// Returns whether the press is forwarded to the window.
bool ClientArea::MouseActivated(UINT message, QPointF at) {
    CWnd* w = Wnd();
    if (!w) return false;
    // A press a child widget left unhandled is not the window's: on the
    // system the callers were written for, a click never reaches the parent.
    if (childAt(at.toPoint())) return false;
    // The window's handler may run arbitrary code, so the call is counted in depth_ like every
    // other message.
    ++depth_;
    LRESULT answer = MouseActivate(w, message);
    --depth_;
    // "Eat" answers drop the click entirely.
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
    // Wnd() is checked again because the handler may have destroyed the window; MA_NOACTIVATE
    // forwards the click without moving focus.
    if (Wnd() && !hasFocus() && answer != MA_NOACTIVATE) setFocus(Qt::MouseFocusReason);
    return Wnd() != nullptr;
}

CWnd* ClientArea::Wnd() const {
    return host_ ? CWnd::FromHandle(host_->Handle()) : nullptr;
}

// Returns 0 when the window is gone; otherwise it returns the window's answer, counting the
// nesting while the message runs.
LRESULT ClientArea::Send(UINT msg, WPARAM wp, LPARAM lp) {
    CWnd* w = Wnd();
    if (!w) return 0;
    ++depth_;
    LRESULT r = w->SendMessage(msg, wp, lp);
    --depth_;
    return r;
}

bool ClientArea::event(QEvent* e) {
    // Tab belongs to the window, not to Qt's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Handled before QWidget::event, whose focus handling would otherwise use Tab to move
            // focus between widgets.
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void ClientArea::paintEvent(QPaintEvent* e) {
    if (host_) {
        ++depth_;
        host_->Paint(e);
        --depth_;
    }
}

void ClientArea::resizeEvent(QResizeEvent*) {
    if (CWnd* w = Wnd()) {
        ++depth_;
        w->NotifyClientSize(width(), height());
        --depth_;
    }
}

void ClientArea::mousePressEvent(QMouseEvent* e) {
    // Other buttons give 0 and are ignored.
    UINT msg = e->button() == Qt::LeftButton     ? WM_LBUTTONDOWN
               : e->button() == Qt::RightButton  ? WM_RBUTTONDOWN
               : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                 : 0;
    if (msg && MouseActivated(msg, e->position()))
        Send(msg, MkFlags(e->buttons(), e->modifiers()), PointParam(e->position().toPoint()));
}

void ClientArea::mouseReleaseEvent(QMouseEvent* e) {
    UINT msg = e->button() == Qt::LeftButton     ? WM_LBUTTONUP
               : e->button() == Qt::RightButton  ? WM_RBUTTONUP
               : e->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                 : 0;
    // Releases are not gated by activation, so a release still arrives after its press was eaten.
    if (msg) Send(msg, MkFlags(e->buttons(), e->modifiers()), PointParam(e->position().toPoint()));
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only left and right double clicks are mapped; they go through activation like presses.
    UINT msg = e->button() == Qt::LeftButton    ? WM_LBUTTONDBLCLK
               : e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK
                                                : 0;
    if (msg && MouseActivated(msg, e->position()))
        Send(msg, MkFlags(e->buttons(), e->modifiers()), PointParam(e->position().toPoint()));
}

void ClientArea::mouseMoveEvent(QMouseEvent* e) {
    // Records the hovered window, which QtDesktop::SetCursor uses.
    if (auto* d = Desk()) d->SetHovered(host_ ? host_->Handle() : nullptr);
    // While the mouse is captured, the window does not get WM_SETCURSOR; it gets only
    // WM_MOUSEMOVE.
    if (!CWnd::GetCapture() && host_) {
        Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(host_->Handle()),
             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    Send(WM_MOUSEMOVE, MkFlags(e->buttons(), e->modifiers()), PointParam(e->position().toPoint()));
}

void ClientArea::enterEvent(QEnterEvent*) {
    if (auto* d = Desk()) d->SetHovered(host_ ? host_->Handle() : nullptr);
}

void ClientArea::wheelEvent(QWheelEvent* e) {
    // Only vertical wheel motion is sent; one notch is usually 120.
    int delta = e->angleDelta().y();
    if (delta == 0) {
        e->ignore();
        return;
    }
    UINT flags = MkFlags(e->buttons(), e->modifiers());
    // The delta goes in the high word, and the position is in screen coordinates. A zero answer
    // ignores the event so Qt can pass it on to the parent widget.
    if (!Send(WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), PointParam(e->globalPosition().toPoint()))) {
        e->ignore();
    }
}

void ClientArea::keyPressEvent(QKeyEvent* e) {
    UINT vk = ToVirtualKey(e->key(), e->modifiers());
    if (auto* d = Desk(); d && vk) d->KeyChanged(static_cast<int>(vk), true);
    if (vk) {
        // Repeat count 1; for auto-repeat, 0x4000 in the high word sets bit 30, meaning the key
        // was already down.
        LPARAM lp = MAKELPARAM(1, e->isAutoRepeat() ? 0x4000 : 0);
        Send(WM_KEYDOWN, vk, lp);
    }
    QString text = e->text();
    // When Qt gives no text, the usual control characters are made for Tab, Enter, Escape and
    // Backspace.
    if (text.isEmpty()) {
        switch (e->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                text = "\t";
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                text = "\r";
                break;
            case Qt::Key_Escape:
                text = QString(QChar(0x1B));
                break;
            case Qt::Key_Backspace:
                text = "\b";
                break;
            default:
                break;
        }
    }
    // Shift+Tab is Tab with Shift held, whatever character Qt gives it.
    if (e->key() == Qt::Key_Backtab) text = "\t";
    // Each code point goes as its own WM_CHAR. Control characters pass only for the keys above, or
    // with Ctrl held; for example, Ctrl+C sends 0x03.
    for (char32_t cp : text.toUcs4()) {
        // Keys that produce no character (Delete, arrows) report one in Qt.
        if (cp == 0x7F || (cp < 0x20 && cp != '\t' && cp != '\r' && cp != 0x1B && cp != '\b' &&
                           !(e->modifiers() & Qt::ControlModifier))) {
            continue;
        }
        Send(WM_CHAR, cp, MAKELPARAM(1, 0));
    }
}

void ClientArea::keyReleaseEvent(QKeyEvent* e) {
    UINT vk = ToVirtualKey(e->key(), e->modifiers());
    if (!vk) return;
    if (auto* d = Desk()) d->KeyChanged(static_cast<int>(vk), false);
    // 0xC000 sets bits 30 and 31: the key was down and is now being released.
    Send(WM_KEYUP, vk, MAKELPARAM(1, 0xC000));
}

void ClientArea::inputMethodEvent(QInputMethodEvent* e) {
    CWnd* w = Wnd();
    if (!w) return;
    std::string preedit = e->preeditString().toStdString();
    std::string commit = e->commitString().toStdString();
    // The start is sent once, on the first event that carries any text.
    if (!composing_ && (!preedit.empty() || !commit.empty())) {
        composing_ = true;
        Send(WM_IME_STARTCOMPOSITION, 0, 0);
    }
    // The committed text is handled before the new preedit, so a commit followed by further
    // composition arrives in that order.
    if (!commit.empty()) {
        w->SetCompositionStrings(preedit, commit);
        std::u32string u = e->commitString().toStdU32String();
        // wParam carries the last committed code point, or 0.
        Send(WM_IME_COMPOSITION, u.empty() ? 0 : u.back(), GCS_RESULTSTR);
    }
    if (!preedit.empty()) {
        w->SetCompositionStrings(preedit, {});
        Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    }
    // An empty preedit ends the composition and clears the window's composition strings.
    if (composing_ && preedit.empty()) {
        composing_ = false;
        w->SetCompositionStrings({}, {});
        Send(WM_IME_ENDCOMPOSITION, 0, 0);
    }
    e->accept();
}

QVariant ClientArea::inputMethodQuery(Qt::InputMethodQuery q) const {
    switch (q) {
        case Qt::ImEnabled:
            return testAttribute(Qt::WA_InputMethodEnabled);
        case Qt::ImCursorRectangle:
            // The cursor rectangle is a one-pixel column at the client's left edge, spanning its
            // full height.
            return QRect(0, 0, 1, height());
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        default:
            return QWidget::inputMethodQuery(q);
    }
}

void ClientArea::focusInEvent(QFocusEvent*) {
    if (CWnd* w = Wnd()) {
        ++depth_;
        // No previously focused window is passed on focus in.
        w->NotifyFocus(true, nullptr);
        --depth_;
    }
}

void ClientArea::focusOutEvent(QFocusEvent*) {
    if (CWnd* w = Wnd()) {
        ++depth_;
        // Qt names the new focus widget before telling the old one.
        w->NotifyFocus(false, CWnd::FromHandle(WindowOfWidget(QApplication::focusWidget())));
        --depth_;
    }
}

void ClientArea::contextMenuEvent(QContextMenuEvent* e) {
    // Mouse requests come from the right-button release, as on the system the
    // callers were written for; keyboard requests carry (-1, -1).
    if (e->reason() == QContextMenuEvent::Keyboard && host_) {
        // WPARAM is the window's own handle; the (-1, -1) position marks the keyboard case.
        Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host_->Handle()), MAKELPARAM(-1, -1));
    }
}

void ClientArea::timerEvent(QTimerEvent* e) {
    if (host_) {
        ++depth_;
        // Qt timer ids are translated back to window timer ids by the host.
        host_->TimerFired(e->timerId());
        --depth_;
    }
}

// ---- host

QtWindowHost::QtWindowHost(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs) : hwnd_(wnd.m_hWnd) {
    // A child's Qt parent is its parent window's client widget, so child positions are in client
    // coordinates.
    QWidget* parentWidget = parent ? qt::ClientWidget(parent) : nullptr;
    if (cs.style & WS_POPUP) {
        // A popup is a window of its own. It has no Qt parent: disabling its
        // owner while it is up must not disable it too.
        frame_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    } else {
        frame_ = new QWidget(parentWidget);
    }
    // The frame has no system background, matching the client widget's own painting.
    frame_->setAttribute(Qt::WA_NoSystemBackground);
    client_ = new ClientArea(this, frame_);
    vbar_ = new QScrollBar(Qt::Vertical, frame_);
    hbar_ = new QScrollBar(Qt::Horizontal, frame_);
    vbar_->hide();
    hbar_->hide();
    // Each bar reports Qt's slider actions, plus -1 when the thumb is released.
    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* b = Bar(bar);
        b->setFocusPolicy(Qt::NoFocus);
        // The bar is the connection's context, so the connection ends when the bar is deleted.
        QObject::connect(b, &QAbstractSlider::actionTriggered, b,
                         [this, bar](int action) { ScrollAction(bar, action); });
        QObject::connect(b, &QAbstractSlider::sliderReleased, b,
                         [this, bar] { ScrollAction(bar, -1); });
    }
    if (cs.style & WS_POPUP) {
        frame_->move(cs.x, cs.y);  // screen coordinates
        frame_->resize(cs.cx, cs.cy);
    } else {
        // A child's rectangle is in its parent's client coordinates.
        frame_->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    }
    // Places the client area and scroll bars before the frame is first shown.
    Layout();
    // Qt shows a child with its parent unless it was hidden explicitly; a
    // window made without WS_VISIBLE stays hidden until shown.
    if (parentWidget && !(cs.style & WS_VISIBLE)) frame_->hide();
    // Top-level windows start with an empty title.
    if (!(cs.style & WS_CHILD) && !parent) frame_->setWindowTitle(QString());
}

QtWindowHost::~QtWindowHost() {
    client_->Detach();
    // Timers are stopped and the frame hidden before it is deleted, whether the deletion happens
    // now or later.
    for (auto& [qtId, id] : timersByQt_) client_->killTimer(qtId);
    frame_->hide();
    // A window destroyed from one of its own event handlers goes once the
    // handler has returned.
    if (client_->Depth() > 0) {
        // Unparented first, so it leaves its parent's children at once, before the deferred
        // deletion runs.
        frame_->setParent(nullptr);
        frame_->deleteLater();
    } else {
        delete frame_;
    }
}

bool QtWindowHost::BarShown(int bar) const {
    // forced_ is -1 to follow the scroll info, or 0/1 as set by ShowScrollBar.
    if (forced_[bar] >= 0) return forced_[bar] == 1;
    return ScrollBarNeeded(bars_[bar]);
}

void QtWindowHost::Layout() {
    int w = frame_->width(), h = frame_->height();
    bool v = BarShown(SB_VERT), hz = BarShown(SB_HORZ);
    // For example, a 300×200 frame with only the vertical bar gives a 283×200 client, with the bar
    // at x = 283.
    int cw = std::max(0, w - (v ? kBarSize : 0));
    int ch = std::max(0, h - (hz ? kBarSize : 0));
    vbar_->setVisible(v);
    hbar_->setVisible(hz);
    if (v) vbar_->setGeometry(cw, 0, kBarSize, ch);
    if (hz) hbar_->setGeometry(0, ch, cw, kBarSize);
    // A new client size drops the overlay and the validated region, since both were built for the
    // old size; OverlayMask makes the image again on demand.
    if (client_->size() != QSize(cw, ch)) {
        client_->setGeometry(0, 0, cw, ch);
        overlay_ = QImage();
        validated_.Clear();
    } else {
        // setGeometry is still called so the client sits at (0,0).
        client_->setGeometry(0, 0, cw, ch);
    }
}

CRect QtWindowHost::ClientRect() {
    return CRect(0, 0, client_->width(), client_->height());
}

CRect QtWindowHost::WindowRect() {
    QRect g = frame_->geometry();
    // Top-level frames report screen coordinates; children report coordinates in their parent.
    if (!frame_->parentWidget()) g.moveTopLeft(frame_->mapToGlobal(QPoint(0, 0)));
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

void QtWindowHost::Move(const CRect& r, bool repaint) {
    frame_->setGeometry(r.left, r.top, r.Width(), r.Height());
    Layout();
    // A repaint invalidates the whole client with erasing.
    if (repaint) Invalidate(nullptr, true);
}

void QtWindowHost::Show(bool show) {
    frame_->setVisible(show);
}

bool QtWindowHost::IsVisible() {
    return frame_->isVisible();
}

void QtWindowHost::Enable(bool enable) {
    frame_->setEnabled(enable);
}

CPoint QtWindowHost::ClientToScreen(CPoint p) {
    QPoint g = client_->mapToGlobal(QPoint(p.x, p.y));
    return {g.x(), g.y()};
}

CPoint QtWindowHost::ScreenToClient(CPoint p) {
    QPoint c = client_->mapFromGlobal(QPoint(p.x, p.y));
    return {c.x(), c.y()};
}

void QtWindowHost::Invalidate(const CRect* r, bool erase) {
    CRect area = ClientRect();
    // A null rectangle means the whole client; areas outside the client are dropped.
    if (r) area &= *r;
    if (area.IsRectEmpty()) return;
    pending_.Add(area);
    validated_.Subtract(area);
    // Erasing stays requested until the next paint, or until the whole pending area is validated.
    erase_ = erase_ || erase;
    client_->update(ToQ(area));
}

void QtWindowHost::Validate(const CRect* r) {
    CRect area = ClientRect();
    if (r) area &= *r;
    pending_.Subtract(area);
    // A validated area is taken out of the next paint event's region.
    validated_.Union(area);
    if (pending_.IsEmpty()) erase_ = false;
}

bool QtWindowHost::GetUpdateRect(CRect* r) {
    if (r) *r = pending_.Bounds();
    return !pending_.IsEmpty();
}

void QtWindowHost::Update() {
    // Repaints at once only outside a paint event, only with something pending, and only while
    // visible.
    if (painter_ || pending_.IsEmpty() || !client_->isVisible()) return;
    client_->repaint(ToQ(pending_.Rects()));
}

void QtWindowHost::Paint(QPaintEvent* e) {
    QRegion region = e->region();
    region -= ToQ(validated_);
    // What Qt repaints on its own (an expose, a resize, a child that moved)
    // holds nothing the window drew: it is erased first, as the system does
    // with what it invalidates itself.
    if (!(region - ToQ(pending_.Rects())).isEmpty()) erase_ = true;
    // Areas where the overlay changed are added so the XOR overlay is drawn again over them.
    region += ToQ(overlayDirty_);
    validated_.Clear();
    overlayDirty_.Clear();
    CWnd* w = CWnd::FromHandle(hwnd_);
    QPainter p(client_);
    // WM_PAINT is sent only when something is left to paint. painter_ is set only for the duration
    // of the message, so BeginPaint called inside it gets a live painter.
    if (w && !region.isEmpty()) {
        p.setClipRegion(region);
        painter_ = &p;
        paintRegion_ = region;
        w->SendMessage(WM_PAINT);
        painter_ = nullptr;
    }
    // Pending areas are cleared even when every area had been validated.
    pending_.Clear();
    erase_ = false;
    if (overlayUsed_ && !overlay_.isNull()) {
        // The overlay is XORed over the painted region, or over Qt's whole region when everything
        // was validated; black overlay pixels leave content unchanged.
        p.setClipRegion(region.isEmpty() ? e->region() : region);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawImage(0, 0, overlay_);
    }
}

std::unique_ptr<Surface> QtWindowHost::BeginPaint(CRect* paintRect, bool* erase) {
    // The paint rectangle is the bounding box of the region; the painter is already clipped to the
    // exact region.
    QRect b = paintRegion_.boundingRect();
    if (paintRect)
        *paintRect = CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    if (erase) *erase = erase_;
    if (!painter_) {
        // WM_PAINT outside a paint event: draw nothing.
        if (paintRect) *paintRect = CRect();
        return std::make_unique<PainterSurface>(nullptr, QRect());
    }
    return std::make_unique<PainterSurface>(painter_, b);
}

// Nothing to do: the painter is ended when Paint's QPainter goes out of scope.
void QtWindowHost::EndPaint() {}

QImage& QtWindowHost::OverlayMask() {
    // Never smaller than a pixel; compared at that size, so that an empty
    // client does not make a new image under a painter already open on it.
    const QSize size = client_->size().expandedTo(QSize(1, 1));
    if (overlay_.size() != size) {
        overlay_ = QImage(size, QImage::Format_RGB32);
        // Filled black, which is a no-op under the XOR used to composite the overlay.
        overlay_.fill(0xFF000000u);
    }
    // The overlay is composited in Paint and Scroll only after it has been used once.
    overlayUsed_ = true;
    return overlay_;
}

void QtWindowHost::OverlayChanged(const QRect& r) {
    // Clipped to the client; the area is recorded for Paint and scheduled for repaint.
    QRect area = r & client_->rect();
    if (area.isEmpty()) return;
    overlayDirty_.Union(
        CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height()));
    client_->update(area);
}

namespace {
// Drawing outside paints. Inverting drawings go into the window's overlay
// mask (so drawing them twice takes them away); anything else asks for a
// repaint of what it touches.
class OverlaySurface final : public Surface {
  public:
    // Opens a painter on the overlay image for the whole life of the surface. painter_ is declared
    // before mask_, so it is constructed first and mask_ receives an open painter.
    explicit OverlaySurface(QtWindowHost* host)
        : host_(host),
          painter_(&host->OverlayMask()),
          mask_(&painter_, host->OverlayMask().rect()) {}
    // Ends the painter on the overlay before the image can be reallocated by OverlayMask or
    // Layout.
    ~OverlaySurface() override { painter_.end(); }

    // Ordinary drawings only invalidate the rectangle they touch, so the window draws them at its
    // next paint.
    void Line(const DcState& s, CPoint a, CPoint b) override { Touch(CRect(a, b)); }
    void Polygon(const DcState& s, const std::vector<CPoint>& pts) override { TouchAll(pts); }
    void PolyBezier(const DcState& s, const std::vector<CPoint>& pts) override { TouchAll(pts); }
    void Rectangle(const DcState& s, const CRect& r) override { Touch(r); }
    void Ellipse(const DcState& s, const CRect& r) override { Touch(r); }
    void FillRect(const DcState& s, const CRect& r, const CBrush&) override { Touch(r); }
    void PatBlt(const DcState& s, const CRect& r, DWORD rop) override {
        // Only inverting ops are drawn into the mask, since drawing them twice cancels out.
        if (rop == PATINVERT || rop == DSTINVERT) {
            mask_.PatBlt(s, r, rop);
            Changed(r);
        } else {
            Touch(r);
        }
    }
    void BitBlt(const DcState& s, const CRect& dst, CDC& src, CPoint at, DWORD rop) override {
        // Only an XOR blit is copied into the mask; other blits invalidate the destination.
        if (rop == SRCINVERT) {
            mask_.BitBlt(s, dst, src, at, rop);
            Changed(dst);
        } else {
            Touch(dst);
        }
    }
    void DrawBitmap(const DcState&, CPoint at, const CBitmap&, const CRect& part, bool,
                    std::uint32_t) override {
        Touch(CRect(at, part.Size()));
    }
    COLORREF SetPixel(const DcState&, CPoint p, COLORREF c) override {
        Touch(CRect(p.x, p.y, p.x + 1, p.y + 1));
        return c;
    }
    // The window's pixels cannot be read outside a paint.
    COLORREF GetPixel(CPoint) override { return CLR_INVALID; }
    int DrawText(const DcState& s, std::string_view t, CRect& r, UINT f) override {
        // Measuring alone touches nothing.
        if (f & DT_CALCRECT) return mask_.DrawText(s, t, r, f);
        Touch(r);
        // The whole rectangle is invalidated, and the height is measured on a copy, so the
        // caller's rectangle is left unchanged.
        CRect calc = r;
        return mask_.DrawText(s, t, calc, f | DT_CALCRECT);
    }
    void TextOut(const DcState& s, CPoint at, std::string_view t) override {
        // Invalidates the text's extent from its top-left point.
        Touch(CRect(at, mask_.TextExtent(s, t)));
    }
    CSize TextExtent(const DcState& s, std::string_view t) override {
        return mask_.TextExtent(s, t);
    }
    TEXTMETRIC Metrics(const DcState& s) override { return mask_.Metrics(s); }
    CRect ClipBox() override { return mask_.ClipBox(); }
    void IntersectClip(const CRect& r) override { mask_.IntersectClip(r); }
    // Creates a memory surface, like the mask does.
    std::unique_ptr<Surface> CreateCompatible() override { return mask_.CreateCompatible(); }
    // A window surface holds no bitmap.
    void SelectBitmap(CBitmap*) override {}

  private:
    void Touch(CRect r) {
        r.NormalizeRect();
        // Grown by two pixels on each side; for example, a line (5,5)-(10,10) invalidates
        // (3,3,12,12). The invalidation does not request erasing.
        r.InflateRect(2, 2);
        host_->Invalidate(&r, false);
    }
    void TouchAll(const std::vector<CPoint>& pts) {
        if (pts.empty()) return;
        // Starts from an empty rectangle; each point adds its own 1×1 pixel.
        CRect b(pts[0], pts[0]);
        for (CPoint p : pts) b |= CRect(p.x, p.y, p.x + 1, p.y + 1);
        Touch(b);
    }
    void Changed(const CRect& r) { host_->OverlayChanged(ToQ(r)); }

    QtWindowHost* host_;
    QPainter painter_;
    PainterSurface mask_;
};
}  // namespace

std::unique_ptr<Surface> QtWindowHost::ClientSurface() {
    return std::make_unique<OverlaySurface>(this);
}

void QtWindowHost::Scroll(int dx, int dy, const CRect* scroll, const CRect* clip) {
    CRect client = ClientRect();
    // The scrolled area and the clip are both limited to the client; with no clip, the scrolled
    // area itself clips.
    CRect area = scroll ? (*scroll & client) : client;
    CRect cl = clip ? (*clip & client) : area;
    if (area.IsRectEmpty()) return;
    Region pending = pending_.ToRegion();
    // Pending areas move with the content; a non-empty result from ScrollPending means erasing is
    // requested.
    if (!ScrollPending(pending, area, cl, dx, dy).IsEmpty()) erase_ = true;
    pending_.Assign(pending);
    if (overlayUsed_ && !overlay_.isNull()) {
        // The overlay moves with the content: the area is copied, cleared to black inside the
        // clip, and drawn back shifted by (dx, dy).
        QImage part = overlay_.copy(ToQ(area));
        QPainter p(&overlay_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRect(ToQ(area & cl));
        p.fillRect(ToQ(area), QColor(0, 0, 0));
        p.drawImage(area.left + dx, area.top + dy, part);
    }
    // Qt moves the widget's pixels and repaints what the move exposes.
    client_->scroll(dx, dy, ToQ(area & cl));
}

void QtWindowHost::SyncBar(int bar) {
    QScrollBar* b = Bar(bar);
    const SCROLLINFO& si = bars_[bar];
    // Set while the bar is changed here, so the signals this raises do not come back through
    // ScrollAction.
    syncing_ = true;
    b->setRange(si.nMin, MaxScrollPos(si));
    // Qt needs a page step of at least 1.
    b->setPageStep(std::max<int>(static_cast<int>(si.nPage), 1));
    b->setSingleStep(1);
    b->setValue(si.nPos);
    syncing_ = false;
}

void QtWindowHost::SetScrollInfo(int bar, const SCROLLINFO& info, bool) {
    // bar & 1 keeps the index within the two stored bars.
    ApplyScrollInfo(bars_[bar & 1], info);
    SyncBar(bar & 1);
    Layout();
}

void QtWindowHost::GetScrollInfo(int bar, SCROLLINFO& info) {
    info = bars_[bar & 1];
    QScrollBar* b = Bar(bar & 1);
    // While the thumb is dragged, the track position is the live slider position.
    info.nTrackPos = b->isSliderDown() ? b->sliderPosition() : info.nPos;
}

void QtWindowHost::ShowScrollBar(int bar, bool show) {
    // Overrides automatic showing until it is called again.
    forced_[bar & 1] = show ? 1 : 0;
    Layout();
}

void QtWindowHost::ScrollAction(int bar, int action) {
    // Ignores signals caused by SyncBar itself.
    if (syncing_) return;
    QScrollBar* b = Bar(bar);
    UINT code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        case -1:
            code = SB_THUMBPOSITION;
            break;
        default:
            return;
    }
    // Qt has already moved the slider for the action, so this is the position the action produced.
    int pos = b->sliderPosition();
    bars_[bar].nTrackPos = pos;
    CWnd* w = CWnd::FromHandle(hwnd_);
    if (!w) return;
    UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    w->SendMessage(msg, MAKEWPARAM(code, pos), 0);
    // A thumb release sends SB_THUMBPOSITION followed by SB_ENDSCROLL.
    if (code == SB_THUMBPOSITION) w->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    // The window decides where the bar goes, as it does on the system the
    // callers were written for; a thumb being dragged follows the pointer.
    if (code != SB_THUMBTRACK && CWnd::FromHandle(hwnd_)) {
        syncing_ = true;
        // The bar is reset to the position the window stored, which may differ from where Qt moved
        // it.
        b->setSliderPosition(bars_[bar].nPos);
        syncing_ = false;
    }
}

void QtWindowHost::SetTimer(UINT_PTR id, UINT ms) {
    // An existing timer with the same id is replaced.
    KillTimer(id);
    // Intervals under 10 ms are raised to 10 ms.
    int qtId = client_->startTimer(static_cast<int>(std::max<UINT>(ms, 10)));
    // startTimer returns 0 on failure, and then nothing is recorded.
    if (qtId == 0) return;
    // Two maps allow lookup in both directions: id to Qt id for KillTimer, and Qt id to id for
    // TimerFired.
    timers_[id] = qtId;
    timersByQt_[qtId] = id;
}

void QtWindowHost::KillTimer(UINT_PTR id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    client_->killTimer(it->second);
    timersByQt_.erase(it->second);
    timers_.erase(it);
}

void QtWindowHost::TimerFired(int qtId) {
    auto it = timersByQt_.find(qtId);
    if (it == timersByQt_.end()) return;
    // Timers whose window is gone fire nothing.
    if (CWnd* w = CWnd::FromHandle(hwnd_)) w->SendMessage(WM_TIMER, it->second);
}

void QtWindowHost::SetCapture(bool on) {
    if (on) {
        // Captures through Qt's mouse grab, so moves and releases outside the widget still reach
        // it.
        client_->grabMouse();
    } else {
        client_->releaseMouse();
    }
}

void QtWindowHost::SetFocus() {
    client_->setFocus(Qt::OtherFocusReason);
}

void QtWindowHost::SetCursor(HCURSOR cursor) {
    client_->setCursor(ToQCursor(cursor));
}

void QtWindowHost::SetText(std::string_view text) {
    frame_->setWindowTitle(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QWidget* ClientWidget(const CWnd* wnd) {
    // Gives null for a null window, or for one that is not hosted in Qt.
    auto* h = wnd ? dynamic_cast<QtWindowHost*>(wnd->Host()) : nullptr;
    return h ? h->Client() : nullptr;
}

}  // namespace ui::qt
