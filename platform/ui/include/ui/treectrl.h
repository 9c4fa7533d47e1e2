#pragma once
// A tree control: nodes with a text, a pair of images, a number and state
// flags, their expansion, the caret and the selected flags, sorting, hit
// tests by part and in-place label editing. The window is the model and
// handles its own mouse and keys as the system's tree does (DefWindowProc),
// so a subclass changes that behaviour by handling the messages first. What
// happens to the nodes is told to the tree itself first (OnReflectNotify),
// then to its parent as WM_NOTIFY and to its listener. On the screen a view
// made by the installed backend shows the nodes; without one the tree lays
// its rows out itself (18 pixels high, 19 per level).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/imagelist.h"
#include "ui/wnd.h"

class CTreeCtrl;
struct TreeNode;
using HTREEITEM = TreeNode*;

// Expand codes.
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;

// Item state flags.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

// GetNextItem codes.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_CARET = 0x0009;

// Hit-test parts.
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;

// What a notification's item carries.
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;

// How a selection changed.
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Notification codes.
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-402);
inline constexpr UINT TVN_ITEMEXPANDING = static_cast<UINT>(-405);
inline constexpr UINT TVN_ITEMEXPANDED = static_cast<UINT>(-406);
inline constexpr UINT TVN_BEGINDRAG = static_cast<UINT>(-407);
inline constexpr UINT TVN_KEYDOWN = static_cast<UINT>(-412);

// The drag distances the system asks the mouse to cover (SM_CXDRAG,
// SM_CYDRAG) are in GetSystemMetrics.

// A control's notification (WM_NOTIFY's lParam points to it or to a record
// that begins with it).
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPARAM lParam = 0;
};

// TVN_SELCHANGED, TVN_ITEMEXPANDING/ED, TVN_BEGINDRAG.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    CPoint ptDrag;
};

// TVN_KEYDOWN.
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

class TreeListener {
  public:
    virtual ~TreeListener() = default;
    // TVN_BEGINDRAG: the left button dragged a node.
    virtual void OnTreeBeginDrag(HTREEITEM) {}
    // NM_DBLCLK.
    virtual void OnTreeDblClk() {}
    // TVN_BEGINLABELEDIT: TRUE lets the edit start.
    virtual BOOL OnTreeBeginLabelEdit(HTREEITEM) { return TRUE; }
    // TVN_ENDLABELEDIT: the text, or nothing when the edit was cancelled;
    // TRUE takes the text as the node's.
    virtual BOOL OnTreeEndLabelEdit(HTREEITEM, const std::string*) { return FALSE; }
    // A context-menu request at a screen point.
    virtual void OnTreeContextMenu(CPoint) {}
};

namespace ui {

// The screen side of a tree: follows the model and says where it shows
// the nodes.
class TreeView {
  public:
    virtual ~TreeView() = default;
    virtual void Inserted(HTREEITEM item) = 0;
    virtual void Deleting(HTREEITEM item) = 0;
    // Text, images, state flags or children flag changed.
    virtual void Changed(HTREEITEM item) = 0;
    virtual void ExpandedChanged(HTREEITEM item) = 0;
    virtual void CaretChanged(HTREEITEM item) = 0;
    virtual void ChildrenSorted(HTREEITEM parent) = 0;
    virtual void ScrollToTop(HTREEITEM item) = 0;
    virtual void ImagesChanged() = 0;
    virtual void Resize(int cx, int cy) = 0;
    virtual void Repaint() = 0;
    // The parts of a shown node in client coordinates: the whole row, the
    // expand button, the icon and the label; FALSE when it is not shown.
    virtual BOOL ItemParts(HTREEITEM item, CRect* row, CRect* button, CRect* icon,
                           CRect* label) = 0;
    // The shown node in the row at a client y; null when none.
    virtual HTREEITEM ItemAtY(int y) = 0;
    // Label editing on the screen: open an editor showing text, put a text
    // in it, close it.
    virtual void OpenEditor(HTREEITEM item) = 0;
    virtual void SetEditorText(std::string_view text) = 0;
    virtual void CloseEditor() = 0;
};

using TreeViewFactory = std::function<std::unique_ptr<TreeView>(CTreeCtrl& tree)>;
// Installed by a display backend; trees created afterwards get a view.
void SetTreeViewFactory(TreeViewFactory factory);

}  // namespace ui

class CTreeCtrl : public CWnd {
  public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void SetListener(TreeListener* listener) { listener_ = listener; }
    void SetImageList(const CImageList* images);
    const CImageList* GetImageList() const { return images_; }

    // A node under parent (null: at the top), appended.
    HTREEITEM InsertItem(std::string_view text, int image, int selectedImage,
                         HTREEITEM parent = nullptr);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();

    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, std::string_view text);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // State flags (TVIS_...) under a mask. TVIS_EXPANDED follows Expand.
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // The has-children flag: whether the node shows an expand button. Until
    // set, and again once a child is inserted, a node has it when it has
    // children.
    BOOL SetItemHasChildren(HTREEITEM item, BOOL hasChildren);
    BOOL ItemHasChildren(HTREEITEM item) const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    // Visible order: depth first from the first top node, skipping what is
    // below a collapsed node.
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    int GetCount() const;
    // Sorts a node's children (the top nodes for null) by text, ignoring
    // the case of ASCII letters; equal texts keep their order.
    BOOL SortChildren(HTREEITEM parent);

    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE. The first expansion of a node
    // asks TVN_ITEMEXPANDING (which may refuse it) and sets
    // TVIS_EXPANDEDONCE; later ones ask nothing.
    BOOL Expand(HTREEITEM item, UINT code);
    bool IsExpanded(HTREEITEM item) const;
    // The caret: the one node the keyboard moves; the system's selection.
    HTREEITEM GetSelectedItem() const { return caret_; }
    // Moves the caret (null: none): the old caret loses its selected flag,
    // the new one gets it and its ancestors expand; TVN_SELCHANGED follows.
    BOOL SelectItem(HTREEITEM item);
    // Scrolls the node to the top of the view (TVGN_FIRSTVISIBLE).
    BOOL SelectSetFirstVisible(HTREEITEM item);
    HTREEITEM GetFirstVisibleItem() const { return firstVisible_; }
    // The node at a point of the client area, or null; flags gets the part
    // (TVHT_...).
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // Where a node is shown, in client coordinates; empty when it is not.
    // labelOnly: the label's rectangle.
    CRect GetItemRect(HTREEITEM item, BOOL labelOnly = FALSE) const;

    // In-place label editing. EditLabel asks the listener and opens the
    // editor with the node's text; EndEditLabelNow closes it, taking its
    // text or cancelling.
    BOOL EditLabel(HTREEITEM item);
    HTREEITEM GetEditItem() const { return editing_; }
    const std::string& GetEditText() const { return editText_; }
    void SetEditText(std::string_view text);
    BOOL EndEditLabelNow(BOOL cancel);

    // User actions from a program or a test, as the mouse would make them.
    void BeginDrag(HTREEITEM item);
    void DoubleClick(HTREEITEM item);
    void ContextMenu(CPoint screen);

    // Whether a node belongs to this tree.
    bool Contains(HTREEITEM item) const;
    ui::TreeView* View() const { return view_.get(); }
    // The nodes below parent (the top ones for null), for a view.
    std::vector<HTREEITEM> Children(HTREEITEM parent) const;

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;

  protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A notification of this tree, told to the tree first: TRUE keeps it
    // from the parent and the listener, with *result as the answer.
    virtual BOOL OnReflectNotify(NMHDR* hdr, LRESULT* result);
    // Sends a notification: the tree first, then the parent (WM_NOTIFY) and
    // the listener; the answer (TRUE refuses an expansion).
    LRESULT Notify(NMHDR* hdr);
    // A record for a notification: handle, state and item data.
    TVITEM ItemOf(HTREEITEM item) const;
    // TVN_ITEMEXPANDING, TVN_ITEMEXPANDED around an expansion the user or a
    // first Expand asks for; FALSE when refused.
    BOOL ExpandNotifying(HTREEITEM item, UINT code, UINT action);

  private:
    void Visible(std::vector<HTREEITEM>& out, const std::vector<std::unique_ptr<TreeNode>>& nodes,
                 bool shown) const;
    std::vector<HTREEITEM> VisibleItems() const;
    void Forget(TreeNode* node);
    void SetExpanded(HTREEITEM item, bool expanded);
    void SelectCaret(HTREEITEM item, UINT action);

    std::vector<std::unique_ptr<TreeNode>> roots_;
    HTREEITEM caret_ = nullptr;
    HTREEITEM firstVisible_ = nullptr;
    HTREEITEM editing_ = nullptr;
    HTREEITEM pressed_ = nullptr;  // the standard press that may become a drag
    CPoint pressAt_;
    std::string editText_;
    const CImageList* images_ = nullptr;
    TreeListener* listener_ = nullptr;
    std::unique_ptr<ui::TreeView> view_;
};

// What a node holds; views read it.
struct TreeNode {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    std::uintptr_t data = 0;
    UINT state = 0;
    int children = -1;  // the has-children flag; -1: whether kids exist
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> kids;
    void* viewItem = nullptr;  // the view's row
};
