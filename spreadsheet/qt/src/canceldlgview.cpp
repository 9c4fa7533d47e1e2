/*
 * Shows the progress control's cancel dialogs as modeless Qt windows and installs the spreadsheet
 * views into the exsht host services. CancelDlgWindowView keeps one CancelWindow per CCancelDlg
 * model, keyed by the model's address: Create makes and shows it, Activate and Hide act on it, and
 * Destroy or the view's destructor deletes it. The Cancel button, Esc and the title bar's close
 * all go to the model's OnCancel and do not close the window, so it stays until Destroy.
 * InstallSpreadsheetViews hands function-local statics to exsht::SetHostServices.
 */
#include "spreadsheet/qt/canceldlgview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "exsht/exshtctrl.h"
#include "spreadsheet/dialogs/styledlgs.h"
#include "spreadsheet/dialogs/views.h"
#include "spreadsheet/qt/controlviews.h"
#include "spreadsheet/qt/itemdialogviews.h"
#include "ui/help.h"
#include "ui/qt/busy.h"

namespace ssqt {

namespace {

// Template 237 in pixels: 158 x 76 dialog units at 1.5 pixels a unit.
constexpr int kWidth = 237;
constexpr int kHeight = 114;

// A fixed-size top-level window, since it has no parent, that never closes itself; the model it
// refers to must outlive it.
class CancelWindow final : public QDialog {
  public:
    explicit CancelWindow(ssout::CCancelDlg& model)
        : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          model_(model) {
        // Widgets are named by their template and control ids as numbers, so they can be found by
        // id.
        setObjectName(QString::number(ssout::kCancelDlgTemplate));
        setWindowTitle(QString::fromUtf8(ssout::CCancelDlg::kCaption));
        setFixedSize(kWidth, kHeight);
        auto* text = new QLabel(QString::fromUtf8(ssout::CCancelDlg::kText), this);
        text->setObjectName(QString::number(ssout::kIdcOutputText));
        text->setAlignment(Qt::AlignCenter);
        text->setGeometry(21, 30, 206, 14);
        // The model returns a BOOL, so any nonzero value shows the text.
        text->setVisible(model.IsTextShown() != FALSE);
        auto* cancel = new QPushButton(QString::fromUtf8(ssout::CCancelDlg::kCancelText), this);
        cancel->setObjectName(QString::number(IDCANCEL));
        cancel->setGeometry(80, 83, 75, 21);
        // As the default button, Enter also reaches Cancel.
        cancel->setDefault(true);
        // The click goes through reject, so clicking the button and pressing Esc take the same
        // path.
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    }

    // Cancel and Esc.
    void reject() override { model_.OnCancel(); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the window open; only Destroy or the view's destructor removes
        // it.
        event->ignore();
        model_.OnCancel();
    }

  private:
    ssout::CCancelDlg& model_;
};

// The program's side of the controls' modal dialogs: Qt's modal dialog
// keeps the other windows from input, and the widget that had the focus
// before the dialog has it again afterwards.
class FocusReturningContainer final : public exsht::ControlContainer {
  public:
    // A QPointer, so if that widget is destroyed while the dialog runs, focus_ becomes null and
    // FocusControl does nothing.
    void PreModalDialog() override { focus_ = QApplication::focusWidget(); }
    void PostModalDialog() override {}
    // Focus is returned once, and then the widget is forgotten; a second call without a new
    // PreModalDialog does nothing.
    void FocusControl() override {
        if (focus_) focus_->setFocus(Qt::OtherFocusReason);
        focus_ = nullptr;
    }
    void Help(DWORD context) override { ui::WinHelp(nullptr, ui::HELP_CONTEXT, context); }

  private:
    QPointer<QWidget> focus_;
};

}  // namespace

CancelDlgWindowView::~CancelDlgWindowView() {
    // data() is null for a window already destroyed, and deleting null does nothing.
    for (auto& [dialog, window] : windows_) delete window.data();
}

bool CancelDlgWindowView::Create(ssout::CCancelDlg& dialog) {
    auto* window = new CancelWindow(dialog);
    // The model's address is the key that Activate, Hide, Destroy and Window look up.
    windows_[&dialog] = window;
    window->show();
    return true;
}

void CancelDlgWindowView::Activate(ssout::CCancelDlg& dialog) {
    // Window returns null for a model without a window, and then nothing happens.
    if (QDialog* window = Window(dialog)) {
        window->raise();
        window->activateWindow();
    }
}

void CancelDlgWindowView::Hide(ssout::CCancelDlg& dialog) {
    if (QDialog* window = Window(dialog)) window->hide();
}

void CancelDlgWindowView::Destroy(ssout::CCancelDlg& dialog) {
    const auto it = windows_.find(&dialog);
    // An unknown model returns quietly; otherwise the window is deleted before its entry is
    // erased.
    if (it == windows_.end()) return;
    delete it->second.data();
    windows_.erase(it);
}

QDialog* CancelDlgWindowView::Window(const ssout::CCancelDlg& dialog) const {
    const auto it = windows_.find(&dialog);
    // Null for an unknown model or for a window already destroyed, through the QPointer.
    return it == windows_.end() ? nullptr : it->second.data();
}

void InstallSpreadsheetViews() {
    // These statics outlive every call, so the pointers stored in services stay valid after this
    // function returns.
    static CancelDlgWindowView view;
    static ui::qt::QtMessagePump pump;
    static FocusReturningContainer container;
    exsht::HostServices services;
    services.progress = &view;
    services.pump = &pump;
    services.container = &container;
    // The control reaches the views through the services: its library has
    // registries of its own.
    ui::DialogRegistry& dialogs = ui::DialogRegistry::Of(ssdlg::kModuleName);
    ssdlg::RegisterFormatDialogViews(dialogs);
    // A null owner, so these dialogs open without a parent widget.
    RegisterControlViews(dialogs, nullptr);
    RegisterItemDialogViews(dialogs, nullptr);
    services.dialogs = &dialogs;
    exsht::SetHostServices(services);
}

}  // namespace ssqt
