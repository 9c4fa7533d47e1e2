// The Qt views of the form dialogs: the command list, the command box and
// form list, the name field; OK and キャンセル come with the runner.
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/forms/formdialogs.h"
#include "dialogs/qtviews.h"

namespace {

// Watches the dialog body and relabels the window's button named "1" each time the body shows.
class OpenButtonText : public QObject {
  public:
    explicit OpenButtonText(QObject* parent) : QObject(parent) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* body = static_cast<QWidget*>(watched);
            if (auto* ok = body->window()->findChild<QPushButton*>(QStringLiteral("1")))
                ok->setText(QStringLiteral("開く"));
        }
        return QObject::eventFilter(watched, event);
    }
};

QListWidget* MakeList(CQorModal& dialog, int id, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    list->setMinimumSize(260, 200);
    // The handler holds the dialog by reference, so the dialog must outlive the list. A row below
    // 0 comes from clearing the list, and a row already equal to the item's selection is skipped,
    // so a redraw from the state does not dispatch the same choice again.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [&dialog, id, list](int row) {
        const DlgItemState* item = dialog.FindItem(id);
        if (row < 0 || (item && item->sel == row)) return;
        dialog.OnItemSelChange(id, row);
        // Redraws the window from the item states the handler may have changed, such as the form
        // list after a command change.
        SyncDialogWindow(list);
    });
    return list;
}

void Labelled(QVBoxLayout* layout, const char* text, QWidget* widget, QWidget* body) {
    auto* label = new QLabel(QString::fromUtf8(text), body);
    // The buddy makes the label's mnemonic, such as &C, move the focus to the widget.
    label->setBuddy(widget);
    layout->addWidget(label);
    layout->addWidget(widget);
}

void NewView(CQorModal& dialog, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    Labelled(layout, "コマンドの一覧(&C)", MakeList(dialog, IDC_FORM_COMMANDS, &body), &body);
}

void OpenView(CQorModal& dialog, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    Labelled(layout, "コマンドの一覧(&C)", MakeDialogCombo(dialog, IDC_FORM_COMMANDS, &body),
             &body);
    Labelled(layout, "フォームの一覧(&F)", MakeList(dialog, IDC_FORM_FORMS, &body), &body);
    // The runner's OK reads "開く" here; its buttons come after the body,
    // so the text is set once the body shows.
    body.installEventFilter(new OpenButtonText(&body));
}

void RegisterView(CQorModal& dialog, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    auto* edit = MakeDialogEdit(dialog, IDC_FORM_NAME, &body, false);
    edit->setMinimumWidth(260);
    Labelled(layout, "フォーム名(&N)", edit, &body);
}

}  // namespace

// Views are keyed by template id, so each spreadsheet dialog shares the view of its data-entry
// counterpart through the id it passes to its base constructor.
void InstallFormDialogViews() {
    RegisterDialogView(IDD_FORM_NEW, NewView);
    RegisterDialogView(IDD_EXCEL_FORM_NEW, NewView);
    RegisterDialogView(IDD_FORM_OPEN, OpenView);
    RegisterDialogView(IDD_EXCEL_FORM_OPEN, OpenView);
    RegisterDialogView(IDD_FORM_REGISTER, RegisterView);
}
