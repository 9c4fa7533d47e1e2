#pragma once
// What the spreadsheet control's Qt dialogs share: texts, controls named by
// their ids (so that tests and help find them), the OK and Cancel column
// beside a dialog's controls, F1 to the container's help, and the
// registration of a view run modally over its model.
#include <QBoxLayout>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "exsht/exshtctrl.h"
#include "ui/dialogs.h"

namespace ssqt::parts {

inline QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

inline QString IdName(UINT id) {
    return QString::number(id);
}

inline QPushButton* IdButton(QWidget* parent, UINT id, const char* text, bool isDefault = false) {
    auto* b = new QPushButton(Utf8(text), parent);
    b->setObjectName(IdName(id));
    b->setDefault(isDefault);
    return b;
}

// OK (default) and Cancel in a column right of `left`, both at the top;
// OK accepts, Cancel rejects. The OK button comes back.
inline QPushButton* BesideOkCancel(QDialog* dialog, QBoxLayout* left, const char* cancelText) {
    auto* ok = IdButton(dialog, IDOK, "OK", true);
    auto* cancel = IdButton(dialog, IDCANCEL, cancelText);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addStretch(1);
    auto* row = new QHBoxLayout(dialog);
    row->addLayout(left, 1);
    row->addLayout(right);
    return ok;
}

inline void AskContainerHelp(DWORD context) {
    if (exsht::ControlContainer* container = exsht::GetHostServices().container) {
        container->Help(context);
    }
}

// The dialog `id` shown as a View over its Model, IDOK when accepted.
template <class Model, class View>
void RegisterView(ui::DialogRegistry& registry, UINT id, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    registry.Register(id, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<Model*>(r.model)) {
            View view(*model, parent);
            answer.result = view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        return answer;
    });
}

}  // namespace ssqt::parts
