/*
 * Shows three dialog models as Qt dialogs. Each view calls the model's OnInitDialog, builds its
 * controls from the model's fields and lays them out. It then forwards every user action to a
 * model method and redraws the affected controls from the model again. Text crosses between the
 * model's CR LF line breaks and the editor's LF. The model decides enabling, selection and whether
 * the dialog may close; the views hold only widgets and, for the union view, a flag that mutes
 * selection signals while it refills. RegisterSqlViews ties each view to its template id in a
 * dialog registry.
 */
#include "designer/sql/qt/sqlviews.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace designer::sql::qt {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string S(const QString& s) {
    return s.toStdString();
}

template <class W>
W* Named(W* w, UINT id) {
    // The id is stored as its decimal text, so control 1165 is found by the object name "1165".
    w->setObjectName(QString::number(id));
    return w;
}

// A label whose mnemonic focuses the control.
QLabel* Label(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // The buddy takes focus when the label's &-mnemonic is pressed.
    label->setBuddy(buddy);
    return label;
}

// The edit's text as the model keeps it: line breaks as CR LF.
std::string CrLfText(const QPlainTextEdit* edit) {
    std::string out;
    // Each "\n" gets a "\r" before it, so "a\nb" becomes "a\r\nb"; existing "\r" characters pass
    // through untouched.
    for (char c : S(edit->toPlainText())) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString LfText(const std::string& text) {
    QString s = Q(text);
    // Every "\r" is dropped, so both "a\r\nb" and a lone "a\rb" lose it; the editor sees only
    // "\n".
    s.remove('\r');
    return s;
}

// The text replaces the edit's selection as one step of its undo history.
void ReplaceSelection(QPlainTextEdit* edit, const std::string& text) {
    // The cursor replaces whatever is selected, or inserts at the caret when nothing is.
    edit->textCursor().insertText(LfText(text));
    // Focus returns to the editor so the user can keep typing after a button or list inserted the
    // text.
    edit->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// -- the SQL function dialog --

FunctionUsageView::FunctionUsageView(CFunctionUsageDlg& model, QWidget* owner)
    : QDialog(owner), model_(model) {
    setObjectName(QString::number(CFunctionUsageDlg::kTemplateId));
    setWindowTitle(QString::fromUtf8(CFunctionUsageDlg::kCaption));
    // Called before any model field is read, so the controls show the model as it stands after
    // initialisation.
    model_.OnInitDialog();
    categories_ = Named(new QComboBox(this), CFunctionUsageDlg::kIdCategory);
    for (const std::string& c : model_.categoryEntries) categories_->addItem(Q(c));
    // Set while the signal is not yet connected, so this initial choice does not call
    // OnCategoryChanged.
    categories_->setCurrentIndex(model_.categorySelection);
    functions_ = Named(new QListWidget(this), CFunctionUsageDlg::kIdFunctions);
    usage_ = Named(new QPlainTextEdit(this), CFunctionUsageDlg::kIdUsage);
    usage_->setReadOnly(true);
    inserts_ = Named(new QComboBox(this), CFunctionUsageDlg::kIdInsertList);
    // Editable, so the Insert button can also insert text the user typed into the combo.
    inserts_->setEditable(true);
    for (const std::string& i : model_.insertEntries) inserts_->addItem(Q(i));
    auto* insert = Named(new QPushButton("挿入(&I)", this), CFunctionUsageDlg::kIdInsert);
    insert->setAutoDefault(false);
    expression_ = Named(new QPlainTextEdit(this), CFunctionUsageDlg::kIdExpression);
    expression_->setPlainText(LfText(model_.m_strExpression));
    auto* ok = Named(new QPushButton("OK", this), IDOK);
    auto* cancel = Named(new QPushButton("キャンセル", this), IDCANCEL);
    // No button becomes an auto-default that Enter would press while the user edits the
    // expression.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label("カテゴリ(&C)", categories_, this), 0, 0);
    grid->addWidget(categories_, 0, 1);
    grid->addWidget(functions_, 1, 0, 1, 2);
    // The usage text spans both rows of the grid's third column, beside the category combo and the
    // function list.
    grid->addWidget(usage_, 0, 2, 2, 1);
    auto* insertRow = new QHBoxLayout;
    insertRow->addWidget(inserts_, 1);
    insertRow->addWidget(insert);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid, 1);
    column->addLayout(insertRow);
    column->addWidget(expression_, 1);
    column->addLayout(buttons);
    // Filled once before the signals are connected; from then on only the category signal refills
    // it.
    ShowFunctions();

    connect(categories_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.OnCategoryChanged(index);
        // The model changes its function list for the new category before the view redraws it.
        ShowFunctions();
    });
    connect(functions_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.OnFunctionChanged(row);
        ShowUsage();
    });
    connect(functions_, &QListWidget::itemDoubleClicked, this, [this] {
        const std::string name = model_.SelectedFunction();
        // The model's selected function is inserted only when it has one; an empty name does
        // nothing.
        if (!name.empty()) ReplaceSelection(expression_, name);
    });
    connect(insert, &QPushButton::clicked, this,
            [this] { ReplaceSelection(expression_, S(inserts_->currentText())); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The model's expression is overwritten only on OK; Cancel leaves it as OnInitDialog found
        // it.
        model_.m_strExpression = CrLfText(expression_);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FunctionUsageView::ShowFunctions() {
    // While the list is cleared and refilled, its row signal is blocked, so the model's function
    // selection is not rewritten by the rebuild; ShowUsage then updates the usage text explicitly.
    const QSignalBlocker block(functions_);
    functions_->clear();
    for (const std::string& f : model_.functionEntries) functions_->addItem(Q(f));
    functions_->setCurrentRow(model_.functionSelection);
    ShowUsage();
}

void FunctionUsageView::ShowUsage() {
    usage_->setPlainText(LfText(model_.usageText));
}

// -- the SQL dialog --

SqlDlgView::SqlDlgView(CSqlDlg& model, QWidget* owner) : QDialog(owner), model_(model) {
    setObjectName(QString::number(kSqlDialogTemplate));
    setWindowTitle(QString::fromUtf8(CSqlDlg::kCaption));
    model_.OnInitDialog();
    name_ = Named(new QLineEdit(Q(model_.nameEdit), this), CSqlDlg::kIdName);
    // Never below 1, so a zero or negative limit from the model still leaves room for one
    // character.
    name_->setMaxLength(std::max(1, model_.maxCommandName));
    mark_ = Named(new QLabel(Q(model_.userMark), this), CSqlDlg::kIdUserMark);
    tables_ = Named(new QListWidget(this), CSqlDlg::kIdTables);
    for (const std::string& t : model_.tableEntries) tables_->addItem(Q(t));
    tables_->setCurrentRow(model_.tableSelection);
    columns_ = Named(new QTreeWidget(this), CSqlDlg::kIdColumns);
    columns_->setRootIsDecorated(false);
    columns_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headings;
    for (const std::string& h : model_.columnHeadings) headings << Q(h);
    columns_->setHeaderLabels(headings);
    sql_ = Named(new QPlainTextEdit(this), CSqlDlg::kIdSql);
    sql_->setPlainText(LfText(model_.sql));
    // Read-only follows the model; Insert below checks canEdit separately.
    sql_->setReadOnly(model_.sqlReadOnly);
    auto* run = Named(new QPushButton("実行(&E)", this), CSqlDlg::kIdRun);
    auto* reg = Named(new QPushButton("登録(&R)", this), CSqlDlg::kIdRegister);
    cancel_ = Named(new QPushButton(Q(model_.cancelText), this), CSqlDlg::kIdCancel);
    run->setEnabled(model_.runEnabled);
    reg->setEnabled(model_.registerEnabled);
    // As in the function dialog, no button becomes an auto-default that Enter in the name field
    // would press.
    for (QPushButton* b : {run, reg, cancel_}) b->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(mark_);
    nameRow->addWidget(Label("コマンド名(&C)", name_, this));
    nameRow->addWidget(name_, 1);
    auto* lists = new QGridLayout;
    lists->addWidget(Label("表(&T)", tables_, this), 0, 0);
    lists->addWidget(Label("列(&L)", columns_, this), 0, 1);
    lists->addWidget(tables_, 1, 0);
    lists->addWidget(columns_, 1, 1);
    // The column tree gets twice the width share of the table list.
    lists->setColumnStretch(1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(reg);
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(nameRow);
    column->addLayout(lists, 1);
    column->addWidget(Label("SQL文(&S)", sql_, this));
    column->addWidget(sql_, 2);
    column->addLayout(buttons);
    ShowColumns();
    if (model_.canEdit) {
        // When the model allows editing, the whole statement is selected and focused, so typing
        // replaces it.
        sql_->selectAll();
        sql_->setFocus(Qt::OtherFocusReason);
    }

    connect(tables_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.OnTableSelChanged(row);
        // The model loads the chosen table's columns, and ShowColumns rebuilds the tree from them.
        ShowColumns();
    });
    connect(tables_, &QListWidget::itemDoubleClicked, this,
            [this] { Insert(model_.TableInsertText()); });
    connect(columns_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The item's row is the index into the model's column rows, as ShowColumns added them in
        // order.
        Insert(model_.ColumnInsertText(columns_->indexOfTopLevelItem(item)));
    });
    connect(run, &QPushButton::clicked, this, [this] {
        model_.sql = CrLfText(sql_);
        model_.nameEdit = S(name_->text());
        // The edited text and name are written back first. If OnOK refuses, the dialog stays open
        // and commandName keeps its old value.
        if (!model_.OnOK()) return;
        model_.commandName = model_.nameEdit;
        accept();
    });
    connect(reg, &QPushButton::clicked, this, [this] {
        model_.sql = CrLfText(sql_);
        model_.nameEdit = S(name_->text());
        bool focusName = false;
        // The model may change the mark, the name and the cancel button's text, so all three are
        // copied back into the controls afterwards.
        model_.OnRegister(&focusName);
        mark_->setText(Q(model_.userMark));
        name_->setText(Q(model_.nameEdit));
        cancel_->setText(Q(model_.cancelText));
        if (focusName) name_->setFocus(Qt::OtherFocusReason);
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void SqlDlgView::ShowColumns() {
    // Each table change rebuilds the tree from columnRows, one item per row with text, type and
    // length, then sizes every column to its content.
    columns_->clear();
    for (const CSqlDlg::ColumnRow& row : model_.columnRows) {
        new QTreeWidgetItem(columns_, QStringList{Q(row.text), Q(row.type), Q(row.length)});
    }
    for (int i = 0; i < columns_->columnCount(); ++i) columns_->resizeColumnToContents(i);
}

void SqlDlgView::Insert(const std::string& text) {
    // Ignored when there is nothing to insert or the model does not allow editing, even though the
    // editor itself may accept typing.
    if (text.empty() || !model_.canEdit) return;
    ReplaceSelection(sql_, text);
}

// -- the union query dialog --

UnionQueryView::UnionQueryView(CUnionQueryDlg& model, QWidget* owner)
    : QDialog(owner), model_(model) {
    setObjectName(QString::number(kIddUnionQuery));
    setWindowTitle(QString::fromUtf8(CUnionQueryDlg::kCaption));
    model_.OnInitDialog();
    available_ = Named(new QTreeWidget(this), 1165);
    available_->setRootIsDecorated(false);
    available_->setHeaderLabels({"コマンド"});
    used_ = Named(new QTreeWidget(this), 1168);
    used_->setRootIsDecorated(false);
    used_->setHeaderLabels({"使用コマンド", "種別"});
    add_ = Named(new QPushButton("追加(&S) >", this), 1164);
    remove_ = Named(new QPushButton("< 削除(&R)", this), 1166);
    removeAll_ = Named(new QPushButton("<< 全て削除(&D)", this), 1167);
    kind_ = Named(new QLineEdit(this), 1217);
    apply_ = Named(new QPushButton("適用(&A)", this), 1219);
    orderBy_ = Named(new QLineEdit(this), 1218);
    auto* ok = Named(new QPushButton("OK", this), IDOK);
    auto* cancel = Named(new QPushButton("ｷｬﾝｾﾙ", this), IDCANCEL);
    // No button becomes an auto-default, so Enter in the kind or ORDER BY field presses none of
    // them.
    for (QPushButton* b : {add_, remove_, removeAll_, apply_, ok, cancel}) b->setAutoDefault(false);
    // The available list is filled only here; later actions redraw the used list but never this
    // one.
    for (const std::string& name : model_.availableRows) {
        new QTreeWidgetItem(available_, QStringList{Q(name)});
    }

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addWidget(removeAll_);
    middle->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(available_, 1);
    lists->addLayout(middle);
    lists->addWidget(used_, 1);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(Label("UNIONタイプ(&U)", kind_, this));
    kindRow->addWidget(kind_, 1);
    kindRow->addWidget(apply_);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(Label("ORDER BY(&O)", orderBy_, this));
    orderRow->addWidget(orderBy_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(lists, 1);
    column->addLayout(kindRow);
    column->addLayout(orderRow);
    column->addLayout(buttons);
    Show();

    connect(available_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // While Show refills the lists, clearing them also emits this signal; the flag keeps that
        // from reaching the model as a selection of -1.
        if (showing_) return;
        const auto selected = available_->selectedItems();
        // An empty selection is passed to the model as -1.
        model_.SelectAvailable(selected.isEmpty() ? -1
                                                  : available_->indexOfTopLevelItem(selected[0]));
        Show();
    });
    connect(available_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The typed kind is handed to the model before every action that may read it:
        // double-click, Add and Apply.
        model_.kindEdit = S(kind_->text());
        model_.DoubleClickAvailable(available_->indexOfTopLevelItem(item));
        Show();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        model_.kindEdit = S(kind_->text());
        model_.Add();
        Show();
    });
    connect(used_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (showing_) return;
        const auto selected = used_->selectedItems();
        model_.SelectUsed(selected.isEmpty() ? -1 : used_->indexOfTopLevelItem(selected[0]));
        Show();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        model_.kindEdit = S(kind_->text());
        model_.Apply();
        Show();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        model_.Remove();
        Show();
    });
    connect(removeAll_, &QPushButton::clicked, this, [this] {
        model_.RemoveAll();
        Show();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        model_.orderByEdit = S(orderBy_->text());
        // ORDER BY is taken only here, and the dialog closes only when the model accepts it.
        if (model_.OnOK()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void UnionQueryView::Show() {
    // Set for the whole refill, so selection signals raised by clear and setSelected are ignored
    // by the handlers above.
    showing_ = true;
    used_->clear();
    for (const CUnionQueryDlg::Row& row : model_.usedRows) {
        new QTreeWidgetItem(used_, QStringList{Q(row.name), Q(row.kind)});
    }
    // The selected row is used as an index into the just-rebuilt list, so it must be below the
    // count of usedRows.
    if (model_.usedSelection >= 0) {
        used_->topLevelItem(model_.usedSelection)->setSelected(true);
        used_->setCurrentItem(used_->topLevelItem(model_.usedSelection));
    }
    kind_->setText(Q(model_.kindEdit));
    add_->setEnabled(model_.addEnabled);
    remove_->setEnabled(model_.removeEnabled);
    apply_->setEnabled(model_.applyEnabled);
    removeAll_->setEnabled(model_.removeAllEnabled);
    // The name column gets three quarters of the visible width, with a floor of 40 pixels. A
    // 200-pixel viewport gives 150; a hidden one with width 0 gives 30.
    const int width = std::max(used_->viewport()->width(), 40);
    used_->setColumnWidth(0, width * 3 / 4);
    showing_ = false;
}

// -- registration --

void RegisterSqlViews(ui::DialogRegistry& registry, QWidget* owner) {
    registry.Register(CFunctionUsageDlg::kTemplateId, [owner](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        // A request whose model is not of the expected type leaves the answer as
        // default-constructed. Otherwise the view lives only for the modal exec.
        if (auto* model = dynamic_cast<CFunctionUsageDlg*>(r.model)) {
            FunctionUsageView view(*model, owner);
            // Any close other than accept, including the window's close box, answers IDCANCEL.
            answer.result = view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        return answer;
    });
    registry.Register(kSqlDialogTemplate, [owner](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CSqlDlg*>(r.model)) {
            SqlDlgView view(*model, owner);
            answer.result = view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        return answer;
    });
    registry.Register(kIddUnionQuery, [owner](const ui::DialogRequest& r) {
        ui::DialogAnswer answer;
        if (auto* model = dynamic_cast<CUnionQueryDlg*>(r.model)) {
            UnionQueryView view(*model, owner);
            answer.result = view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        return answer;
    });
}

}  // namespace designer::sql::qt
