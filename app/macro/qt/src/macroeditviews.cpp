// The Qt views of the macro editor, its dialogs and the step wizard: Qt
// layouts over the models' controls; the trees are the models' own tree
// windows lent to the dialog while it is shown.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/macro/macroedit.h"
#include "app/macro/macroviews.h"
#include "app/macro/macrowizard.h"
#include "dialogs/qtviews.h"
#include "ui/qt/qt.h"

namespace app {

namespace {

// Builds a label from UTF-8 text. A nonzero id becomes its object name as a decimal number, the
// same naming the lists and the tree get. Id 0 leaves the label unnamed, which is how the fixed
// captions are made.
QLabel* Label(const char* text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (id) label->setObjectName(QString::number(id));
    return label;
}

// A list box for a control: a choice goes to the model.
QListWidget* MakeList(CQorModal& dialog, int id, QWidget* parent) {
    // The list's object name is the control id in decimal, as the runner's other controls are
    // named.
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    QObject::connect(list, &QListWidget::currentRowChanged, list, [&dialog, id, list](int row) {
        // A row that already equals the model's selection is not reported again. This way, putting
        // the model's sel on the widget raises no second OnItemSelChange.
        if (dialog.Item(id).sel == row) return;
        dialog.OnItemSelChange(id, row);
        // The model may change other items while it handles the pick, so the dialog window is
        // synced from the list right after it, as the editor does after each command.
        SyncDialogWindow(list);
    });
    return list;
}

// Lends a tree window's widget to the body; the window ends with the body.
void HostTree(CMacroTreeCtrl& tree, bool editLabels, QWidget& body, QLayout* layout) {
    // The editor hosts its tree with label editing (true) and the info dialog without it (false).
    tree.CreateWindowOnce(editLabels);
    QWidget* widget = ui::qt::ClientWidget(&tree);
    // A tree without a client widget adds nothing to the layout and registers no close hook.
    if (!widget) return;
    // Reparenting puts the tree's widget into the dialog's body. Both the editor and the info
    // dialog name it with the editor's tree id.
    widget->setParent(&body);
    widget->setObjectName(QString::number(CMacroEditDlg::IDC_TREE));
    widget->setMinimumSize(280, 220);
    layout->addWidget(widget);
    widget->show();
    // The window goes with the dialog; its widget with it.
    OnBodyClose(body, [&tree] { tree.DestroyWindow(); });
}

// Calls renew whenever the runner showed the model's state on the widget.
class OnSync : public QObject {
  public:
    // Parented to the watched widget, the filter is deleted with it. No separate cleanup is
    // needed.
    OnSync(QWidget* widget, std::function<void()> renew) : QObject(widget), renew_(renew) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is still passed on through the base class, so the widget itself sees the
        // property change as before.
        if (event->type() == QEvent::DynamicPropertyChange) renew_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> renew_;
};

// The runner's standard buttons are turned off. The only way out is the close button below, which
// goes through the model's IDCANCEL command.
void EditorView(CQorModal& dialog, QWidget& body) {
    auto& editor = dynamic_cast<CMacroEditDlg&>(dialog);
    editor.standardButtons = FALSE;
    auto* layout = new QVBoxLayout(&body);
    auto* bar = new QToolBar(&body);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setObjectName(QString::number(IDR_MACRO_EDIT_TOOLBAR));
    // Local pairs of command id and action. `refresh` points at this vector, so it is used only
    // before the function returns; the timer gets its own heap copy.
    std::vector<std::pair<UINT, QAction*>> actions;
    auto refresh = [&editor, actions = &actions] {
        for (auto& [id, action] : *actions) action->setEnabled(editor.IsCommandEnabled(id));
    };
    // MacroEditToolbar gives command ids in order, and a 0 marks a separator.
    for (UINT id : MacroEditToolbar()) {
        if (!id) {
            bar->addSeparator();
            continue;
        }
        // Each action's object name is its command id, and its text is the command's text from the
        // model.
        QAction* action = bar->addAction(ui::qt::ToQ(MacroEditCommandText(id)));
        action->setObjectName(QString::number(id));
        actions.emplace_back(id, action);
        // A toolbar click runs the editor's command and then shows the model's new state on the
        // body.
        QObject::connect(action, &QAction::triggered, &body, [&editor, id, &body] {
            editor.OnCommand(id);
            SyncDialogWindow(&body);
        });
    }
    layout->addWidget(bar);
    auto* line = new QFrame(&body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(Label("マクロ(&M)", &body));
    HostTree(editor.Tree(), true, body, layout);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), &body);
    close->setObjectName("closeButton");
    row->addWidget(close);
    layout->addLayout(row);
    // Closing goes through the same OnCommand path as the toolbar, with IDCANCEL, so the editor
    // decides how the dialog ends.
    QObject::connect(close, &QPushButton::clicked, &body, [&editor, &body] {
        editor.OnCommand(IDCANCEL);
        SyncDialogWindow(&body);
    });
    // Enabling is decided again when the dialog is idle.
    auto* idle = new QTimer(&body);
    // Every 100 ms, each toolbar action is enabled or disabled again from IsCommandEnabled.
    idle->setInterval(100);
    // The timer's lambda outlives this function, so it holds a heap copy of the action list. The
    // copy is deleted when the body is destroyed.
    auto* kept = new std::vector<std::pair<UINT, QAction*>>(actions);
    QObject::connect(idle, &QTimer::timeout, &body, [&editor, kept] {
        for (auto& [id, action] : *kept) action->setEnabled(editor.IsCommandEnabled(id));
    });
    QObject::connect(&body, &QObject::destroyed, [kept] { delete kept; });
    idle->start();
    // Sets the first enabled state at once, instead of waiting for the first timer tick.
    refresh();
    // Posted notifications from the editor run through a zero-delay single shot on the body.
    // DispatchPosted thus runs after the current handler returns. With the body as context,
    // nothing runs once the body is gone.
    editor.SetPostNotify(
        [&editor, &body] { QTimer::singleShot(0, &body, [&editor] { editor.DispatchPosted(); }); });
    // Shows a popup for the root menu or the item menu at the given screen point. Ids of 0 become
    // separators, and grayed items are disabled. The chosen command id, kept in the action's data,
    // is returned; a dismissed menu returns 0.
    editor.SetMenuChooser([&editor, &body](UINT menu, CPoint screen) -> UINT {
        QMenu popup(&body);
        popup.setObjectName(QString::number(menu));
        const auto& ids = menu == IDR_MACRO_ROOT_MENU ? MacroRootMenu() : MacroItemMenu();
        for (UINT id : ids) {
            if (!id) {
                popup.addSeparator();
                continue;
            }
            QAction* action = popup.addAction(ui::qt::ToQ(MacroEditCommandText(id)));
            action->setData(static_cast<uint>(id));
            action->setEnabled(!editor.IsMenuItemGrayed(menu, id));
        }
        QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
        return chosen ? chosen->data().toUInt() : 0u;
    });
    // On close, the editor's callbacks are cleared, so it can no longer post to the body or open a
    // popup over widgets that are going away.
    OnBodyClose(body, [&editor] {
        editor.SetPostNotify({});
        editor.SetMenuChooser({});
    });
}

// The general page of the macro-file properties: the command file, the run group and the logon
// group.
void GeneralPageView(CQorModal& dialog, QWidget& body) {
    using P = CMacroFileGeneralPage;
    auto* layout = new QVBoxLayout(&body);
    auto* file = new QHBoxLayout;
    file->addWidget(Label("コマンドファイル(&C)", &body));
    auto* path = MakeDialogEdit(dialog, P::IDC_COMMAND_FILE, &body, false);
    // The command file path is read-only here, so it changes only through the browse button beside
    // it.
    path->setReadOnly(true);
    file->addWidget(path);
    file->addWidget(MakeDialogButton(dialog, P::IDC_COMMAND_BROWSE, "...", &body));
    layout->addLayout(file);
    auto* run = new QGroupBox(QStringLiteral("動作"), &body);
    auto* runForm = new QFormLayout(run);
    runForm->addRow(Label("実行モード(&M)", run), MakeDialogCombo(dialog, P::IDC_EXEC_MODE, run));
    runForm->addRow(MakeDialogCheck(dialog, P::IDC_TERMINATE,
                                    "マクロを終了したときにVantorを終了する(&T)", run));
    runForm->addRow(MakeDialogCheck(dialog, P::IDC_SAVE_LOG, "ログを保存する(&L)", run));
    auto* log = new QHBoxLayout;
    log->addWidget(MakeDialogEdit(dialog, P::IDC_LOG_FILE, run, false));
    log->addWidget(MakeDialogButton(dialog, P::IDC_LOG_BROWSE, "...", run));
    runForm->addRow(Label("ファイル名(&F)", run), log);
    layout->addWidget(run);
    auto* logon = new QGroupBox(QStringLiteral("接続情報"), &body);
    auto* logonForm = new QFormLayout(logon);
    // The server and user labels are made empty but carry their ids. Their texts come from the
    // model's items for those ids, not from this view.
    logonForm->addRow(Label("", logon, P::IDC_SERVER_LABEL),
                      MakeDialogEdit(dialog, P::IDC_SERVER, logon, false));
    logonForm->addRow(Label("", logon, P::IDC_USER_LABEL),
                      MakeDialogEdit(dialog, P::IDC_USER, logon, false));
    logonForm->addRow(Label("パスワード(&P)", logon),
                      MakeDialogEdit(dialog, P::IDC_PASSWORD, logon, true));
    logonForm->addRow(
        MakeDialogCheck(dialog, P::IDC_AUTO_LOGON, "データベースの接続を自動で行う(&A)", logon));
    layout->addWidget(logon);
}

// The design page: the title, the menu type and the button grid's rows, columns and direction.
void DesignPageView(CQorModal& dialog, QWidget& body) {
    using P = CMacroFileDesignPage;
    auto* layout = new QVBoxLayout(&body);
    auto* form = new QFormLayout;
    form->addRow(Label("タイトル(&C)", &body), MakeDialogEdit(dialog, P::IDC_TITLE, &body, false));
    form->addRow(Label("タイプ(&T)", &body), MakeDialogCombo(dialog, P::IDC_TYPE, &body));
    layout->addLayout(form);
    auto* group = new QGroupBox(QStringLiteral("ボタンの配置"), &body);
    auto* groupForm = new QFormLayout(group);
    groupForm->addRow(Label("縦(&H)", group, P::IDC_ROWS_LABEL),
                      MakeDialogEdit(dialog, P::IDC_ROWS, group, false));
    groupForm->addRow(Label("横(&V)", group, P::IDC_COLUMNS_LABEL),
                      MakeDialogEdit(dialog, P::IDC_COLUMNS, group, false));
    groupForm->addRow(Label("配置する方向(&F)", group, P::IDC_DIRECTION_LABEL),
                      MakeDialogCombo(dialog, P::IDC_DIRECTION, group));
    layout->addWidget(group);
    layout->addStretch();
    // The labels keep their texts; the runner shows their state only.
    dialog.Item(P::IDC_ROWS_LABEL).text = "縦(&H)";
    dialog.Item(P::IDC_COLUMNS_LABEL).text = "横(&V)";
    dialog.Item(P::IDC_DIRECTION_LABEL).text = "配置する方向(&F)";
}

// Like the general page, but the command file edit is writable here and the tree is hosted without
// label editing.
void InfoView(CQorModal& dialog, QWidget& body) {
    using D = CMacroFileInfoDlg;
    auto& info = dynamic_cast<D&>(dialog);
    auto* layout = new QVBoxLayout(&body);
    auto* form = new QFormLayout;
    auto* file = new QHBoxLayout;
    file->addWidget(MakeDialogEdit(dialog, D::IDC_COMMAND_FILE, &body, false));
    file->addWidget(MakeDialogButton(dialog, D::IDC_COMMAND_BROWSE, "...", &body));
    form->addRow(Label("コマンドファイル(&C)", &body), file);
    form->addRow(Label("", &body, D::IDC_SERVER_LABEL),
                 MakeDialogEdit(dialog, D::IDC_SERVER, &body, false));
    layout->addLayout(form);
    layout->addWidget(Label("マクロの一覧(&L)", &body));
    HostTree(info.Tree(), false, body, layout);
}

// Only the name, the processing mode and the carry-over check can be edited; the command and the
// output are read-only.
void PropertyView(CQorModal& dialog, QWidget& body) {
    using D = CMacroPropertyDlg;
    auto* form = new QFormLayout(&body);
    form->addRow(Label("マクロ名(&N)", &body), MakeDialogEdit(dialog, D::IDC_NAME, &body, false));
    auto* command = MakeDialogEdit(dialog, D::IDC_COMMAND, &body, false);
    command->setReadOnly(true);
    form->addRow(Label("実行するコマンド", &body), command);
    auto* output = MakeDialogEdit(dialog, D::IDC_OUTPUT, &body, false);
    output->setReadOnly(true);
    form->addRow(Label("出力先", &body), output);
    form->addRow(Label("処理モード(&M)", &body), MakeDialogCombo(dialog, D::IDC_MODE, &body));
    form->addRow(MakeDialogCheck(dialog, D::IDC_CARRY_OVER, "可変条件を引き継ぐ(&T)", &body));
}

// Unlike the property dialog, the command is picked from a combo box; the output stays read-only.
void AddView(CQorModal& dialog, QWidget& body) {
    using D = CMacroAddDlg;
    auto* form = new QFormLayout(&body);
    form->addRow(Label("マクロ名(&N)", &body), MakeDialogEdit(dialog, D::IDC_NAME, &body, false));
    form->addRow(Label("実行するコマンド(&C)", &body),
                 MakeDialogCombo(dialog, D::IDC_COMMAND, &body));
    auto* output = MakeDialogEdit(dialog, D::IDC_OUTPUT, &body, false);
    output->setReadOnly(true);
    form->addRow(Label("出力先", &body), output);
    form->addRow(Label("処理モード(&M)", &body), MakeDialogCombo(dialog, D::IDC_MODE, &body));
}

// A list of macros with buttons to move or delete the selected one. The list reports picks through
// MakeList.
void ArrangeView(CQorModal& dialog, QWidget& body) {
    using D = CMacroArrangeDlg;
    auto* layout = new QHBoxLayout(&body);
    layout->addWidget(MakeList(dialog, D::IDC_LIST, &body));
    auto* buttons = new QVBoxLayout;
    const std::pair<int, const char*> items[] = {{D::IDC_TOP, "先頭へ(&T)"},
                                                 {D::IDC_UP, "上へ(&F)"},
                                                 {D::IDC_DOWN, "下へ(&B)"},
                                                 {D::IDC_BOTTOM, "最後へ(&E)"},
                                                 {D::IDC_REMOVE, "削除(&D)"}};
    // The buttons are stacked in table order, top to bottom, with a stretch below them.
    for (const auto& [id, text] : items)
        buttons->addWidget(MakeDialogButton(dialog, id, text, &body));
    buttons->addStretch();
    layout->addLayout(buttons);
}

void CommandPageView(CQorModal& dialog, QWidget& body) {
    using P = CWizardMacroCommandPage;
    auto* layout = new QVBoxLayout(&body);
    // The instruction label starts empty and carries its id. It wraps because the page's
    // instruction texts run to several sentences.
    auto* instruction = Label("", &body, P::IDC_INSTRUCTION);
    instruction->setWordWrap(true);
    layout->addWidget(instruction);
    auto* form = new QFormLayout;
    form->addRow(Label("表示名(&D)", &body),
                 MakeDialogEdit(dialog, P::IDC_DISPLAY_NAME, &body, false));
    form->addRow(Label("コマンド(&C)", &body), MakeDialogCombo(dialog, P::IDC_COMMAND, &body));
    form->addRow(Label("処理モード(&M)", &body), MakeDialogCombo(dialog, P::IDC_MODE, &body));
    form->addRow(MakeDialogCheck(dialog, P::IDC_INHERIT, "可変条件を引き継ぐ(&T)", &body));
    layout->addLayout(form);
    layout->addStretch();
}

// Three columns: the previous command's result columns, the link and unlink buttons, and the new
// command's conditions with their linked target columns.
void RelationPageView(CQorModal& dialog, QWidget& body) {
    using R = CWizardMacroRelationPage;
    auto& page = dynamic_cast<R&>(dialog);
    auto* layout = new QHBoxLayout(&body);
    auto* left = new QVBoxLayout;
    left->addWidget(Label("検索結果列リスト(&C)", &body));
    auto* results = MakeList(dialog, R::IDC_RESULTS, &body);
    left->addWidget(results);
    layout->addLayout(left);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(MakeDialogButton(dialog, R::IDC_LINK, "設定(&S) >>", &body));
    middle->addWidget(MakeDialogButton(dialog, R::IDC_UNLINK, "<< 解除(&R)", &body));
    middle->addStretch();
    layout->addLayout(middle);
    auto* right = new QVBoxLayout;
    right->addWidget(Label("検索条件リスト(&D)", &body));
    // The conditions are a two-column tree, not a runner list. Its rows are rebuilt from
    // page.Conditions() by `renew` each time the runner syncs.
    auto* conditions = new QTreeWidget(&body);
    conditions->setObjectName(QString::number(R::IDC_CONDITIONS));
    conditions->setHeaderLabels({QStringLiteral("条件"), QStringLiteral("対象列")});
    conditions->setRootIsDecorated(false);
    conditions->header()->setSectionResizeMode(QHeaderView::Stretch);
    right->addWidget(conditions);
    layout->addLayout(right);
    auto renew = [&page, conditions] {
        // Signals are blocked while the tree is cleared and reselected, so the rebuild sends no
        // currentItemChanged back to the model.
        QSignalBlocker quiet(conditions);
        conditions->clear();
        for (const auto& row : page.Conditions())
            new QTreeWidgetItem(conditions, {ui::qt::ToQ(row.text), ui::qt::ToQ(row.target)});
        // The model's selection is restored only when it is in range. For example, a sel of -1, or
        // 3 with three rows, leaves no row current.
        const int sel = page.Item(R::IDC_CONDITIONS).sel;
        if (sel >= 0 && sel < conditions->topLevelItemCount())
            conditions->setCurrentItem(conditions->topLevelItem(sel));
    };
    // The filter is owned by the tree, so `renew` stops with it.
    new OnSync(conditions, renew);
    QObject::connect(conditions, &QTreeWidget::currentItemChanged, conditions,
                     [&page, conditions](QTreeWidgetItem* item) {
                         // A user's pick is passed on as the item's row. A null item, as after
                         // clearing, gives -1.
                         page.OnItemSelChange(R::IDC_CONDITIONS,
                                              conditions->indexOfTopLevelItem(item));
                     });
}

// The form's commands as a plain list, each pick going to the dialog through MakeList.
void FormNewView(CQorModal& dialog, QWidget& body) {
    auto* layout = new QVBoxLayout(&body);
    layout->addWidget(Label("コマンドの一覧(&C)", &body));
    layout->addWidget(MakeList(dialog, CVFormNewDlg::IDC_COMMANDS, &body));
}

}  // namespace

void InstallMacroEditViews() {
    // The macro strings are added before any view is registered. Each registration maps a dialog's
    // IDD to the function that builds its body.
    AddMacroStrings();
    RegisterDialogView(CMacroEditDlg::IDD, EditorView);
    RegisterDialogView(CMacroFileGeneralPage::IDD, GeneralPageView);
    RegisterDialogView(CMacroFileDesignPage::IDD, DesignPageView);
    RegisterDialogView(CMacroFileInfoDlg::IDD, InfoView);
    RegisterDialogView(CMacroPropertyDlg::IDD, PropertyView);
    RegisterDialogView(CMacroAddDlg::IDD, AddView);
    RegisterDialogView(CMacroArrangeDlg::IDD, ArrangeView);
    RegisterDialogView(CWizardMacroCommandPage::IDD, CommandPageView);
    RegisterDialogView(CWizardMacroRelationPage::IDD, RelationPageView);
    RegisterDialogView(CVFormNewDlg::IDD, FormNewView);
}

}  // namespace app
