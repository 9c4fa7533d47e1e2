// The item dialogs the designer and record mode ask for, and the control's
// about box, on Qt.
#include "formctlqt/controlviews.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "form/element.h"
#include "form/formdialogs.h"
#include "formctl/designcmds.h"
#include "shared/itemdialogs.h"
#include "shared/itemviews.h"
#include "ui/qt/qt.h"

namespace formctl::qt {

namespace {

// The control's picture: a form with a heading and an edit.
QPixmap ControlPicture() {
    // A transparent 32 by 32 pixmap, so only the painted parts show: a dark blue frame with its
    // heading strip, two short label strokes and two white edit boxes.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(236, 236, 236));
    p.drawRect(2, 4, 27, 23);
    p.fillRect(3, 5, 26, 4, QColor(0, 0, 128));
    p.setPen(Qt::black);
    p.drawLine(6, 14, 12, 14);
    p.drawLine(6, 21, 12, 21);
    p.setBrush(Qt::white);
    p.drawRect(15, 12, 11, 4);
    p.drawRect(15, 19, 11, 4);
    return pm;
}

// Picks the view by the dialog's dynamic type, testing list, then item, then command, and hands
// each the application font. A dialog of none of these kinds is answered IDCANCEL without anything
// being shown.
int RunItemDialog(CQorDialog& dialog, QWidget* parent) {
    const QFont font = QApplication::font();
    if (auto* list = dynamic_cast<CItemInfoListDlg*>(&dialog))
        return itemdlg::RunListView(*list, font, parent);
    if (auto* item = dynamic_cast<CItemInfoDlg*>(&dialog))
        return itemdlg::RunItemView(*item, font, parent);
    if (auto* command = dynamic_cast<CCommandInfoDlg*>(&dialog))
        return itemdlg::RunCommandView(*command, font, parent);
    return IDCANCEL;
}

}  // namespace

// The picture sits at the top left of the text, with a single OK button below. The dialog and its
// button carry their numeric ids as object names. The result is IDOK however the box is closed,
// Escape included.
int RunAboutBox(const std::string& text, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(kAboutDialogId));
    dialog.setWindowTitle(ui::qt::ToQ("バージョン情報"));
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(ControlPicture());
    auto* line = new QLabel(ui::qt::ToQ(text), &dialog);
    line->setObjectName("text");
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(line, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(IDOK));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(row);
    column->addWidget(buttons);
    dialog.exec();
    return IDOK;
}

void RegisterControlViews(ui::DialogRegistry& registry, QWidget* owner) {
    // A guarded pointer, so a request arriving after the owner widget is gone passes a null parent
    // instead of a dangling one.
    QPointer<QWidget> parent(owner);
    // One handler serves all three item templates. A request whose model is not an item dialog
    // model gets a default answer and shows no dialog.
    auto items = [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<form::ItemDialogModel*>(r.model))
            answer.result = RunItemDialog(model->dialog, parent);
        return answer;
    };
    for (UINT id : {itemdlg::kItemTemplate, itemdlg::kListTemplate, itemdlg::kCommandTemplate})
        registry.Register(id, items);
    // The text comes from the request's first input string; a request with no inputs shows an
    // empty line.
    registry.Register(kAboutDialogId, [parent](const ui::DialogRequest& r) {
        return ui::DialogAnswer{RunAboutBox(r.in.empty() ? std::string() : r.in[0], parent), {}};
    });
}

}  // namespace formctl::qt
