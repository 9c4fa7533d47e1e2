// The Qt view of a tree control: a QTreeWidget that only shows the model.
// Its own selection is off (the selected flags are painted from the model),
// it never takes the focus, and the mouse over it goes to the tree's client
// area as the window's messages, so the model's handlers decide everything.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <map>

#include "qtwindow.h"
#include "ui/qt/qt.h"
#include "ui/treectrl.h"

namespace ui::qt {

namespace {

// Converts by pointer and length, so the view needs no terminating null and its whole length is
// kept.
QString TreeQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Reads back the node pointer that Inserted stored as an integer in column 0's UserRole data. A
// null item gives null, and so does an item with no such data.
TreeNode* NodeOfItem(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<TreeNode*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

// Follows the node's viewItem back to its item. This is null before Inserted sets it or after
// Unlink clears it.
QTreeWidgetItem* ItemOfNode(HTREEITEM node) {
    return node ? static_cast<QTreeWidgetItem*>(node->viewItem) : nullptr;
}

class QtTreeView;

// Paints the model's selected flags; edits go through the model's rules.
class TreeDelegate final : public QStyledItemDelegate {
  public:
    // The delegate is parented to the QTreeWidget, so Qt deletes it with the widget.
    TreeDelegate(QtTreeView& owner, QObject* parent) : QStyledItemDelegate(parent), v_(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex&) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override;

  private:
    QtTreeView& v_;
};

// Mirrors a CTreeCtrl's nodes as QTreeWidgetItems that point at each other: the node through
// viewItem, the item through UserRole data. The TreeView callbacks keep the items in step as the
// model changes.
class QtTreeView final : public QObject, public TreeView {
  public:
    explicit QtTreeView(CTreeCtrl& tree, QWidget* client) : tree_(tree), client_(client) {
        // The widget is a child of the client window, so Qt may delete it together with that
        // window; alive_ watches for this.
        view_ = new QTreeWidget(client);
        alive_ = view_;
        viewport_ = view_->viewport();
        view_->setHeaderHidden(true);
        view_->setColumnCount(1);
        view_->setRootIsDecorated(true);
        // With no selection, no focus and no edit triggers, Qt changes none of this by itself; the
        // model drives all of it.
        view_->setSelectionMode(QAbstractItemView::NoSelection);
        view_->setFocusPolicy(Qt::NoFocus);
        view_->setDragEnabled(false);
        view_->setExpandsOnDoubleClick(false);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->setIconSize(QSize(16, 16));
        delegate_ = new TreeDelegate(*this, view_);
        view_->setItemDelegate(delegate_);
        // Mouse input arrives on the viewport, not on the view, so the filter sits there; see
        // eventFilter.
        view_->viewport()->installEventFilter(this);
        view_->setGeometry(client->rect());
        view_->show();
        // Esc closes the editor without handing its text over: a cancelled edit.
        QObject::connect(
            delegate_, &QAbstractItemDelegate::closeEditor, view_,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Cleared first, so a later CloseEditor finds no editor and does not emit a second
                // close.
                editor_ = nullptr;
                // RevertModelCache is the hint Esc gives. The GetEditItem check skips edits the
                // tree has already ended, as setModelData does on commit.
                if (hint == QAbstractItemDelegate::RevertModelCache && tree_.GetEditItem()) {
                    tree_.EndEditLabelNow(TRUE);
                }
            });
        // The nodes the tree had before its window existed.
        for (HTREEITEM n : tree_.Children(nullptr)) InsertDeep(n);
    }
    // Clears viewItem on every node, so the model keeps no pointer into deleted items. The widget
    // is deleted only if Qt has not already done so with its window.
    ~QtTreeView() override {
        Unlink(nullptr);
        if (alive_) delete view_;
    }

    CTreeCtrl& Tree() { return tree_; }
    QTreeWidget* Widget() { return view_; }
    // Returns a reference so the delegate can set and clear the same pointer the view uses.
    QLineEdit*& Editor() { return editor_; }
    // createEditor sets this around EditLabel so that an OpenEditor call made back during it does
    // not start a second edit.
    bool askedByView = false;  // Qt is making the editor itself

    void Inserted(HTREEITEM node) override {
        QTreeWidgetItem* parent = ItemOfNode(node->parent);
        // A child whose parent has no item gets no item either, and its viewItem stays null.
        if (node->parent && !parent) return;
        // New items are appended to their parent, so the order of the Inserted calls is the order
        // shown.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view_);
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
        // editItem in OpenEditor opens an editor only on items flagged editable.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        node->viewItem = item;
        Show(node);
    }
    void Deleting(HTREEITEM node) override {
        // The item is read before Unlink clears viewItem. Deleting a QTreeWidgetItem also deletes
        // its children, matching the subtree Unlink forgets.
        QTreeWidgetItem* item = ItemOfNode(node);
        Unlink(node);
        delete item;
    }
    void Changed(HTREEITEM node) override { Show(node); }
    void ExpandedChanged(HTREEITEM node) override {
        if (QTreeWidgetItem* item = ItemOfNode(node)) {
            item->setExpanded((node->state & TVIS_EXPANDED) != 0);
        }
    }
    void CaretChanged(HTREEITEM node) override {
        QTreeWidgetItem* item = ItemOfNode(node);
        // A null node clears Qt's current item and scrolls nothing.
        view_->setCurrentItem(item);
        if (item) view_->scrollToItem(item);
    }
    void ChildrenSorted(HTREEITEM parent) override {
        QTreeWidgetItem* p = ItemOfNode(parent);
        std::vector<HTREEITEM> kids = tree_.Children(parent);
        // Two passes: every child item is detached first, then all are re-appended in the order
        // Children now returns. The result therefore matches the model whatever each item's old
        // position was.
        for (HTREEITEM k : kids) {
            QTreeWidgetItem* item = ItemOfNode(k);
            if (!item) continue;
            if (p) {
                p->removeChild(item);
            } else {
                // Top-level items are taken out by their index, since they have no parent item.
                view_->takeTopLevelItem(view_->indexOfTopLevelItem(item));
            }
        }
        for (HTREEITEM k : kids) {
            QTreeWidgetItem* item = ItemOfNode(k);
            if (!item) continue;
            if (p) {
                p->addChild(item);
            } else {
                view_->addTopLevelItem(item);
            }
            // Qt forgets the expansion of items taken out.
            item->setExpanded((k->state & TVIS_EXPANDED) != 0);
        }
    }
    void ScrollToTop(HTREEITEM node) override {
        if (QTreeWidgetItem* item = ItemOfNode(node)) {
            view_->scrollToItem(item, QAbstractItemView::PositionAtTop);
        }
    }
    void ImagesChanged() override {
        // Cached icons may belong to the old images, so they are dropped and every node's row is
        // redrawn, depth first from the root.
        icons_.clear();
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM parent) {
            for (HTREEITEM k : tree_.Children(parent)) {
                Show(k);
                walk(k);
            }
        };
        walk(nullptr);
    }
    void Resize(int cx, int cy) override { view_->setGeometry(0, 0, cx, cy); }
    void Repaint() override { view_->viewport()->update(); }

    // Returns client-coordinate rectangles built from Qt's cell: the row spans the viewport width,
    // the button is the indentation left of the cell, the icon is icon width plus 4, and the label
    // is text advance plus 6. For a cell at client x=40 with a 50-pixel text, the icon is 40..60
    // and the label 60..116. The result is FALSE when the node has no item or Qt gives an empty
    // rectangle.
    BOOL ItemParts(HTREEITEM node, CRect* row, CRect* button, CRect* icon, CRect* label) override {
        QTreeWidgetItem* item = ItemOfNode(node);
        if (!item) return FALSE;
        const QRect cell = view_->visualItemRect(item);
        if (cell.isEmpty()) return FALSE;
        const QPoint at = view_->viewport()->mapTo(client_, cell.topLeft());
        const int top = at.y();
        const int bottom = top + cell.height();
        const int left = at.x();
        const int iconRight = left + view_->iconSize().width() + 4;
        const int textWidth = view_->fontMetrics().horizontalAdvance(TreeQ(node->text));
        const QPoint origin = view_->viewport()->mapTo(client_, QPoint(0, 0));
        *row = CRect(origin.x(), top, origin.x() + view_->viewport()->width(), bottom);
        *button = CRect(left - view_->indentation(), top, left, bottom);
        *icon = CRect(left, top, iconRight, bottom);
        *label = CRect(iconRight, top, iconRight + textWidth + 6, bottom);
        return TRUE;
    }
    HTREEITEM ItemAtY(int y) override {
        const QPoint at = view_->viewport()->mapFrom(client_, QPoint(0, y));
        // A y above or below the viewport yields null rather than the nearest row.
        if (at.y() < 0 || at.y() >= view_->viewport()->height()) return nullptr;
        // x=1 lies inside the single column, so only the row decides the hit.
        return NodeOfItem(view_->itemAt(QPoint(1, at.y())));
    }

    void OpenEditor(HTREEITEM node) override {
        QTreeWidgetItem* item = ItemOfNode(node);
        // Nothing happens while an editor is open or while createEditor is asking the tree, which
        // prevents re-entry. editItem works despite NoEditTriggers, because those triggers govern
        // only Qt's own starts.
        if (!item || editor_ || askedByView) return;
        view_->setCurrentItem(item);
        view_->editItem(item);
    }
    void SetEditorText(std::string_view text) override {
        // The text is set only when it differs, so echoing back what the user just typed
        // (textEdited, SetEditText, here) does not reset the cursor.
        if (editor_ && editor_->text() != TreeQ(text)) editor_->setText(TreeQ(text));
    }
    void CloseEditor() override {
        if (!editor_) return;
        // The pointer is cleared before emitting. NoHint is not a revert, so the closeEditor
        // handler does not cancel the edit.
        QLineEdit* editor = editor_;
        editor_ = nullptr;
        Q_EMIT delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Once Qt has destroyed the view, events pass through untouched.
        if (watched != viewport_ || !alive_) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                // The mouse over the view is the tree's, as its messages.
                auto* m = static_cast<QMouseEvent*>(e);
                // Converted to client coordinates, the same space ItemParts and ItemAtY use.
                const QPoint at = viewport_->mapTo(client_, m->position().toPoint());
                UINT flags = 0;
                if (m->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
                if (m->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
                if (m->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
                if (m->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
                // button() is the button that changed, while the flags above record every button
                // held.
                const bool left = m->button() == Qt::LeftButton;
                const bool right = m->button() == Qt::RightButton;
                UINT message = 0;
                switch (e->type()) {
                    case QEvent::MouseButtonPress:
                        message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
                        break;
                    case QEvent::MouseButtonRelease:
                        message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
                        break;
                    case QEvent::MouseButtonDblClick:
                        message = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDOWN : 0;
                        break;
                    default:
                        message = WM_MOUSEMOVE;
                        break;
                }
                // The tree takes the focus before its press handler runs, as with a real click.
                if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) tree_.SetFocus();
                // Every mouse event is consumed, so Qt's own clicks never expand or move the
                // current item. Presses of other buttons (message 0) send nothing.
                if (message) tree_.SendMessage(message, flags, MAKELPARAM(at.x(), at.y()));
                return true;
            }
            case QEvent::ContextMenu:
                return true;  // the tree's right button asks for the menu
            default:
                return false;
        }
    }

  private:
    // Refreshes text, icon (the selected image when flagged) and child indicator. A negative child
    // count shows the indicator only if items exist, zero never shows it, and a positive count
    // always shows it. Only that row is repainted.
    void Show(HTREEITEM node) {
        QTreeWidgetItem* item = ItemOfNode(node);
        if (!item) return;
        item->setText(0, TreeQ(node->text));
        const bool selected = (node->state & TVIS_SELECTED) != 0;
        item->setIcon(0, Icon(selected ? node->selectedImage : node->image));
        item->setChildIndicatorPolicy(node->children < 0
                                          ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                      : node->children == 0 ? QTreeWidgetItem::DontShowIndicator
                                                            : QTreeWidgetItem::ShowIndicator);
        view_->viewport()->update(view_->visualItemRect(item));
    }
    // An image of the tree's list as an icon, drawn once: a tree shows the
    // same few images on thousands of nodes. The list only grows, so its
    // count tells when what was drawn may be stale.
    QIcon Icon(int image) {
        const CImageList* images = tree_.GetImageList();
        const int count = images ? images->GetImageCount() : 0;
        // The cache is dropped when the list is replaced or its count changes.
        if (images != iconsOf_ || count != iconsCount_) {
            icons_.clear();
            iconsOf_ = images;
            iconsCount_ = count;
        }
        auto it = icons_.find(image);
        // Each index is drawn once by IconOf. An out-of-range index caches an empty icon.
        if (it == icons_.end()) it = icons_.emplace(image, IconOf(images, image)).first;
        return it->second;
    }
    void InsertDeep(HTREEITEM node) {
        Inserted(node);
        for (HTREEITEM k : tree_.Children(node)) InsertDeep(k);
        // Expansion is applied last, once the subtree's items exist.
        ExpandedChanged(node);
    }
    // Forgets the rows of a node and what is below it (all for null).
    void Unlink(HTREEITEM node) {
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM n) {
            if (n) n->viewItem = nullptr;
            for (HTREEITEM k : tree_.Children(n)) walk(k);
        };
        walk(node);
    }

    CTreeCtrl& tree_;
    QWidget* client_;
    std::map<int, QIcon> icons_;
    const CImageList* iconsOf_ = nullptr;
    int iconsCount_ = 0;
    QTreeWidget* view_ = nullptr;
    // Qt may destroy the view first, with its window.
    QPointer<QObject> alive_;
    // Kept so eventFilter can compare the watched object without touching view_ after it is gone.
    QWidget* viewport_ = nullptr;
    TreeDelegate* delegate_ = nullptr;
    QLineEdit* editor_ = nullptr;
};

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    const TreeNode* node = NodeOfItem(v_.Widget()->itemFromIndex(index));
    // Qt's selection is off, so the selected look comes only from the node's TVIS_SELECTED flag.
    o.state &= ~QStyle::State_Selected;
    if (node && (node->state & TVIS_SELECTED)) {
        o.state |= QStyle::State_Selected;
        // The highlight is grey while the tree has no focus.
        if (CWnd::GetFocus() == &v_.Tree()) {
            o.state |= QStyle::State_Active;
        } else {
            o.state &= ~QStyle::State_Active;
        }
    }
    QStyledItemDelegate::paint(painter, o, index);
}

QWidget* TreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    TreeNode* node = NodeOfItem(v_.Widget()->itemFromIndex(index));
    // Qt may ask for an editor itself; that edit is asked of the listener
    // like any other.
    if (v_.Tree().GetEditItem() != node) {
        v_.askedByView = true;
        const BOOL allowed = v_.Tree().EditLabel(node);
        v_.askedByView = false;
        if (!allowed) return nullptr;
    }
    auto* editor = new QLineEdit(parent);
    CTreeCtrl* tree = &v_.Tree();
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [tree](const QString& text) { tree->SetEditText(text.toStdString()); });
    // Recorded so that CloseEditor and SetEditorText can reach it.
    v_.Editor() = editor;
    return editor;
}

void TreeDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
    // The editor starts with the tree's edit text, not the item's displayed text.
    static_cast<QLineEdit*>(editor)->setText(TreeQ(v_.Tree().GetEditText()));
}

void TreeDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The text reaches the node only through the tree's rules.
    if (!v_.Tree().GetEditItem()) return;
    v_.Editor() = nullptr;  // Qt closes it after this
    // FALSE means not cancelled: the tree accepts the text under its own rules.
    v_.Tree().EndEditLabelNow(FALSE);
}

}  // namespace

QIcon IconOf(const CImageList* images, int image) {
    // A null list or an index outside it gives a null icon.
    if (!images || image < 0 || image >= images->GetImageCount()) return {};
    CSize size = images->GetImageSize();
    QImage picture(size.cx, size.cy, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        CDC dc(std::make_unique<PainterSurface>(&painter, picture.rect()));
        images->Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT);
    }
    return QIcon(QPixmap::fromImage(picture));
}

QTreeWidget* TreeWidgetOf(const CTreeCtrl& tree) {
    // The result is null when the tree has no view or its view is not this Qt one.
    auto* v = dynamic_cast<QtTreeView*>(tree.View());
    return v ? v->Widget() : nullptr;
}

void InstallTreeViews() {
    // Trees without a client widget get no view.
    SetTreeViewFactory([](CTreeCtrl& tree) -> std::unique_ptr<TreeView> {
        QWidget* client = ClientWidget(&tree);
        if (!client) return nullptr;
        return std::make_unique<QtTreeView>(tree, client);
    });
}

}  // namespace ui::qt
