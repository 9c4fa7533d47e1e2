/*
 * Provides a Qt view for a notice: a frameless, raised tool frame that draws the text of the
 * CdtcMessageWnd it was made for and passes Escape, Return/Enter, left clicks and focus loss back
 * to it. InstallNoticeWindows registers a factory that makes one QtNoticeView per notice, bound to
 * the main window. The view and its widget share a heap flag, so whichever ends first tells the
 * other: ending the view detaches, hides and later deletes the widget, and destroying the widget
 * calls DestroyWindow on the notice. Create must succeed before the other view methods, which use
 * widget_, and TextExtent should run before Show, since it stores the height that painting centres
 * on.
 */
#include "app/frame/qt/noticewindow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "ui/qt/qt.h"

namespace app::qt {

namespace {

class NoticeWidget final : public QFrame {
  public:
    NoticeWidget(QWidget* owner, CdtcMessageWnd& notice)
        : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint), notice_(&notice) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        setFocusPolicy(Qt::StrongFocus);
        setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    }
    // The notice is gone; events reach nothing any more.
    void Forget() { notice_ = nullptr; }
    CdtcMessageWnd* Notice() const { return notice_; }
    int textHeight = 0;

  protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        if (!notice_) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::ButtonText));
        // Centres the text block vertically: with a height of 100 and textHeight 40, the text box
        // starts at y = 30.
        const QRect r(0, (height() - textHeight) / 2, width(), textHeight);
        p.drawText(r, Qt::AlignHCenter | Qt::TextWordWrap, ui::qt::ToQ(notice_->Text()));
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int key = e->key();
        // Escape maps to the escape key and both Return and Enter to the return key; all other
        // keys go to QFrame's default handling.
        if (notice_ && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            notice_->OnKeyDown(key == Qt::Key_Escape ? VK_ESCAPE_KEY : VK_RETURN_KEY);
            return;
        }
        QFrame::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (notice_ && e->button() == Qt::LeftButton) {
            notice_->OnLButtonDown();
            return;
        }
        QFrame::mousePressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QFrame::focusOutEvent(e);
        // Runs after the base handler so the frame's own focus state is updated before the notice
        // reacts.
        if (notice_) notice_->OnKillFocus();
    }

  private:
    CdtcMessageWnd* notice_;
};

class QtNoticeView final : public NoticeView {
  public:
    explicit QtNoticeView(QWidget* owner) : owner_(owner) {}
    ~QtNoticeView() override {
        // If the widget's destroyed handler already ran, the notice must not be touched again;
        // guard_ is a QPointer, so it is null once the widget is gone and widget_ is used only
        // while it still exists.
        const bool widgetGone = *ended_;
        *ended_ = true;
        if (widgetGone || !guard_) return;
        // The notice may end inside one of the widget's own events.
        QObject::disconnect(widget_, &QObject::destroyed, nullptr, nullptr);
        widget_->Forget();
        widget_->hide();
        widget_->deleteLater();
    }

    bool Create(CdtcMessageWnd& notice) override {
        if (!owner_) return false;
        widget_ = new NoticeWidget(owner_, notice);
        guard_ = widget_;
        // Ends with the main window: the notice goes with it.
        QObject::connect(widget_, &QObject::destroyed, [n = &notice, ended = ended_] {
            if (*ended) return;
            *ended = true;
            n->DestroyWindow();
        });
        // Stays hidden until Show sizes and places it.
        widget_->hide();
        return true;
    }
    CSize CharExtent() override {
        const QFontMetrics m(widget_->font());
        // The width of one full-width character and the line height give the notice its unit of
        // size.
        return CSize(m.horizontalAdvance(QStringLiteral("あ")), m.height());
    }
    CSize TextExtent(const std::string& text) override {
        const QFontMetrics m(widget_->font());
        const int width = m.horizontalAdvance(ui::qt::ToQ(text));
        // The box is as wide as the text's advance, at least 1 so an empty text still gives a
        // valid rectangle, and tall enough not to clip the height.
        const QRect r = m.boundingRect(QRect(0, 0, std::max(width, 1), 10000), Qt::TextWordWrap,
                                       ui::qt::ToQ(text));
        // Remembered for paintEvent's vertical centring.
        widget_->textHeight = r.height();
        return CSize(r.width(), r.height());
    }
    void Show(CSize size) override {
        widget_->resize(size.cx, size.cy);
        const QRect over = owner_->frameGeometry();
        // Centres over the main window: with its frame centred at (500, 400) and a 200×100 size,
        // the top-left lands at (400, 350).
        widget_->move(over.center() - QPoint(size.cx / 2, size.cy / 2));
        widget_->show();
        // Paints at once rather than waiting for the event loop.
        widget_->repaint();
    }
    void Hide() override { widget_->hide(); }
    bool IsVisible() override { return widget_->isVisible(); }
    void RaiseMain() override { owner_->raise(); }
    bool MainIsForeground() override {
        QWidget* active = QApplication::activeWindow();
        // True when the main window itself or a window it contains is active.
        return active && (active == owner_ || owner_->isAncestorOf(active));
    }
    void Focus() override { widget_->setFocus(); }

    NoticeWidget* Widget() const { return widget_; }

  private:
    QPointer<QWidget> owner_;
    NoticeWidget* widget_ = nullptr;
    QPointer<QWidget> guard_;
    // Set once the notice or its widget has ended, so that neither ends the
    // other twice.
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

}  // namespace

void InstallNoticeWindows(QWidget* mainWindow) {
    if (!mainWindow) {
        // A null main window clears the factory.
        SetNoticeViewFactory(nullptr);
        return;
    }
    QPointer<QWidget> owner(mainWindow);
    // Held by QPointer, so a view made after the main window is gone gets a null owner and its
    // Create returns false.
    SetNoticeViewFactory([owner] { return std::make_unique<QtNoticeView>(owner.data()); });
}

}  // namespace app::qt
