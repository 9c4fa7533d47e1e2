/*
 * Shows each running cancellable operation in a modeless window, kept in windows_ under its
 * CCancelDlg's address. Opened builds the window from the model's caption and text, TextChanged
 * refreshes its line, and Closed forgets, hides and later deletes it. Cancel, Esc and the close
 * box only call the model's OnCancel, so the window goes away only through Closed.
 */
#include "designer/qt/progressview.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "designer/logon/dialogs.h"
#include "modal.h"

namespace designer::qt {

namespace {

// A window whose line_ label shows the model's text; onCancel, set by Opened and cleared by
// Closed, is the only way its buttons reach the model.
class ProgressWindow final : public QDialog {
  public:
    ProgressWindow()
        : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint) {
        setObjectName(QString::number(kCancelDialogTemplate));
        line_ = new QLabel(this);
        line_->setObjectName(QString::number(kIdcProgressText));
        line_->setAlignment(Qt::AlignCenter);
        line_->setMinimumWidth(200);
        auto* cancel = new QPushButton(QString::fromUtf8(kCancelText), this);
        cancel->setObjectName(QString::number(IDCANCEL));
        cancel->setDefault(true);
        // Goes to the overridden reject, as QDialog's Esc handling does, so neither one hides the
        // window by itself.
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(line_);
        column->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(cancel);
        row->addStretch(1);
        column->addLayout(row);
    }
    QLabel* line_;
    std::function<void()> onCancel;

    // Cancel and Esc.
    void reject() override {
        if (onCancel) onCancel();
    }

  protected:
    // The close box: the model decides, and closes the window.
    void closeEvent(QCloseEvent* event) override {
        // Ignored so the window stays up until Closed hides it.
        event->ignore();
        if (onCancel) onCancel();
    }
};

}  // namespace

ProgressView::~ProgressView() {
    for (auto& [model, window] : windows_) delete window.data();
}

void ProgressView::Opened(CCancelDlg& dialog) {
    // Reopening the same model replaces its old window rather than leaving two under one key.
    Closed(dialog);
    auto* window = new ProgressWindow;
    window->setWindowTitle(Q(dialog.caption()));
    window->line_->setText(Q(dialog.text()));
    window->onCancel = [&dialog] { dialog.OnCancel(); };
    window->adjustSize();
    if (control_) {
        // Above the program's window.
        window->winId();
        if (QWindow* top = control_->window()->windowHandle()) {
            window->windowHandle()->setTransientParent(top);
        }
    }
    windows_[&dialog] = window;
    window->show();
    if (control_) {
        // Centred once shown, at the size it was laid out to.
        const QPoint centre = control_->mapToGlobal(control_->rect().center());
        // Puts the window's centre on the control's: a 200×80 window has rect centre (99,39), so
        // over a control centred at (500,350) it moves to (401,311).
        window->move(centre - window->rect().center());
    }
    window->raise();
    window->activateWindow();
}

void ProgressView::TextChanged(CCancelDlg& dialog) {
    if (auto* window = static_cast<ProgressWindow*>(Window(dialog))) {
        window->line_->setText(Q(dialog.text()));
    }
}

void ProgressView::Closed(CCancelDlg& dialog) {
    auto it = windows_.find(&dialog);
    if (it == windows_.end()) return;
    // Copied before erase; a null QPointer means Qt already destroyed the window, and only the
    // entry is dropped.
    QPointer<QDialog> window = it->second;
    windows_.erase(it);
    if (!window) return;
    // Closed from the window's own Cancel: it goes once its handler is done.
    static_cast<ProgressWindow*>(window.data())->onCancel = nullptr;
    window->hide();
    // Closed can run inside the window's own reject, so deleting it at once would free the object
    // whose method is still running.
    window->deleteLater();
    // The program's window has the input again.
    if (control_) control_->window()->activateWindow();
}

QDialog* ProgressView::Window(const CCancelDlg& dialog) const {
    auto it = windows_.find(&dialog);
    return it == windows_.end() ? nullptr : it->second.data();
}

}  // namespace designer::qt
