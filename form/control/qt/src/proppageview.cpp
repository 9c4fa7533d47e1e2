/*
 * Shows the form control's property page as a modal Qt dialog. The frame fills two drop-down lists
 * from the page's run and SQL modes, and Apply copies the chosen indexes into the page before
 * calling the page's own Apply. RegisterPropPageView binds the frame to the page's template id in
 * a dialog registry. InstallFormControlViews puts it, together with the control's item and about
 * views, into the registry named after the form module.
 */
#include "formctlqt/proppageview.h"

#include <QFormLayout>
#include <QPointer>
#include <QTabWidget>
#include <span>

#include "form/element.h"
#include "formctlqt/controlviews.h"
#include "ui/qt/qt.h"

namespace formctl::qt {

namespace {

// A drop-down list named by its id with the items, index selected (-1:
// none).
QComboBox* List(int id, std::span<const char* const> items, int index, QWidget* parent) {
    // The numeric id becomes the object name, so the list can be found by id. Passing -1 leaves
    // nothing selected, as with the empty form-mode list.
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    for (const char* item : items) list->addItem(ui::qt::ToQ(item));
    list->setCurrentIndex(index);
    return list;
}

}  // namespace

PropPageFrame::PropPageFrame(CFormPropPage& page, QWidget* owner) : QDialog(owner), page_(page) {
    setObjectName(QString::number(kIddPropPage));
    setWindowTitle(ui::qt::ToQ(CFormPropPage::kFrameCaption));
    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget(tabs);
    auto* fields = new QFormLayout(general);
    runMode_ = List(kIdcRunMode, CFormPropPage::kRunModes, page.runMode, general);
    // No property stands behind the form mode: shown, never enabled.
    QComboBox* formMode = List(kIdcFormMode, {}, -1, general);
    formMode->setEnabled(false);
    sqlMode_ = List(kIdcSqlMode, CFormPropPage::kSqlModes, page.sqlMode, general);
    fields->addRow(ui::qt::ToQ(CFormPropPage::kRunModeLabel), runMode_);
    fields->addRow(ui::qt::ToQ(CFormPropPage::kFormModeLabel), formMode);
    fields->addRow(ui::qt::ToQ(CFormPropPage::kSqlModeLabel), sqlMode_);
    tabs->addTab(general, ui::qt::ToQ(CFormPropPage::kCaption));
    // The shared frame layout calls back into Apply, and gets false when a page setter rejected a
    // value.
    ui::qt::LayOutPropertyFrame(*this, tabs, [this] { return Apply(); });
    resize(360, 220);
}

bool PropPageFrame::Apply() {
    // currentIndex is -1 when a list has nothing selected, and that value is written to the page
    // unchanged.
    page_.runMode = runMode_->currentIndex();
    page_.sqlMode = sqlMode_->currentIndex();
    return SUCCEEDED(page_.Apply());
}

void RegisterPropPageView(ui::DialogRegistry& registry, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    registry.Register(kIddPropPage, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        auto* page = dynamic_cast<CFormPropPage*>(r.model);
        // A request whose model is not a property page returns the default answer and shows no
        // frame.
        if (!page) return answer;
        PropPageFrame frame(*page, parent);
        // Only an accepted frame counts as IDOK; Cancel or closing the window gives IDCANCEL.
        answer.result = frame.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        return answer;
    });
}

void InstallFormControlViews() {
    ui::DialogRegistry& registry = ui::DialogRegistry::Of(form::FormModule().Name());
    // With a null owner, the frames and item dialogs open as top-level windows.
    RegisterPropPageView(registry, nullptr);
    RegisterControlViews(registry, nullptr);
}

}  // namespace formctl::qt
