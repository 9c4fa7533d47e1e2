// The Qt views of the register and customize dialogs.
#include "app/commands/views.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/commands/cmddialogs.h"
#include "dialogs/qtviews.h"
#include "ui/qt/qt.h"

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Rows drawn by the list box's own drawing.
class CmdListDelegate : public QStyledItemDelegate {
  public:
    CmdListDelegate(CCmdListBoxBase& list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect device(0, 0, painter->device()->width(), painter->device()->height());
        CDC dc(std::make_unique<ui::qt::PainterSurface>(painter, device));
        DRAWITEMSTRUCT dis;
        dis.itemID = static_cast<UINT>(index.row());
        dis.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected) dis.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) dis.itemState |= ODS_FOCUS;
        dis.pDC = &dc;
        const QRect r = option.rect;
        dis.rcItem = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        list_.DrawItem(&dis);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(list_.GetItemHeight());
        return size;
    }

  private:
    CCmdListBoxBase& list_;
};

// The list box's rows shown again whenever the dialog's state is.
class CmdListView : public QListWidget {
  public:
    CmdListView(CQorModal& dialog, int id, CCmdListBoxBase& list, QWidget* parent)
        : QListWidget(parent), dialog_(dialog), list_(list) {
        setObjectName(QString::number(id));
        dialog.Item(id);
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, QRect(0, 0, 1, 1)));
        list.MeasureItem(&dc);
        setItemDelegate(new CmdListDelegate(list, this));
        setUniformItemSizes(true);
        Refresh();
        connect(this, &QListWidget::currentRowChanged, this, [this, id](int row) {
            if (refreshing_ || row == list_.GetCurSel()) return;
            dialog_.OnItemSelChange(id, row);
            dialog_.NotifyView();
        });
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange) Refresh();
        return QListWidget::event(e);
    }

  private:
    void Refresh() {
        refreshing_ = true;
        clear();
        for (int i = 0; i < list_.GetCount(); ++i) addItem(Q(list_.GetText(i)));
        setCurrentRow(list_.GetCurSel());
        refreshing_ = false;
    }
    CQorModal& dialog_;
    CCmdListBoxBase& list_;
    bool refreshing_ = false;
};

QPushButton* Button(CQorModal& dialog, int id, const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::number(id));
    QObject::connect(button, &QPushButton::clicked, button, [&dialog, id] {
        dialog.OnItemClicked(id);
        dialog.NotifyView();
    });
    return button;
}

void AddView(CQorModal& dialog, QWidget& body) {
    auto* form = new QFormLayout(&body);
    auto* edit = MakeDialogEdit(dialog, IDC_CMD_NAME, &body, false);
    edit->setMinimumWidth(280);
    auto* label = new QLabel(QStringLiteral("コマンド名(&N)"), &body);
    label->setBuddy(edit);
    form->addRow(label, edit);
}

void CustomizeView(CQorModal& model, QWidget& body) {
    auto& dialog = static_cast<CCmdCustomizeDlg&>(model);
    auto* layout = new QHBoxLayout(&body);
    auto* left = new QVBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("コマンド名(&N)"), &body);
    auto* edit = MakeDialogEdit(dialog, IDC_CUSTOMIZE_NAME, &body, false);
    nameLabel->setBuddy(edit);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edit);
    nameRow->addWidget(Button(dialog, IDC_CUSTOMIZE_RENAME, "名前の変更(&M)", &body));
    auto* listLabel = new QLabel(QStringLiteral("コマンド一覧(&C)"), &body);
    auto* list = new CmdListView(dialog, IDC_CUSTOMIZE_LIST, dialog.List(), &body);
    list->setMinimumSize(260, 220);
    listLabel->setBuddy(list);
    left->addWidget(nameLabel);
    left->addLayout(nameRow);
    left->addWidget(listLabel);
    left->addWidget(list);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addStretch(1);
    const std::pair<int, const char*> buttons[] = {
        {IDC_CUSTOMIZE_TOP, "先頭へ(&T)"},  {IDC_CUSTOMIZE_UP, "上へ(&F)"},
        {IDC_CUSTOMIZE_DOWN, "下へ(&B)"},   {IDC_CUSTOMIZE_BOTTOM, "最後へ(&E)"},
        {IDC_CUSTOMIZE_DELETE, "削除(&D)"},
    };
    for (auto [id, text] : buttons) right->addWidget(Button(dialog, id, text, &body));
    layout->addLayout(right);
}

}  // namespace

void InstallCommandDialogViews() {
    RegisterDialogView(IDD_CMD_ADD, AddView);
    RegisterDialogView(IDD_CMD_CUSTOMIZE, CustomizeView);
}
