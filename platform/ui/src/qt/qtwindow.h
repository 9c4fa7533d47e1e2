#pragma once
// The Qt widget of one window: a frame holding the client widget and the two
// scroll bars; the client turns Qt events into window messages.
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <vector>

#include "ui/region.h"
#include "ui/wnd.h"

namespace ui::qt {

class QtWindowHost;

// What a window invalidated and has not painted yet, as it came: the
// rectangles may overlap, so that each of hundreds of invalidations (every
// element of a form and its handles) is one append; Qt's region merges them
// once, for the paint.
class PendingArea {
  public:
    void Add(const CRect& r);
    // Every rectangle less r.
    void Subtract(const CRect& r);
    void Clear() {
        rects_.clear();
        merge_ = kFirstMerge;
    }
    bool IsEmpty() const { return rects_.empty(); }
    CRect Bounds() const;
    // The same pixels as a region of disjoint rectangles, and back.
    Region ToRegion() const;
    void Assign(const Region& r) { rects_ = r.Rects(); }
    const std::vector<CRect>& Rects() const { return rects_; }

  private:
    // A window that is not painted (hidden) may be invalidated without end:
    // once the list reaches merge_ rectangles it is merged into disjoint ones
    // and merge_ doubles over what is left.
    static constexpr std::size_t kFirstMerge = 4096;
    std::vector<CRect> rects_;
    std::size_t merge_ = kFirstMerge;
};

// The property naming the window (its HWND) on the widget that shows it.
inline constexpr char kWindowProperty[] = "vantorWindow";
// The window shown by the widget or its nearest ancestor that shows one.
HWND WindowOfWidget(const QWidget* widget);
// WM_MOUSEACTIVATE to the window for a button message; the answer.
LRESULT MouseActivate(CWnd* wnd, UINT message);
// Makes trees created from now on show in a QTreeWidget.
void InstallTreeViews();
// Runs drags in a modal loop of the Qt event loop.
void InstallDragSession();
// Makes lists created from now on show in a QTreeWidget.
void InstallListViews();

class ClientArea final : public QWidget {
  public:
    ClientArea(QtWindowHost* host, QWidget* parent);
    void Detach() { host_ = nullptr; }
    int Depth() const { return depth_; }

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

  private:
    CWnd* Wnd() const;
    LRESULT Send(UINT msg, WPARAM wp, LPARAM lp);
    // Asks the window whether a press activates it; gives the focus when it
    // does, and answers whether the press goes on to the window.
    bool MouseActivated(UINT message, QPointF at);
    QtWindowHost* host_;
    int depth_ = 0;
    bool composing_ = false;
};

class QtWindowHost final : public WindowHost {
  public:
    QtWindowHost(CWnd& wnd, CWnd* parent, const CREATESTRUCT& cs);
    ~QtWindowHost() override;

    CRect ClientRect() override;
    CRect WindowRect() override;
    void Move(const CRect& r, bool repaint) override;
    void Show(bool show) override;
    bool IsVisible() override;
    void Enable(bool enable) override;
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
    void SetFocus() override;
    void SetCursor(HCURSOR cursor) override;
    void SetText(std::string_view text) override;

    QWidget* Frame() const { return frame_; }
    ClientArea* Client() const { return client_; }
    HWND Handle() const { return hwnd_; }

    // Called by the client widget.
    void Paint(QPaintEvent* e);
    void Layout();
    void TimerFired(int qtId);
    void ScrollAction(int bar, int action);
    // Inverting drawing outside paints lands here: the mask is combined with
    // every paint, and the area is repainted.
    void OverlayChanged(const QRect& r);
    QImage& OverlayMask();

  private:
    QScrollBar* Bar(int bar) const { return bar == SB_VERT ? vbar_ : hbar_; }
    bool BarShown(int bar) const;
    void SyncBar(int bar);

    HWND hwnd_;
    QWidget* frame_ = nullptr;
    ClientArea* client_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    SCROLLINFO bars_[2];
    int forced_[2] = {-1, -1};
    bool syncing_ = false;
    PendingArea pending_;
    Region validated_;
    Region overlayDirty_;
    bool erase_ = false;
    QImage overlay_;
    bool overlayUsed_ = false;
    std::map<int, UINT_PTR> timersByQt_;
    std::map<UINT_PTR, int> timers_;
    // The paint in progress.
    QPainter* painter_ = nullptr;
    QRegion paintRegion_;
};

}  // namespace ui::qt

#include <set>

#include "ui/system.h"

namespace ui::qt {

// Screen, pointer and keys from Qt; the cursor goes to the window under the
// pointer.
class QtDesktop final : public Desktop {
  public:
    CSize ScreenSize() override;
    CRect WorkArea() override;
    CPoint CursorPos() override;
    bool IsKeyDown(int vk) override;
    void SetCursor(HCURSOR cursor) override;
    void Beep() override;
    void SetHovered(HWND wnd) { hovered_ = wnd; }
    void KeyChanged(int vk, bool down);

  private:
    HWND hovered_ = nullptr;
    std::set<int> down_;
};

QCursor ToQCursor(HCURSOR cursor);
UINT ToVirtualKey(int qtKey, Qt::KeyboardModifiers mods);

}  // namespace ui::qt
