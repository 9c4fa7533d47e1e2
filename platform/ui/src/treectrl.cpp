/*
 * Keeps a tree of nodes in memory and behaves like the system tree control on top of it. Each node
 * is owned through a unique_ptr list (the roots or its parent's kids), and its raw pointer is the
 * HTREEITEM handed out, so most methods first check a handle with Contains. Changes to text,
 * state, expansion, caret and editing are passed to an optional view that the process-wide factory
 * makes at window creation; without one, row and hit geometry come from the fixed sizes below.
 * Selection, expansion, drag, clicks and label edits raise notifications through Notify, and
 * DefWindowProc turns mouse and key messages into these calls.
 */
#include "ui/treectrl.h"

#include <algorithm>
#include <cstdlib>

#include "ui/system.h"

namespace {

constexpr int kTreeRowHeight = 18;  // rows of a tree without a view
// Width of one depth level; it is also the width of the expand button column left of the icon.
constexpr int kTreeIndent = 19;
constexpr int kTreeIconWidth = 19;  // a 16-pixel image and its margin
constexpr int kTreeCharWidth = 7;   // label width per character without a view

// One factory is shared by every tree in the process; while it is empty, trees are created without
// a view.
ui::TreeViewFactory& ViewFactory() {
    static ui::TreeViewFactory factory;
    return factory;
}

// Only the ASCII capitals are folded, so bytes of multibyte UTF-8 labels compare unchanged.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "aé", three bytes, counts
// as 2.
int CodePoints(std::string_view s) {
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

namespace ui {
// Trees that already exist keep their view, since the factory is only asked in OnCreate.
void SetTreeViewFactory(TreeViewFactory factory) {
    ViewFactory() = std::move(factory);
}
}  // namespace ui

CTreeCtrl::CTreeCtrl() = default;
// Destroying the window here runs OnDestroy, which drops the view before the nodes go away with
// the members.
CTreeCtrl::~CTreeCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(style | WS_CHILD, rect, parent, id);
}

// The view is made only after the base creation succeeds, so a failed create leaves the tree
// without one.
int CTreeCtrl::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (ViewFactory()) view_ = ViewFactory()(*this);
    return 0;
}

void CTreeCtrl::OnSize(UINT, int cx, int cy) {
    if (view_) view_->Resize(cx, cy);
}

// Nodes, the caret and the first visible item stay; only the view and the edit and press state are
// dropped.
void CTreeCtrl::OnDestroy() {
    view_.reset();
    editing_ = nullptr;
    pressed_ = nullptr;
    CWnd::OnDestroy();
}

void CTreeCtrl::OnSetFocus(CWnd*) {
    NMHDR hdr;
    hdr.code = NM_SETFOCUS;
    Notify(&hdr);
    if (view_) view_->Repaint();
}

void CTreeCtrl::OnKillFocus(CWnd*) {
    NMHDR hdr;
    hdr.code = NM_KILLFOCUS;
    Notify(&hdr);
    if (view_) view_->Repaint();
}

// The list is not owned; the caller must keep it alive while the tree may draw with it.
void CTreeCtrl::SetImageList(const CImageList* images) {
    images_ = images;
    if (view_) view_->ImagesChanged();
}

// A null parent yields the roots; the result is a snapshot, so later inserts and deletes do not
// change it.
std::vector<HTREEITEM> CTreeCtrl::Children(HTREEITEM parent) const {
    std::vector<HTREEITEM> out;
    for (const auto& k : parent ? parent->kids : roots_) out.push_back(k.get());
    return out;
}

// The new node always goes to the end of its parent's list (or of the roots for a null parent),
// and a parent that is not in this tree refuses the insert.
HTREEITEM CTreeCtrl::InsertItem(std::string_view text, int image, int selectedImage,
                                HTREEITEM parent) {
    if (parent && !Contains(parent)) return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = std::string(text);
    node->image = image;
    node->selectedImage = selectedImage;
    node->parent = parent;
    TreeNode* raw = node.get();
    (parent ? parent->kids : roots_).push_back(std::move(node));
    // A child gives its parent the button again, as the system's tree does.
    if (parent && parent->children == 0) parent->children = -1;
    if (view_) {
        view_->Inserted(raw);
        if (parent) view_->Changed(parent);  // its button may appear
    }
    return raw;
}

// Walks up to the topmost ancestor and accepts the handle only if that node is one of this tree's
// roots, so a node of another tree fails.
bool CTreeCtrl::Contains(HTREEITEM item) const {
    for (HTREEITEM n = item; n; n = n->parent) {
        if (!n->parent) {
            return std::any_of(roots_.begin(), roots_.end(),
                               [n](const auto& r) { return r.get() == n; });
        }
    }
    return false;
}

// Clears every member pointer to the node or any descendant before it is freed; the caret is
// dropped without a TVN_SELCHANGED.
void CTreeCtrl::Forget(TreeNode* node) {
    if (caret_ == node) caret_ = nullptr;
    if (firstVisible_ == node) firstVisible_ = nullptr;
    if (editing_ == node) {
        editing_ = nullptr;
        if (view_) view_->CloseEditor();
    }
    if (pressed_ == node) pressed_ = nullptr;
    for (auto& k : node->kids) Forget(k.get());
}

// The order matters: pointers are forgotten and the view told while the node is still alive, then
// erasing frees the whole subtree, and last the parent is redrawn, as its button may go.
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!item || !Contains(item)) return FALSE;
    Forget(item);
    if (view_) view_->Deleting(item);
    auto& list = item->parent ? item->parent->kids : roots_;
    HTREEITEM parent = item->parent;
    list.erase(
        std::find_if(list.begin(), list.end(), [item](const auto& n) { return n.get() == item; }));
    if (view_ && parent) view_->Changed(parent);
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
    item->text = std::string(text);
    if (view_) view_->Changed(item);
    return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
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
    if (view_) view_->Changed(item);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    return item ? item->state & mask : 0;
}

// The expanded bit goes through SetExpanded, which sends no notifications, and is then taken out
// of the mask. For example state TVIS_SELECTED with mask TVIS_SELECTED sets the bit without moving
// the caret; the view hears only of a real change.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    if (!item) return FALSE;
    if (mask & TVIS_EXPANDED) SetExpanded(item, (state & TVIS_EXPANDED) != 0);
    mask &= ~TVIS_EXPANDED;
    const UINT before = item->state;
    item->state = (item->state & ~mask) | (state & mask);
    if (view_ && before != item->state) view_->Changed(item);
    return TRUE;
}

BOOL CTreeCtrl::SetItemHasChildren(HTREEITEM item, BOOL hasChildren) {
    if (!item) return FALSE;
    // An explicit 1 or 0 overrides the kids from now on; only InsertItem turns a 0 back into -1.
    item->children = hasChildren ? 1 : 0;
    if (view_) view_->Changed(item);
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    if (!item) return FALSE;
    // For -1 the answer is whether kids exist; otherwise the explicit setting wins, so a node can
    // show a button with no kids yet.
    return item->children < 0 ? !item->kids.empty() : item->children != 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    return roots_.empty() ? nullptr : roots_.front().get();
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    if (!item) return GetRootItem();
    return item->kids.empty() ? nullptr : item->kids.front().get();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    if (!item) return nullptr;
    const auto& list = item->parent ? item->parent->kids : roots_;
    // A linear search of the node's own list; the last node has no next sibling.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].get() == item) return list[i + 1].get();
    }
    return nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    if (!item) return nullptr;
    const auto& list = item->parent ? item->parent->kids : roots_;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].get() == item) return list[i - 1].get();
    }
    return nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    return item ? item->parent : nullptr;
}

// An expanded node with kids goes to its first kid; otherwise the next sibling of the node or of
// its nearest ancestor that has one. With A expanded over A1 and A2, the next after A2 is A's next
// sibling. Whether the node itself is shown is not checked.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
    if (!item) return nullptr;
    if ((item->state & TVIS_EXPANDED) && !item->kids.empty()) return item->kids.front().get();
    for (HTREEITEM n = item; n; n = n->parent) {
        if (HTREEITEM next = GetNextSiblingItem(n)) return next;
    }
    return nullptr;
}

// Goes to the previous sibling's last shown descendant, or to the parent for a first child; a
// first root gives null.
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
    if (!item) return nullptr;
    HTREEITEM prev = GetPrevSiblingItem(item);
    if (!prev) return item->parent;
    // The last shown node below the previous sibling.
    while ((prev->state & TVIS_EXPANDED) && !prev->kids.empty()) prev = prev->kids.back().get();
    return prev;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
        case TVGN_ROOT:
            return GetRootItem();
        case TVGN_NEXT:
            return GetNextSiblingItem(item);
        case TVGN_PREVIOUS:
            return GetPrevSiblingItem(item);
        case TVGN_PARENT:
            return GetParentItem(item);
        case TVGN_CHILD:
            return GetChildItem(item);
        case TVGN_FIRSTVISIBLE:
            // Falls back to the root while SelectSetFirstVisible has not been used or its item was
            // deleted.
            return firstVisible_ ? firstVisible_ : GetRootItem();
        case TVGN_NEXTVISIBLE:
            return GetNextVisibleItem(item);
        case TVGN_PREVIOUSVISIBLE:
            return GetPrevVisibleItem(item);
        case TVGN_CARET:
            return caret_;
        default:
            return nullptr;
    }
}

// Counts every node, shown or not, in a depth-first walk.
int CTreeCtrl::GetCount() const {
    int n = 0;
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

// Only the direct children are reordered, byte by byte with ASCII case folded, and equal labels
// keep their order: "b", "A", "a" become "A", "a", "b". A null parent sorts the roots.
BOOL CTreeCtrl::SortChildren(HTREEITEM parent) {
    if (parent && !Contains(parent)) return FALSE;
    auto& list = parent ? parent->kids : roots_;
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a->text.begin(), a->text.end(), b->text.begin(),
                                            b->text.end(), [](char x, char y) {
                                                return static_cast<unsigned char>(FoldAscii(x)) <
                                                       static_cast<unsigned char>(FoldAscii(y));
                                            });
    });
    if (view_) view_->ChildrenSorted(parent);
    return TRUE;
}

// Sets only the bit: no notification and no TVIS_EXPANDEDONCE; the view hears only when the bit
// really changes.
void CTreeCtrl::SetExpanded(HTREEITEM item, bool expanded) {
    const bool was = (item->state & TVIS_EXPANDED) != 0;
    if (expanded) {
        item->state |= TVIS_EXPANDED;
    } else {
        item->state &= ~TVIS_EXPANDED;
    }
    if (view_ && was != expanded) view_->ExpandedChanged(item);
}

// The action argument is unused; nm.action carries the resolved code, so TVE_TOGGLE is reported as
// the expand or collapse it became.
BOOL CTreeCtrl::ExpandNotifying(HTREEITEM item, UINT code, UINT action) {
    if (!item || !Contains(item)) return FALSE;
    if (code == TVE_TOGGLE) code = (item->state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
    NMTREEVIEW nm;
    nm.hdr.code = TVN_ITEMEXPANDING;
    nm.action = code;
    nm.itemNew = ItemOf(item);
    nm.ptDrag = CPoint(0, 0);
    (void)action;
    // A nonzero answer to TVN_ITEMEXPANDING vetoes the change.
    if (Notify(&nm.hdr)) return FALSE;
    // The handler may have deleted the node.
    if (!Contains(item)) return FALSE;
    if (code == TVE_EXPAND) item->state |= TVIS_EXPANDEDONCE;
    // A collapse takes the caret from inside to the collapsing node.
    if (code == TVE_COLLAPSE) {
        for (HTREEITEM p = caret_ ? caret_->parent : nullptr; p; p = p->parent) {
            if (p == item) {
                SelectCaret(item, TVC_UNKNOWN);
                break;
            }
        }
    }
    SetExpanded(item, code == TVE_EXPAND);
    nm.hdr.code = TVN_ITEMEXPANDED;
    // Refreshed so the expanded notification shows the new state bits.
    nm.itemNew = ItemOf(item);
    Notify(&nm.hdr);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!item || !Contains(item)) return FALSE;
    if (code == TVE_TOGGLE) code = (item->state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
    // Only a first expansion, while TVIS_EXPANDEDONCE is clear, sends the notifications; later
    // expands and every collapse change the state silently. So a first Expand sends both messages,
    // and a collapse and re-expand afterwards send none.
    if (code == TVE_EXPAND && !(item->state & TVIS_EXPANDEDONCE)) {
        return ExpandNotifying(item, code, TVC_UNKNOWN);
    }
    if (code == TVE_COLLAPSE) {
        for (HTREEITEM p = caret_ ? caret_->parent : nullptr; p; p = p->parent) {
            if (p == item) {
                SelectCaret(item, TVC_UNKNOWN);
                break;
            }
        }
    }
    SetExpanded(item, code == TVE_EXPAND);
    return TRUE;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return item && (item->state & TVIS_EXPANDED);
}

TVITEM CTreeCtrl::ItemOf(HTREEITEM item) const {
    TVITEM tv;
    // A null item gives a default TVITEM, as itemOld does when there was no caret.
    if (!item) return tv;
    tv.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    tv.hItem = item;
    tv.state = item->state;
    tv.stateMask = ~0u;
    tv.lParam = static_cast<LPARAM>(item->data);
    return tv;
}

// The default reflects nothing, so every notification goes on to the parent.
BOOL CTreeCtrl::OnReflectNotify(NMHDR*, LRESULT*) {
    return FALSE;
}

// Order: a reflection handler may claim the notification and set its result; otherwise the
// parent's WM_NOTIFY answer is the result. The listener still sees begin-drag and double-click
// after the parent, whatever the parent returned.
LRESULT CTreeCtrl::Notify(NMHDR* hdr) {
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    LRESULT result = 0;
    if (OnReflectNotify(hdr, &result)) return result;
    if (CWnd* parent = GetParent()) {
        result = parent->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
    }
    if (!listener_) return result;
    switch (hdr->code) {
        case TVN_BEGINDRAG:
            listener_->OnTreeBeginDrag(reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem);
            break;
        case NM_DBLCLK:
            listener_->OnTreeDblClk();
            break;
        default:
            break;
    }
    return result;
}

void CTreeCtrl::SelectCaret(HTREEITEM item, UINT action) {
    HTREEITEM old = caret_;
    NMTREEVIEW nm;
    nm.hdr.code = TVN_SELCHANGED;
    nm.action = action;
    nm.itemOld = ItemOf(old);
    // An old caret that was deleted is left alone; only a node still in the tree loses its
    // selected bit.
    if (old && Contains(old)) {
        old->state &= ~TVIS_SELECTED;
        if (view_) view_->Changed(old);
    }
    caret_ = item;
    if (item) {
        for (HTREEITEM p = item->parent; p; p = p->parent) {
            // Collapsed ancestors are opened through Expand, so a first opening sends its expand
            // notifications before the selection change.
            if (!(p->state & TVIS_EXPANDED)) Expand(p, TVE_EXPAND);
        }
        item->state |= TVIS_SELECTED;
        if (view_) view_->Changed(item);
    }
    // TVN_SELCHANGED goes out even when item equals the old caret; the mouse and key paths check
    // for that before calling.
    if (view_) view_->CaretChanged(item);
    nm.itemNew = ItemOf(item);
    Notify(&nm.hdr);
}

// A null item clears the caret and selection.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    if (item && !Contains(item)) return FALSE;
    SelectCaret(item, TVC_UNKNOWN);
    return TRUE;
}

BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM item) {
    if (!item || !Contains(item)) return FALSE;
    // Every ancestor is passed to Expand; already expanded ones just keep their bit.
    for (HTREEITEM p = item->parent; p; p = p->parent) Expand(p, TVE_EXPAND);
    firstVisible_ = item;
    if (view_) view_->ScrollToTop(item);
    return TRUE;
}

// Pre-order walk; a node is listed only while every ancestor is expanded, but collapsed subtrees
// are still walked with shown false.
void CTreeCtrl::Visible(std::vector<HTREEITEM>& out,
                        const std::vector<std::unique_ptr<TreeNode>>& nodes, bool shown) const {
    for (const auto& n : nodes) {
        if (shown) out.push_back(n.get());
        Visible(out, n->kids, shown && (n->state & TVIS_EXPANDED));
    }
}

std::vector<HTREEITEM> CTreeCtrl::VisibleItems() const {
    std::vector<HTREEITEM> rows;
    Visible(rows, roots_, true);
    return rows;
}

CRect CTreeCtrl::GetItemRect(HTREEITEM item, BOOL labelOnly) const {
    if (!item || !Contains(item)) return {};
    CRect row, button, icon, label;
    if (view_) {
        if (!view_->ItemParts(item, &row, &button, &icon, &label)) return {};
        return labelOnly ? label : row;
    }
    std::vector<HTREEITEM> rows = VisibleItems();
    auto it = std::find(rows.begin(), rows.end(), item);
    if (it == rows.end()) return {};
    int depth = 0;
    for (HTREEITEM p = item->parent; p; p = p->parent) ++depth;
    // Without a view the geometry is fixed: an item at depth 1 on the third shown row gets top 36
    // and left 2 × 19 + 19 = 57, and a label "abc" ends at 57 + 4 + 21 = 82.
    const int top = static_cast<int>(it - rows.begin()) * kTreeRowHeight;
    const int left = (depth + 1) * kTreeIndent + kTreeIconWidth;
    if (labelOnly) {
        return CRect(left, top, left + 4 + kTreeCharWidth * CodePoints(item->text),
                     top + kTreeRowHeight);
    }
    CRect client;
    GetClientRect(&client);
    // The row spans from 0 to the client's right edge, or to the label's left when the client is
    // narrower.
    return CRect(0, top, std::max<int>(client.right, left), top + kTreeRowHeight);
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    UINT part = TVHT_NOWHERE;
    HTREEITEM found = nullptr;
    CRect client;
    GetClientRect(&client);
    if (point.y < 0) {
        part = TVHT_ABOVE;
    } else if (!client.IsRectEmpty() && point.y >= client.bottom) {
        part = TVHT_BELOW;
    } else if (view_) {
        found = view_->ItemAtY(point.y);
    } else {
        std::vector<HTREEITEM> rows = VisibleItems();
        // Rows are 18 high, so y = 40 picks the third shown row.
        const std::size_t row = static_cast<std::size_t>(point.y / kTreeRowHeight);
        if (row < rows.size()) found = rows[row];
    }
    if (found) {
        CRect row, button, icon, label;
        if (view_) {
            view_->ItemParts(found, &row, &button, &icon, &label);
        } else {
            row = GetItemRect(found);
            label = GetItemRect(found, TRUE);
            // Icon and button are laid out leftwards from the label; for a root, label.left is 38,
            // the icon 19 to 38 and the button 0 to 19.
            icon = CRect(label.left - kTreeIconWidth, row.top, label.left, row.bottom);
            button = CRect(icon.left - kTreeIndent, row.top, icon.left, row.bottom);
        }
        if (point.x >= label.right) {
            part = TVHT_ONITEMRIGHT;
        } else if (point.x >= label.left) {
            part = TVHT_ONITEMLABEL;
        } else if (point.x >= icon.left) {
            part = TVHT_ONITEMICON;
        } else if (point.x >= button.left && ItemHasChildren(found)) {
            part = TVHT_ONITEMBUTTON;
        } else {
            part = TVHT_ONITEMINDENT;
        }
    }
    if (flags) *flags = part;
    return found;
}

BOOL CTreeCtrl::EditLabel(HTREEITEM item) {
    if (!item || !Contains(item)) return FALSE;
    // A running edit is ended as cancelled first, even if the new edit is then refused below.
    if (editing_) EndEditLabelNow(TRUE);
    if (!(GetStyle() & TVS_EDITLABELS)) return FALSE;
    // The listener may refuse the edit; the edit text starts as the current label.
    if (listener_ && !listener_->OnTreeBeginLabelEdit(item)) return FALSE;
    editing_ = item;
    editText_ = item->text;
    if (view_) view_->OpenEditor(item);
    return TRUE;
}

// Ignored while no edit is open.
void CTreeCtrl::SetEditText(std::string_view text) {
    if (!editing_) return;
    editText_ = std::string(text);
    if (view_) view_->SetEditorText(text);
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel) {
    HTREEITEM item = editing_;
    if (!item) return FALSE;
    // Edit state is cleared before the listener runs, so a handler that starts another edit sees
    // none open.
    editing_ = nullptr;
    std::string text = std::move(editText_);
    editText_.clear();
    if (view_) view_->CloseEditor();
    // The listener gets null on cancel; with no listener the edit is accepted. The return is this
    // answer even for a cancel.
    BOOL taken = listener_ ? listener_->OnTreeEndLabelEdit(item, cancel ? nullptr : &text) : TRUE;
    // The text is applied only if accepted, not cancelled and the node still exists after the
    // handler.
    if (taken && !cancel && Contains(item)) SetItemText(item, text);
    return taken;
}

void CTreeCtrl::BeginDrag(HTREEITEM item) {
    if (!item || !Contains(item)) return;
    NMTREEVIEW nm;
    nm.hdr.code = TVN_BEGINDRAG;
    nm.itemNew = ItemOf(item);
    // The drag point is where the left button went down, not where the pointer is now.
    nm.ptDrag = pressAt_;
    Notify(&nm.hdr);
}

void CTreeCtrl::DoubleClick(HTREEITEM item) {
    if (item) SelectItem(item);
    NMHDR hdr;
    hdr.code = NM_DBLCLK;
    Notify(&hdr);
}

void CTreeCtrl::ContextMenu(CPoint screen) {
    if (listener_) listener_->OnTreeContextMenu(screen);
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system tree's own handling of the mouse and keys.
    switch (message) {
        case WM_LBUTTONDOWN: {
            const CPoint p(lParam);
            UINT part = 0;
            HTREEITEM item = HitTest(p, &part);
            // Focus moves with any left click, also on empty space.
            SetFocus();
            if (!item) return 0;
            if (part & TVHT_ONITEMBUTTON) {
                ExpandNotifying(item, TVE_TOGGLE, TVC_BYMOUSE);
                return 0;
            }
            // Clicks right of the label or in the indent neither select nor start a press.
            if (!(part & TVHT_ONITEM)) return 0;
            // A second click on the caret's label starts an edit instead of a drag press.
            if ((part & TVHT_ONITEMLABEL) && item == caret_ && (GetStyle() & TVS_EDITLABELS)) {
                EditLabel(item);
                return 0;
            }
            if (item != caret_) SelectCaret(item, TVC_BYMOUSE);
            pressed_ = item;
            pressAt_ = p;
            return 0;
        }
        case WM_MOUSEMOVE: {
            const CPoint p(lParam);
            // A drag starts once the pointer has moved more than the drag metrics (4 pixels here)
            // from the press with the left button held; pressed_ is cleared so each press starts
            // at most one drag.
            if (pressed_ && (wParam & MK_LBUTTON) &&
                (std::abs(p.x - pressAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
                 std::abs(p.y - pressAt_.y) > GetSystemMetrics(SM_CYDRAG))) {
                HTREEITEM item = pressed_;
                pressed_ = nullptr;
                BeginDrag(item);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            pressed_ = nullptr;
            return 0;
        case WM_LBUTTONDBLCLK: {
            UINT part = 0;
            HTREEITEM item = HitTest(CPoint(lParam), &part);
            // A double click on the button toggles without sending NM_DBLCLK.
            if (item && (part & TVHT_ONITEMBUTTON)) {
                ExpandNotifying(item, TVE_TOGGLE, TVC_BYMOUSE);
                return 0;
            }
            NMHDR hdr;
            hdr.code = NM_DBLCLK;
            const LRESULT handled = Notify(&hdr);
            // Only an unhandled (zero) NM_DBLCLK on an item with children toggles it.
            if (!handled && item && (part & TVHT_ONITEM) && ItemHasChildren(item)) {
                ExpandNotifying(item, TVE_TOGGLE, TVC_BYMOUSE);
            }
            return 0;
        }
        case WM_RBUTTONDOWN: {
            SetFocus();
            NMHDR hdr;
            hdr.code = NM_RCLICK;
            // A zero answer to NM_RCLICK lets the listener show its menu at the screen point.
            if (!Notify(&hdr)) {
                CPoint p(lParam);
                ClientToScreen(&p);
                ContextMenu(p);
            }
            return 0;
        }
        case WM_RBUTTONUP:
            return 0;  // the menu came with NM_RCLICK
        case WM_KEYDOWN: {
            HTREEITEM to = nullptr;
            // Up and down go to the previous and next shown node, or to the first root without a
            // caret. Left collapses an expanded caret or else moves to its parent; right expands a
            // collapsed caret that has children or else moves to its first child.
            switch (wParam) {
                case VK_UP:
                    to = caret_ ? GetPrevVisibleItem(caret_) : GetRootItem();
                    break;
                case VK_DOWN:
                    to = caret_ ? GetNextVisibleItem(caret_) : GetRootItem();
                    break;
                case VK_HOME:
                    to = GetRootItem();
                    break;
                case VK_LEFT:
                    if (caret_ && IsExpanded(caret_)) {
                        ExpandNotifying(caret_, TVE_COLLAPSE, TVC_BYKEYBOARD);
                    } else if (caret_) {
                        to = caret_->parent;
                    }
                    break;
                case VK_RIGHT:
                    if (caret_ && ItemHasChildren(caret_) && !IsExpanded(caret_)) {
                        ExpandNotifying(caret_, TVE_EXPAND, TVC_BYKEYBOARD);
                    } else if (caret_) {
                        to = GetChildItem(caret_);
                    }
                    break;
                case VK_F2:
                    if (caret_) EditLabel(caret_);
                    break;
                default:
                    break;
            }
            // The caret moves only when the key found a different node.
            if (to && to != caret_) SelectCaret(to, TVC_BYKEYBOARD);
            return 0;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
