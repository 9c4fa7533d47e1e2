#pragma once
// A tree control: nodes with a text, a pair of images and a number, their
// expansion, the selection and in-place label editing. The window is the
// model; on Qt a QTreeWidget inside it shows it. What the user does with
// the nodes (a drag begun, a double-click, a label edit begun or ended, a
// context-menu request) is told to the tree's listener, in place of the
// notifications the system sends a tree's parent.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/imagelist.h"
#include "ui/wnd.h"

class QTreeWidget;
struct TreeNode;
using HTREEITEM = TreeNode*;

inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;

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

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    int GetCount() const;

    BOOL Expand(HTREEITEM item, UINT code);
    bool IsExpanded(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const { return selected_; }
    BOOL SelectItem(HTREEITEM item);
    // Scrolls the node to the top of the view (TVGN_FIRSTVISIBLE).
    BOOL SelectSetFirstVisible(HTREEITEM item);
    HTREEITEM GetFirstVisibleItem() const { return firstVisible_; }
    // The node at a point of the client area, or null.
    HTREEITEM HitTest(CPoint point) const;
    // Where a node is shown, in client coordinates; empty when it is not.
    CRect GetItemRect(HTREEITEM item) const;

    // In-place label editing. EditLabel asks the listener and opens the
    // editor with the node's text; EndEditLabelNow closes it, taking its
    // text or cancelling.
    BOOL EditLabel(HTREEITEM item);
    HTREEITEM GetEditItem() const { return editing_; }
    const std::string& GetEditText() const { return editText_; }
    void SetEditText(std::string_view text);
    BOOL EndEditLabelNow(BOOL cancel);

    // User actions, from the view or a test.
    void BeginDrag(HTREEITEM item);
    void DoubleClick(HTREEITEM item);
    void ContextMenu(CPoint screen);

    QTreeWidget* View() const;

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

  private:
    friend class LabelDelegate;
    struct Viewer;
    bool Contains(HTREEITEM item) const;
    void Visible(std::vector<HTREEITEM>& out, const std::vector<std::unique_ptr<TreeNode>>& nodes,
                 bool shown) const;
    void Forget(TreeNode* node);

    std::vector<std::unique_ptr<TreeNode>> roots_;
    HTREEITEM selected_ = nullptr;
    HTREEITEM firstVisible_ = nullptr;
    HTREEITEM editing_ = nullptr;
    std::string editText_;
    const CImageList* images_ = nullptr;
    TreeListener* listener_ = nullptr;
    std::unique_ptr<Viewer> viewer_;
};
