#pragma once
// What the program's form tests share: the form control the designer's
// window hosts as its child 1004, and the Qt edit of a run-time element.
#include <QLineEdit>
#include <QPoint>
#include <QWidget>

#include "com/controlwindow.h"
#include "designer/vantorctrl.h"
#include "form/control.h"
#include "formctl/formctrl.h"
#include "ui/qt/qt.h"

namespace programtest {

inline CVantorFormCtrl* HostedForm(designer::CVantorCtrl& ctrl) {
    IDispatch* hosted = ctrl.neighbours().form.Dispatch();
    auto window = hosted ? ComPtr<IDispatch>(hosted).As<IControlWindow>() : nullptr;
    return window ? dynamic_cast<CVantorFormCtrl*>(window->GetControlWindow()) : nullptr;
}

// The run-time edit of the element at a tab position: the Qt edit at its
// place on the canvas.
inline QLineEdit* RunEdit(CVantorFormCtrl& form, int tab) {
    CFeControl* element = form.Canvas().FindControlByTabIndex(tab);
    CWnd* control = element ? element->GetRunControl() : nullptr;
    if (!control) return nullptr;
    CWnd* canvas = control->GetParent();
    QWidget* root = ui::qt::ClientWidget(canvas);
    CRect r;
    control->GetWindowRect(&r);
    canvas->ScreenToClient(&r);
    for (QLineEdit* w : root->findChildren<QLineEdit*>()) {
        if (w->mapTo(root, QPoint(0, 0)) == QPoint(r.left, r.top)) return w;
    }
    return nullptr;
}

}  // namespace programtest
