// The Qt views of the command dialogs, sheets and pages.
#include "app/commands/views.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "app/commands/cmddialogs.h"
#include "app/commands/cmdproperty.h"
#include "app/commands/commandinfodlg.h"
#include "app/commands/filedetails.h"
#include "dialogs/passworddlg.h"
#include "dialogs/qtviews.h"
#include "ui/module.h"
#include "ui/qt/qt.h"

namespace {

QString Q(std::string_view s) {
    // Takes the view's length explicitly, so the text need not end in a NUL, and reads it as
    // UTF-8.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Rows drawn by the list box's own drawing.
class CmdListDelegate : public QStyledItemDelegate {
  public:
    CmdListDelegate(CCmdListBoxBase& list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}
    // Wraps Qt's painter in a `CDC` so that the list box's `DrawItem`, written for
    // `DRAWITEMSTRUCT`, draws each row. The surface spans the whole device, and `rcItem` places
    // the row on it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect device(0, 0, painter->device()->width(), painter->device()->height());
        CDC dc(std::make_unique<ui::qt::PainterSurface>(painter, device));
        DRAWITEMSTRUCT dis;
        dis.itemID = static_cast<UINT>(index.row());
        // Qt repaints whole rows, so every call asks for the full drawing, and only the selected
        // and focus states are passed.
        dis.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected) dis.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) dis.itemState |= ODS_FOCUS;
        dis.pDC = &dc;
        const QRect r = option.rect;
        // `QRect`'s right and bottom are inclusive, while `rcItem`'s are exclusive. For example, a
        // row at (0,20) sized 120×20 has right() 119 and bottom() 39, giving CRect(0,20,120,40).
        dis.rcItem = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        list_.DrawItem(&dis);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width comes from the style; the height comes from the list's `MeasureItem`, which
        // the view's constructor runs first.
        size.setHeight(list_.GetItemHeight());
        return size;
    }

  private:
    CCmdListBoxBase& list_;
};

// The list box's rows shown again whenever the dialog's state is. Over a
// drag list a row pressed and dragged is dropped before the row under the
// release (past the last row: at the end), an insertion line showing where.
class CmdListView : public QListWidget {
  public:
    CmdListView(CQorModal& dialog, int id, CCmdListBoxBase& list, QWidget* parent,
                CCmdDragListBox* dragList = nullptr)
        : QListWidget(parent), dialog_(dialog), list_(list), dragList_(dragList) {
        setObjectName(QString::number(id));
        dialog.Item(id);
        // `MeasureItem` needs a device context for its text metrics before any row is drawn. A 1×1
        // scratch image gives one before the widget is shown.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        CDC dc(std::make_unique<ui::qt::PainterSurface>(&painter, QRect(0, 0, 1, 1)));
        list.MeasureItem(&dc);
        setItemDelegate(new CmdListDelegate(list, this));
        // Every row has the list's one measured height.
        setUniformItemSizes(true);
        Refresh();
        // Row changes made by `Refresh`, or that match the list's own selection, are not passed
        // back. So the dialog hears only the user's changes, and a refresh cannot loop into
        // another. `NotifyView` then lets every view, such as button states, follow the new
        // selection.
        connect(this, &QListWidget::currentRowChanged, this, [this, id](int row) {
            if (refreshing_ || row == list_.GetCurSel()) return;
            dialog_.OnItemSelChange(id, row);
            dialog_.NotifyView();
        });
    }

  protected:
    bool event(QEvent* e) override {
        // A dynamic property change on the widget is the signal to rebuild the rows from the list
        // box.
        if (e->type() == QEvent::DynamicPropertyChange) Refresh();
        return QListWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The base runs first so the pressed row becomes current. A drag can start only over a
        // drag list and with the left button.
        QListWidget::mousePressEvent(e);
        if (!dragList_ || e->button() != Qt::LeftButton) return;
        // `indexAt` gives -1 below the last row, so a press there starts no drag, because
        // `mouseMoveEvent` checks `pressRow_`.
        pressRow_ = indexAt(e->position().toPoint()).row();
        pressAt_ = e->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragList_ || pressRow_ < 0) {
            QListWidget::mouseMoveEvent(e);
            return;
        }
        // The pressed row stays selected while it is carried.
        const QPoint at = e->position().toPoint();
        // Until the pointer has moved the platform's drag distance nothing happens. After that,
        // each move updates the insertion line.
        if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging_ = true;
        insertAt_ = DropPosition(at);
        viewport()->update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The drag state is cleared before the drop, so the repaint and any refresh the drop
        // causes see no insertion line.
        const bool dropped = dragging_;
        const int from = pressRow_;
        pressRow_ = -1;
        dragging_ = false;
        insertAt_ = -1;
        // A press and release without a drag is handled as an ordinary click.
        if (!dropped) {
            QListWidget::mouseReleaseEvent(e);
            return;
        }
        viewport()->update();
        // The drop position comes from the release point, not the last move. `Dropped` reports
        // whether anything moved, and only then are the views notified. For example, `Dropped(3,
        // 0)` moves the fourth row before the first.
        if (dragList_->Dropped(from, DropPosition(e->position().toPoint()))) dialog_.NotifyView();
    }
    void paintEvent(QPaintEvent* e) override {
        QListWidget::paintEvent(e);
        if (insertAt_ < 0) return;
        const int rows = count();
        // With no rows the line is at the top. When it lands before a row, the line sits at that
        // row's top edge. When it lands at the end, it sits just below the last row. The line is 2
        // pixels tall, covering y-1 and y.
        const int y = rows == 0          ? 0
                      : insertAt_ < rows ? visualItemRect(item(insertAt_)).top()
                                         : visualItemRect(item(rows - 1)).bottom() + 1;
        QPainter painter(viewport());
        painter.fillRect(QRect(0, y - 1, viewport()->width(), 2), palette().text());
    }

  private:
    // Before the row under the point; below the last row, the end.
    int DropPosition(QPoint at) const {
        const int row = indexAt(at).row();
        if (row >= 0) return row;
        // A point over no row goes to the start when it is above the viewport and to the end
        // otherwise. For example, with 4 rows, a release below them gives 4.
        return at.y() < 0 ? 0 : count();
    }
    void Refresh() {
        // `refreshing_` stops the `currentRowChanged` handler while `clear`, `addItem` and
        // `setCurrentRow` fire it.
        refreshing_ = true;
        clear();
        for (int i = 0; i < list_.GetCount(); ++i) addItem(Q(list_.GetText(i)));
        // A selection of -1 leaves no current row.
        setCurrentRow(list_.GetCurSel());
        refreshing_ = false;
    }
    CQorModal& dialog_;
    CCmdListBoxBase& list_;
    CCmdDragListBox* dragList_;
    bool refreshing_ = false;
    // A value of -1 means no press is pending a drag; `insertAt_` -1 means no line is drawn.
    int pressRow_ = -1;
    QPoint pressAt_;
    bool dragging_ = false;
    int insertAt_ = -1;
};

void AddView(CQorModal& dialog, QWidget& body) {
    auto* form = new QFormLayout(&body);
    // `setBuddy` lets the label's mnemonic move focus to the edit.
    auto* edit = MakeDialogEdit(dialog, IDC_CMD_NAME, &body, false);
    edit->setMinimumWidth(280);
    auto* label = new QLabel(QStringLiteral("コマンド名(&N)"), &body);
    label->setBuddy(edit);
    form->addRow(label, edit);
}

void CustomizeView(CQorModal& model, QWidget& body) {
    // The cast holds because this builder is registered only for IDD_CMD_CUSTOMIZE, the customize
    // dialog's template.
    auto& dialog = static_cast<CCmdCustomizeDlg&>(model);
    auto* layout = new QHBoxLayout(&body);
    auto* left = new QVBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("コマンド名(&N)"), &body);
    auto* edit = MakeDialogEdit(dialog, IDC_CUSTOMIZE_NAME, &body, false);
    nameLabel->setBuddy(edit);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edit);
    nameRow->addWidget(MakeDialogButton(dialog, IDC_CUSTOMIZE_RENAME, "名前の変更(&M)", &body));
    auto* listLabel = new QLabel(QStringLiteral("コマンド一覧(&C)"), &body);
    // The same list is passed twice: as the rows to show, and as the drag list that lets the mouse
    // reorder them.
    auto* list = new CmdListView(dialog, IDC_CUSTOMIZE_LIST, dialog.List(), &body, &dialog.List());
    list->setMinimumSize(260, 220);
    listLabel->setBuddy(list);
    left->addWidget(nameLabel);
    left->addLayout(nameRow);
    left->addWidget(listLabel);
    left->addWidget(list);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    // The stretch pushes the column of buttons down to the bottom.
    right->addStretch(1);
    const std::pair<int, const char*> buttons[] = {
        {IDC_CUSTOMIZE_TOP, "先頭へ(&T)"},  {IDC_CUSTOMIZE_UP, "上へ(&F)"},
        {IDC_CUSTOMIZE_DOWN, "下へ(&B)"},   {IDC_CUSTOMIZE_BOTTOM, "最後へ(&E)"},
        {IDC_CUSTOMIZE_DELETE, "削除(&D)"},
    };
    for (auto [id, text] : buttons) right->addWidget(MakeDialogButton(dialog, id, text, &body));
    layout->addLayout(right);
}

// Our pictures of the command tree, 16 pixels each, magenta where nothing
// is: a closed and an open folder, a command and a selected one, a table, a
// form.
ui::BitmapResource TreePictures() {
    constexpr int kSize = 16;
    constexpr int kImages = 6;
    // The strip is 6×16 = 96 pixels wide and 16 high. Every pixel starts as 0xFF00FF, the empty
    // colour that `StripIcon` makes transparent.
    ui::BitmapResource b{kSize * kImages, kSize, {}, false};
    b.pixels.assign(static_cast<std::size_t>(b.width) * kSize, 0xFF00FF);
    auto fill = [&](int image, int l, int t, int r, int bottom, std::uint32_t c) {
        for (int y = t; y < bottom; ++y)
            for (int x = l; x < r; ++x)
                b.pixels[static_cast<std::size_t>(y) * b.width + image * kSize + x] = c;
    };
    fill(0, 1, 3, 7, 5, 0xF0C040);
    fill(0, 1, 5, 15, 14, 0xF0C040);
    fill(1, 1, 3, 7, 5, 0xF0C040);
    fill(1, 1, 5, 15, 14, 0xFFE890);
    fill(1, 3, 8, 15, 14, 0xF0C040);
    // Pictures 2 and 3 are drawn alike; the selected command differs only in its fill.
    for (int image : {2, 3}) {
        fill(image, 3, 1, 13, 15, image == 3 ? 0xC8DCF8 : 0xFFFFFF);
        fill(image, 3, 1, 13, 2, 0x2050C0);
        fill(image, 3, 14, 13, 15, 0x2050C0);
        // The lines are drawn at y 4, 7 and 10.
        for (int y = 4; y < 13; y += 3) fill(image, 5, y, 11, y + 1, 0x2050C0);
    }
    fill(4, 1, 3, 15, 13, 0xFFFFFF);
    fill(4, 1, 3, 15, 5, 0x209040);
    for (int y = 7; y < 13; y += 3) fill(4, 1, y, 15, y + 1, 0x808080);
    fill(4, 7, 5, 8, 13, 0x808080);
    fill(5, 1, 2, 15, 14, 0xFFFFFF);
    fill(5, 2, 3, 14, 5, 0x2050C0);
    fill(5, 3, 7, 9, 8, 0x808080);
    fill(5, 3, 10, 11, 11, 0x808080);
    return b;
}

// Our pictures of the data types, two per type (the second for a key
// column): a letter-like bar pattern on a tile of the type's colour.
ui::BitmapResource DataTypePictures() {
    constexpr int kSize = 16;
    ui::BitmapResource b{kSize * kDataTypePictures, kSize, {}, false};
    b.pixels.assign(static_cast<std::size_t>(b.width) * kSize, 0xFF00FF);
    const std::uint32_t colours[] = {0x909090, 0x3070C0, 0x7040B0, 0x209040,
                                     0xD08020, 0xC05050, 0x208080};
    for (int image = 0; image < kDataTypePictures; ++image) {
        // `image / 2` picks the type's colour, and `image % 2` picks the background: even for the
        // plain picture, odd for the key one. With seven colours, the loop stays inside the array
        // only while `kDataTypePictures` is at most 14.
        const std::uint32_t c = colours[image / 2];
        for (int y = 3; y < 13; ++y) {
            for (int x = 2; x < 14; ++x) {
                // The frame is one pixel wide around columns 2 to 13 and rows 3 to 12. The bars
                // are on rows 6 and 9, columns 5 to 10.
                const bool edge = y == 3 || y == 12 || x == 2 || x == 13;
                const bool stripe = (y == 6 || y == 9) && x > 4 && x < 11;
                b.pixels[static_cast<std::size_t>(y) * b.width + image * kSize + x] =
                    edge || stripe ? c : (image % 2 ? 0xFFF4C0 : 0xFFFFFF);
            }
        }
    }
    return b;
}

QIcon StripIcon(UINT bitmap, int image) {
    const ui::BitmapResource* b = ProgramModule().FindBitmap(bitmap);
    // Picture i needs (i+1)*16 columns. For example, in the 96-wide tree strip picture 5 ends at
    // 96 and is used, while picture 6 would need 112 and gives an empty icon, as does a missing
    // bitmap or a negative index.
    if (!b || image < 0 || (image + 1) * 16 > b->width) return {};
    QImage picture(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t p =
                b->pixels[static_cast<std::size_t>(y) * b->width + image * 16 + x];
            // The empty colour becomes fully transparent; every other colour gets full alpha.
            picture.setPixel(x, y, p == 0xFF00FF ? 0u : (0xFF000000u | p));
        }
    }
    return QIcon(QPixmap::fromImage(picture));
}

QIcon TreeIcon(int image) {
    return StripIcon(IDB_COMMAND_TREE, image);
}

void CommandInfoView(CQorModal& model, QWidget& body) {
    // The cast holds because this builder is registered only for IDD_COMMAND_INFO.
    auto& dialog = static_cast<CCommandInfoDlg&>(model);
    auto* layout = new QVBoxLayout(&body);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(&body);
    name->setObjectName(QString::number(IDC_COMMAND_INFO_NAME));
    name->setReadOnly(true);
    form->addRow(QStringLiteral("コマンド名"), name);
    layout->addLayout(form);
    auto* list = new QTreeWidget(&body);
    list->setObjectName(QString::number(IDC_COMMAND_INFO_LIST));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({Q(CCommandInfoDlg::kHeadings[0]), Q(CCommandInfoDlg::kHeadings[1]),
                           Q(CCommandInfoDlg::kHeadings[2])});
    dialog.Item(IDC_COMMAND_INFO_LIST);
    // The rows are read as the dialog is initialised, after the view is made.
    struct Rows : QObject {
        Rows(CCommandInfoDlg& d, QTreeWidget* l) : QObject(l), dialog(d), list(l) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // Other events pass through. Returning false lets the list still get the property
            // change after the rows are rebuilt from `dialog.Rows()`.
            if (e->type() != QEvent::DynamicPropertyChange) return false;
            list->clear();
            for (const CCommandInfoDlg::Row& row : dialog.Rows()) {
                auto* item = new QTreeWidgetItem(
                    list, QStringList{Q(row.item), Q(row.conditions), Q(row.variables)});
                // A row with image -1, whose type has no picture in `Fill`, gets no icon.
                if (row.image >= 0) item->setIcon(0, StripIcon(IDB_DATA_TYPES, row.image));
            }
            // The widths are fitted after each refill, so long condition texts are not cut off.
            for (int c = 0; c < 3; ++c) list->resizeColumnToContents(c);
            return false;
        }
        CCommandInfoDlg& dialog;
        QTreeWidget* list;
    };
    // The filter is parented to the list and goes when the list does.
    list->installEventFilter(new Rows(dialog, list));
    list->setMinimumSize(420, 200);
    layout->addWidget(list);
}

void AddTreeItems(QTreeWidgetItem* parent, const CmdTreeNode& node) {
    auto* item = new QTreeWidgetItem(parent, QStringList{Q(node.text)});
    item->setIcon(0, TreeIcon(node.image));
    // Recurses through the whole tree, one level per call.
    for (const CmdTreeNode& child : node.children) AddTreeItems(item, child);
}

// The database name over the tree of the file's commands, with the rename
// button when the page has one.
void TreePageView(CQorModal& page, QWidget& body, const CmdTreeNode& tree, bool renameButton) {
    auto* layout = new QVBoxLayout(&body);
    auto* form = new QFormLayout;
    auto* label = new QLabel(&body);
    label->setObjectName(QString::number(IDC_DBNAME_LABEL));
    auto* edit = MakeDialogEdit(page, IDC_DBNAME, &body, false);
    label->setBuddy(edit);
    form->addRow(label, edit);
    layout->addLayout(form);
    if (renameButton) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(
            MakeDialogButton(page, IDC_RENAME_SCHEMA, "スキーマ／オーナー名の変更(&R)...", &body));
        layout->addLayout(row);
    }
    layout->addWidget(new QLabel(QStringLiteral("コマンド一覧(&C)"), &body));
    auto* view = new QTreeWidget(&body);
    view->setObjectName(QString::number(IDC_COMMAND_TREE));
    view->setHeaderHidden(true);
    view->setMinimumSize(320, 240);
    // Only the root is expanded, so the first level shows and deeper folders start closed.
    auto* root = new QTreeWidgetItem(view, QStringList{Q(tree.text)});
    root->setIcon(0, TreeIcon(tree.image));
    for (const CmdTreeNode& child : tree.children) AddTreeItems(root, child);
    root->setExpanded(true);
    layout->addWidget(view);
}

void CommandPageView(CQorModal& model, QWidget& body) {
    auto& page = static_cast<CCmdCommandPage&>(model);
    // The page built from the command dialog has no rename button; the file details page has one.
    TreePageView(page, body, page.Tree(), false);
}

void FileCommandPageView(CQorModal& model, QWidget& body) {
    auto& page = static_cast<CFileCommandInfoPage&>(model);
    TreePageView(page, body, page.Tree(), true);
}

// Author and comment, read only.
void FileUserPageView(CQorModal& page, QWidget& body) {
    auto* form = new QFormLayout(&body);
    auto* author = new QLineEdit(&body);
    author->setObjectName(QString::number(IDC_AUTHOR));
    author->setReadOnly(true);
    form->addRow(QStringLiteral("作成者名(&O)"), author);
    auto* comment = new QPlainTextEdit(&body);
    comment->setObjectName(QString::number(IDC_COMMENT));
    comment->setReadOnly(true);
    // The comment is set once, from the page's item, when the view is built. This read-only edit
    // has no change handler.
    comment->setPlainText(Q(page.Item(IDC_COMMENT).text));
    form->addRow(QStringLiteral("コメント(&C)"), comment);
}

// Letters typed become capitals as they are typed.
class CapitalsValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            // Lower-case ASCII letters are raised in place. Every input is accepted, so nothing
            // typed is refused, only changed, as `Capitals` does for the rename dialog.
            if (c >= u'a' && c <= u'z') c = c.toUpper();
        }
        return Acceptable;
    }
};

void RenameSchemaView(CQorModal& dialog, QWidget& body) {
    // The labels are in row 0, the edits in row 1, and the arrow sits between them in column 1.
    auto* grid = new QGridLayout(&body);
    auto* current = MakeDialogEdit(dialog, CRenameSchemaDlg::IDC_CURRENT, &body, false);
    auto* next = MakeDialogEdit(dialog, CRenameSchemaDlg::IDC_NEW, &body, false);
    current->setValidator(new CapitalsValidator(current));
    next->setValidator(new CapitalsValidator(next));
    auto* currentLabel = new QLabel(QStringLiteral("現在の名前(&O)"), &body);
    auto* nextLabel = new QLabel(QStringLiteral("変更する名前(&N)"), &body);
    currentLabel->setBuddy(current);
    nextLabel->setBuddy(next);
    current->setMinimumWidth(160);
    next->setMinimumWidth(160);
    grid->addWidget(currentLabel, 0, 0);
    grid->addWidget(nextLabel, 0, 2);
    grid->addWidget(current, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("→"), &body), 1, 1);
    grid->addWidget(next, 1, 2);
}

void UserPageView(CQorModal& page, QWidget& body) {
    auto* form = new QFormLayout(&body);
    auto* author = MakeDialogEdit(page, IDC_AUTHOR, &body, false);
    form->addRow(QStringLiteral("作成者名(&O)"), author);
    auto* comment = new QPlainTextEdit(&body);
    comment->setObjectName(QString::number(IDC_COMMENT));
    comment->setPlainText(Q(page.Item(IDC_COMMENT).text));
    // The plain-text edit is not made by `MakeDialogEdit`, so each change is passed to the page by
    // hand. The lambda holds the page by reference, so the page must outlive this widget.
    QObject::connect(comment, &QPlainTextEdit::textChanged, comment, [&page, comment] {
        page.OnItemText(IDC_COMMENT, comment->toPlainText().toStdString());
    });
    form->addRow(QStringLiteral("コメント(&C)"), comment);
    auto* password = MakeDialogEdit(page, IDC_FILE_PASSWORD, &body, true);
    auto* row = new QHBoxLayout;
    row->addWidget(password);
    row->addWidget(MakeDialogButton(page, IDC_CHANGE_PASSWORD, "パスワードの変更(&M)...", &body));
    form->addRow(QStringLiteral("パスワード(&P)"), row);
    auto* hide = new QCheckBox(QStringLiteral("表追加を禁止する(&D)"), &body);
    hide->setObjectName(QString::number(IDC_HIDE_TREE));
    // After the page handles the click, `NotifyView` lets the views show its new state.
    QObject::connect(hide, &QCheckBox::clicked, hide, [&page] {
        page.OnItemClicked(IDC_HIDE_TREE);
        page.NotifyView();
    });
    form->addRow(hide);
}

}  // namespace

void InstallCommandDialogViews() {
    // A bitmap is added only when none is registered under its id, so a second call, or a bitmap
    // supplied earlier, is kept.
    if (!ProgramModule().FindBitmap(IDB_COMMAND_TREE))
        ProgramModule().AddBitmap(IDB_COMMAND_TREE, TreePictures());
    if (!ProgramModule().FindBitmap(IDB_DATA_TYPES))
        ProgramModule().AddBitmap(IDB_DATA_TYPES, DataTypePictures());
    // Each template id gets the builder that lays out its view.
    RegisterDialogView(IDD_COMMAND_INFO, CommandInfoView);
    RegisterDialogView(IDD_CMD_COMMAND_PAGE, CommandPageView);
    RegisterDialogView(IDD_CMD_USER_PAGE, UserPageView);
    RegisterDialogView(IDD_FILE_COMMAND_PAGE, FileCommandPageView);
    RegisterDialogView(IDD_FILE_USER_PAGE, FileUserPageView);
    RegisterDialogView(CRenameSchemaDlg::IDD, RenameSchemaView);
    RegisterDialogView(IDD_CMD_ADD, AddView);
    RegisterDialogView(IDD_CMD_CUSTOMIZE, CustomizeView);
}
