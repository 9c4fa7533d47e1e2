/*
 * Builds the Qt views for the setting dialogs and installs them in a dialog registry.
 * MessageDlgView lays out the question box from the geometry CMessageDlg::Fit measures for the
 * message. Each control gets its dialog id as its object name, so callers and tests can find it by
 * number, and each button click ends the dialog with that id. RegisterSettingViews installs the
 * cell-edit factory and the editor views, then registers a message-box entry that builds the view
 * from the request's first input string and returns what Run gives back.
 */
#include "designer/setting/qt/settingviews.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "designer/setting/messagedlg.h"
#include "ui/clipboard.h"
#include "ui/gdi.h"
#include "ui/qt/qt.h"

namespace designer::qt {

namespace {

QString FromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

MessageDlgView::MessageDlgView(const std::string& message, QWidget* owner) : QDialog(owner) {
    setObjectName(QString::number(CMessageDlg::kTemplateId));
    setWindowTitle(QString::fromUtf8(CMessageDlg::kCaption));
    // The widths the box takes for its message: the text control widened to
    // the longest line, the box with it.
    CDC dc;
    // A memory DC compatible with the screen lets Fit measure the text without any window
    // existing.
    dc.CreateCompatibleDC(nullptr);
    const CMessageDlg::Geometry g = CMessageDlg::Fit(message, dc);
    auto* icon = new QLabel(this);
    icon->setObjectName(QString::number(CMessageDlg::kIdcIcon));
    // The icon is scaled to the width the fitted geometry reserved for it.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(g.icon.Width()));
    auto* text = new QLabel(FromUtf8(message), this);
    text->setObjectName(QString::number(CMessageDlg::kIdcMessage));
    // Shown in the font it was measured in.
    text->setFont(
        ui::qt::ToQFont(static_cast<CFont*>(ui::GetStockObject(DEFAULT_GUI_FONT))->Log()));
    // Minimum sizes rather than fixed ones, so the layout may still grow the label but never
    // shrinks it below the measured text.
    text->setMinimumWidth(g.text.Width());
    text->setMinimumHeight(g.text.Height());
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* focus = nullptr;
    for (int i = 0; i < 4; ++i) {
        const UINT id = CMessageDlg::kButtonIds[i];
        auto* button = new QPushButton(QString::fromUtf8(CMessageDlg::kButtonTexts[i]), this);
        button->setObjectName(QString::number(id));
        button->setMinimumWidth(g.buttons[i].Width());
        // With auto-default off, moving focus between buttons does not change which button Enter
        // presses; only the one made default below answers Enter.
        button->setAutoDefault(false);
        // done() ends exec() with the button's own id, so Run hands back IDYES, IDNO and the
        // others unchanged.
        connect(button, &QPushButton::clicked, this, [this, id] { done(static_cast<int>(id)); });
        buttons->addWidget(button);
        if (id == CMessageDlg::kFocusButton) focus = button;
    }
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(buttons);
    setMinimumWidth(g.box.Width());
    // Enter right after opening answers No.
    focus->setDefault(true);
    focus->setFocus(Qt::OtherFocusReason);
}

INT_PTR MessageDlgView::Run() {
    QApplication::beep();
    const int result = exec();
    // Esc and the close box reject: Cancel.
    return result == QDialog::Rejected ? IDCANCEL : result;
}

CCellEdit::~CCellEdit() {
    // The window is destroyed only if it still exists, so a never-created or already-destroyed
    // edit is left alone.
    if (GetSafeHwnd()) DestroyWindow();
}

LRESULT CCellEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The key is reported before the edit handles it itself; the tests show the parent's
    // notification is posted and arrives only afterwards.
    if (message == WM_KEYDOWN) NotifyCellEditKey(*this, static_cast<UINT>(wParam));
    return CEdit::WindowProc(message, wParam, lParam);
}

void RegisterSettingViews(ui::DialogRegistry& registry, QWidget* owner) {
    SetCellEditFactory([] { return std::make_unique<CCellEdit>(); });
    RegisterEditorViews(registry, owner);
    // Held as a QPointer so the registered lambda sees null, not a dangling pointer, if the owner
    // is deleted before a box is opened.
    QPointer<QWidget> parent(owner);
    registry.Register(CMessageDlg::kTemplateId, [parent](const ui::DialogRequest& r) {
        // A request with no input strings shows an empty message.
        MessageDlgView view(r.in.empty() ? std::string() : r.in[0], parent);
        ui::DialogAnswer answer;
        answer.result = view.Run();
        return answer;
    });
}

}  // namespace designer::qt
