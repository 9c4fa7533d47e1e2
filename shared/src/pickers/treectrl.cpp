/*
 * Keeps a tree of labelled nodes and, when a Qt client widget exists, mirrors it in a one-column
 * QTreeWidget whose items carry a pointer back to their node. The node tree, owned through roots_
 * and each node's kids, is the authority. Widget signals are routed back into SelectItem,
 * DoubleClick, ContextMenu and the expanded flags, and a syncing flag mutes those echoes while the
 * tree itself changes the widget. Label editing runs through EditLabel, SetEditText and
 * EndEditLabelNow: the listener allows the start and accepts the text, and the Qt editor only
 * shows editText_. Drags start from a mouse filter on the viewport, and a tree without a widget
 * computes rectangles and hits from fixed row metrics.
 */
#include "shared/treectrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "qtbits.h"
#include "ui/qt/qt.h"

// One node, owned by its parent's kids or by the tree's roots, in sibling order; item is the
// widget row mirroring it and stays null when the tree has no view.
struct TreeNode {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    // Opaque to the tree, which only stores and returns it.
    std::uintptr_t data = 0;
    // The itemExpanded and itemCollapsed handlers keep this in step with the widget, so IsExpanded
    // and the viewless geometry agree with what is shown.
    bool expanded = false;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> kids;
    QTreeWidgetItem* item = nullptr;
};

namespace {

using pickers::IconOf;
using pickers::ToQ;

constexpr int kRowHeight = 18;  // rows of a tree without a view
// Horizontal step per ancestor in the viewless rectangles.
constexpr int kIndent = 19;

// Reverses the pointer that InsertItem stores under Qt::UserRole; a null item, such as a point
// over empty space, gives null.
TreeNode* NodeOf(QTreeWidgetItem* item) {
    return item ? reinterpret_cast<TreeNode*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

// The list that owns node: its parent's kids, or roots for a top-level node.
std::vector<std::unique_ptr<TreeNode>>& Siblings(std::vector<std::unique_ptr<TreeNode>>& roots,
                                                 TreeNode* node) {
    return node->parent ? node->parent->kids : roots;
}

}  // namespace

// The editor of a label: the window keeps the text; the editor reports
// typing, and its closing with or without the text.
class LabelDelegate final : public QStyledItemDelegate {
  public:
    // The view is the delegate's parent, and the delegate holds a reference to the tree, which
    // must outlive it.
    LabelDelegate(CTreeCtrl& tree, QObject* parent) : QStyledItemDelegate(parent), tree_(tree) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex&) const override {
        // The editor starts from editText_, which EditLabel seeds from the node, not from the
        // item's display text.
        static_cast<QLineEdit*>(editor)->setText(ToQ(tree_.GetEditText()));
    }
    // The text reaches the node only through the window's rules.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override;

  private:
    CTreeCtrl& tree_;
};

// Holds all Qt-side state, so a tree without a view simply has no Viewer; it also filters the
// viewport's mouse events.
struct CTreeCtrl::Viewer : public QObject {
    explicit Viewer(CTreeCtrl& t) : tree(t) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

    CTreeCtrl& tree;
    QTreeWidget* view = nullptr;
    LabelDelegate* delegate = nullptr;
    QLineEdit* editor = nullptr;
    // True while the tree itself changes the current item or deletes an item, so
    // currentItemChanged does not call SelectItem back.
    bool syncing = false;
    bool askedByView = false;  // Qt is making the editor itself
    QPoint pressAt;
    // The node under the last left press, cleared on release or when a drag starts, so each press
    // starts at most one drag.
    TreeNode* pressed = nullptr;
};

void LabelDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The edit may already have ended, for example through EndEditLabelNow, and then there is
    // nothing to hand over.
    if (!tree_.GetEditItem()) return;
    // Clearing the pointer first keeps EndEditLabelNow from emitting closeEditor a second time for
    // an editor Qt closes anyway.
    tree_.viewer_->editor = nullptr;  // Qt closes it after this
    tree_.EndEditLabelNow(FALSE);
}

QWidget* LabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    TreeNode* node = NodeOf(tree_.View()->itemFromIndex(index));
    // Qt asks for an editor itself on a click on the selected node; that
    // edit is asked of the listener like any other.
    if (tree_.GetEditItem() != node) {
        // When the tree opened this editor, EditLabel has already run and the node is the edit
        // item; otherwise EditLabel runs here, and askedByView stops it from calling editItem
        // again from inside Qt's own editor creation.
        tree_.viewer_->askedByView = true;
        const BOOL allowed = tree_.EditLabel(node);
        tree_.viewer_->askedByView = false;
        // With no editor returned, the item stays unedited when the style or the listener refuses.
        if (!allowed) return nullptr;
    }
    auto* editor = new QLineEdit(parent);
    // Each keystroke is copied into editText_; a programmatic setText does not emit textEdited, so
    // SetEditText cannot loop back here.
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [this](const QString& text) { tree_.SetEditText(text.toStdString()); });
    tree_.viewer_->editor = editor;
    return editor;
}

bool CTreeCtrl::Viewer::eventFilter(QObject* watched, QEvent* e) {
    // Nodes are dragged by a mouse grab of the tree's owner, never by a Qt
    // drag: the drop is judged by the pointer over the form window.
    if (watched != view->viewport()) return false;
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* m = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            // Only a left press arms a drag; any other button clears it.
            pressed = m->button() == Qt::LeftButton ? NodeOf(view->itemAt(m->position().toPoint()))
                                                    : nullptr;
            pressAt = m->position().toPoint();
            break;
        case QEvent::MouseMove:
            // A drag starts once the pointer, with the left button still down, has moved the
            // platform drag distance from the press. With a distance of 10, a move from (5,5) to
            // (12,9) has Manhattan length 11 and starts it.
            if (pressed && (m->buttons() & Qt::LeftButton) &&
                (m->position().toPoint() - pressAt).manhattanLength() >=
                    QApplication::startDragDistance()) {
                TreeNode* node = pressed;
                pressed = nullptr;
                tree.BeginDrag(node);
                // Consuming this move keeps QTreeWidget from treating it as a drag-select while
                // the owner handles the drag.
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            pressed = nullptr;
            break;
        default:
            break;
    }
    return false;
}

CTreeCtrl::CTreeCtrl() = default;
CTreeCtrl::~CTreeCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Always created as a child window, whatever style the caller passes.
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

QTreeWidget* CTreeCtrl::View() const {
    return viewer_ ? viewer_->view : nullptr;
}

int CTreeCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    QWidget* client = ui::qt::ClientWidget(this);
    // Without a client widget the tree still works: nodes are kept, and geometry falls back to
    // kRowHeight and kIndent.
    if (!client) return 0;
    viewer_ = std::make_unique<Viewer>(*this);
    auto* view = new QTreeWidget(client);
    viewer_->view = view;
    view->setHeaderHidden(true);
    view->setColumnCount(1);
    // The style bits are read once, here; changing them later does not change the widget.
    view->setRootIsDecorated((GetStyle() & TVS_LINESATROOT) != 0);
    view->setDragEnabled(false);
    view->setMouseTracking((GetStyle() & TVS_TRACKSELECT) != 0);
    // Only under TVS_EDITLABELS does Qt open an editor on a click on the selected item or on the
    // edit key; EditLabel checks the style again.
    view->setEditTriggers((GetStyle() & TVS_EDITLABELS) ? QAbstractItemView::SelectedClicked |
                                                              QAbstractItemView::EditKeyPressed
                                                        : QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    viewer_->delegate = new LabelDelegate(*this, view);
    view->setItemDelegate(viewer_->delegate);
    view->viewport()->installEventFilter(viewer_.get());
    view->setGeometry(client->rect());
    view->show();
    Viewer* v = viewer_.get();
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, view,
                     [this](QTreeWidgetItem* item, int) { DoubleClick(NodeOf(item)); });
    QObject::connect(view, &QTreeWidget::currentItemChanged, view,
                     [this, v](QTreeWidgetItem* item, QTreeWidgetItem*) {
                         // User selection changes go through SelectItem, so selected_ and the
                         // selected image follow; syncing skips changes the tree made itself.
                         if (!v->syncing) SelectItem(NodeOf(item));
                     });
    QObject::connect(view, &QTreeWidget::itemExpanded, view,
                     [](QTreeWidgetItem* item) { NodeOf(item)->expanded = true; });
    QObject::connect(view, &QTreeWidget::itemCollapsed, view,
                     [](QTreeWidgetItem* item) { NodeOf(item)->expanded = false; });
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [this, view](QPoint at) {
        QPoint global = view->viewport()->mapToGlobal(at);
        ContextMenu(CPoint(global.x(), global.y()));
    });
    // Esc closes the editor without handing its text over: a cancelled edit.
    QObject::connect(viewer_->delegate, &QAbstractItemDelegate::closeEditor, view,
                     [this, v](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         // The editor goes away whatever the hint.
                         v->editor = nullptr;
                         // Only a reverting close during an edit is a cancel; after setModelData
                         // or EndEditLabelNow, editing_ is already null and nothing more happens.
                         if (hint == QAbstractItemDelegate::RevertModelCache && editing_) {
                             EndEditLabelNow(TRUE);
                         }
                     });
    return 0;
}

void CTreeCtrl::OnSize(UINT, int cx, int cy) {
    // The widget fills the window's client area.
    if (View()) View()->setGeometry(0, 0, cx, cy);
}

void CTreeCtrl::OnDestroy() {
    // View() returns null from here on, and editing_ is cleared without asking the listener to end
    // the edit.
    viewer_.reset();
    editing_ = nullptr;
    CWnd::OnDestroy();
}

void CTreeCtrl::SetImageList(const CImageList* images) {
    // Stored before the view check, so a viewless tree keeps the list too.
    images_ = images;
    if (!View()) return;
    std::vector<HTREEITEM> all;
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk =
        [&](const std::vector<std::unique_ptr<TreeNode>>& nodes) {
            for (const auto& n : nodes) {
                n->item->setIcon(
                    0, IconOf(images_, selected_ == n.get() ? n->selectedImage : n->image));
                walk(n->kids);
            }
        };
    walk(roots_);
}

HTREEITEM CTreeCtrl::InsertItem(std::string_view text, int image, int selectedImage,
                                HTREEITEM parent) {
    // A parent from another tree is refused with null; a null parent makes a top-level node.
    if (parent && !Contains(parent)) return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = std::string(text);
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = parent;
    TreeNode* raw = node.get();
    (parent ? parent->kids : roots_).push_back(std::move(node));
    if (auto* view = View()) {
        // The Qt item is appended last under the parent's item, matching the node's place at the
        // end of its siblings.
        auto* item = parent ? new QTreeWidgetItem(parent->item) : new QTreeWidgetItem(view);
        item->setText(0, ToQ(text));
        item->setIcon(0, IconOf(images_, image));
        // NodeOf reads this pointer back in every widget signal.
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(raw)));
        // Every item is marked editable; whether an edit may start is decided in EditLabel by the
        // style and the listener.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        raw->item = item;
    }
    // The handle is the node itself and stays valid until DeleteItem removes it or one of its
    // ancestors.
    return raw;
}

bool CTreeCtrl::Contains(HTREEITEM item) const {
    // Climbs to the topmost ancestor and checks that it is one of this tree's roots, so a node of
    // another tree gives false; the cost grows with depth plus the number of roots.
    for (HTREEITEM n = item; n; n = n->parent) {
        if (!n->parent) {
            return std::any_of(roots_.begin(), roots_.end(),
                               [n](const auto& r) { return r.get() == n; });
        }
    }
    return false;
}

void CTreeCtrl::Forget(TreeNode* node) {
    // Every pointer into the subtree is cleared before its nodes are freed.
    if (selected_ == node) selected_ = nullptr;
    if (firstVisible_ == node) firstVisible_ = nullptr;
    if (editing_ == node) editing_ = nullptr;
    for (auto& k : node->kids) Forget(k.get());
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!item || !Contains(item)) return FALSE;
    Forget(item);
    // Qt deletes the item's child items with it; syncing keeps the current-item change this causes
    // from reaching SelectItem.
    if (viewer_ && item->item) {
        viewer_->syncing = true;
        delete item->item;
        viewer_->syncing = false;
    }
    auto& list = Siblings(roots_, item);
    // Erasing the owning pointer frees the node and its whole subtree.
    list.erase(
        std::find_if(list.begin(), list.end(), [item](const auto& n) { return n.get() == item; }));
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    while (!roots_.empty()) DeleteItem(roots_.back().get());
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    return item ? item->text : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, std::string_view text) {
    if (!item) return FALSE;
    // Sets the text directly, without asking the listener.
    item->text = std::string(text);
    if (item->item) item->item->setText(0, ToQ(text));
    return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    // A null item gives 0, the same as a node whose data is 0.
    return item ? item->data : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
    if (!item) return FALSE;
    item->data = data;
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    if (!item) return FALSE;
    image = item->image;
    selectedImage = item->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    if (!item) return FALSE;
    item->image = image;
    item->selectedImage = selectedImage;
    if (item->item) {
        // The icon shown depends on whether this node is the selected one.
        item->item->setIcon(0, IconOf(images_, item == selected_ ? selectedImage : image));
    }
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    return roots_.empty() ? nullptr : roots_.front().get();
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    if (!item) return GetRootItem();
    // A null item gives the first root, so a walk can start from null.
    return item->kids.empty() ? nullptr : item->kids.front().get();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    if (!item) return nullptr;
    // Linear search among the siblings; the last sibling, or a node not found, gives null.
    const auto& list = item->parent ? item->parent->kids : roots_;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].get() == item) return list[i + 1].get();
    }
    return nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    return item ? item->parent : nullptr;
}

int CTreeCtrl::GetCount() const {
    int n = 0;
    // Counts every node, collapsed or not.
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk =
        [&](const std::vector<std::unique_ptr<TreeNode>>& nodes) {
            for (const auto& k : nodes) {
                ++n;
                walk(k->kids);
            }
        };
    walk(roots_);
    return n;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!item) return FALSE;
    // Any code other than TVE_EXPAND collapses; setExpanded fires the expand handlers, which set
    // the same flag again.
    item->expanded = code == TVE_EXPAND;
    if (item->item) item->item->setExpanded(item->expanded);
    return TRUE;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return item && item->expanded;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    // A null item clears the selection; a node of another tree is refused.
    if (item && !Contains(item)) return FALSE;
    HTREEITEM old = selected_;
    selected_ = item;
    if (auto* view = View()) {
        // Without syncing, setCurrentItem would fire currentItemChanged and call SelectItem again.
        viewer_->syncing = true;
        view->setCurrentItem(item ? item->item : nullptr);
        viewer_->syncing = false;
    }
    // The selected image shows on the selected node only.
    if (old && old->item) old->item->setIcon(0, IconOf(images_, old->image));
    if (item && item->item) item->item->setIcon(0, IconOf(images_, item->selectedImage));
    return TRUE;
}

BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM item) {
    if (!item) return FALSE;
    // Every ancestor is expanded so the node is among the shown rows; the selection does not
    // change.
    for (HTREEITEM p = item->parent; p; p = p->parent) Expand(p, TVE_EXPAND);
    firstVisible_ = item;
    if (auto* view = View()) view->scrollToItem(item->item, QAbstractItemView::PositionAtTop);
    return TRUE;
}

void CTreeCtrl::Visible(std::vector<HTREEITEM>& out,
                        const std::vector<std::unique_ptr<TreeNode>>& nodes, bool shown) const {
    for (const auto& n : nodes) {
        if (shown) out.push_back(n.get());
        Visible(out, n->kids, shown && n->expanded);
    }
}

CRect CTreeCtrl::GetItemRect(HTREEITEM item) const {
    if (!item) return {};
    if (auto* view = View()) {
        // The row is in viewport coordinates, and an empty rectangle means the item is not laid
        // out; the result is moved into the client widget's coordinates, the same ones HitTest
        // takes.
        QRect r = view->visualItemRect(item->item);
        if (r.isEmpty()) return {};
        QPoint at = view->viewport()->mapTo(ui::qt::ClientWidget(this), r.topLeft());
        return CRect(at.x(), at.y(), at.x() + r.width(), at.y() + r.height());
    }
    std::vector<HTREEITEM> rows;
    Visible(rows, roots_, true);
    auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end()) return {};
    int depth = 0;
    for (HTREEITEM p = item->parent; p; p = p->parent) ++depth;
    // Without a view, row i of the visible list sits at i * kRowHeight, indented kIndent per
    // ancestor and 200 wide. In the example above, A1 is row 1 at depth 1, giving (19, 18, 219,
    // 36).
    int top = static_cast<int>(it - rows.begin()) * kRowHeight;
    return CRect(depth * kIndent, top, depth * kIndent + 200, top + kRowHeight);
}

HTREEITEM CTreeCtrl::HitTest(CPoint point) const {
    if (auto* view = View()) {
        QPoint at = view->viewport()->mapFrom(ui::qt::ClientWidget(this), QPoint(point.x, point.y));
        return NodeOf(view->itemAt(at));
    }
    std::vector<HTREEITEM> rows;
    Visible(rows, roots_, true);
    // Negative y is refused because integer division rounds toward zero: y = -5 would otherwise
    // give row 0.
    if (point.y < 0) return nullptr;
    // For example, y = 40 gives row 2 (40 / 18), which is B in the example above.
    std::size_t row = static_cast<std::size_t>(point.y / kRowHeight);
    return row < rows.size() ? rows[row] : nullptr;
}

BOOL CTreeCtrl::EditLabel(HTREEITEM item) {
    if (!item || !Contains(item)) return FALSE;
    // A running edit is cancelled first, even if the new one is then refused.
    if (editing_) EndEditLabelNow(TRUE);
    if (!(GetStyle() & TVS_EDITLABELS)) return FALSE;
    if (listener_ && !listener_->OnTreeBeginLabelEdit(item)) return FALSE;
    editing_ = item;
    editText_ = item->text;
    // The tree opens the editor only when none is open and this call does not come from
    // createEditor, which is already making one.
    if (auto* view = View(); view && !viewer_->editor && !viewer_->askedByView) {
        view->setCurrentItem(item->item);
        view->editItem(item->item);
    }
    return TRUE;
}

void CTreeCtrl::SetEditText(std::string_view text) {
    if (!editing_) return;
    editText_ = std::string(text);
    // Compared first, so text echoed back from textEdited does not call setText and move the
    // editor's cursor on every keystroke.
    if (viewer_ && viewer_->editor && viewer_->editor->text() != ToQ(text)) {
        viewer_->editor->setText(ToQ(text));
    }
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel) {
    HTREEITEM item = editing_;
    if (!item) return FALSE;
    // State is cleared before the listener runs, so the listener may start another edit or delete
    // the node.
    editing_ = nullptr;
    std::string text = std::move(editText_);
    editText_.clear();
    if (viewer_ && viewer_->editor) {
        QLineEdit* editor = viewer_->editor;
        viewer_->editor = nullptr;
        // closeEditor with NoHint lets the view drop the editor; the tree's handler then finds
        // editing_ null and does not cancel again.
        Q_EMIT viewer_->delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // The listener gets null for a cancel and the text otherwise; with no listener, the text is
    // taken.
    BOOL taken = listener_ ? listener_->OnTreeEndLabelEdit(item, cancel ? nullptr : &text) : TRUE;
    // The text is applied only when it was taken, the edit was not cancelled, and the node is
    // still in this tree.
    if (taken && !cancel && Contains(item)) SetItemText(item, text);
    return taken;
}

void CTreeCtrl::BeginDrag(HTREEITEM item) {
    if (item && listener_) listener_->OnTreeBeginDrag(item);
}

void CTreeCtrl::DoubleClick(HTREEITEM item) {
    // The double-clicked node is selected before the listener hears of it; a double click on no
    // node still notifies.
    if (item) SelectItem(item);
    if (listener_) listener_->OnTreeDblClk();
}

void CTreeCtrl::ContextMenu(CPoint screen) {
    // screen is in screen coordinates, mapped from the viewport by the context-menu handler.
    if (listener_) listener_->OnTreeContextMenu(screen);
}
