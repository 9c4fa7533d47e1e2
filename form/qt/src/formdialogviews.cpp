/*
 * Qt versions of the form library's grid dialog and form property dialog, registered in the form
 * module's dialog registry under their template ids. Each Run function builds a modal QDialog
 * whose controls carry their ids as object names, and passes each edit to the model dialog object
 * at once. OK asks the model's OnOK whether to close, and the result is IDOK or IDCANCEL. In the
 * property dialog most changes are followed by show(), which rereads the whole model, so values
 * and enabling follow whatever the model decided.
 */
#include "formqt/formdialogviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formqt/hosted.h"
#include "formqt/pickers.h"
#include "shared/colorpicker.h"
#include "shared/dlghelpers.h"
#include "shared/dropedit.h"
#include "ui/qt/qt.h"

namespace formqt {

namespace {

using ui::qt::FromQ;
using ui::qt::ToQ;

// Builds the right-aligned OK/Cancel row. Cancel rejects directly, but OK is handed back through
// ok unconnected, so that each dialog decides for itself when to accept.
QHBoxLayout* OkCancel(QDialog* dialog, QPushButton** ok) {
    *ok = new QPushButton("OK", dialog);
    (*ok)->setObjectName(QString::number(IDOK));
    (*ok)->setDefault(true);
    auto* cancel = new QPushButton(ToQ("キャンセル"), dialog);
    cancel->setObjectName(QString::number(IDCANCEL));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(*ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

// The grid spacing is edited in a MilliField limited to kMinGrid..kMaxGrid with step 1; every
// typed change and every arrow step goes to OnGridChanged straight away.
INT_PTR RunGridDlg(CGridDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(form::kGridDlgTemplate));
    dialog.setWindowTitle(ToQ("グリッド設定"));
    auto* field = new MilliField(form::kIdGridEdit, form::kIdGridSpin, &dialog);
    field->Spin().SetRange(form::kMinGrid, form::kMaxGrid);
    field->Spin().SetStep(1);
    field->SetMilli(dlg.GetGrid());
    field->changed = [&dlg](int tenths) { dlg.OnGridChanged(tenths); };
    auto* label = new QLabel(ToQ("グリッド単位(&G):"), &dialog);
    label->setBuddy(field->Edit());
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancel(&dialog, &ok);
    // On leaving the field, MilliField rewrites its text without emitting textEdited, so the final
    // value is sent again before OnOK judges it.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        dlg.OnGridChanged(field->GetMilli());
        if (dlg.OnOK()) {
            dialog.accept();
            return;
        }
        // When OnOK refuses, the dialog stays open with the value selected for retyping.
        field->Edit()->setFocus();
        field->Edit()->selectAll();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    row->addStretch(1);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(row);
    column->addLayout(buttons);
    // Only the accept() in the OK handler gives IDOK; closing the window any other way gives
    // IDCANCEL.
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The background is either a colour or a picture file. It is chosen by two radio buttons whose
// group ids 0 and 1 are the values GetBackgroundKind returns and OnKindClicked receives.
INT_PTR RunFormPropertyDlg(CFormPropertyDlg& dlg, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QString::number(form::kFormPropertyDlgTemplate));
    dialog.setWindowTitle(ToQ("フォームのプロパティ"));
    auto* colorKind = new QRadioButton(ToQ("色(&C)"), &dialog);
    colorKind->setObjectName(QString::number(form::kIdBackKindColor));
    auto* pictureKind = new QRadioButton(ToQ("イメージ(&I)"), &dialog);
    pictureKind->setObjectName(QString::number(form::kIdBackKindPicture));
    auto* kinds = new QButtonGroup(&dialog);
    kinds->addButton(colorKind, 0);
    kinds->addButton(pictureKind, 1);
    // The colour button is a native CQorColorButton lent into the dialog. hosted is declared after
    // dialog, so it is destroyed first and takes the lent frame back before the dialog deletes its
    // children.
    HostedControls hosted;
    auto& button = hosted.Add<CQorColorButton>(
        &dialog, form::kIdBackColor, QSize(64, 24), [](CQorColorButton& c, CWnd* host) {
            c.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 64, 24), host,
                     form::kIdBackColor);
        });
    QWidget* color = hosted.FrameOf(button);
    auto* file = new QLineEdit(&dialog);
    file->setObjectName(QString::number(form::kIdBackFile));
    auto* browse = new QPushButton(ToQ("&..."), &dialog);
    browse->setObjectName(QString::number(form::kIdBackBrowse));
    auto* tile = new QCheckBox(ToQ("並べて表示(&F)"), &dialog);
    tile->setObjectName(QString::number(form::kIdBackTile));
    // Rewrites every control from the model and reapplies IsControlEnabled. The file text is set
    // only when it differs, so otherwise the edit's cursor and selection are left alone.
    auto show = [&] {
        kinds->button(dlg.GetBackgroundKind())->setChecked(true);
        button.SetColor(dlg.GetBackColor());
        if (file->text() != ToQ(dlg.GetFileName())) file->setText(ToQ(dlg.GetFileName()));
        tile->setChecked(dlg.GetTile());
        color->setEnabled(dlg.IsControlEnabled(form::kIdBackColor) != FALSE);
        // The file, browse and tile controls are checked under the ids held in their own object
        // names.
        for (QWidget* w : {static_cast<QWidget*>(file), static_cast<QWidget*>(browse),
                           static_cast<QWidget*>(tile)})
            w->setEnabled(dlg.IsControlEnabled(w->objectName().toUInt()) != FALSE);
    };
    show();
    QObject::connect(kinds, &QButtonGroup::idClicked, &dialog, [&](int kind) {
        dlg.OnKindClicked(kind);
        show();
    });
    // Commands from the colour button arrive at its ControlHost; only COLORBUTTON_CHANGED is acted
    // on, and other codes are ignored.
    HostedControls::HostOf(button)->onCommand = [&](UINT, UINT code) {
        if (code != COLORBUTTON_CHANGED) return;
        dlg.OnColorChanged(button.GetColor());
        show();
    };
    // Typed text goes to the model without show(), so the edit is not rewritten while the user
    // types in it.
    QObject::connect(file, &QLineEdit::textEdited, &dialog,
                     [&](const QString& t) { dlg.OnFileChanged(FromQ(t)); });
    QObject::connect(tile, &QCheckBox::clicked, &dialog, [&](bool on) { dlg.OnTileClicked(on); });
    // Dropped files go to OnDropFiles as a whole list, and show() then displays whatever the model
    // took from it.
    AcceptFileDrops(file, [&](const std::vector<std::string>& paths) {
        dlg.OnDropFiles(paths);
        show();
    });
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        // The picker starts in the pictures folder when no file is set, otherwise at the current
        // file. An empty result means the picker was cancelled, and nothing changes.
        const std::string start =
            dlg.GetFileName().empty() ? GetMyPicturesFolder() : dlg.GetFileName();
        const QString path = ToQ(ChoosePicture(start));
        if (path.isEmpty()) return;
        dlg.OnFileChanged(FromQ(path));
        show();
    });
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancel(&dialog, &ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (dlg.OnOK()) {
            dialog.accept();
            return;
        }
        // A refused OK puts the focus on the file name.
        file->setFocus();
    });
    auto* grid = new QGridLayout;
    grid->addWidget(colorKind, 0, 0);
    grid->addWidget(color, 0, 1);
    grid->addWidget(pictureKind, 1, 0);
    grid->addWidget(file, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(tile, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(grid);
    column->addLayout(buttons);
    // Fixed width of 420; the height is what the layout asks for.
    dialog.resize(420, dialog.sizeHint().height());
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Registers both dialogs under the form module's name. The QPointer turns into null if the owner
// is deleted, so a later request gets no parent rather than a dangling one.
void InstallFormDialogViews(QWidget* owner) {
    QPointer<QWidget> parent(owner);
    auto& registry = ui::DialogRegistry::Of(form::FormModule().Name());
    registry.Register(form::kGridDlgTemplate, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        // A request whose model is not a CGridDlg returns the default answer without showing
        // anything.
        if (auto* dlg = dynamic_cast<CGridDlg*>(r.model)) answer.result = RunGridDlg(*dlg, parent);
        return answer;
    });
    registry.Register(form::kFormPropertyDlgTemplate, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* dlg = dynamic_cast<CFormPropertyDlg*>(r.model))
            answer.result = RunFormPropertyDlg(*dlg, parent);
        return answer;
    });
}

}  // namespace formqt
