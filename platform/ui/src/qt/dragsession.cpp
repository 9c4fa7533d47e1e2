// Drags on the screen: a modal loop of the Qt event loop in which the
// pointer's moves, the buttons and Esc drive the drag over our own windows,
// as the system's drag loop does. Nothing leaves the process.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "qtwindow.h"
#include "ui/dragdrop.h"

namespace ui::qt {

namespace {

// Builds the MK_ key flags a drop target expects from Qt's buttons and modifiers; Alt is not
// passed on.
DWORD KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    DWORD keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (mods & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

class DragFilter final : public QObject {
  public:
    DragFilter(DragLoop& loop, QEventLoop& events) : loop_(loop), events_(events) {}
    DROPEFFECT result = DROPEFFECT_NONE;

  protected:
    // Installed on the whole application, so every event of every widget passes through it during
    // the drag. Mouse and key events are swallowed, and all others, such as paints, go on.
    bool eventFilter(QObject*, QEvent* e) override {
        // Once the drag has ended, events pass through until the filter is removed.
        if (done_) return false;
        switch (e->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                // Presses and releases go through Move as well, and the loop's answer to the new
                // button state decides whether to drop or cancel.
                Over(m->globalPosition().toPoint(), KeyState(m->buttons(), m->modifiers()));
                return true;
            }
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) End(DRAGDROP_S_CANCEL);
                return true;
            case QEvent::KeyRelease:
                return true;
            default:
                return false;
        }
    }

  private:
    void Over(QPoint global, DWORD keys) {
        QWidget* widget = QApplication::widgetAt(global);
        // Over a point with no widget of ours, the loop gets a null window and screen coordinates.
        CWnd* wnd = widget ? CWnd::FromHandle(WindowOfWidget(widget)) : nullptr;
        CPoint at(global.x(), global.y());
        if (wnd) wnd->ScreenToClient(&at);
        const SCODE go = loop_.Move(wnd, at, keys);
        // Any answer other than S_OK ends the drag: DRAGDROP_S_DROP drops, and every other answer
        // cancels.
        if (go != S_OK) End(go);
    }
    void End(SCODE how) {
        done_ = true;
        if (how == DRAGDROP_S_DROP) {
            result = loop_.Drop();
        } else {
            loop_.Cancel();
        }
        events_.quit();
    }

    DragLoop& loop_;
    QEventLoop& events_;
    bool done_ = false;
};

class QtDragSession final : public DragSession {
  public:
    DROPEFFECT Run(DragLoop& loop) override {
        QEventLoop events;
        DragFilter filter(loop, events);
        qApp->installEventFilter(&filter);
        // Blocks in a nested event loop until End quits it; the filter comes off only afterwards.
        events.exec();
        qApp->removeEventFilter(&filter);
        return filter.result;
    }
};

}  // namespace

void InstallDragSession() {
    SetDragSession(std::make_shared<QtDragSession>());
}

}  // namespace ui::qt
