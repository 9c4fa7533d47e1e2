/*
 * Lends native CWnd controls to Qt dialogs. Each control sits in a ControlHost window, and the
 * outermost Qt widget of that host is reparented into the dialog and recorded with the control in
 * lent_. The host paints a button-face background and passes the control's commands to its
 * onCommand callback. The destructor hides and unparents every lent frame before destroying the
 * host windows, so the dialog's own teardown does not delete them.
 */
#include "formqt/hosted.h"

#include "ui/dc.h"
#include "ui/qt/qt.h"
#include "ui/system.h"

namespace formqt {

BOOL ControlHost::OnControlCommand(UINT id, UINT code, CWnd* /*control*/) {
    if (onCommand) onCommand(id, code);
    // Returns TRUE whether or not onCommand is set, so the command counts as handled either way.
    return TRUE;
}

void ControlHost::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

HostedControls::~HostedControls() {
    for (auto& [control, w] : lent_) {
        w->hide();
        w->setParent(nullptr);
    }
    for (auto& host : hosts_)
        if (host->m_hWnd) host->DestroyWindow();
}

// The host is the control's parent window; the result is null when that parent is not a
// ControlHost.
ControlHost* HostedControls::HostOf(CWnd& control) {
    return dynamic_cast<ControlHost*>(control.GetParent());
}

// Linear search of lent_; null for a control that was never lent, including one whose host had no
// client widget.
QWidget* HostedControls::FrameOf(const CWnd& control) const {
    for (const auto& [c, w] : lent_)
        if (c == &control) return w;
    return nullptr;
}

void HostedControls::Lend(ControlHost& host, CWnd* control, QWidget* parent, UINT id, QSize size) {
    QWidget* outer = ui::qt::ClientWidget(&host);
    if (!outer) return;
    while (outer->parentWidget()) outer = outer->parentWidget();
    outer->setParent(parent);
    // The frame gets the id followed by "host", which leaves the plain id for the control's own
    // client widget.
    outer->setObjectName(QString::number(id) + "host");
    outer->setFixedSize(size);
    outer->show();
    lent_.push_back({control, outer});
    if (QWidget* inner = ui::qt::ClientWidget(control)) inner->setObjectName(QString::number(id));
}

}  // namespace formqt
