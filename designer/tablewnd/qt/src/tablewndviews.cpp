/*
 * Shows the table definition dialog's model in Qt. The constructor opens the model and puts one
 * tab per model tab over a read-only list and a close button. Each tab change asks the model to
 * rebuild that tab's list, and ShowList then copies the headings and rows in. Widgets take the
 * template and control ids as object names. The registration builds a view per request, runs it
 * modally and answers IDCANCEL whatever exec returns.
 */
#include "designer/tablewnd/qt/tablewndviews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace designer::qt {

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// "閉じる(&C)" as Qt writes its mnemonic.
QString ButtonText(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TableInfoDlgView::TableInfoDlgView(CTableInfoDlg& model, QWidget* owner)
    : QDialog(owner), model_(model) {
    setObjectName(QString::number(CTableInfoDlg::kTemplateId));
    setWindowTitle(QString::fromUtf8(CTableInfoDlg::kCaption));
    model_.OnInitDialog();
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QString::number(CTableInfoDlg::kIdcTab));
    for (const std::string& tab : model_.Tabs()) tabs_->addTab(Text(tab));
    list_ = new QTableWidget(this);
    list_->setObjectName(QString::number(CTableInfoDlg::kIdcList));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->verticalHeader()->hide();
    list_->setMinimumSize(560, 220);
    auto* close = new QPushButton(ButtonText(CTableInfoDlg::kCloseText), this);
    close->setObjectName(QString::number(IDCANCEL));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the tabs are added, so filling the bar does not call SelectTab; the
    // first tab's list comes from OnInitDialog and the ShowList at the end.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        model_.SelectTab(tab);
        ShowList();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(tabs_);
    column->addWidget(list_, 1);
    column->addLayout(buttons);
    ShowList();
}

void TableInfoDlgView::ShowList() {
    // Updates stay off during the rebuild so the table repaints once; clear also drops the old
    // heading labels, and cells past a row's length stay empty.
    list_->setUpdatesEnabled(false);
    list_->clear();
    const auto& headings = model_.Headings();
    const auto& rows = model_.Rows();
    list_->setColumnCount(static_cast<int>(headings.size()));
    list_->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (const std::string& h : headings) labels << Text(h);
    list_->setHorizontalHeaderLabels(labels);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            list_->setItem(r, c, new QTableWidgetItem(Text(row[static_cast<std::size_t>(c)])));
        }
    }
    list_->resizeColumnsToContents();
    list_->setUpdatesEnabled(true);
}

void RegisterTableWndViews(ui::DialogRegistry& registry, QWidget* owner) {
    // A guarded pointer: if the owner is destroyed, later dialogs open without a parent.
    QPointer<QWidget> parent(owner);
    registry.Register(CTableInfoDlg::kTemplateId, [parent](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        auto* model = dynamic_cast<CTableInfoDlg*>(r.model);
        // A request whose model is not this dialog gets a default answer.
        if (!model) return answer;
        TableInfoDlgView view(*model, parent);
        view.exec();
        answer.result = IDCANCEL;
        return answer;
    });
}

}  // namespace designer::qt
