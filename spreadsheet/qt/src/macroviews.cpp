/*
 * Qt windows for three dialog models (a pivot table layout, the macro settings and a one-line name
 * editor), plus the function that registers them under their dialog ids. Each view keeps a
 * reference to its model, loads the model's fields when it is built, and passes button, list and
 * key actions to the model's handlers. After a change, Sync rebuilds lists and enabled states from
 * the model. Widgets are named by their numeric control id, so the views and the tests find them
 * with findChild. The pivot view runs a drag between its trees: a viewport event filter starts it,
 * then grabbing the mouse routes moves and the release to the dialog's own handlers.
 */
#include "spreadsheet/qt/macroviews.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogparts.h"
#include "spreadsheet/designer/cmdtree.h"
#include "ui/qt/cursor.h"

namespace ssqt {

namespace {

using parts::IdButton;
using parts::IdName;
using parts::Utf8;

// Builds the OK and cancel buttons, named IDOK and IDCANCEL. The cancel caption is passed in
// because the views spell it differently. QDialog::accept is virtual, so a view's own accept
// override runs and can veto the close.
QDialogButtonBox* OkCancel(QDialog* dialog, const char* cancelText) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(Utf8("OK"), QDialogButtonBox::AcceptRole)->setObjectName(IdName(IDOK));
    buttons->addButton(Utf8(cancelText), QDialogButtonBox::RejectRole)
        ->setObjectName(IdName(IDCANCEL));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The five pivot tree ids. The constructor creates the trees in this order and Sync rebuilds them
// in it. Where each tree sits in the layout is set separately through TreeOf.
constexpr UINT kPivotTrees[] = {CExcelPivotDlg::kFieldTree, CExcelPivotDlg::kRowTree,
                                CExcelPivotDlg::kDataTree, CExcelPivotDlg::kColumnTree,
                                CExcelPivotDlg::kPageTree};

}  // namespace

// ---- pivot layout (102)

PivotView::PivotView(CExcelPivotDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(IdName(exsht::kPivotDialog));
    setWindowTitle(Utf8("ピボットテーブルの作成"));
    // The trees are created here without a place in the layout. The filter goes on each viewport
    // because mouse events reach the viewport, not the tree; eventFilter recovers the tree through
    // watched->parent().
    for (UINT id : kPivotTrees) {
        auto* tree = new QTreeWidget(this);
        tree->setObjectName(IdName(id));
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setExpandsOnDoubleClick(false);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->viewport()->installEventFilter(this);
    }
    auto* hint =
        new QLabel(Utf8("左のフィールドリストより、下の定義したいレイアウトへドラッグし、ピボ"
                        "ットテーブルを作成します。"),
                   this);
    hint->setWordWrap(true);
    name_ = new QLineEdit(this);
    name_->setObjectName(IdName(CExcelPivotDlg::kNameEdit));
    auto* nameLabel = new QLabel(Utf8("ピボット名(&N)"), this);
    nameLabel->setBuddy(name_);
    chart_ = new QCheckBox(Utf8("ピボットグラフ レポートに出力(&G)"), this);
    chart_->setObjectName(IdName(CExcelPivotDlg::kChartCheck));
    auto* type = IdButton(this, CExcelPivotDlg::kChartTypeButton, "種類(&V)...");
    // Kept so that Sync can enable or disable the type button from the model.
    typeButton_ = type;
    title_ = new QLineEdit(this);
    title_->setObjectName(IdName(CExcelPivotDlg::kTitleEdit));
    auto* titleLabel = new QLabel(Utf8("タイトル(&T)"), this);
    titleLabel->setBuddy(title_);
    // Connected before the initial setChecked below. A model with m_bChart set therefore gets
    // OnChartCheck(TRUE) while the view is being built, and Sync at that point needs the trees,
    // title_ and typeButton_ to exist.
    connect(chart_, &QCheckBox::toggled, this, [this](bool on) {
        model_.OnChartCheck(on ? TRUE : FALSE);
        Sync();
    });
    connect(type, &QPushButton::clicked, this, [this] { model_.OnChartType(); });

    // Page tree top-left, column tree top-right, row tree bottom-left, data tree bottom-right. The
    // stretch factors on row 1 and column 1 let the data area grow most.
    auto* areas = new QGridLayout;
    areas->setSpacing(0);
    areas->addWidget(TreeOf(CExcelPivotDlg::kPageTree), 0, 0);
    areas->addWidget(TreeOf(CExcelPivotDlg::kColumnTree), 0, 1);
    areas->addWidget(TreeOf(CExcelPivotDlg::kRowTree), 1, 0);
    areas->addWidget(TreeOf(CExcelPivotDlg::kDataTree), 1, 1);
    areas->setRowStretch(1, 3);
    areas->setColumnStretch(1, 2);
    auto* form = new QGridLayout;
    form->addWidget(hint, 0, 0, 1, 3);
    form->addWidget(nameLabel, 1, 0);
    form->addWidget(name_, 1, 1, 1, 2);
    form->addWidget(chart_, 2, 0, 1, 2);
    form->addWidget(type, 2, 2);
    form->addWidget(titleLabel, 3, 0);
    form->addWidget(title_, 3, 1, 1, 2);
    form->addLayout(areas, 4, 0, 1, 3);
    // A vertical box rather than OkCancel, so the buttons stack at the right. The ids and the
    // accept/reject wiring are the same.
    auto* right = new QDialogButtonBox(Qt::Vertical, this);
    right->addButton(Utf8("OK"), QDialogButtonBox::AcceptRole)->setObjectName(IdName(IDOK));
    right->addButton(Utf8("キャンセル"), QDialogButtonBox::RejectRole)
        ->setObjectName(IdName(IDCANCEL));
    connect(right, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(right, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Field tree, then the form, then the buttons. Stretch 1 against 4 gives the form four fifths
    // of the spare width, and the buttons keep their size at the top.
    auto* row = new QHBoxLayout(this);
    row->addWidget(TreeOf(CExcelPivotDlg::kFieldTree), 1);
    row->addLayout(form, 4);
    row->addWidget(right, 0, Qt::AlignTop);
    // Loads the model's values. Sync follows at the end so the trees get filled.
    name_->setText(QString::fromStdString(model_.m_strName));
    title_->setText(QString::fromStdString(model_.m_strTitle));
    chart_->setChecked(model_.m_bChart);
    resize(640, 400);
    Sync();
}

// Looks a tree up by its numeric name. Sync and the layout code dereference the result, so every
// id in kPivotTrees needs a tree.
QTreeWidget* PivotView::TreeOf(UINT id) const {
    return findChild<QTreeWidget*>(IdName(id));
}

// Each tree is cleared and refilled with one root item holding the model's caption and one child
// per model text. The child's row is the index that ControlAt and eventFilter report back to the
// model.
void PivotView::Sync() {
    for (UINT id : kPivotTrees) {
        QTreeWidget* tree = TreeOf(id);
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, QStringList(Utf8(CExcelPivotDlg::RootCaption(id))));
        for (const std::string& text : model_.Texts(id))
            new QTreeWidgetItem(root, QStringList(QString::fromStdString(text)));
        root->setExpanded(true);
    }
    typeButton_->setEnabled(model_.IsChartTypeEnabled());
    title_->setEnabled(model_.IsChartTypeEnabled());
}

// Maps a screen point to the control id under it. The walk goes up from the widget at the point to
// the first ancestor whose object name parses as a number. For example, over the third field of
// the row tree, the viewport's empty name fails toUInt, its parent tree yields kRowTree, and
// itemAt gives child row 2. Over a root item or empty space, *index stays -1.
UINT PivotView::ControlAt(QPoint global, int* index) const {
    *index = -1;
    QWidget* w = QApplication::widgetAt(global);
    // A point over another window, or over no widget, gives 0.
    if (!w || !isAncestorOf(w)) return 0;
    // The walk stops before the dialog itself, whose name is also numeric, so the dialog's
    // background reports 0.
    for (; w && w != this; w = w->parentWidget()) {
        bool ok = false;
        const UINT id = w->objectName().toUInt(&ok);
        if (!ok) continue;
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            QTreeWidgetItem* item = tree->itemAt(tree->viewport()->mapFromGlobal(global));
            if (item && item->parent()) *index = item->parent()->indexOfChild(item);
        }
        return id;
    }
    return 0;
}

// Only mouse presses and moves on a tree viewport are handled here. Everything else falls through
// to QDialog.
bool PivotView::eventFilter(QObject* watched, QEvent* event) {
    auto* tree = qobject_cast<QTreeWidget*>(watched->parent());
    if (!tree || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove))
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // Remembers where a left press started, so a later move can turn it into a drag.
        pressTree_ = tree->objectName().toUInt();
        QTreeWidgetItem* item = tree->itemAt(mouse->position().toPoint());
        pressIndex_ = item && item->parent() ? item->parent()->indexOfChild(item) : -1;
        pressAt_ = mouse->globalPosition().toPoint();
        // Returning false lets the tree still select the item under the press.
        return false;
    }
    // A drag starts only while the left button is held after a recorded press and the pointer has
    // moved at least the drag distance. With a distance of 10, a move from (100,50) to (106,55)
    // has a Manhattan length of 11 and starts it.
    if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) && pressTree_ &&
        (mouse->globalPosition().toPoint() - pressAt_).manhattanLength() >=
            QApplication::startDragDistance()) {
        const UINT from = pressTree_;
        // Cleared before asking the model, so a refused drag is not asked again on every move
        // until the next press.
        pressTree_ = 0;
        if (model_.BeginDrag(from, pressIndex_)) {
            // From here on, moves and the release go to the dialog's mouseMoveEvent and
            // mouseReleaseEvent.
            grabMouse();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PivotView::mouseMoveEvent(QMouseEvent* event) {
    // Outside a model drag, moves are ordinary dialog moves.
    if (!model_.IsDragging()) return QDialog::mouseMoveEvent(event);
    int index = -1;
    const UINT control = ControlAt(event->globalPosition().toPoint(), &index);
    // Only the model's drop cursor shows the drop picture. Any other value it returns shows the
    // no-drop one.
    const UINT cursor = model_.DragOver(control, index);
    // The control's own pictures: a box under the arrow where a drop
    // lands, a barred one where it does not.
    setCursor(ui::qt::CursorOf(exsht::LoadPaneCursor(
        cursor == exsht::kPivotDropCursor ? exsht::kPivotDropCursor : exsht::kPivotNoDropCursor)));
}

void PivotView::mouseReleaseEvent(QMouseEvent* event) {
    if (!model_.IsDragging()) return QDialog::mouseReleaseEvent(event);
    int index = -1;
    // Outside the dialog: as on its background.
    const UINT control = ControlAt(event->globalPosition().toPoint(), &index);
    // The model applies the drop first, then the grab and cursor are undone. Sync runs last so the
    // trees show the moved field.
    model_.Drop(control, index);
    releaseMouse();
    unsetCursor();
    Sync();
}

void PivotView::keyPressEvent(QKeyEvent* event) {
    // F1 goes to the model's help and is not passed on. Other keys keep QDialog's handling, such
    // as Esc rejecting.
    if (event->key() == Qt::Key_F1) {
        model_.OnHelpInfo();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The edited fields are written back before OnOK, so the model checks the current text. If OnOK
// returns false the dialog stays open.
void PivotView::accept() {
    model_.m_strName = name_->text().toStdString();
    model_.m_strTitle = title_->text().toStdString();
    model_.m_bChart = chart_->isChecked() ? TRUE : FALSE;
    if (model_.OnOK()) QDialog::accept();
}

// ---- macro settings (239)

RunMacroView::RunMacroView(CRunMacroDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(IdName(exsht::kMacroDialog));
    setWindowTitle(Utf8("マクロの呼び出し"));
    files_ = new QListWidget(this);
    files_->setObjectName(IdName(CRunMacroDlg::kFileList));
    files_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    macros_ = new QListWidget(this);
    macros_->setObjectName(IdName(CRunMacroDlg::kMacroList));
    close_ = new QCheckBox(Utf8("終了時にファイルをクローズする(&C)"), this);
    close_->setObjectName(IdName(CRunMacroDlg::kCloseCheck));
    // The close-file box starts from the model's flag and is only written back in accept.
    close_->setChecked(model_.m_bCloseFile);
    // Wires a button to a model handler followed by Sync. Every button wired this way leaves the
    // lists and the enabled states matching the model.
    auto act = [this](QPushButton* b, void (CRunMacroDlg::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            (model_.*handler)();
            Sync();
        });
    };
    auto* fileButtons = new QHBoxLayout;
    // IdButton names each button by its id, and the layouts below find them again with findChild.
    // The ids must therefore be unique in this dialog.
    act(IdButton(this, CRunMacroDlg::kAddFile, "追加(&A)"), &CRunMacroDlg::OnAddFile);
    act(IdButton(this, CRunMacroDlg::kRemoveFile, "削除(&D)"), &CRunMacroDlg::OnRemoveFile);
    act(IdButton(this, CRunMacroDlg::kChangeFile, "変更(&P)"), &CRunMacroDlg::OnChangeFile);
    for (UINT id : {CRunMacroDlg::kAddFile, CRunMacroDlg::kRemoveFile, CRunMacroDlg::kChangeFile})
        fileButtons->addWidget(findChild<QPushButton*>(IdName(id)));
    fileButtons->addStretch();
    auto* moves = new QVBoxLayout;
    act(IdButton(this, CRunMacroDlg::kMacroUp, "↑(&F)"), &CRunMacroDlg::OnMacroUp);
    act(IdButton(this, CRunMacroDlg::kMacroDown, "↓(&W)"), &CRunMacroDlg::OnMacroDown);
    moves->addWidget(findChild<QPushButton*>(IdName(CRunMacroDlg::kMacroUp)));
    moves->addWidget(findChild<QPushButton*>(IdName(CRunMacroDlg::kMacroDown)));
    moves->addStretch();
    auto* macroButtons = new QVBoxLayout;
    act(IdButton(this, CRunMacroDlg::kAddMacro, "追加(&I)..."), &CRunMacroDlg::OnAddMacro);
    act(IdButton(this, CRunMacroDlg::kRemoveMacro, "削除(&R)"), &CRunMacroDlg::OnRemoveMacro);
    act(IdButton(this, CRunMacroDlg::kChangeMacro, "変更(&M)..."), &CRunMacroDlg::OnChangeMacro);
    for (UINT id :
         {CRunMacroDlg::kAddMacro, CRunMacroDlg::kRemoveMacro, CRunMacroDlg::kChangeMacro})
        macroButtons->addWidget(findChild<QPushButton*>(IdName(id)));
    macroButtons->addStretch();
    act(IdButton(this, CRunMacroDlg::kPivot, "ピボットテーブル(&V)..."),
        &CRunMacroDlg::OnPivotTable);
    // Row changes reach the model only when they differ from its selection. Sync blocks these
    // signals while it refills the lists, so its own setCurrentRow does not call back in here.
    connect(files_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != model_.FileSelection()) model_.OnSelChangeLoadFiles(row);
        Sync();
    });
    connect(macros_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != model_.MacroSelection()) model_.OnSelChangeMacros(row);
        Sync();
    });
    // A double-click on a macro acts like the change button.
    connect(macros_, &QListWidget::itemDoubleClicked, this, [this] {
        model_.OnChangeMacro();
        Sync();
    });

    auto* column = new QVBoxLayout(this);
    auto* filesLabel = new QLabel(Utf8("実行時に読み込むファイル(&L)"), this);
    filesLabel->setBuddy(files_);
    column->addWidget(filesLabel);
    column->addWidget(files_);
    column->addLayout(fileButtons);
    column->addWidget(close_);
    auto* macrosLabel = new QLabel(Utf8("出力後に起動するマクロ(&O)"), this);
    macrosLabel->setBuddy(macros_);
    column->addWidget(macrosLabel);
    auto* macroRow = new QHBoxLayout;
    macroRow->addWidget(macros_, 1);
    macroRow->addLayout(moves);
    macroRow->addLayout(macroButtons);
    column->addLayout(macroRow);
    // The pivot button is right-aligned under the macro row, and OK/cancel sit at the bottom left.
    column->addWidget(findChild<QPushButton*>(IdName(CRunMacroDlg::kPivot)), 0, Qt::AlignRight);
    column->addWidget(OkCancel(this, "キャンセル"), 0, Qt::AlignLeft);
    resize(420, 440);
    Sync();
}

void RunMacroView::Sync() {
    // Without the blockers, clear() and setCurrentRow would fire the row handlers, which call Sync
    // again.
    const QSignalBlocker a(files_), b(macros_);
    files_->clear();
    for (const std::string& f : model_.FileEntries()) files_->addItem(QString::fromStdString(f));
    files_->setCurrentRow(model_.FileSelection());
    macros_->clear();
    for (const std::string& m : model_.MacroEntries()) {
        // A pivot layout shows its first line.
        macros_->addItem(QString::fromStdString(m.substr(0, m.find('\n'))));
    }
    macros_->setCurrentRow(model_.MacroSelection());
    // These six buttons follow the model's IsEnabled. The add buttons and the pivot button are not
    // changed here.
    for (UINT id :
         {CRunMacroDlg::kRemoveFile, CRunMacroDlg::kChangeFile, CRunMacroDlg::kRemoveMacro,
          CRunMacroDlg::kChangeMacro, CRunMacroDlg::kMacroUp, CRunMacroDlg::kMacroDown})
        findChild<QPushButton*>(IdName(id))->setEnabled(model_.IsEnabled(id));
}

void RunMacroView::accept() {
    // Only the close flag is written back; the lists already live in the model. The dialog closes
    // only when OnOK accepts.
    model_.m_bCloseFile = close_->isChecked() ? TRUE : FALSE;
    if (model_.OnOK()) QDialog::accept();
}

void RunMacroView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        model_.OnHelpInfo();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the one-line editor (240)

MacroRenameView::MacroRenameView(CMacroRenameDlg& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(IdName(exsht::kMacroRenameDialog));
    // The caption and the label text come from the model, so one view serves each use of this
    // editor.
    setWindowTitle(Utf8(model_.Caption()));
    edit_ = new QLineEdit(QString::fromStdString(model_.m_strName), this);
    edit_->setObjectName(IdName(CMacroRenameDlg::kNameEdit));
    auto* label = new QLabel(Utf8(model_.Label()), this);
    label->setObjectName(IdName(CMacroRenameDlg::kLabel));
    label->setBuddy(edit_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(edit_);
    // This dialog's cancel caption uses half-width katakana.
    column->addWidget(OkCancel(this, "ｷｬﾝｾﾙ"), 0, Qt::AlignCenter);
    resize(380, 120);
}

void MacroRenameView::accept() {
    // The name is stored and the dialog closes with no check by the model.
    model_.m_strName = edit_->text().toStdString();
    QDialog::accept();
}

void MacroRenameView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        model_.OnHelpInfo();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Ties each model type to its view type under the dialog's id, with owner as the parent window.
void RegisterMacroViews(ui::DialogRegistry& registry, QWidget* owner) {
    parts::RegisterView<CExcelPivotDlg, PivotView>(registry, exsht::kPivotDialog, owner);
    parts::RegisterView<CRunMacroDlg, RunMacroView>(registry, exsht::kMacroDialog, owner);
    parts::RegisterView<CMacroRenameDlg, MacroRenameView>(registry, exsht::kMacroRenameDialog,
                                                          owner);
}

}  // namespace ssqt
