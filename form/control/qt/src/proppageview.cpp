#include "formctlqt/proppageview.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <span>

#include "form/element.h"

namespace formctl::qt {

namespace {

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// A drop-down list named by its id with the items, index selected (-1:
// none).
QComboBox* List(int id, std::span<const char* const> items, int index, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    for (const char* item : items) list->addItem(Q(item));
    list->setCurrentIndex(index);
    return list;
}

}  // namespace

PropPageFrame::PropPageFrame(CFormPropPage& page, QWidget* owner) : QDialog(owner), page_(page) {
    setObjectName(QString::number(kIddPropPage));
    setWindowTitle(Q(CFormPropPage::kFrameCaption));
    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget(tabs);
    auto* fields = new QFormLayout(general);
    runMode_ = List(kIdcRunMode, CFormPropPage::kRunModes, page.runMode, general);
    // No property stands behind the form mode: shown, never enabled.
    QComboBox* formMode = List(kIdcFormMode, {}, -1, general);
    formMode->setEnabled(false);
    sqlMode_ = List(kIdcSqlMode, CFormPropPage::kSqlModes, page.sqlMode, general);
    fields->addRow(Q(CFormPropPage::kRunModeLabel), runMode_);
    fields->addRow(Q(CFormPropPage::kFormModeLabel), formMode);
    fields->addRow(Q(CFormPropPage::kSqlModeLabel), sqlMode_);
    tabs->addTab(general, Q(CFormPropPage::kCaption));
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText(Q("キャンセル"));
    buttons->button(QDialogButtonBox::Apply)->setText(Q("適用(&A)"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { Apply(); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(tabs, 1);
    column->addWidget(buttons);
    resize(360, 220);
}

bool PropPageFrame::Apply() {
    page_.runMode = runMode_->currentIndex();
    page_.sqlMode = sqlMode_->currentIndex();
    return SUCCEEDED(page_.Apply());
}

void RegisterPropPageView(ui::DialogRegistry& registry, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    registry.Register(kIddPropPage, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        auto* page = dynamic_cast<CFormPropPage*>(r.model);
        if (!page) return answer;
        PropPageFrame frame(*page, parent);
        answer.result = frame.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        return answer;
    });
}

void InstallFormControlViews() {
    RegisterPropPageView(ui::DialogRegistry::Of(form::FormModule().Name()), nullptr);
}

}  // namespace formctl::qt
