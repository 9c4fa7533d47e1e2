/*
 * Builds the Qt views of the control's property frame: a database page and a command-file page,
 * each a widget over its model, with every control named by its numeric id so Item can find it.
 * Show copies the model into the widgets, Store copies them back, and the database page's Enable
 * greys fields as the model's Enabled says. PropertyFrame makes one tab per page whose model is
 * one of the two kinds, and its Apply stores every view before the model's own Apply.
 * RegisterPropPageViews hooks the frame into a dialog registry as a modal dialog answering IDOK or
 * IDCANCEL.
 */
#include "designer/qt/proppageviews.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "modal.h"
#include "ui/qt/qt.h"

namespace designer::qt {

namespace {

constexpr UINT kIdcKind = 1047;
constexpr UINT kIdcRdbKind = 1108;
constexpr UINT kIdcFileName = 1039;
constexpr UINT kIdcCommandName = 1037;
constexpr UINT kIdcPick = 1106;

// Ties a control id and label to a string member of CVantorPropPage, so the constructor, Show and
// Store all walk one table through the member pointer.
struct EditField {
    UINT id;
    const char* label;
    std::string CVantorPropPage::*field;
};
constexpr EditField kLogonEdits[] = {
    {1000, "サーバー(&S)", &CVantorPropPage::server},
    {1001, "ユーザー(&U)", &CVantorPropPage::user},
    {1002, "パスワード(&P)", &CVantorPropPage::password},
};
constexpr EditField kNecEdits[] = {
    {1010, "アカウント(&T)", &CVantorPropPage::account},
    {1011, "コネクションID(&C)", &CVantorPropPage::connectionId},
    {1013, "RDBディレクトリ(&D)", &CVantorPropPage::rdbDir},
    {1014, "RDBワークファイル(&W)", &CVantorPropPage::workFile},
    {1015, "スキーマ(&M)", &CVantorPropPage::schema},
};

// Finds a control by its object name; callers dereference the result, so every id asked for must
// be one the constructor created.
template <class T>
T* Item(const QWidget* page, UINT id) {
    return page->findChild<T*>(QString::number(id));
}

QLineEdit* AddEdit(QWidget* page, QFormLayout* form, UINT id, const char* label) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::number(id));
    form->addRow(Q(label), edit);
    return edit;
}

}  // namespace

VantorPropPageView::VantorPropPageView(CVantorPropPage& page, QWidget* parent)
    : QWidget(parent), page_(page) {
    setObjectName(QString::number(kIddVantorPropPage));
    auto* top = new QFormLayout;
    auto* kind = new QComboBox(this);
    kind->setObjectName(QString::number(kIdcKind));
    // The combo's index is the value kept in page_.kind, in both directions.
    for (const char* k : CVantorPropPage::kKinds) kind->addItem(Q(k));
    top->addRow(Q("種別(&K)"), kind);
    auto* group = new QGroupBox(Q("自動ログイン"), this);
    auto* form = new QFormLayout(group);
    for (const EditField& f : kLogonEdits) AddEdit(this, form, f.id, f.label);
    Item<QLineEdit>(this, 1002)->setEchoMode(QLineEdit::Password);
    auto* rdb = new QComboBox(this);
    rdb->setObjectName(QString::number(kIdcRdbKind));
    for (const char* k : CVantorPropPage::kRdbKinds) rdb->addItem(Q(k));
    form->addRow(Q("RDB種別(&R)"), rdb);
    for (const EditField& f : kNecEdits) AddEdit(this, form, f.id, f.label);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(group);
    column->addStretch(1);
    // Writes the index into the model before Enable so Enabled sees the new kind; connected before
    // Show, so Show's own setCurrentIndex also runs it and writes back the same value.
    connect(kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        page_.kind = index;
        Enable();
    });
    connect(rdb, &QComboBox::currentIndexChanged, this, [this](int index) {
        page_.rdbKind = index;
        Enable();
    });
    Show();
}

void VantorPropPageView::Show() {
    Item<QComboBox>(this, kIdcKind)->setCurrentIndex(page_.kind);
    Item<QComboBox>(this, kIdcRdbKind)->setCurrentIndex(page_.rdbKind);
    for (const EditField& f : kLogonEdits) Item<QLineEdit>(this, f.id)->setText(Q(page_.*f.field));
    for (const EditField& f : kNecEdits) Item<QLineEdit>(this, f.id)->setText(Q(page_.*f.field));
    Enable();
}

void VantorPropPageView::Store() {
    page_.kind = Item<QComboBox>(this, kIdcKind)->currentIndex();
    page_.rdbKind = Item<QComboBox>(this, kIdcRdbKind)->currentIndex();
    for (const EditField& f : kLogonEdits) {
        page_.*f.field = Item<QLineEdit>(this, f.id)->text().toStdString();
    }
    for (const EditField& f : kNecEdits) {
        page_.*f.field = Item<QLineEdit>(this, f.id)->text().toStdString();
    }
}

void VantorPropPageView::Enable() {
    const CVantorPropPage::Enabling e = page_.Enabled();
    // The kind combo is not listed and stays enabled; unlike Item, a missing control here is
    // skipped.
    const std::pair<UINT, bool> states[] = {
        {1000, e.server},         {1001, e.user},    {1002, e.password},
        {kIdcRdbKind, e.rdbKind}, {1010, e.account}, {1013, e.rdbDir},
        {1014, e.workFile},       {1015, e.schema},  {1011, e.connectionId}};
    for (const auto& [id, on] : states) {
        if (QWidget* w = findChild<QWidget*>(QString::number(id))) w->setEnabled(on);
    }
}

FilePropPageView::FilePropPageView(CFilePropPage& page, DialogProvider* dialogs, QWidget* parent)
    : QWidget(parent), page_(page) {
    setObjectName(QString::number(kIddFilePropPage));
    auto* group = new QGroupBox(Q(CFilePropPage::kGroup), this);
    auto* form = new QFormLayout(group);
    auto* file = new QLineEdit(group);
    file->setObjectName(QString::number(kIdcFileName));
    auto* pick = new QPushButton(Q("&..."), group);
    pick->setObjectName(QString::number(kIdcPick));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(pick);
    form->addRow(Q("ファイル名(&F)"), fileRow);
    auto* command = new QLineEdit(group);
    command->setObjectName(QString::number(kIdcCommandName));
    form->addRow(Q("コマンド名(&C)"), command);
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addStretch(1);
    // Store first so the picker sees the name as typed, then Show so the page shows whatever
    // PickFile left, which is the typed name when the picker was cancelled.
    connect(pick, &QPushButton::clicked, this, [this, dialogs] {
        Store();
        page_.PickFile(dialogs);
        Show();
    });
    Show();
}

void FilePropPageView::Show() {
    Item<QLineEdit>(this, kIdcFileName)->setText(Q(page_.file));
    Item<QLineEdit>(this, kIdcCommandName)->setText(Q(page_.command));
}

void FilePropPageView::Store() {
    page_.file = Item<QLineEdit>(this, kIdcFileName)->text().toStdString();
    page_.command = Item<QLineEdit>(this, kIdcCommandName)->text().toStdString();
}

PropertyFrame::PropertyFrame(CPropertyFrame& model, DialogProvider* dialogs, QWidget* owner)
    : QDialog(owner), model_(model) {
    setObjectName(QString::number(kIddPropertyFrame));
    setWindowTitle(Q(CPropertyFrame::kCaption));
    auto* tabs = new QTabWidget(this);
    // A page whose GetPageInfo fails, or whose model is neither page kind, gets no tab.
    for (const ComPtr<IVantorPropertyPage>& page : model.pages) {
        BSTR caption;
        UINT templateId = 0;
        if (FAILED(page->GetPageInfo(&caption, &templateId))) continue;
        QWidget* view = nullptr;
        if (auto* database = dynamic_cast<CVantorPropPage*>(page->GetModel())) {
            // Views are also kept by kind so Apply can reach each Store without going through the
            // tabs.
            databaseViews_.push_back(new VantorPropPageView(*database, tabs));
            view = databaseViews_.back();
        } else if (auto* files = dynamic_cast<CFilePropPage*>(page->GetModel())) {
            fileViews_.push_back(new FilePropPageView(*files, dialogs, tabs));
            view = fileViews_.back();
        }
        if (view) tabs->addTab(view, Q(caption.str()));
    }
    // Apply is handed over as the callback, returning whether the model took the values.
    ui::qt::LayOutPropertyFrame(*this, tabs, [this] { return Apply(); });
    resize(440, 420);
}

bool PropertyFrame::Apply() {
    // Every page is stored, shown or not, before the model writes them all in one Apply; the
    // result is true only on a success HRESULT.
    for (VantorPropPageView* view : databaseViews_) view->Store();
    for (FilePropPageView* view : fileViews_) view->Store();
    return SUCCEEDED(model_.Apply());
}

void RegisterPropPageViews(ui::DialogRegistry& registry, QWidget* owner) {
    // The QPointer turns null if the owner is destroyed, so a later request gets a frame with no
    // parent instead of a dangling one.
    QPointer<QWidget> parent(owner);
    // The registry is captured by reference and passed to the file page as its dialog provider, so
    // it must outlive this registration.
    registry.Register(kIddPropertyFrame, [parent, &registry](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        auto* model = dynamic_cast<CPropertyFrame*>(r.model);
        // A request whose model is not a CPropertyFrame gets the default answer and no dialog.
        if (!model) return answer;
        NormalCursorScope cursor;
        PropertyFrame frame(*model, &registry, parent);
        // Accepted maps to IDOK; any other end, the close box included, gives IDCANCEL.
        answer.result = frame.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        return answer;
    });
}

}  // namespace designer::qt
