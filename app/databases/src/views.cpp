// The Qt views of the database-name and date-format dialogs.
#include "app/databases/views.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/databases/entrydb.h"
#include "dialogs/qtviews.h"

namespace {

QString Q(std::string_view s) {
    // The size is passed, so the view does not need a terminating null.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The two-column list, its rows shown again whenever the dialog's state is.
class DbListView : public QTreeWidget {
  public:
    DbListView(CEntryDbDlg& dialog, QWidget* parent) : QTreeWidget(parent), dialog_(dialog) {
        // The name is the control id in decimal, which is how the tests find the widget ("1094").
        setObjectName(QString::number(IDC_ENTRY_DB_LIST));
        dialog.Item(IDC_ENTRY_DB_LIST);
        setRootIsDecorated(false);
        setColumnCount(2);
        Refresh();
        // Only changes the user makes reach the dialog; while Refresh clears and reselects,
        // refreshing_ drops the signal so it does not feed back into OnItemSelChange.
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            if (refreshing_ || !item) return;
            dialog_.OnItemSelChange(IDC_ENTRY_DB_LIST, indexOfTopLevelItem(item));
        });
    }

  protected:
    bool event(QEvent* e) override {
        // Any dynamic property change rebuilds the whole list from the dialog's list control.
        if (e->type() == QEvent::DynamicPropertyChange) Refresh();
        return QTreeWidget::event(e);
    }

  private:
    // Copies headings, widths and rows from the dialog's CDbParamListCtrl, which is what the
    // dialog edits; the widget keeps nothing beyond this copy.
    void Refresh() {
        refreshing_ = true;
        CDbParamListCtrl& list = dialog_.List();
        QStringList titles;
        for (const ListColumn& c : list.Columns()) titles << Q(c.text);
        setHeaderLabels(titles);
        for (int c = 0; c < static_cast<int>(list.Columns().size()); ++c)
            setColumnWidth(c, list.Columns()[static_cast<std::size_t>(c)].width);
        clear();
        for (int i = 0; i < list.GetRowCount(); ++i) {
            std::string name, user;
            list.GetRow(i, name, user);
            addTopLevelItem(new QTreeWidgetItem(QStringList{Q(name), Q(user)}));
        }
        const int selected = list.GetSelectedIndex();
        // With no selection, the current item stays as clear() left it.
        if (selected >= 0) setCurrentItem(topLevelItem(selected));
        refreshing_ = false;
    }
    CEntryDbDlg& dialog_;
    bool refreshing_ = false;
};

void EntryDbView(CQorModal& model, QWidget& body) {
    // The view is registered under IDD_ENTRY_DB, and the tests run it with a CEntryDbDlg.
    auto& dialog = static_cast<CEntryDbDlg&>(model);
    auto* layout = new QHBoxLayout(&body);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(&body);
    // Created without text and named by its control id, like the other controls here.
    nameLabel->setObjectName(QString::number(IDC_ENTRY_DB_LABEL));
    auto* name = MakeDialogEdit(dialog, IDC_ENTRY_DB_NAME, &body, false);
    nameLabel->setBuddy(name);
    form->addRow(nameLabel, name);
    auto* user = MakeDialogEdit(dialog, IDC_ENTRY_DB_USER, &body, false);
    auto* userLabel = new QLabel(QStringLiteral("ユーザー名(&U)"), &body);
    userLabel->setBuddy(user);
    form->addRow(userLabel, user);
    left->addLayout(form);
    auto* listLabel = new QLabel(QStringLiteral("一覧(&L)"), &body);
    auto* list = new DbListView(dialog, &body);
    // Four pixels over the two columns' total width of kListWidth.
    list->setMinimumSize(CEntryDbDlg::kListWidth + 4, 200);
    listLabel->setBuddy(list);
    left->addWidget(listLabel);
    left->addWidget(list);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    const std::pair<int, const char*> buttons[] = {
        {IDC_ENTRY_DB_ADD, "追加(&A)"},    {IDC_ENTRY_DB_CHANGE, "変更(&M)"},
        {IDC_ENTRY_DB_UP, "上へ(&F)"},     {IDC_ENTRY_DB_DOWN, "下へ(&B)"},
        {IDC_ENTRY_DB_DELETE, "削除(&D)"},
    };
    // The buttons run top to bottom in this order, and a stretch keeps them at the top.
    for (auto [id, text] : buttons) right->addWidget(MakeDialogButton(dialog, id, text, &body));
    right->addStretch(1);
    layout->addLayout(right);
}

void DateFormatView(CQorModal& dialog, QWidget& body) {
    auto* form = new QFormLayout(&body);
    auto* edit = MakeDialogEdit(dialog, IDC_DATE_FORMAT, &body, false);
    edit->setMinimumWidth(200);
    form->addRow(QStringLiteral("日付書式"), edit);
}

}  // namespace

void InstallDatabaseDialogViews() {
    // Keyed by dialog resource id; the on-screen test installs these before running either dialog.
    RegisterDialogView(IDD_ENTRY_DB, EntryDbView);
    RegisterDialogView(IDD_DATE_FORMAT, DateFormatView);
}
